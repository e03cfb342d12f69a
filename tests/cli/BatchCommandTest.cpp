// scalora-batch: option parsing in the library, and the built program end to end.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <regex>
#include <sstream>
#include <thread>

#include "box/clRezizaz.h"
#include "cli/BatchCommand.h"
#include "common/TestImages.h"
#include "common/TestUtil.h"
#include "engine/clResizer.h"
#include "engine/WideText.h"
#include "engine/clResizeTasks.h"
#include "imaging/FormatRegistry.h"
#include "imaging/codecs/Codecs.h"
#include "support/FileUtils.h"

// POSIX leaves this declaration to the program. Spawn passes it on so that the tool runs in the
// environment of the tests.
extern char** environ;

namespace scalora {
namespace {

using testing::TTempDir;

std::string Batch() { return testing::BinDir() + "scalora-batch"; }

// Puts the program path in front, so that callers list just the arguments, and returns the exit
// code, which the tests below check as 0, 1 or 2.
int RunBatchTool(const std::vector<std::string>& args, std::string& output) {
  std::vector<std::string> argv{Batch()};
  argv.insert(argv.end(), args.begin(), args.end());
  return testing::RunProgram(argv, output);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(BatchOptions, ParsedTheGetoptWay) {
  TBatchOptions o;
  std::string error;
  // Covers values given after "=" and as the next argument, a file name between options, and short
  // options run together: "-rqnj3" is -r, -q, -n and -j with the value 3. After "--" every
  // argument is a file name, so "-odd.jpg" and "--width" end up in Paths.
  ASSERT_TRUE(ParseBatchOptions({"--size=640x480", "--filter", "mitchell", "-rqnj3", "--keep-tree", "--output=out", "a.jpg",
                                 "--suffix", "_s", "--background", "#336699", "--buffer", "8", "--no-overwrite", "--fast-jpeg", "--hidden",
                                 "--task", "width=5", "--task=height=6,format=png", "--", "-odd.jpg", "--width"},
                                o, error))
      << error;
  EXPECT_EQ(o.TaskOptions,
            (TKeyValues{{"size", "640x480"}, {"filter", "mitchell"}, {"suffix", "_s"}, {"background", "#336699"}}));
  // Each --task makes a list of its own, split at commas and then at "=", and kept apart from the
  // options that stand alone.
  EXPECT_EQ(o.Tasks, (std::vector<TKeyValues>{{{"width", "5"}}, {{"height", "6"}, {"format", "png"}}}));
  EXPECT_EQ(o.OutputFolder, "out");
  EXPECT_TRUE(o.Recursive && o.Quiet && !o.Overwrite && o.FastJpeg && o.Hidden && o.DryRun && o.KeepTree);
  EXPECT_EQ(o.Threads, 3);
  EXPECT_EQ(o.BufferMB, 8);
  EXPECT_EQ(o.Paths, (std::vector<std::string>{"a.jpg", "-odd.jpg", "--width"}));

  // Options on their own are the defaults of every --task.
  TResizeTasks tasks;
  ASSERT_TRUE(BuildBatchTasks(o, tasks, error)) << error;
  ASSERT_EQ(tasks.Count(), 2);
  // The task's own width takes the place of the default size 640x480. Two size rules clash only
  // when given at the same level, as the cases of BadUsage show.
  EXPECT_EQ(tasks.Items(0).SizeOption, soFixedWidth);
  EXPECT_EQ(tasks.Items(1).SizeOption, soFixedHeight);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(tasks.Items(i).ResamplingFilter, sfMitchell);
    EXPECT_EQ(tasks.Items(i).Suffix, "_s");
    // The colour is held with red in the lowest byte, so #336699 becomes 0x996633.
    EXPECT_EQ(tasks.Items(i).BackgroundColor, 0x996633u);
    // Tasks without a caption are numbered from 1 in the order given.
    EXPECT_EQ(tasks.Items(i).Caption, "scalora-batch " + std::to_string(i + 1));
  }
  EXPECT_EQ(tasks.Items(1).Extension, ".png");
}

// A script's empty variable ("--suffix=$S") must not swallow the option after it.
TEST(BatchOptions, EqualsWithNothingAfterIsAnEmptyValue) {
  TBatchOptions o;
  std::string error;
  // With "=" the value is what follows it, even if that is nothing, so --width is still read as an
  // option. Behind "--" the same form, "--x=", is a plain file name.
  ASSERT_TRUE(ParseBatchOptions({"--suffix=", "--width", "100", "--prefix=", "-o", "out", "a.jpg", "--", "--x="}, o, error))
      << error;
  // The order is not that of the command line: suffix was given first and comes last. Comparisons
  // of TaskOptions must allow for that.
  EXPECT_EQ(o.TaskOptions, (TKeyValues{{"width", "100"}, {"prefix", ""}, {"suffix", ""}}));
  EXPECT_EQ(o.OutputFolder, "out");
  EXPECT_EQ(o.Paths, (std::vector<std::string>{"a.jpg", "--x="}));
}

TEST(BatchOptions, BadUsage) {
  // Each case pairs the arguments with a part of the error expected. Number ranges are tried just
  // outside their ends, such as 0 and 101 for quality. The last case shows that r.txt and ./r.txt
  // count as one file, so paths are not compared as plain text.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"a.jpg"}, "no task"},
      {{"--width", "800"}, "no image files"},
      {{"--width"}, "--width"},
      {{"--width", "0", "a.jpg"}, "bad value '0' for width"},
      {{"--width", "8", "--height", "8", "a.jpg"}, "only one size rule"},
      {{"--task", "width=8,height=8", "a.jpg"}, "only one size rule"},
      {{"--task", "width", "a.jpg"}, "key=value"},
      {{"--task", "colour=red", "a.jpg"}, "unknown task key 'colour'"},
      {{"--percent", "50", "--threads", "21", "a.jpg"}, "--threads"},
      {{"--percent", "50", "-j0", "a.jpg"}, "--threads"},
      {{"--percent", "50", "--buffer", "0", "a.jpg"}, "--buffer"},
      {{"--percent", "50", "--bogus", "a.jpg"}, "--bogus"},
      {{"--tasks", "jobs.box", "--width", "5", "a.jpg"}, "cannot be combined"},
      {{"--tasks", "jobs.box", "--task", "width=5", "a.jpg"}, "cannot be combined"},
      {{"--tasks", "jobs.box", "--background", "white", "a.jpg"}, "cannot be combined"},
      {{"--percent", "50", "--background", "pink", "a.jpg"}, "bad value 'pink' for background"},
      {{"--percent", "50", "--background", "#12345", "a.jpg"}, "bad value '#12345' for background"},
      {{"--long-edge", "8", "--short-edge", "8", "a.jpg"}, "only one size rule"},
      {{"--long-edge", "0", "a.jpg"}, "bad value '0' for long-edge"},
      {{"--percent", "50", "--quality", "0", "a.jpg"}, "bad value '0' for quality"},
      {{"--percent", "50", "--quality", "101", "a.jpg"}, "bad value '101' for quality"},
      {{"--task", "percent=50,only-shrink=maybe", "a.jpg"}, "bad value 'maybe' for only-shrink"},
      // A shell pattern after these options gives them a picture to overwrite.
      {{"--percent", "50", "--report", "p/x1.jpg", "p/x2.jpg"}, "--report p/x1.jpg: a picture's name"},
      {{"--percent", "50", "--failed-list", "x.PNG", "a.jpg"}, "--failed-list x.PNG: a picture's name"},
      {{"--percent", "50", "--save-tasks", "a.tif"}, "--save-tasks a.tif: a picture's name"},
      {{"--merge-reports", "b.webp", "r1.jsonl"}, "--merge-reports b.webp: a picture's name"},
      {{"-n", "--merge-reports", "all.jsonl", "r1.jsonl"}, "cannot be combined with --merge-reports"},
      {{"--keep-tree", "--width", "8", "photos"}, "--keep-tree needs an output folder"},
      {{"--percent", "50", "--report", "r.txt", "--failed-list", "./r.txt", "a.jpg"},
       "--report and --failed-list name the same file ./r.txt"},
  };
  for (const auto& [args, text] : cases) {
    TBatchOptions o;
    std::string error;
    EXPECT_FALSE(ParseBatchOptions(args, o, error)) << ::testing::PrintToString(args);
    EXPECT_TRUE(Contains(error, text)) << error;
  }
}

TEST(BatchOptions, TasksFileGivesItsTickedTasks) {
  TTempDir dir;
  TResizeTasks stored;
  // Added tasks start out enabled, so only the second one has to be switched off, and
  // BuildBatchTasks then returns the first alone.
  stored.Add().Caption = "on";
  stored.Add().Caption = "off";
  stored.Items(1).Enabled = false;
  SaveTaskListFile(dir / "jobs.box", stored, 0);
  TBatchOptions o;
  std::string error;
  ASSERT_TRUE(ParseBatchOptions({"-t", dir / "jobs.box", "x.jpg"}, o, error)) << error;
  TResizeTasks tasks;
  ASSERT_TRUE(BuildBatchTasks(o, tasks, error)) << error;
  ASSERT_EQ(tasks.Count(), 1);
  EXPECT_EQ(tasks.Items(0).Caption, "on");
}

TEST(BatchProgress, LineShowsCountsTimeAndBuffer) {
  // The run is never started, so files, percentage and buffer all show zero, and the time comes
  // only from the 61.5 seconds passed in.
  TResizer run({"a.jpg", "b.jpg"}, "", 1, 1048576, true);
  run.Tasks.Add();
  EXPECT_EQ(BatchProgressLine(run, 61.5), "0/2 files  0%  01:01:050  buffer 0% (0.00 KB)");
}

TEST(BatchCommand, UsageHelpVersionAndFormats) {
  std::string output;
  // Exit code 2 stands for a command line that cannot be run. Without arguments the usage is
  // printed; a bad value gives a short message and a pointer to --help instead.
  EXPECT_EQ(RunBatchTool({}, output), 2);
  EXPECT_TRUE(Contains(output, "Usage: scalora-batch")) << output;
  EXPECT_EQ(RunBatchTool({"--width", "abc", "x.jpg"}, output), 2);
  // The text in brackets is the key's own help, so rewording the help of width changes this
  // message too.
  EXPECT_EQ(output, "scalora-batch: bad value 'abc' for width (W: make the width W pixels, keeping the aspect)\n"
                    "Try 'scalora-batch --help'.\n");
  EXPECT_EQ(RunBatchTool({"--help"}, output), 0);
  for (const char* part : {"Outputs go beside each source file", "Examples:", "--task KEY=VALUE", "-r, --recursive"})
    EXPECT_TRUE(Contains(output, part)) << part;
  EXPECT_EQ(RunBatchTool({"--version"}, output), 0);
  // A result of 0 from rfind with start position 0 means that the output begins with this text.
  EXPECT_EQ(output.rfind("scalora-batch", 0), 0u) << output;
  EXPECT_EQ(RunBatchTool({"--list-formats"}, output), 0);
  EXPECT_TRUE(Contains(output, "Reads: avif bmp ")) << output;
  EXPECT_TRUE(Contains(output, " heic ")) << output;
  EXPECT_TRUE(Contains(output, "  .png ")) << output;
  EXPECT_TRUE(Contains(output, "  .webp ")) << output;
  // The spaces belong to the pattern: written formats are matched at the start of an indented
  // entry with their dot, while the "Reads:" line names formats without one.
  EXPECT_FALSE(Contains(output, "  .wmf ")) << "read only";
}

// The help, the manual page and the completion name every per-task key.
TEST(BatchCommand, EveryTaskKeyIsDocumented) {
  const std::string help = BatchUsage();
  const std::string page = testing::ReadFileText(std::string(SCALORA_SOURCE_DIR) + "/docs/scalora-batch.1.in");
  const std::string completion =
      testing::ReadFileText(std::string(SCALORA_SOURCE_DIR) + "/desktop/bash-completion/scalora-batch");
  // The 6 characters of keys=" are skipped, and the list then runs to the closing quote.
  const size_t keysAt = completion.find("keys=\"") + 6;
  std::istringstream keyList(completion.substr(keysAt, completion.find('"', keysAt) - keysAt));
  std::vector<std::string> completed{std::istream_iterator<std::string>(keyList), {}};
  std::vector<std::string> names;
  for (const TTaskKey& key : TaskKeys()) {
    names.push_back(key.Name);
    std::string troffName;
    // The manual page writes each hyphen as a backslash and a hyphen, so the names are converted
    // before searching.
    for (char c : std::string(key.Name)) troffName += c == '-' ? "\\-" : std::string(1, c);
    // The trailing space keeps a name from being found inside a longer one: "--watermark " does
    // not match "--watermark-position".
    EXPECT_TRUE(Contains(help, "--" + std::string(key.Name) + " ")) << key.Name;
    // A switch takes no value, so its entry in the page ends with the line; the other keys are
    // followed by a space and their value.
    EXPECT_TRUE(Contains(page, "\\-\\-" + troffName + (IsSwitch(key) ? "\n" : " "))) << key.Name;
  }
  // The whole lists are compared, so the completion must name the keys in the order of TaskKeys
  // and contain no extra ones.
  EXPECT_EQ(completed, names);
}

// Switches are completed from the help, so the help and the page must name every option.
TEST(BatchCommand, EveryOptionOfTheHelpIsInTheManualPage) {
  const std::string page = testing::ReadFileText(std::string(SCALORA_SOURCE_DIR) + "/docs/scalora-batch.1.in");
  const std::string help = BatchUsage();
  // The last character must be a letter, so a hyphen that follows an option in running text is not
  // taken as part of it.
  const std::regex option("--[a-z][a-z-]*[a-z]");
  // The iterator refers to help and option without copying them, so both must be named variables
  // that outlive the loop.
  for (auto it = std::sregex_iterator(help.begin(), help.end(), option); it != std::sregex_iterator(); ++it) {
    std::string troff;
    for (char c : it->str()) troff += c == '-' ? "\\-" : std::string(1, c);
    EXPECT_TRUE(Contains(page, troff)) << it->str();
  }
}

// An option's help continues at its own column, whatever wraps it.
TEST(BatchCommand, HelpLinesContinueAtTheHelpColumn) {
  const std::string help = BatchUsage();
  // Only the option list is checked; the prose that starts with this sentence has a layout of its
  // own.
  std::istringstream lines(help.substr(0, help.find("Options take their value")));
  const std::string column(30, ' ');
  for (std::string line; std::getline(lines, line);) {
    // Leaves out empty lines, headings, which start in the first column, and the first line of
    // each option, which starts with two spaces and a hyphen. What remains must be continuation
    // lines.
    if (line.empty() || line[0] != ' ' || line.rfind("  -", 0) == 0) continue;
    // Exactly 30 spaces are required: fewer fail the first test, more fail the second. The order
    // matters, since the index is valid only once the line is known to be at least 30 characters
    // long.
    EXPECT_TRUE(line.rfind(column, 0) == 0 && line[column.size()] != ' ') << line;
  }
}

TEST(BatchCommand, SizeFormsAndConversionOnly) {
  TTempDir dir;
  // With 60 by 40 the expected sizes below all come out whole, so no rounding rule is involved.
  testing::WriteTestImage(dir / "wide.bmp", 60, 40);
  struct TCase {
    std::vector<std::string> args;
    int width, height;
  };
  // --size fits the picture into the box: 30x30 allows factors 0.5 and 0.75, and the smaller gives
  // 30 by 20. With "!" the aspect is given up. --short-edge 80 doubles the picture to 120 by 80,
  // unless --only-shrink holds it at 60 by 40.
  const TCase cases[] = {
      {{"--size", "30x30"}, 30, 20},  {{"--size", "30x30!"}, 30, 30}, {{"--width", "15"}, 15, 10},
      {{"--height", "10"}, 15, 10},   {{"--percent", "50"}, 30, 20},
      {{"--long-edge", "30"}, 30, 20}, {{"--short-edge", "20"}, 30, 20}, {{"--short-edge", "80"}, 120, 80},
      // Only shrink: a smaller picture keeps its size, a larger one still shrinks.
      {{"--short-edge", "80", "--only-shrink"}, 60, 40}, {{"--only-shrink", "--width", "30"}, 30, 20},
      {{"--task", "long-edge=90,only-shrink=yes"}, 60, 40}, {{"--task", "long-edge=90,only-shrink=no"}, 90, 60},
      {{"--format", "png"}, 60, 40},  // last: the conversion below starts from it
  };
  // Each case writes the same out/wide.png over that of the case before, so the size read back
  // belongs to the current case only if the run succeeded, which is asserted first.
  for (const TCase& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "png", "-o", dir / "out", dir / "wide.bmp"});
    std::string output;
    ASSERT_EQ(RunBatchTool(args, output), 0) << output;
    int w = 0, h = 0;
    ASSERT_TRUE(testing::ReadImageSize(dir / "out/wide.png", w, h)) << output;
    EXPECT_EQ(w, c.width) << c.args[0] << " " << c.args[1];
    EXPECT_EQ(h, c.height) << c.args[0] << " " << c.args[1];
  }
  // Converted only: the very pixels, written as PNG.
  std::string output;
  ASSERT_EQ(RunBatchTool({"--format", "bmp", "--suffix", "_back", "-o", dir / "out", dir / "out/wide.png"}, output), 0);
  // The way from BMP to PNG and back must give the identical file, so neither conversion may
  // resample or alter a pixel.
  EXPECT_EQ(testing::ReadFileBytes(dir / "out/wide_back.bmp"), testing::ReadFileBytes(dir / "wide.bmp"));
}

