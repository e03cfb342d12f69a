// scalora-batch: option parsing in the library, and the built program end to end.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "box/clRezizaz.h"
#include "cli/BatchCommand.h"
#include "common/TestImages.h"
#include "common/TestUtil.h"
#include "engine/clResizer.h"
#include "engine/clResizeTasks.h"
#include "imaging/FormatRegistry.h"
#include "imaging/codecs/Codecs.h"
#include "support/FileUtils.h"

extern char** environ;

namespace scalora {
namespace {

using testing::TTempDir;

std::string Batch() { return testing::BinDir() + "scalora-batch"; }

TEST(BatchOptions, ParsesACommandLineTask) {
  TBatchOptions o;
  std::string error;
  ASSERT_TRUE(ParseBatchOptions({"--size=640x480", "--filter", "mitchell", "--format", "PNG", "--suffix", "_s",
                                 "--watermark", "logo.gif", "--background", "#336699", "-o", "out", "-r", "-j", "3",
                                 "--buffer", "8", "--no-overwrite", "-q", "a.jpg",
                                 "--fast-jpeg", "--", "-odd.jpg"},
                                o, error))
      << error;
  EXPECT_EQ(o.SizeOption, soCustom);
  EXPECT_EQ(o.CustomWidth, 640);
  EXPECT_EQ(o.CustomHeight, 480);
  EXPECT_EQ(o.Filter, sfMitchell);
  EXPECT_EQ(o.Format, ".png");
  EXPECT_EQ(o.OutputFolder, "out");
  EXPECT_TRUE(o.Recursive && o.Quiet && !o.Overwrite && o.FastJpeg);
  EXPECT_EQ(o.Threads, 3);
  EXPECT_EQ(o.BufferMB, 8);
  EXPECT_EQ(o.Paths, (std::vector<std::string>{"a.jpg", "-odd.jpg"}));

  TResizeTasks tasks;
  ASSERT_TRUE(BuildBatchTasks(o, tasks, error)) << error;
  ASSERT_EQ(tasks.Count(), 1);
  EXPECT_EQ(tasks.Items(0).Extension, ".png");
  EXPECT_TRUE(tasks.Items(0).UseSuffix);
  EXPECT_FALSE(tasks.Items(0).UsePrefix);
  EXPECT_TRUE(tasks.Items(0).UseWaterMark);
  EXPECT_EQ(tasks.Items(0).WaterMarkData->ReadWideString("WaterMarkFileName"), u"logo.gif");
  EXPECT_EQ(tasks.Items(0).BackgroundColor, 0x996633u);
}

TEST(BatchOptions, BadUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"a.jpg"},
      {"--width", "800"},
      {"--width"},
      {"--width", "0", "a.jpg"},
      {"--width", "70000", "a.jpg"},
      {"--width", "8", "--height", "8", "a.jpg"},
      {"--size", "800", "a.jpg"},
      {"--percent", "50", "--threads", "21", "a.jpg"},
      {"--percent", "50", "-j", "0", "a.jpg"},
      {"--percent", "50", "--filter", "blurry", "a.jpg"},
      {"--percent", "50", "--format", ".nope", "a.jpg"},
      {"--percent", "50", "--buffer", "0", "a.jpg"},
      {"--percent", "50", "--bogus", "a.jpg"},
      {"--tasks", "jobs.box", "--width", "5", "a.jpg"},
      {"--percent", "50", "--background", "pink", "a.jpg"},
      {"--percent", "50", "--background", "#12345", "a.jpg"},
      {"--tasks", "jobs.box", "--background", "white", "a.jpg"},
  };
  for (const auto& args : cases) {
    TBatchOptions o;
    std::string error;
    EXPECT_FALSE(ParseBatchOptions(args, o, error)) << ::testing::PrintToString(args);
    EXPECT_FALSE(error.empty());
  }
}

