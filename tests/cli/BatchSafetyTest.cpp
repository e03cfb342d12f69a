// scalora-batch never loses a file: sources, other outputs, huge files, long
// names, links and permissions, each through the built program.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <thread>

#include "common/TestImages.h"
#include "box/clRezizaz.h"
#include "common/TestUtil.h"
#include "engine/clResizeTasks.h"
#include "support/AtomicFile.h"
#include "support/FileUtils.h"

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::TTempDir;

std::string Batch() { return testing::BinDir() + "scalora-batch"; }

int RunBatch(std::vector<std::string> args, std::string& output) {
  args.insert(args.begin(), Batch());
  return testing::RunProgram(args, output);
}

bool Contains(const std::string& output, const std::string& text) { return output.find(text) != std::string::npos; }

int WidthOf(const std::string& path) {
  int w = 0, h = 0;
  return testing::ReadImageSize(path, w, h) ? w : -1;
}

int HeightOf(const std::string& path) {
  int w = 0, h = 0;
  return testing::ReadImageSize(path, w, h) ? h : -1;
}

TEST(BatchSafety, AnOutputThatWouldReplaceASourceIsRefusedUnlessInPlace) {
  TTempDir dir;
  fs::create_directories(dir / "in");
  fs::create_directories(dir / "two");
  fs::create_directory_symlink(dir / "in", dir / "link");
  for (const char* name : {"in/a.png", "in/b.bmp", "two/x.png", "two/x_s.png"}) testing::WriteTestImage(dir / name, 60, 40);
  std::map<std::string, std::vector<uint8_t>> sources;
  for (const char* name : {"in/a.png", "in/b.bmp", "two/x.png", "two/x_s.png"}) sources[name] = testing::ReadFileBytes(dir / name);
  const std::string own = ": Output would replace its source file";
  const std::string other = ": Output would replace another source file of the run";
  const std::string ownHint = "give the outputs a --suffix or --prefix, or a folder with -o; --in-place replaces them";
  const std::string otherHint = "only with --in-place; give the outputs a --suffix or --prefix, or a folder with -o";
  const struct {
    std::vector<std::string> Args;
    std::vector<std::string> Refused;  // output paths as the run spells them
    const std::string& Message;
    const std::string& Hint;
  } cases[] = {
      {{dir / "in"}, {"in/a.png", "in/b.bmp"}, own, ownHint},
      {{"-o", dir / "in/../in", dir / "in"}, {"in/../in/a.png", "in/../in/b.bmp"}, own, ownHint},
      {{"-o", dir / "link", dir / "in/a.png"}, {"link/a.png"}, own, ownHint},
      // x.png's output is x_s.png, another source of the run; x_s.png's own output is new.
      {{"--suffix", "_s", dir / "two/x.png", dir / "two/x_s.png"}, {"two/x_s.png"}, other, otherHint},
      {{"--suffix", "_s", "--in-place", dir / "two/x.png", dir / "two/x_s.png"}, {"two/x_s.png"}, other, otherHint},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--width", "15"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    std::string output;
    EXPECT_EQ(RunBatch(args, output), 1) << output;
    for (const std::string& refused : c.Refused) EXPECT_TRUE(Contains(output, dir / refused + c.Message)) << output;
    const std::string& hint = c.Hint;
    EXPECT_EQ(output.find(hint), output.rfind(hint)) << "once";
    EXPECT_TRUE(Contains(output, hint)) << output;
    for (const auto& [name, bytes] : sources) EXPECT_EQ(testing::ReadFileBytes(dir / name), bytes) << name;
  }
  EXPECT_EQ(WidthOf(dir / "two/x_s_s.png"), 15);

  // A link and its target are one picture: resized once, even in place.
  fs::create_symlink("x.png", dir / "two/l.png");
  std::string output;
  EXPECT_EQ(RunBatch({"--percent", "50", "--in-place", dir / "two/x.png", dir / "two/l.png"}, output), 1) << output;
  EXPECT_TRUE(Contains(output, "Output name taken by " + dir / "two/x.png")) << output;
  EXPECT_EQ(WidthOf(dir / "two/x.png"), 30);
  EXPECT_TRUE(fs::is_symlink(dir / "two/l.png"));

  EXPECT_EQ(RunBatch({"--width", "15", "--in-place", dir / "in"}, output), 0) << output;
  EXPECT_EQ(WidthOf(dir / "in/a.png"), 15);
  EXPECT_EQ(WidthOf(dir / "in/b.bmp"), 15);
}