TEST(BatchCommand, TwoTasksInOneRunMatchTwoRuns) {
  TTempDir dir;
  // One picture is wide and the other tall, so the 20x20 box is limited by width for a (20 by 15)
  // and by height for b (12 by 20).
  testing::WriteTestImage(dir / "a.bmp", 64, 48);
  testing::WriteTestImage(dir / "b.bmp", 30, 50);
  std::string output;
  // The filter is named inside the second task only. Were it to reach the first one as well, the
  // _l files would differ from those of the separate run.
  ASSERT_EQ(RunBatchTool({"-q", "-o", dir / "one", "--task", "width=32,suffix=_l", "--task",
                 "size=20x20,suffix=_t,format=png,filter=mitchell", dir / "a.bmp", dir / "b.bmp"},
                output),
            0)
      << output;
  ASSERT_EQ(RunBatchTool({"-q", "-o", dir / "two", "--width", "32", "--suffix", "_l", dir / "a.bmp", dir / "b.bmp"}, output), 0);
  ASSERT_EQ(RunBatchTool({"-q", "-o", dir / "two", "--size", "20x20", "--suffix", "_t", "--format", "png", "--filter",
                 "mitchell", dir / "a.bmp", dir / "b.bmp"},
                output),
            0);
  for (const char* name : {"a_l.bmp", "b_l.bmp", "a_t.png", "b_t.png"}) {
    // Existence is asserted before the bytes are compared, so that an output missing from the run
    // under test is reported by its name.
    ASSERT_TRUE(FileExists(dir / ("one/" + std::string(name)))) << name;
    EXPECT_EQ(testing::ReadFileBytes(dir / ("one/" + std::string(name))), testing::ReadFileBytes(dir / ("two/" + std::string(name)))) << name;
  }
}