TEST(BatchOptions, TasksFileGivesItsTickedTasks) {
  TTempDir dir;
  TResizeTasks stored;
  stored.Add().Caption = "on";
  stored.Add().Caption = "off";
  stored.Items(1).Enabled = false;
  TRezizaz box(16384);
  SaveTaskList(box, stored, 0);
  box.SaveToFile(dir / "jobs.box");
  TBatchOptions o;
  std::string error;
  ASSERT_TRUE(ParseBatchOptions({"-t", dir / "jobs.box", "x.jpg"}, o, error)) << error;
  TResizeTasks tasks;
  ASSERT_TRUE(BuildBatchTasks(o, tasks, error)) << error;
  ASSERT_EQ(tasks.Count(), 1);
  EXPECT_EQ(tasks.Items(0).Caption, "on");
  o.TasksFile = dir / "missing.box";
  TResizeTasks none;
  EXPECT_FALSE(BuildBatchTasks(o, none, error));
}

TEST(BatchOptions, FoldersExpandToSortedPictures) {
  TTempDir dir;
  std::filesystem::create_directories(dir / "pics/sub");
  for (const char* name : {"pics/b.JPG", "pics/A.png", "pics/notes.txt", "pics/sub/c.bmp"})
    testing::WriteFileText(dir / name, "x");
  EXPECT_EQ(ExpandBatchPaths({dir / "pics", dir / "one.jpg"}, false),
            (std::vector<std::string>{dir / "pics/A.png", dir / "pics/b.JPG", dir / "one.jpg"}));
  EXPECT_EQ(ExpandBatchPaths({dir / "pics"}, true).size(), 3u);
}

TEST(BatchProgress, LineShowsCountsTimeAndBuffer) {
  TResizer run({"a.jpg", "b.jpg"}, "", 1, 1048576, true);
  run.Tasks.Add();
  EXPECT_EQ(BatchProgressLine(run, 61.5), "0/2 files  0%  01:01:050  buffer 0% (0.00 KB)");
}

TEST(BatchCommand, UsageErrorsExitWithTwo) {
  std::string output;
  EXPECT_EQ(testing::RunProgram({Batch()}, output), 2);
  EXPECT_NE(output.find("no task"), std::string::npos) << output;
  EXPECT_EQ(testing::RunProgram({Batch(), "--width", "abc", "x.jpg"}, output), 2);
  EXPECT_EQ(testing::RunProgram({Batch(), "--help"}, output), 0);
  EXPECT_NE(output.find("--no-overwrite"), std::string::npos);
  EXPECT_EQ(testing::RunProgram({Batch(), "--version"}, output), 0);
  EXPECT_EQ(output.rfind("scalora-batch", 0), 0u) << output;
}

TEST(BatchCommand, ResizesAFolderAndReportsFailures) {
  TTempDir dir;
  std::filesystem::create_directory(dir / "in");
  testing::WriteTestImage(dir / "in/one.bmp", 60, 40);
  testing::WriteTestImage(dir / "in/two.png", 30, 20);
  std::string output;
  ASSERT_EQ(testing::RunProgram({Batch(), "--width", "15", "--suffix", "_s", "--format", "jpg", "-o",
                                 dir / "out/deeper", dir / "in"},
                                output),
            0)
      << output;
  int w = 0, h = 0;
  ASSERT_TRUE(testing::ReadImageSize(dir / "out/deeper/one_s.jpg", w, h)) << output;
  EXPECT_EQ(h, 10);
  EXPECT_TRUE(FileExists(dir / "out/deeper/two_s.jpg"));
  EXPECT_NE(output.find("[2/2] "), std::string::npos) << output;

  EXPECT_EQ(testing::RunProgram({Batch(), "--width", "15", "--suffix", "_s", "--format", "jpg", "-o",
                                 dir / "out/deeper", "--no-overwrite", dir / "in/one.bmp", dir / "in/gone.bmp"},
                                output),
            1);
  EXPECT_NE(output.find(dir / "out/deeper/one_s.jpg - File already Exists"), std::string::npos) << output;
  EXPECT_NE(output.find(dir / "in/gone.bmp - File does not exist."), std::string::npos) << output;
}

