// scalora-batch: outputs that keep the folder tree of their sources, and dry runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "common/ExifFixtures.h"
#include "common/TestImages.h"
#include "common/TestUtil.h"

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::TTempDir;

int RunBatchTool(const std::vector<std::string>& args, std::string& output) {
  std::vector<std::string> argv{testing::BinDir() + "scalora-batch"};
  argv.insert(argv.end(), args.begin(), args.end());
  return testing::RunProgram(argv, output);
}

void MakeImage(const std::string& path, int width, int height) {
  fs::create_directories(fs::path(path).parent_path());
  testing::WriteTestImage(path, width, height);
}

// Every regular file below Folder, relative to it, sorted.
std::vector<std::string> FilesBelow(const std::string& folder) {
  std::vector<std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  std::sort(files.begin(), files.end());
  return files;
}

std::string SizeOf(const std::string& path) {
  int w = 0, h = 0;
  return testing::ReadImageSize(path, w, h) ? std::to_string(w) + "x" + std::to_string(h) : "unreadable";
}

// Two trees whose sub-folders share names: a/x/1 and b/x/1 both want out/x/1.
class KeepTree : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeImage(dir / "in/a/x/1.bmp", 60, 40);
    MakeImage(dir / "in/a/2.bmp", 50, 40);
    MakeImage(dir / "in/b/x/1.bmp", 30, 20);
    MakeImage(dir / "in/b/x/y/3.bmp", 20, 10);
  }
  TTempDir dir;
};