TEST(BatchCommand, SavedTasksRunAsTheCommandLineDid) {
  TTempDir dir;
  testing::WriteTestImage(dir / "a.bmp", 64, 48);
  testing::WriteTestImage(dir / "mark.bmp", 16, 8);
  // The watermark options stand outside --task and so apply to both tasks. They must survive the
  // way through the file, since the later runs get nothing but --tasks.
  const std::vector<std::string> tasks = {"--task", "percent=50,suffix=_h,caption=Half", "--task",
                                          "size=20x20!,prefix=t_,format=png", "--watermark", dir / "mark.bmp",
                                          "--watermark-position", "top-left", "--watermark-scale", "40"};
  std::vector<std::string> save = tasks;
  // No picture is given here: --save-tasks may stand without one, and then the command succeeds
  // and prints nothing.
  save.insert(save.end(), {"--save-tasks", dir / "mine.box"});
  std::string output;
  ASSERT_EQ(RunBatchTool(save, output), 0) << output;
  EXPECT_EQ(output, "") << "saving alone runs nothing";
  std::vector<std::string> direct = tasks;
  direct.insert(direct.end(), {"-q", "-o", dir / "direct", dir / "a.bmp"});
  ASSERT_EQ(RunBatchTool(direct, output), 0) << output;
  ASSERT_EQ(RunBatchTool({"-q", "--tasks", dir / "mine.box", "-o", dir / "saved", dir / "a.bmp"}, output), 0) << output;
  for (const char* name : {"a_h.bmp", "t_a.png"}) {
    ASSERT_TRUE(FileExists(dir / ("direct/" + std::string(name)))) << name;
    EXPECT_EQ(testing::ReadFileBytes(dir / ("direct/" + std::string(name))), testing::ReadFileBytes(dir / ("saved/" + std::string(name)))) << name;
  }
  // Loading the list and saving it again must give the same bytes, so nothing is lost or added on
  // the way.
  ASSERT_EQ(RunBatchTool({"--tasks", dir / "mine.box", "--save-tasks", dir / "again.box"}, output), 0) << output;
  EXPECT_EQ(testing::ReadFileBytes(dir / "again.box"), testing::ReadFileBytes(dir / "mine.box"));
  ASSERT_EQ(testing::RunProgram({testing::BinDir() + "scalora-box", "tasks", dir / "mine.box"}, output), 0);
  // The first task shows its given caption, the second the numbered default. Both name the
  // watermark that was given once for all tasks.
  EXPECT_EQ(output, "[x] \"Half\": percent 50, lanczos3, names *_h, source's format, watermark " + dir / "mark.bmp" +
                        "\n[x] \"scalora-batch 2\": size 20x20!, lanczos3, names t_*, format .png, watermark " +
                        dir / "mark.bmp" + "\n");
}