// A picture whose left half is invisible black and right half opaque blue,
// written as PNG and resized by the program into each output with and without
// a background.
TEST(BatchCommand, BackgroundFlattensOutputsWithoutAlpha) {
  TTempDir dir;
  TBitmap picture(40, 20, pf32bit);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x) picture.SetPixel(x, y, x < 20 ? 0x00000000u : 0xFF0000FFu);
  std::vector<uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(WritePng(picture, bytes, message)) << message;
  testing::WriteFileBytes(dir / "logo.png", bytes);
  struct Case {
    const char* format;
    const char* background;  // empty: none given
    uint32_t left;           // the left half read back, alpha included
  };
  const Case cases[] = {{"jpg", "", 0xFF000000u}, {"jpg", "white", 0xFFFFFFFFu}, {"bmp", "FF8000", 0xFFFF8000u},
                        {"png", "white", 0x00000000u}, {"gif", "white", 0x00000000u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.format << " " << c.background);
    std::vector<std::string> args = {Batch(), "-q", "--width", "20", "--format", c.format, "-o", dir / "out"};
    if (*c.background) args.insert(args.end(), {"--background", c.background});
    args.push_back(dir / "logo.png");
    std::string output;
    ASSERT_EQ(testing::RunProgram(args, output), 0) << output;
    TBitmap back;
    ASSERT_TRUE(LoadWatermarkBitmap(dir / ("out/logo." + std::string(c.format)), back));
    const uint32_t left = back.GetPixel(2, 5), right = back.GetPixel(17, 5);
    EXPECT_EQ(left >> 24, c.left >> 24);
    for (int shift = 0; shift < 24; shift += 8) {
      if (c.left >> 24) {
        EXPECT_NEAR(int((left >> shift) & 0xFF), int((c.left >> shift) & 0xFF), 3) << shift;
      }
      EXPECT_NEAR(int((right >> shift) & 0xFF), int((0xFF0000FFu >> shift) & 0xFF), 3) << shift;
    }
  }
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn(&pid, copy[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

TEST(BatchCommand, InterruptStopsCleanlyWithCompleteOutputs) {
  TTempDir dir;
  std::filesystem::create_directories(dir / "in");
  testing::WriteTestImage(dir / "in/p000.bmp", 1000, 750);
  for (int i = 1; i < 30; ++i)
    std::filesystem::copy_file(dir / "in/p000.bmp", dir / ("in/p" + PadLeft(i, '0', 3) + ".bmp"));
  pid_t pid = Spawn({Batch(), "--percent", "90", "--filter", "lanczos3", "--format", "png", "-j", "1", "-o",
                     dir / "out", dir / "in"},
                    dir / "log.txt");
  ASSERT_GT(pid, 0);
  auto outputs = [&] {
    int n = 0;
    if (FileExists(dir / "out"))
      for (const auto& e : std::filesystem::directory_iterator(dir / "out")) n += e.path().extension() == ".png";
    return n;
  };
  for (int i = 0; i < 2000 && outputs() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << testing::ReadFileText(dir / "log.txt");
  EXPECT_EQ(WEXITSTATUS(status), 130) << testing::ReadFileText(dir / "log.txt");
  int written = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) {
    std::string name = entry.path().filename().string();
    EXPECT_NE(name[0], '.') << "temporary file left: " << name;
    int w = 0, h = 0;
    EXPECT_TRUE(testing::ReadImageSize(entry.path().string(), w, h)) << name;
    EXPECT_EQ(w, 900) << name;
    ++written;
  }
  EXPECT_GE(written, 1);
  EXPECT_LT(written, 30) << "the run was not stopped";
}

}  // namespace
}  // namespace scalora