// A folder's picture named like another's output (IMG_1.png beside IMG_1.jpg, a
// camera's x_1.jpg beside x.jpg) is the user's unless this program wrote it:
// reruns replace earlier outputs, never such a picture.
TEST(BatchSafety, PicturesNamedLikeOutputsAreKeptUnlessThisProgramWroteThem) {
  TTempDir dir;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  testing::WriteTestImage(dir / "a/IMG_1.jpg", 60, 40);
  testing::WriteTestImage(dir / "a/IMG_1.png", 64, 48);
  testing::WriteTestImage(dir / "b/x.png", 60, 40);
  testing::WriteTestImage(dir / "b/x_1.png", 64, 48);
  fs::create_directories(dir / "c/best");
  testing::WriteTestImage(dir / "c/x.png", 60, 40);
  testing::WriteTestImage(dir / "c/best/x.png", 64, 48);
  const struct {
    std::vector<std::string> Args;
    std::string Kept;
  } cases[] = {{{"--format", "png", dir / "a"}, "a/IMG_1.png"},
               {{"--suffix", "_1", dir / "b"}, "b/x_1.png"},
               {{"-r", "--width", "20", "-o", dir / "c/best", dir / "c"}, "c/best/x.png"}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> kept = testing::ReadFileBytes(dir / c.Kept);
    for (int run = 0; run < 2; ++run) {  // the second run replaces its own outputs only
      std::string output;
      EXPECT_EQ(RunBatch(c.Args, output), 1) << output;
      const std::string refusal = "Output would replace";
      EXPECT_TRUE(Contains(output, dir / c.Kept + ": " + refusal + " a picture that looks like an output but was "
                                                                   "not written by this program"))
          << output;
      EXPECT_EQ(output.find(refusal), output.rfind(refusal)) << "only the kept picture is refused: " << output;
      EXPECT_TRUE(Contains(output, "--in-place replaces them")) << output;
      EXPECT_EQ(testing::ReadFileBytes(dir / c.Kept), kept);
    }
  }
  std::string output;
  EXPECT_EQ(RunBatch({"--format", "png", "--in-place", dir / "a"}, output), 0) << output;
  EXPECT_EQ(WidthOf(dir / "a/IMG_1.png"), 60);

  // Outputs of its own are marked, so a rerun with other settings replaces them.
  EXPECT_EQ(RunBatch({"--suffix", "_2", "--width", "30", dir / "b"}, output), 0) << output;
  if (!MarkedAsOutput(dir / "b/x_2.png")) GTEST_SKIP() << "this file system keeps no extended attributes";
  EXPECT_EQ(RunBatch({"--suffix", "_2", "--width", "20", dir / "b"}, output), 0) << output;
  EXPECT_EQ(WidthOf(dir / "b/x_2.png"), 20);
  EXPECT_FALSE(fs::exists(dir / "b/x_2_2.png")) << "no outputs of outputs";
}

TEST(BatchSafety, TwoSourcesForOneOutputNameKeepTheFirstAndReportTheSecond) {
  TTempDir dir;
  fs::create_directories(dir / "a");
  fs::create_directories(dir / "b");
  testing::WriteTestImage(dir / "a/x.png", 600, 300);  // slower than the second: it still wins
  testing::WriteTestImage(dir / "b/x.png", 30, 30);
  for (int round = 0; round < 3; ++round) {
    fs::remove_all(dir / "out");
    std::string output;
    EXPECT_EQ(RunBatch({"--width", "10", "-j", "4", "-o", dir / "out", dir / "a/x.png", dir / "b/x.png"}, output), 1)
        << output;
    EXPECT_EQ(HeightOf(dir / "out/x.png"), 5) << "the first source in list order wins";
    EXPECT_TRUE(Contains(output, dir / "out/x.png: Output name taken by " + dir / "a/x.png" + ", so " +
                                     dir / "b/x.png" + " was not written"))
        << output;
  }
}