TEST(BatchCommand, UnreadableTaskListOrWatermarkStopsBeforeAnyWork) {
  TTempDir dir;
  testing::WriteTestImage(dir / "a.bmp", 20, 20);
  testing::WriteFileText(dir / "notes.txt", "hello");
  // The message must start with the text given. marked.box is only named here; the file is written
  // below, before the loop uses it.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--tasks", dir / "gone.box"}, dir / "gone.box: No such file or directory"},
      {{"--tasks", dir / "a.bmp"}, dir / "a.bmp is not a task-list file"},
      {{"--tasks", dir.Path()}, dir.Path() + " is a folder, not a task-list file"},
      {{"--width", "8", "--watermark", dir / "gone.png"}, "watermark " + dir / "gone.png" + ": "},
      {{"--width", "8", "--watermark", dir / "notes.txt"}, "watermark " + dir / "notes.txt" + ": "},
      {{"--task", "width=8", "--task", "width=4,watermark=" + dir / "gone.png"}, "watermark " + dir / "gone.png"},
      {{"--tasks", dir / "marked.box"}, "watermark " + dir / "gone.png"},
  };
  TResizeTasks marked;
  marked.Add().UseWaterMark = true;
  // The file name is stored as UTF-16 in the task's watermark key, so the UTF-8 path has to be
  // converted.
  marked.Items(0).WaterMarkData->WriteWideString("WaterMarkFileName", Utf8ToUtf16(dir / "gone.png"));
  SaveTaskListFile(dir / "marked.box", marked, 0);
  for (const auto& [args, text] : cases) {
    std::vector<std::string> all = args;
    all.insert(all.end(), {"--suffix", "_x", "-o", dir / "out", dir / "a.bmp"});
    // --tasks cannot be combined with per-task options such as --suffix, so these cases get a
    // shorter command line; otherwise that error would hide the one being tested.
    if (args[0] == "--tasks") all = {args[0], args[1], "-o", dir / "out", dir / "a.bmp"};
    std::string output;
    // Exit code 2 means that nothing was begun. The missing output folder below confirms it, and
    // the count of line ends shows that the cause is reported once, not once per picture or task.
    EXPECT_EQ(RunBatchTool(all, output), 2) << output;
    EXPECT_EQ(output.rfind("scalora-batch: " + text, 0), 0u) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << "one line: " << output;
    EXPECT_FALSE(FileExists(dir / "out")) << output;
  }
}