TEST_F(KeepTree, OutputsTakeTheSubFoldersBelowTheFolderGiven) {
  const struct {
    std::vector<std::string> Args;
    int Status;
    std::vector<std::string> Outputs;
  } cases[] = {
      // The first claimant of out/x/1.png wins; the other is a failure, as any clash is.
      {{"-r", "--keep-tree", dir / "in/a", dir / "in/b"}, 1, {"2.png", "x/1.png", "x/y/3.png"}},
      {{"-r", "--keep-tree", dir / "in"}, 0, {"a/2.png", "a/x/1.png", "b/x/1.png", "b/x/y/3.png"}},
      {{"-r", "--keep-tree", dir / "in/b/"}, 0, {"x/1.png", "x/y/3.png"}},
      // Files named on their own have no sub-folder; without -r a folder gives only its own files.
      {{"--keep-tree", dir / "in/a/x/1.bmp", dir / "in/a"}, 0, {"1.png", "2.png"}},
      {{"-r", dir / "in/b"}, 0, {"1.png", "3.png"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir / "out");
    std::vector<std::string> args{"--format", "png", "-q", "-o", dir / "out"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    std::string output;
    EXPECT_EQ(RunBatchTool(args, output), c.Status) << output;
    EXPECT_EQ(FilesBelow(dir / "out"), c.Outputs) << c.Args[0] << " " << c.Args.back();
  }
  EXPECT_EQ(SizeOf(dir / "out/1.png"), "30x20");  // the last case: b/x/1.bmp went straight in
}

TEST_F(KeepTree, ClashNamesBothSourcesAndKeepsTheFirst) {
  std::string output;
  ASSERT_EQ(RunBatchTool({"-r", "--keep-tree", "-q", "--format", "png", "-o", dir / "out", dir / "in/a", dir / "in/b"},
                         output),
            1);
  EXPECT_NE(output.find("Output name taken by " + dir / "in/a/x/1.bmp, so " + dir / "in/b/x/1.bmp was not written"),
            std::string::npos)
      << output;
  EXPECT_EQ(SizeOf(dir / "out/x/1.png"), "60x40");
}

TEST_F(KeepTree, AnOutputFolderInsideTheTreeIsNeverTakenAgain) {
  const std::vector<std::string> args{"-r", "--keep-tree", "-q", "--suffix", "_s", "-o", dir / "in/out", dir / "in"};
  std::string output;
  ASSERT_EQ(RunBatchTool(args, output), 0) << output;
  ASSERT_EQ(RunBatchTool(args, output), 0) << output;
  EXPECT_EQ(FilesBelow(dir / "in/out"),
            (std::vector<std::string>{"a/2_s.bmp", "a/x/1_s.bmp", "b/x/1_s.bmp", "b/x/y/3_s.bmp"}));
}

// The lines of a dry run, split at the tabs.
std::vector<std::vector<std::string>> DryRunLines(const std::string& output) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream text(output);
  for (std::string line; std::getline(text, line);) {
    if (line.find('\t') == std::string::npos) continue;
    std::vector<std::string> fields;
    std::istringstream parts(line);
    for (std::string field; std::getline(parts, field, '\t');) fields.push_back(field);
    lines.push_back(fields);
  }
  return lines;
}

// A dry run prints the sizes and paths the real run then writes, and writes nothing itself.
TEST(DryRun, ForeseesWhatTheRunWrites) {
  TTempDir dir;
  MakeImage(dir / "in/wide.bmp", 60, 40);
  MakeImage(dir / "in/x/small.bmp", 20, 10);
  // Stored 9 x 5 with orientation 6: upright it is 5 x 9.
  MakeImage(dir / "stored.jpg", 9, 5);
  testing::WriteFileBytes(dir / "in/turned.jpg",
                          testing::WithOrientation(testing::ReadFileBytes(dir / "stored.jpg"), 6));
  const struct {
    std::vector<std::string> Args;
    std::vector<std::vector<std::string>> Lines;  // source, source size, output size, output (below out/)
  } cases[] = {
      {{"--width", "30"},
       {{"turned.jpg", "5x9", "30x54", "turned.jpg"},
        {"wide.bmp", "60x40", "30x20", "wide.bmp"},
        {"x/small.bmp", "20x10", "30x15", "small.bmp"}}},
      {{"--long-edge", "45", "--only-shrink", "--keep-tree", "--format", "png"},
       {{"turned.jpg", "5x9", "5x9", "turned.png"},
        {"wide.bmp", "60x40", "45x30", "wide.png"},
        {"x/small.bmp", "20x10", "20x10", "x/small.png"}}},
      {{"--short-edge", "18", "--ignore-orientation", "--suffix", "_s", "--keep-tree"},
       {{"turned.jpg", "9x5", "32x18", "turned_s.jpg"},
        {"wide.bmp", "60x40", "27x18", "wide_s.bmp"},
        {"x/small.bmp", "20x10", "36x18", "x/small_s.bmp"}}},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir / "out");
    std::vector<std::string> args{"-q", "-r", "-o", dir / "out/"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    args.push_back(dir / "in");
    std::vector<std::string> dry = args;
    dry.push_back("--dry-run");
    std::string output;
    ASSERT_EQ(RunBatchTool(dry, output), 0) << output;
    EXPECT_FALSE(fs::exists(dir / "out")) << "a dry run made the output folder";
    std::vector<std::vector<std::string>> expected;
    for (const auto& line : c.Lines) expected.push_back({dir / "in/" + line[0], line[1], line[2], dir / "out/" + line[3]});
    EXPECT_EQ(DryRunLines(output), expected) << output;
    ASSERT_EQ(RunBatchTool(args, output), 0) << output;
    for (const auto& line : expected) EXPECT_EQ(SizeOf(line[3]), line[2]) << line[3];
  }
}

TEST(DryRun, TellsWhatWouldNotBeWrittenAndWhichFilesCannotBeRead) {
  TTempDir dir;
  MakeImage(dir / "a.bmp", 60, 40);
  MakeImage(dir / "out/a.png", 4, 4);
  testing::WriteFileText(dir / "broken.png", "not a picture");
  std::string output;
  EXPECT_EQ(RunBatchTool({"--dry-run", "--no-overwrite", "--format", "png", "--percent", "10", "-o", dir / "out",
                          dir / "a.bmp", dir / "missing.bmp", dir / "broken.png"},
                         output),
            1);
  EXPECT_EQ(DryRunLines(output), (std::vector<std::vector<std::string>>{
                                     {dir / "a.bmp", "60x40", "6x4", dir / "out/a.png", "(not written: File already Exists)"}}))
      << output;
  EXPECT_NE(output.find("scalora-batch: " + dir / "missing.bmp: File does not exist."), std::string::npos) << output;
  EXPECT_NE(output.find("scalora-batch: " + dir / "broken.png: "), std::string::npos) << output;
  EXPECT_EQ(SizeOf(dir / "out/a.png"), "4x4");
  EXPECT_EQ(FilesBelow(dir.Path()), (std::vector<std::string>{"a.bmp", "broken.png", "out/a.png"}));
  // Formats that are read but not written, kept "as it is", fail in the run: the plan says so first.
  const std::string eps = testing::CorpusDir() + "eps/1.eps", wmf = testing::CorpusDir() + "metafile/ant.wmf";
  EXPECT_EQ(RunBatchTool({"--dry-run", "--width", "20", "-o", dir / "out", eps, wmf}, output), 0) << output;
  const std::vector<std::vector<std::string>> lines = DryRunLines(output);
  ASSERT_EQ(lines.size(), 2u) << output;
  EXPECT_EQ(lines[0].back(), "(not written: Writing Encapsulated Postscript images is not supported)");
  EXPECT_EQ(lines[1].back(), "(not written: Cannot assign a bitmap to a metafile)");
  // A name the file system cannot hold is foreseen too.
  const std::string suffix(252, 's');  // "a" + suffix + ".bmp": 257 bytes
  EXPECT_EQ(RunBatchTool({"--dry-run", "--width", "9", "--suffix", suffix, dir / "a.bmp"}, output), 0) << output;
  ASSERT_EQ(DryRunLines(output).size(), 1u) << output;
  EXPECT_EQ(DryRunLines(output)[0].back(), "(not written: File name too long)");
  // So is an output folder that cannot be made.
  EXPECT_EQ(RunBatchTool({"--dry-run", "--width", "9", "-o", dir / "a.bmp/out", dir / "a.bmp"}, output), 0) << output;
  ASSERT_EQ(DryRunLines(output).size(), 1u) << output;
  EXPECT_EQ(DryRunLines(output)[0].back(),
            "(not written: Can not create Folder " + dir / "a.bmp/: a file of that name is in the way)");
  // A report is a file too: a dry run refuses to write one.
  EXPECT_EQ(RunBatchTool({"--dry-run", "--report", dir / "r.jsonl", "--width", "9", dir / "a.bmp"}, output), 2);
  EXPECT_FALSE(fs::exists(dir / "r.jsonl"));
}

}  // namespace
}  // namespace scalora
