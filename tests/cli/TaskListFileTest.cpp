// Task-list files as the command line reads and lists them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "box/clRezizaz.h"
#include "cli/TaskListFile.h"
#include "common/TestUtil.h"
#include "engine/WideText.h"
#include "engine/clResizeTasks.h"

namespace scalora {
namespace {

using testing::TTempDir;

// Each file fails in a different way. The expected text must open the error and must not come
// again later in it, which catches two layers that both add the file name.
TEST(TaskListFile, EveryFailureNamesTheFileAndTheReasonOnce) {
  TTempDir dir;
  std::filesystem::create_directory(dir / "folder.box");
  // The space after \xE0 also ends the hex escape, which would otherwise take in following hex
  // digits.
  testing::WriteFileText(dir / "photo.jpg", "\xFF\xD8\xFF\xE0 not a box");
  testing::WriteFileText(dir / "short.box", "\x04");
  // These first four bytes are the ones huge.box starts with, so the file is taken for a box and
  // then found damaged. short.box has only the first of them and is not recognised at all.
  testing::WriteFileBytes(dir / "cut.box", {4, 0, 0, 0, 91, 0, 0, 0});
  TRezizaz other;
  // A sound box that holds a setting but no tasks: it must be reported as another kind of file,
  // not as a damaged one.
  other.WriteInteger("Margines", 3);
  other.SaveToFile(dir / "watermark.box");
  ASSERT_EQ(mkfifo((dir / "pipe.box").c_str(), 0600), 0);  // opening it would wait for a writer
  {
    // The inner block closes the stream, so the file has its full length before it is read.
    std::ofstream huge(dir / "huge.box", std::ios::binary);  // sparse: 3 GB said, nothing stored
    // The length is given because the literal holds zero bytes, at which a plain string write
    // would stop.
    huge.write("\x04\0\0\0", 4);
    // 3LL << 30 is 3221225472, past the 2 GB limit and too large for a 32-bit int. Seeking alone
    // does not lengthen the file; the byte put afterwards does.
    huge.seekp(3LL << 30);
    huge.put('\0');
  }
  const std::pair<std::string, std::string> cases[] = {
      {dir / "pipe.box", dir / "pipe.box is a pipe or device, not a task-list file"},
      {dir / "huge.box", dir / "huge.box: damaged task-list file (The box is larger than 2 GB"},
      {dir / "missing.box", dir / "missing.box: No such file or directory"},
      {dir / "folder.box", dir / "folder.box is a folder, not a task-list file"},
      {dir / "photo.jpg", dir / "photo.jpg is not a task-list file"},
      {dir / "short.box", dir / "short.box is not a task-list file"},
      {dir / "watermark.box", dir / "watermark.box is not a task-list file"},
      {dir / "cut.box", dir / "cut.box: damaged task-list file ("},
  };
  for (const auto& [file, message] : cases) {
    TResizeTasks tasks;
    std::string error;
    EXPECT_FALSE(ReadTaskListFile(file, tasks, error)) << file;
    // rfind with position 0 can match only at the very start. The search from index 1 below then
    // finds any second copy.
    EXPECT_EQ(error.rfind(message, 0), 0u) << error;
    EXPECT_EQ(error.find(message, 1), std::string::npos) << "said twice: " << error;
    EXPECT_EQ(tasks.Count(), 0);
  }
}

TEST(TaskListFile, MoreTasksThanAListMayHoldAreRefused) {
  TTempDir dir;
  TRezizaz box;
  TKey* jobs = box.OpenKey("Jobs", true);
  // The loop includes kMaxTasks itself, so the keys run from 0 to 10000 and make 10001 tasks, one
  // too many.
  for (int i = 0; i <= kMaxTasks; ++i) jobs->OpenKey(std::to_string(i), true)->WriteInteger("Width", 10);
  box.SaveToFile(dir / "many.box");
  TResizeTasks tasks;
  std::string error;
  EXPECT_FALSE(ReadTaskListFile(dir / "many.box", tasks, error));
  EXPECT_NE(error.find("holds 10001 tasks, more than the 10000 a list may hold"), std::string::npos) << error;
  EXPECT_EQ(tasks.Count(), 0);
}

TEST(TaskListFile, TasksInWords) {
  TResizeTasks tasks;
  // This reference is still read after the second Add below, so Add must leave earlier tasks where
  // they are in memory.
  TJob& web = tasks.Add();
  web.Caption = "Web";
  web.SizeOption = soFitInside;
  web.CustomWidth = 1600;
  web.CustomHeight = 1200;
  web.ResamplingFilter = sfLanczos3;
  web.Suffix = "_w";
  web.UseSuffix = true;
  web.Extension = ".png";
  web.Metadata = mmStrip;
  web.ConvertToSRGB = true;
  web.UseWaterMark = true;
  web.WaterMarkData->WriteWideString("WaterMarkFileName", u"/m/logo.png");
  TJob& off = tasks.Add();
  off.Enabled = false;
  off.Prefix = "t_";
  off.UsePrefix = true;
  // UseSuffix stays off, so this text must not appear in the name pattern, which is t_* only.
  off.Suffix = "unused";
  off.SizeOption = soCustom;
  off.CustomWidth = 80;
  off.CustomHeight = 60;
  const std::pair<TSizeOption, std::string> rules[] = {
      {soPercentage, "percent 50"}, {soFixedWidth, "width 800"}, {soFixedHeight, "height 600"}};
  // A fitted size is written 1600x1200 and an exact one 80x60!, the same forms the size key takes.
  EXPECT_EQ(DescribeTask(web),
            "[x] \"Web\": size 1600x1200, lanczos3, names *_w, format .png, no metadata, sRGB, watermark /m/logo.png");
  EXPECT_EQ(DescribeTask(off), "[ ] \"New Job\": size 80x60!, box, names t_*, source's format, no watermark");
  for (const auto& [rule, text] : rules) {
    TJob job;
    job.SizeOption = rule;
    // The colon before and the filter after tie the rule to its place in the line. The numbers 50,
    // 800 and 600 are the defaults of a fresh TJob.
    EXPECT_NE(DescribeTask(job).find(": " + text + ", box,"), std::string::npos) << DescribeTask(job);
  }
}

TEST(TaskListFile, BoxToolListsTheTasks) {
  TTempDir dir;
  TResizeTasks tasks;
  tasks.Add().Caption = "One";
  tasks.Add().Caption = "Two";
  SaveTaskListFile(dir / "jobs.box", tasks, 0);
  std::string output;
  const std::string tool = testing::BinDir() + "scalora-box";
  ASSERT_EQ(testing::RunProgram({tool, "tasks", dir / "jobs.box"}, output), 0) << output;
  EXPECT_EQ(output, "[x] \"One\": width 800, box, names *, source's format, no watermark\n"
                    "[x] \"Two\": width 800, box, names *, source's format, no watermark\n");
  testing::WriteFileText(dir / "x.jpg", "not a box");
  EXPECT_EQ(testing::RunProgram({tool, "tasks", dir / "x.jpg"}, output), 1);
  // The string still held the first run's listing, so this exact match also needs RunProgram to
  // start it afresh.
  EXPECT_EQ(output, "scalora-box: " + dir / "x.jpg" + " is not a task-list file\n");
}

}  // namespace
}  // namespace scalora