TEST(BatchCommand, SkippedOutputsAreCountedApartAndDoNotFail) {
  TTempDir dir;
  testing::WriteTestImage(dir / "a.bmp", 20, 20);
  testing::WriteTestImage(dir / "b.bmp", 20, 20);
  // The same command is run three times with one more file each time. First a is written; then a
  // is skipped and b is written; then both are skipped and the missing file fails.
  const std::vector<std::string> args = {"--width", "10", "--no-overwrite", "-o", dir / "out", dir / "a.bmp"};
  std::string output;
  ASSERT_EQ(RunBatchTool(args, output), 0) << output;
  EXPECT_TRUE(Contains(output, "Completed 1 of 1 files in ")) << output;
  EXPECT_TRUE(Contains(output, " s: 1 written, 0 skipped, 0 failed\n")) << output;
  std::vector<std::string> again = args;
  again.push_back(dir / "b.bmp");
  // A skipped output leaves the exit code at 0. Only the failed file of the third run turns it
  // into 1.
  EXPECT_EQ(RunBatchTool(again, output), 0) << output;
  EXPECT_TRUE(Contains(output, "scalora-batch: " + dir / "out/a.bmp: skipped, it already exists\n")) << output;
  EXPECT_TRUE(Contains(output, ": 1 written, 1 skipped, 0 failed\n")) << output;
  again.push_back(dir / "gone.bmp");
  EXPECT_EQ(RunBatchTool(again, output), 1) << output;
  EXPECT_TRUE(Contains(output, "scalora-batch: " + dir / "gone.bmp: File does not exist.\n")) << output;
  // The number of completed files includes skipped and failed ones, while the three counts after
  // it tell them apart.
  EXPECT_TRUE(Contains(output, "Completed 3 of 3 files in ")) << "a missing file is through too: " << output;
  EXPECT_TRUE(Contains(output, ": 0 written, 2 skipped, 1 failed\n")) << output;
}