TEST(BatchSafety, AFileTooLargeForAnyImageIsReportedAndTheOthersRun) {
  TTempDir dir;
  fs::create_directories(dir / "in");
  testing::WriteTestImage(dir / "in/small.png", 60, 40);
  {
    // Sparse: takes no disk, but reading it whole would need 64 GB of memory.
    std::string big = dir / "in/big.jpg";
    testing::WriteFileText(big, "");
    ASSERT_EQ(truncate(big.c_str(), 64LL << 30), 0);
  }
  std::string output;
  EXPECT_EQ(RunBatch({"--width", "15", "-o", dir / "out", dir / "in"}, output), 1) << output;
  EXPECT_TRUE(Contains(output, dir / "in/big.jpg: File too large to read: 64.00 GB, more than the ")) << output;
  EXPECT_TRUE(Contains(output, "pixels can take")) << output;
  EXPECT_EQ(WidthOf(dir / "out/small.png"), 15) << output;

  // A watermark is checked the same way, before the run starts.
  fs::remove_all(dir / "out");
  EXPECT_EQ(RunBatch({"--width", "15", "--watermark", dir / "in/big.jpg", "-o", dir / "out", dir / "in/small.png"},
                     output),
            2);
  EXPECT_TRUE(Contains(output, "watermark " + dir / "in/big.jpg: File too large to read: 64.00 GB")) << output;
  EXPECT_FALSE(FileExists(dir / "out/small.png")) << output;
}

TEST(BatchSafety, LongNamesLinksPermissionsAndLeftTemporaryFiles) {
  TTempDir dir;
  fs::create_directories(dir / "in");
  fs::create_directories(dir / "out");
  fs::create_directories(dir / "keep");
  const std::string longName = std::string(251, 'n') + ".png";  // 255 bytes, the file system's limit
  for (const std::string& name : {longName, std::string("kept.png"), std::string("linked.png")})
    testing::WriteTestImage(dir / ("in/" + name), 60, 40);
  testing::WriteTestImage(dir / "out/kept.png", 8, 8);
  chmod((dir / "out/kept.png").c_str(), 0640);
  testing::WriteTestImage(dir / "keep/target.png", 8, 8);
  fs::create_symlink("../keep/target.png", dir / "out/linked.png");
  const std::string left = std::string(kTempFilePrefix) + "999999999-abcdef.tmp";  // its writer is gone
  const std::string fresh = std::string(kTempFilePrefix) + "999999998-abcdef.tmp";
  for (const std::string& name : {left, fresh}) testing::WriteFileText(dir / ("out/" + name), "partial");
  fs::last_write_time(dir / ("out/" + left), fs::file_time_type::clock::now() - std::chrono::minutes(5));

  std::string output;
  EXPECT_EQ(RunBatch({"--width", "15", "-o", dir / "out", dir / "in"}, output), 0) << output;
  EXPECT_EQ(WidthOf(dir / ("out/" + longName)), 15) << output;
  EXPECT_EQ(WidthOf(dir / "out/kept.png"), 15);
  EXPECT_EQ(fs::status(dir / "out/kept.png").permissions(), fs::perms(0640));
  EXPECT_TRUE(fs::is_symlink(dir / "out/linked.png"));
  EXPECT_EQ(WidthOf(dir / "keep/target.png"), 15);
  EXPECT_FALSE(FileExists(dir / ("out/" + left)));
  EXPECT_TRUE(FileExists(dir / ("out/" + fresh))) << "a young temporary file may belong to a parallel run";
}

// An output leading to a pipe fails alone; a report or list onto a pipe (or /dev/stdout)
// is written into it. Nothing is ever renamed over a pipe or a device.
TEST(BatchSafety, PipesAndDevicesAreWrittenIntoOrLeftAloneNeverReplaced) {
  TTempDir dir;
  fs::create_directories(dir / "in");
  fs::create_directories(dir / "out");
  testing::WriteTestImage(dir / "in/a.png", 60, 40);
  testing::WriteTestImage(dir / "in/b.png", 60, 40);
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "report").c_str(), 0600), 0);
  fs::create_symlink("../pipe", dir / "out/a.png");
  std::string lines;
  std::thread reader([&] { lines = testing::ReadFileText(dir / "report"); });

  std::string output;
  EXPECT_EQ(RunBatch({"--width", "15", "-o", dir / "out", "--report", dir / "report", dir / "in"}, output), 1);
  // Releases the reader should the run never have opened the report.
  if (int fd = open((dir / "report").c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) close(fd);
  reader.join();
  EXPECT_TRUE(Contains(output, "a.png")) << output;
  EXPECT_TRUE(Contains(output, "Not a regular file")) << output;
  EXPECT_EQ(WidthOf(dir / "out/b.png"), 15);
  EXPECT_TRUE(fs::is_fifo(dir / "pipe") && fs::is_fifo(dir / "report"));
  EXPECT_TRUE(Contains(lines, "\"written\"") && Contains(lines, "\"failed\"")) << lines;
}