TEST(BatchCommand, AJpegWithDamagedDataGetsAWarningLine) {
  TTempDir dir;
  testing::WriteTestImage(dir / "whole.jpg", 32, 24);
  std::vector<uint8_t> bytes = testing::ReadFileBytes(dir / "whole.jpg");
  ASSERT_GE(bytes.size(), 2u);
  // Stray bytes before the end-of-image marker; the decoder reads a few ahead as data.
  const std::vector<uint8_t> stray(16, 0x17);
  // The last two bytes are the end-of-image marker, so the stray bytes go in just before it and
  // the file still ends as a JPEG should.
  bytes.insert(bytes.end() - 2, stray.begin(), stray.end());
  testing::WriteFileBytes(dir / "damaged.jpg", bytes);
  // Two runs, one without and one with --fast-jpeg. The first uses --quiet instead, which shows
  // that the warning is printed even then.
  for (const char* fast : {"--quiet", "--fast-jpeg"}) {
    std::string output;
    // Damage that the decoder can get past is a warning, not a failure: the exit code stays 0 and
    // the output is still written. The intact picture in the same run must get no such line.
    EXPECT_EQ(RunBatchTool({"--percent", "25", fast, "-o", dir / "out", dir / "whole.jpg", dir / "damaged.jpg"}, output),
              0)
        << output;
    EXPECT_TRUE(Contains(output, "scalora-batch: " + dir / "damaged.jpg: JPEG warning: Corrupt JPEG data")) << output;
    EXPECT_FALSE(Contains(output, "whole.jpg: JPEG warning")) << output;
    EXPECT_TRUE(FileExists(dir / "out/damaged.jpg"));
  }
}

// A file name cannot drive the terminal or fake a line of the output.
TEST(BatchCommand, ControlCharactersOfNamesAreShownAsQuestionMarks) {
  TTempDir dir;
  // Holds an escape character, which could start a terminal command, and a line break followed by
  // text that looks like a message of the program.
  const std::string name = "red\x1b[31m\nscalora-batch: all fine.png";
  testing::WriteTestImage(dir / name, 8, 8);
  std::string output;
  EXPECT_EQ(RunBatchTool({"--width", "4", "-o", dir / "out", dir / name, dir / "gone.png"}, output), 1);
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << output;
  // Each control character becomes one question mark, so the name stays on a single line and the
  // rest of it remains readable.
  EXPECT_TRUE(Contains(output, "] " + dir / "red?[31m?scalora-batch: all fine.png\n")) << output;
  // Only the display is changed; the output file on disk keeps the name with its real characters.
  EXPECT_TRUE(FileExists(dir / ("out/" + name)));
}