TEST(BatchSafety, ASizeRuleWithAZeroSideOrTooManyPixelsSaysSo) {
  TTempDir dir;
  testing::WriteTestImage(dir / "a.png", 60, 40);
  TResizeTasks tasks;
  TJob& job = tasks.Add();
  job.SizeOption = soCustom;
  job.CustomWidth = 800;
  job.CustomHeight = 0;
  TRezizaz box(16384);
  SaveTaskList(box, tasks, 0);
  box.SaveToFile(dir / "jobs.box");
  std::string output;
  EXPECT_EQ(RunBatch({"-t", dir / "jobs.box", "-o", dir / "out", dir / "a.png"}, output), 1) << output;
  EXPECT_TRUE(Contains(output, dir / "out/a.png: New size 800 x 0: nothing to write")) << output;
  EXPECT_FALSE(FileExists(dir / "out/a.png"));

  // An output larger than any picture the program reads would take gigabytes: refused, in the plan too.
  const std::string tooLarge = dir / "out/a.png: New size 65535 x 43690 is above the limit of 200000000 pixels";
  EXPECT_EQ(RunBatch({"--width", "65535", "-o", dir / "out", dir / "a.png"}, output), 1) << output;
  EXPECT_TRUE(Contains(output, tooLarge)) << output;
  EXPECT_EQ(RunBatch({"-n", "--width", "65535", "-o", dir / "out", dir / "a.png"}, output), 0) << output;
  EXPECT_TRUE(Contains(output, "(not written: New size 65535 x 43690 is above the limit")) << output;
  EXPECT_FALSE(FileExists(dir / "out/a.png"));
}

// A "/" in a name part would put outputs in another folder, over other pictures
// there: a bad value on the command line, and refused when a task list holds it.
TEST(BatchSafety, APrefixOrSuffixCannotLeadOutOfTheFolder) {
  TTempDir dir;
  fs::create_directories(dir / "x/sub");
  testing::WriteTestImage(dir / "x/a.png", 60, 40);
  testing::WriteTestImage(dir / "x/sub/a.png", 30, 20);
  const std::vector<uint8_t> other = testing::ReadFileBytes(dir / "x/a.png");
  std::string output;
  for (const char* option : {"--prefix", "--suffix"}) {
    EXPECT_EQ(RunBatch({option, "../", "--width", "15", dir / "x/sub/a.png"}, output), 2) << output;
    EXPECT_TRUE(Contains(output, "bad value '../'")) << output;
  }
  // A task list made by hand: the name parts, the format too, and a NUL that would cut the name.
  fs::create_directories(dir / "x/sub/a");  // lets "a" + "/../../x.png" resolve
  const struct {
    std::string Prefix, Suffix, Extension;
  } parts[] = {{"../", "", ""},
               {"", "/../..", ""},
               {"", "", "/../../a.png"},
               {"", std::string(1, '\0'), ".png"},
               {"", "", std::string(".png\0", 5)}};
  for (const auto& part : parts) {
    TResizeTasks tasks;
    TJob& job = tasks.Add();
    job.UsePrefix = !part.Prefix.empty();
    job.Prefix = part.Prefix;
    job.UseSuffix = !part.Suffix.empty();
    job.Suffix = part.Suffix;
    job.Extension = part.Extension;
    TRezizaz box(16384);
    SaveTaskList(box, tasks, 0);
    box.SaveToFile(dir / "jobs.box");
    EXPECT_EQ(RunBatch({"-t", dir / "jobs.box", dir / "x/sub/a.png"}, output), 1) << output;
    EXPECT_TRUE(Contains(output, "prefix, suffix or format holds a \"/\"")) << output;
    EXPECT_EQ(testing::ReadFileBytes(dir / "x/a.png"), other);
  }
}

}  // namespace
}  // namespace scalora