TEST(BatchCommand, RunningAgainMakesNoOutputsOfOutputs) {
  TTempDir dir;
  // The folder with the leading dot is hidden. Without --hidden its picture must be left alone
  // even with -r, so z.bmp appears in the list below without any output.
  std::filesystem::create_directories(dir / "photos/trip/.thumbs");
  testing::WriteTestImage(dir / "photos/x.bmp", 40, 30);
  testing::WriteTestImage(dir / "photos/trip/y.bmp", 40, 30);
  testing::WriteTestImage(dir / "photos/trip/.thumbs/z.bmp", 40, 30);
  // The second round finds the outputs of the first among the sources. If they were taken as new
  // pictures, names such as x_thumb_thumb.bmp would turn up in the list.
  for (int run = 0; run < 2; ++run) {
    std::string output;
    ASSERT_EQ(RunBatchTool({"-rq", "--task", "width=20,suffix=_thumb", "--task", "width=10,suffix=_t,format=png",
                   dir / "photos"},
                  output),
              0)
        << output;
    // Here the output folder lies inside the folder being searched. Without --keep-tree the
    // results go straight into small, so trip/y.bmp becomes small/y.bmp.
    ASSERT_EQ(RunBatchTool({"-rq", "--width", "8", "-o", dir / "photos/small", dir / "photos"}, output), 0) << output;
  }
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir / "photos"))
    if (entry.is_regular_file()) names.push_back(entry.path().lexically_relative(dir / "photos").string());
  // Directory iteration has no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"small/x.bmp", "small/x_t.png", "small/x_thumb.bmp", "small/y.bmp",
                                             "small/y_t.png", "small/y_thumb.bmp", "trip/.thumbs/z.bmp", "trip/y.bmp",
                                             "trip/y_t.png", "trip/y_thumb.bmp", "x.bmp", "x_t.png",
                                             "x_thumb.bmp"}));
}

// Nothing to do: a folder whose pictures all lie in sub-folders points to -r.
TEST(BatchCommand, NoPicturesFoundSaysWhy) {
  TTempDir dir;
  std::filesystem::create_directories(dir / "photos/2026");
  testing::WriteTestImage(dir / "photos/2026/x.bmp", 40, 30);
  std::filesystem::create_directories(dir / "empty");
  // The hint is due only when -r would help: there are pictures in a sub-folder and -r was not
  // given. An empty folder gets the plain message, with or without -r.
  const struct {
    std::vector<std::string> Args;
    bool Hint;
  } cases[] = {{{dir / "photos"}, true}, {{dir / "empty"}, false}, {{"-r", dir / "empty"}, false}};
  for (const auto& c : cases) {
    std::vector<std::string> args{"--width", "8", "-o", dir / "out"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    std::string output;
    EXPECT_EQ(RunBatchTool(args, output), 2) << output;
    EXPECT_TRUE(Contains(output, "no supported image files found")) << output;
    EXPECT_EQ(Contains(output, "-r also takes sub-folders"), c.Hint) << output;
  }
  std::string output;
  // Following the hint works: the same folder with -r gives exit code 0.
  EXPECT_EQ(RunBatchTool({"-rq", "--width", "8", "-o", dir / "out", dir / "photos"}, output), 0) << output;
}

// A picture whose left half is invisible black and right half opaque blue,
// written as PNG and resized by the program into each output with and without
// a background.
TEST(BatchCommand, BackgroundFlattensOutputsWithoutAlpha) {
  TTempDir dir;
  TBitmap picture(40, 20, pf32bit);
  // Pixels are alpha, red, green, blue from the highest byte down, so the left half is fully
  // transparent and the right half opaque blue.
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
  // JPEG and BMP outputs come back opaque: transparent pixels show the background, or their own
  // black if none is given. PNG and GIF keep the transparency, so the background must not be
  // painted into them. The BMP case also shows that a colour may be written without "#".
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
    // The output is 20 wide with the border between the halves at 10. Columns 2 and 17 are well
    // away from it, where resampling does not mix the two colours.
    const uint32_t left = back.GetPixel(2, 5), right = back.GetPixel(17, 5);
    EXPECT_EQ(left >> 24, c.left >> 24);
    for (int shift = 0; shift < 24; shift += 8) {
      // The colour is compared only if the pixel should be visible; for a transparent one the
      // alpha test above is enough.
      if (c.left >> 24) {
        EXPECT_NEAR(int((left >> shift) & 0xFF), int((c.left >> shift) & 0xFF), 3) << shift;
      }
      // The right half was opaque from the start, so a background must not change it. The
      // tolerance of 3 allows for lossy encoding.
      EXPECT_NEAR(int((right >> shift) & 0xFF), int((0xFF0000FFu >> shift) & 0xFF), 3) << shift;
    }
  }
}

// Lower quality gives smaller files; no --quality writes exactly what quality 90
// and the plain writer write; WebP at 100 is lossless (not always larger) and keeps every pixel.
TEST(BatchCommand, QualityOfTheLossyFormats) {
  TTempDir dir;
  TBitmap picture(48, 32, pf24bit);
  // The colours change from pixel to pixel, so that the quality setting has detail to drop and the
  // file sizes differ.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) picture.SetPixel(x, y, 0xFF000000u | uint32_t(x * 5 + y * 3) << 8 | uint32_t(x * y % 251));
  std::vector<uint8_t> bytes;
  std::string message;
  ASSERT_TRUE(WriteBmp(picture, bytes, message)) << message;
  testing::WriteFileBytes(dir / "p.bmp", bytes);
  for (const std::string format : {"jpg", "webp", "avif"}) {
    SCOPED_TRACE(format);
    std::vector<std::vector<uint8_t>> outputs;
    // The order fixes the indexes used below: 0 without --quality, 1 for 10, 2 for 90 and 3 for
    // 100. Each quality has its own output folder; the empty one stands for the temporary folder
    // itself.
    for (const char* quality : {"", "10", "90", "100"}) {
      std::vector<std::string> args = {"-q", "--format", format, "-o", dir / quality, dir / "p.bmp"};
      if (*quality) args.insert(args.end(), {"--quality", quality});
      std::string output;
      ASSERT_EQ(RunBatchTool(args, output), 0) << output;
      outputs.push_back(testing::ReadFileBytes(dir / (std::string(quality) + "/p." + format)));
    }
    std::vector<uint8_t> plain;
    // The registered writer is called directly on the picture in memory, so equal bytes also show
    // that the way through the BMP file and the program left the pixels unchanged.
    ASSERT_TRUE(FindFormatEntry(format)->Writer()(picture, plain, message)) << message;
    EXPECT_EQ(outputs[0], plain);
    EXPECT_EQ(outputs[0], outputs[2]);
    EXPECT_LT(outputs[1].size(), outputs[2].size());
    if (format != "webp") {
      EXPECT_LT(outputs[2].size(), outputs[3].size());
    }
  }
  TBitmap lossless;
  ASSERT_TRUE(LoadWatermarkBitmap(dir / "100/p.webp", lossless));
  // The mask leaves the alpha byte out, so only the colours have to agree.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(lossless.GetPixel(x, y) & 0xFFFFFFu, picture.GetPixel(x, y) & 0xFFFFFFu);
}

// Starts the program and returns at once, unlike RunProgram, which waits for the exit code, so
// that the test can send a signal to the running process. The caller has to collect it with
// waitpid.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Standard output is opened on the log first and standard error is then made a copy of it. In
  // this order both write to the same open file and neither overwrites the other's lines.
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  // posix_spawn wants pointers to changeable characters and a null at the end. The copy owns that
  // text and must live until the call returns.
  std::vector<std::string> copy = argv;
  std::vector<char*> args;
  for (auto& a : copy) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn(&pid, copy[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Ctrl-C, and SIGTERM as batch schedulers send it, finish the files begun and stop.
class BatchStop : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(BatchStop, StopsCleanlyWithCompleteOutputs) {
  const auto [signal, expected] = GetParam();
  TTempDir dir;
  std::filesystem::create_directories(dir / "in");
  testing::WriteTestImage(dir / "in/p000.bmp", 1000, 750);
  // One picture is made and copied 29 times, which gives p000 to p029: 30 equal inputs.
  for (int i = 1; i < 30; ++i)
    std::filesystem::copy_file(dir / "in/p000.bmp", dir / ("in/p" + PadLeft(i, '0', 3) + ".bmp"));
  // A single thread works through the files one after another, so that there is still work left
  // when the signal arrives.
  pid_t pid = Spawn({Batch(), "--percent", "90", "--filter", "lanczos3", "--format", "png", "-j", "1", "-o",
                     dir / "out", dir / "in"},
                    dir / "log.txt");
  ASSERT_GT(pid, 0);
  auto outputs = [&] {
    int n = 0;
    // The program creates the output folder itself, and iterating over a folder that does not
    // exist yet would throw.
    if (FileExists(dir / "out"))
      for (const auto& e : std::filesystem::directory_iterator(dir / "out")) n += e.path().extension() == ".png";
    return n;
  };
  // Waits for the first finished output, at most 2000 times 5 ms or about 10 seconds. Signalling
  // earlier could stop the program before it has written anything, and the test needs at least one
  // file.
  for (int i = 0; i < 2000 && outputs() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(pid, signal);
  int status = 0;
  waitpid(pid, &status, 0);
  // The program has to handle the signal and exit by itself. If the signal had killed it,
  // WIFEXITED would be false and there would be no exit code to compare.
  ASSERT_TRUE(WIFEXITED(status)) << testing::ReadFileText(dir / "log.txt");
  EXPECT_EQ(WEXITSTATUS(status), expected) << testing::ReadFileText(dir / "log.txt");
  int written = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "out")) {
    std::string name = entry.path().filename().string();
    // A leading dot marks a file that was still being written, so none may be left after the stop.
    EXPECT_NE(name[0], '.') << "temporary file left: " << name;
    int w = 0, h = 0;
    // The size must be readable and, at 90 percent of 1000, the width must be 900, for each file
    // that is there, including the one in progress when the signal came.
    EXPECT_TRUE(testing::ReadImageSize(entry.path().string(), w, h)) << name;
    EXPECT_EQ(w, 900) << name;
    ++written;
  }
  EXPECT_GE(written, 1);
  // All 30 outputs would mean that the signal had no effect or came too late.
  EXPECT_LT(written, 30) << "the run was not stopped";
  const std::string log = testing::ReadFileText(dir / "log.txt");
  EXPECT_TRUE(Contains(log, "Stopped after ")) << log;
  EXPECT_TRUE(Contains(log, " files in ")) << log;
}

// The expected codes follow the shell's rule of 128 plus the signal number: SIGINT is 2 and gives
// 130, SIGTERM is 15 and gives 143.
INSTANTIATE_TEST_SUITE_P(Signals, BatchStop, ::testing::Values(std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}));

}  // namespace
}  // namespace scalora
