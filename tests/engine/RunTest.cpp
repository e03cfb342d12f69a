// Whole runs over small pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "common/TestImages.h"
#include "common/TestUtil.h"
#include "engine/OutputFile.h"
#include "engine/Termination.h"
#include "engine/WideText.h"
#include "box/clRezizaz.h"
#include "engine/clResizer.h"
#include "imaging/FormatRegistry.h"
#include "imaging/qlmQuickPixel.h"
#include "imaging/qlmWaterMartDrawer.h"
#include "support/FileUtils.h"
#include "support/Folders.h"

namespace scalora {
namespace {

using testing::TTempDir;

struct TRunOptions {
  std::string OutputFolder;
  int Threads = 2;
  bool Overwrite = true;
  int64_t BufferLimit = 50 * 1048576LL;
};

// Adds a fixed-width task and returns it.
TJob& AddWidthTask(TResizer& run, uint16_t width, const std::string& suffix, const std::string& extension = ".png") {
  // SizeOption stays at its default, soFixedWidth, so Width alone sets the size and the height
  // follows the aspect: 20 on a 40x30 picture gives 20x15. The returned reference lets a test
  // change more of the task, which it does before the run starts.
  TJob& job = run.Tasks.Add();
  job.Width = width;
  job.Suffix = suffix;
  // The suffix goes into the name only while this flag is on; an empty suffix then leaves the base
  // name as it is.
  job.UseSuffix = true;
  job.Extension = extension;
  return job;
}

// Blocks until the run reports its end, looking every 5 ms, so that counters, errors and files are
// checked only once the work is over. There is no time limit: a run that never finishes hangs the
// test. Tasks, options and callbacks have to be set before this call.
void RunToEnd(TResizer& run) {
  run.Start();
  while (!run.IsFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// Joins each error as "name - message", in the order the list holds them. Two worker threads may
// add errors in either order, so a test expecting several entries must search, count or sort
// instead of relying on positions.
std::vector<std::string> Entries(const TResizer& run) {
  std::vector<std::string> lines;
  auto& errors = const_cast<TResizer&>(run).Errors();
  for (int i = 0; i < errors.Count(); ++i) lines.push_back(errors.Get(i).FileName + " - " + errors.Get(i).Message);
  return lines;
}

// Writes img0, img1 and so on, each 40x30, and returns the paths in that order. Tests build output
// names from the numbers and expected heights from the 4:3 shape.
std::vector<std::string> MakeImages(const TTempDir& dir, int count, const std::string& ext = ".bmp") {
  std::vector<std::string> files;
  for (int i = 0; i < count; ++i) {
    files.push_back(dir / ("img" + std::to_string(i) + ext));
    testing::WriteTestImage(files.back(), 40, 30);
  }
  return files;
}

// Progress is counted in units of one file for one task, so 3 files and 2 tasks make 6. Each
// output is sized from the 40x30 source: width 20 gives height 15, and width 8 gives 6.
TEST(Run, TwoTasksOnThreeFiles) {
  TTempDir dir;
  auto files = MakeImages(dir, 3);
  TResizer run(files, dir / "out", 2, 50 * 1048576LL, true);
  AddWidthTask(run, 20, "_a");
  AddWidthTask(run, 8, "_b", ".jpg");
  std::filesystem::create_directory(dir / "out");
  RunToEnd(run);
  EXPECT_EQ(run.TotalUnits(), 6);
  EXPECT_EQ(run.ProcessedUnits(), 6);
  EXPECT_EQ(run.FilesDone(), 3);
  EXPECT_EQ(run.FilesFailed(), 0);
  EXPECT_EQ(run.ProgressPercent(), 100);
  // The streamed part is evaluated only when the check fails, and then the list has at least one
  // entry, so index 0 exists.
  EXPECT_TRUE(Entries(run).empty()) << Entries(run)[0];
  int w = 0, h = 0;
  ASSERT_TRUE(testing::ReadImageSize(dir / "out/img2_a.png", w, h));
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 15);
  ASSERT_TRUE(testing::ReadImageSize(dir / "out/img0_b.jpg", w, h));
  EXPECT_EQ(w, 8);
  EXPECT_EQ(h, 6);
}

// A disabled task still uses up its unit for each file, 2 files by 2 tasks making 4; otherwise
// progress would stop short of the total. The empty output folder puts the results beside their
// sources.
TEST(Run, DisabledTaskWritesNothingButCounts) {
  TTempDir dir;
  auto files = MakeImages(dir, 2);
  TResizer run(files, "", 1, 50 * 1048576LL, true);
  AddWidthTask(run, 20, "_on");
  AddWidthTask(run, 20, "_off").Enabled = false;
  RunToEnd(run);
  EXPECT_EQ(run.TotalUnits(), 4);
  EXPECT_EQ(run.ProcessedUnits(), 4);
  EXPECT_TRUE(FileExists(dir / "img1_on.png"));
  EXPECT_FALSE(FileExists(dir / "img1_off.png"));
}

// A stop lets the output in work finish; the file's other outputs are reported as
// not written, so every file counted has an outcome for each task.
TEST(Run, AStopReportsTheOutputsItLeavesUnwritten) {
  TTempDir dir;
  auto files = MakeImages(dir, 1);
  TResizer run(files, "", 1, 50 * 1048576LL, true);
  AddWidthTask(run, 20, "_first");
  AddWidthTask(run, 10, "_second");
  std::vector<TTaskOutcome> outcomes;
  // The vector needs no lock: the run has one worker thread, and the test reads it only after
  // RunToEnd. The flag goes up during the first outcome, before the second task's output is begun.
  // The call for the second outcome merely sets it again.
  run.OnOutcome = [&](const TTaskOutcome& outcome) {
    outcomes.push_back(outcome);
    SetApplicationTerminating();
  };
  RunToEnd(run);
  // The flag is not tied to this run, so it is lowered before the first ASSERT: a failed ASSERT
  // leaves the function at once and would let later tests start with the flag still up.
  SetApplicationTerminating(false);
  ASSERT_EQ(outcomes.size(), 2u);
  EXPECT_EQ(outcomes[0].Status, TOutcomeStatus::osWritten);
  EXPECT_TRUE(FileExists(dir / "img0_first.png"));
  EXPECT_EQ(outcomes[1].Status, TOutcomeStatus::osFailed);
  EXPECT_EQ(outcomes[1].Error, kStoppedBeforeWriting);
  EXPECT_FALSE(FileExists(dir / "img0_second.png"));
  // The same file counts as both done and failed: it was worked through to the end, but one of its
  // two outputs is missing.
  EXPECT_EQ(run.FilesDone(), 1);
  EXPECT_EQ(run.FilesFailed(), 1);
}

TEST(Run, ExistingOutputIsKeptAndTheOtherTasksRun) {
  TTempDir dir;
  auto files = MakeImages(dir, 1);
  testing::WriteFileText(dir / "img0_a.png", "keep me");
  TResizer run(files, "", 1, 50 * 1048576LL, false);
  AddWidthTask(run, 20, "_a");
  AddWidthTask(run, 20, "_b");
  RunToEnd(run);
  // The error carries the path of the output that was in the way, not that of the source picture.
  EXPECT_EQ(Entries(run), std::vector<std::string>{(dir / "img0_a.png") + " - File already Exists"});
  EXPECT_EQ(testing::ReadFileText(dir / "img0_a.png"), "keep me");
  EXPECT_EQ(run.FilesFailed(), 1) << "a skipped output fails its file";
  EXPECT_TRUE(FileExists(dir / "img0_b.png"));
  // A skipped output uses up its unit as a written one does, so one file and two tasks still give
  // 2.
  EXPECT_EQ(run.ProcessedUnits(), 2);
}

// A name free when the run began and taken before its output is written (by
// another program, or on a file system that ignores case by another output of
// the run) is left to its new owner, with or without overwriting.
TEST(Run, ANameTakenDuringTheRunIsNotReplaced) {
  for (bool overwrite : {true, false}) {
    TTempDir dir;
    auto files = MakeImages(dir, 2);
    TResizer run(files, dir / "out", 1, 50 * 1048576LL, overwrite);
    AddWidthTask(run, 20, "_s");
    // With one thread the files are handled in list order, so the outcome for files[0] arrives
    // before the output of files[1] is written. Taking the second name at that moment makes the
    // collision certain instead of a matter of timing.
    run.OnOutcome = [&](const TTaskOutcome& outcome) {
      if (outcome.Source == files[0]) testing::WriteFileText(dir / "out/img1_s.png", "someone else's");
    };
    RunToEnd(run);
    EXPECT_EQ(Entries(run), std::vector<std::string>{(dir / "out/img1_s.png") + " - " + kNameTakenDuringRun})
        << overwrite;
    EXPECT_EQ(testing::ReadFileText(dir / "out/img1_s.png"), "someone else's");
    EXPECT_TRUE(FileExists(dir / "out/img0_s.png")) << "the output folder is made by the run";
  }
}

TEST(Run, MissingBrokenAndBadlySizedFilesAreReported) {
  TTempDir dir;
  auto files = MakeImages(dir, 1);
  testing::WriteFileText(dir / "broken.bmp", "not a picture");
  // Both bad files go in front of the good one, which shows that neither keeps the run from
  // reaching img0.
  files.insert(files.begin(), {dir / "missing.bmp", dir / "broken.bmp"});
  TResizer run(files, "", 2, 50 * 1048576LL, true);
  // No size rule has the number 9, and the task is accepted all the same: the error comes when a
  // size is worked out. Only img0 gets that far, hence one entry and not three.
  AddWidthTask(run, 20, "_a").SizeOption = static_cast<TSizeOption>(9);
  AddWidthTask(run, 20, "_b");
  RunToEnd(run);
  auto entries = Entries(run);
  ASSERT_EQ(entries.size(), 3u) << ::testing::PrintToString(entries);
  EXPECT_NE(std::find(entries.begin(), entries.end(), (dir / "missing.bmp") + " - File does not exist."),
            entries.end());
  // An undecodable file is reported once, not once for each of its two tasks.
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [&](const std::string& e) { return e.rfind(dir / "broken.bmp - ", 0) == 0; }),
            1);
  EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                          [&](const std::string& e) { return e.find("Unknown size rule 9") != std::string::npos; }),
            1);
  EXPECT_TRUE(FileExists(dir / "img0_b.png")) << "a failing task does not stop the file's other tasks";
  EXPECT_EQ(run.FilesDone(), 2);
  EXPECT_EQ(run.FilesFailed(), 3) << "missing, undecodable, and one with a failed task";
  EXPECT_EQ(run.ProcessedUnits(), 4) << "the missing file adds nothing";
  // Two units each for broken.bmp and img0 make 4. The missing file's two are never added, so the
  // percentage stays below 100 even though the run has finished.
  EXPECT_LT(run.ProgressPercent(), 100);
}

TEST(Run, OneThreadFinishesFilesInListOrder) {
  TTempDir dir;
  auto files = MakeImages(dir, 6);
  // Reversing makes the list order differ from the name order, so a run that sorted its files
  // would fail the test.
  std::reverse(files.begin(), files.end());
  TResizer run(files, "", 1, 1, true);  // a tiny buffer: read one, decode one
  AddWidthTask(run, 10, "_s");
  std::vector<std::string> order;
  std::mutex lock;
  run.OnFileDone = [&](const std::string& name) {
    std::lock_guard guard(lock);
    order.push_back(name);
  };
  RunToEnd(run);
  EXPECT_EQ(order, files);
  // The last file worked on stays readable after the run; it is not cleared at the end.
  EXPECT_EQ(run.CurrentFile(), files.back());
}

TEST(Run, AsItIsKeepsTheSourceExtension) {
  TTempDir dir;
  testing::WriteTestImage(dir / "a.bmp", 40, 30);
  // Only the case of the extension changes here. An empty task extension must copy the source's
  // spelling, giving a_01.BMP, where a lookup of the format's usual extension could give .bmp.
  std::filesystem::rename(dir / "a.bmp", dir / "a.BMP");
  TResizer run({dir / "a.BMP"}, "", 1, 50 * 1048576LL, true);
  AddWidthTask(run, 10, "_01", "");
  RunToEnd(run);
  EXPECT_TRUE(Entries(run).empty()) << Entries(run)[0];
  EXPECT_TRUE(FileExists(dir / "a_01.BMP"));
}

TEST(Run, UnreadableWatermarkIsReportedOnceAndOutputsAreStillWritten) {
  TTempDir dir;
  auto files = MakeImages(dir, 3);
  testing::WriteFileText(dir / "logo.gif", "not a gif");
  TResizer run(files, "", 2, 50 * 1048576LL, true);
  TJob& job = AddWidthTask(run, 20, "_w");
  // The caption names the side file, so characters that could lead out of the folder are replaced:
  // in "../Marked" the leading dot and the slash become underscores while the second dot stays,
  // giving "_._Marked".
  job.Caption = "../Marked";
  job.UseWaterMark = true;
  job.WaterMarkData->WriteWideString("WaterMarkFileName", Utf8ToUtf16(dir / "logo.gif"));
  RunToEnd(run);
  auto entries = Entries(run);
  // Three files on two threads need the same watermark, yet its failure is recorded once for the
  // task. It costs the outputs their stamp, not their existence.
  ASSERT_EQ(entries.size(), 1u) << ::testing::PrintToString(entries);
  EXPECT_NE(entries[0].find(" - Watermark image could not be read: " + (dir / "logo.gif")), std::string::npos);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(FileExists(dir / ("img" + std::to_string(i) + "_w.png")));
  EXPECT_TRUE(FileExists(UserDataFolder() + "debug/_._Marked.box")) << "the side file stays inside debug/";
}

TEST(Run, WatermarkIsStampedAndItsSettingsKeptOnce) {
  TTempDir dir;
  auto files = MakeImages(dir, 2);
  testing::WriteTestImage(dir / "logo.bmp", 10, 10);
  TResizer run(files, dir / "out", 2, 50 * 1048576LL, true);
  // Width 40 is the source's own width, and both tasks write .bmp with otherwise equal settings,
  // so a difference between the two files can come only from the stamp.
  AddWidthTask(run, 40, "_plain", ".bmp");
  TJob& marked = AddWidthTask(run, 40, "_marked", ".bmp");
  marked.Caption = "Stamped";
  marked.UseWaterMark = true;
  marked.WaterMarkData->WriteWideString("WaterMarkFileName", Utf8ToUtf16(dir / "logo.bmp"));
  std::filesystem::create_directory(dir / "out");
  RunToEnd(run);
  EXPECT_TRUE(Entries(run).empty()) << Entries(run)[0];
  for (const char* base : {"img0", "img1"})
    EXPECT_NE(testing::ReadFileBytes(dir / ("out/" + std::string(base) + "_plain.bmp")),
              testing::ReadFileBytes(dir / ("out/" + std::string(base) + "_marked.bmp")))
        << base;
  EXPECT_TRUE(FileExists(UserDataFolder() + "debug/Stamped.box"));
}

// What a task writes when it resizes the file on its own.
std::vector<uint8_t> ResizedAlone(const std::string& file, const TJob& task, const TBitmap* mark) {
  // Goes through the steps one by one for a single task: decode the whole file, work out the size,
  // resample, stamp if a mark is given, encode. A null mark means no watermark. The result is the
  // reference that the outputs of a shared decode are compared with.
  TGraphicPtr source;
  std::string message;
  // EXPECT is used because the ASSERT macros return without a value and do not compile in a
  // function that returns one.
  EXPECT_TRUE(LoadGraphicFromFile(file, source, message)) << message;
  int32_t width = 0, height = 0;
  task.ComputeTargetSize(*source, width, height);
  TBitmap bitmap;
  ResizeBitmap(width, height, task.ResamplingFilter, bitmap, *source);
  if (mark) {
    TqlmWaterMarkDrawer drawer;
    drawer.LoadFromKey(task.WaterMarkData.get());
    drawer.DrawWatermark(bitmap, *mark);
  }
  TGraphicPtr output;
  std::vector<uint8_t> bytes;
  // The second half runs only if the first made a graphic, so output is never used while empty.
  EXPECT_TRUE(MakeOutputGraphic(bitmap, output, task.Extension, message) && output->SaveToBytes(bytes, message));
  return bytes;
}

TEST(Run, TasksSharingOneDecodeWriteWhatEachWouldAlone) {
  TTempDir dir;
  // All four are read by rows in the shared pass.
  const std::vector<std::string> files{dir / "photo.jpg", dir / "picture.bmp", dir / "drawing.png",
                                       dir / "scan.tif"};
  testing::WriteTestImage(files[0], 131, 77);
  testing::WriteTestImage(files[1], 64, 48);
  testing::WriteTestImage(files[2], 90, 61);
  testing::WriteTestImage(files[3], 70, 95);
  testing::WriteTestImage(dir / "logo.bmp", 12, 9);
  TResizer run(files, dir / "out", 1, 50 * 1048576LL, true);
  AddWidthTask(run, 50, "_lanczos");
  // Wider than all four sources, the widest being 131, so this task enlarges while the others
  // shrink.
  AddWidthTask(run, 300, "_box", ".bmp").ResamplingFilter = sfBox;
  AddWidthTask(run, 1, "_column").ResamplingFilter = sfMitchell;  // refused by the filters: stretched
  AddWidthTask(run, 20, "_none", ".bmp").ResamplingFilter = sfNone;
  TJob& marked = AddWidthTask(run, 33, "_marked");
  marked.ResamplingFilter = sfSpline;
  marked.UseWaterMark = true;
  marked.WaterMarkData->WriteWideString("WaterMarkFileName", Utf8ToUtf16(dir / "logo.bmp"));
  std::filesystem::create_directory(dir / "out");
  RunToEnd(run);
  EXPECT_TRUE(Entries(run).empty()) << Entries(run)[0];
  EXPECT_EQ(run.BufferedBytes(), 0) << "bytes a graphic took from the read buffer are still counted off";
  TBitmap mark;
  // Loaded the way the run is expected to load it; without the bitmap the comparisons below would
  // mean nothing, so the test stops here on failure.
  ASSERT_TRUE(LoadWatermarkBitmap(dir / "logo.bmp", mark));
  for (const std::string& file : files)
    for (int i = 0; i < run.Tasks.Count(); ++i) {
      const TJob& task = run.Tasks.Items(i);
      // Puts the name together as the run does, for example out/photo_box.bmp. This works because
      // each task here sets its own extension; an empty one would need the source's.
      const std::string output = dir / ("out/" + ExtractBaseName(file) + task.Suffix + task.Extension);
      // Compares whole files, byte for byte, for 4 sources by 5 tasks. The mark goes only to the
      // task that uses one.
      EXPECT_EQ(testing::ReadFileBytes(output), ResizedAlone(file, task, task.UseWaterMark ? &mark : nullptr))
          << output;
    }
}

// A damaged or cut-off file gets its decode error alone: the metadata that
// could not be read with it is no news.
TEST(Run, DamagedPixelDataFailsTheFileOnceAndWritesNothing) {
  TTempDir dir;
  const std::vector<std::string> files{dir / "damaged.png", dir / "truncated.png"};
  testing::WriteTestImage(files[0], 120, 90);
  testing::WriteFileBytes(files[0], testing::DamagedPngData(testing::ReadFileBytes(files[0])));
  testing::WriteTestImage(files[1], 120, 90);
  std::vector<uint8_t> whole = testing::ReadFileBytes(files[1]);
  // Keeps the first six tenths: of 1000 bytes, 600 stay. The file still starts as a PNG, so it
  // fails in decoding and not for an unknown format.
  testing::WriteFileBytes(files[1], std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(whole.size() * 6 / 10)));
  TResizer run(files, dir / "out", 1, 50 * 1048576LL, true);
  AddWidthTask(run, 50, "_lanczos");
  AddWidthTask(run, 20, "_none").ResamplingFilter = sfNone;
  // is_empty throws on a path that does not exist, so the check at the end needs this folder even
  // if the run writes nothing.
  std::filesystem::create_directory(dir / "out");
  RunToEnd(run);
  auto entries = Entries(run);
  // Sorted, "damaged.png" comes before "truncated.png", the order of files, so entry i belongs to
  // file i.
  std::sort(entries.begin(), entries.end());
  ASSERT_EQ(entries.size(), 2u) << ::testing::PrintToString(entries);
  for (size_t i = 0; i < files.size(); ++i)
    EXPECT_EQ(entries[i].rfind(files[i] + " - PNG error", 0), 0u) << entries[i];
  EXPECT_EQ(run.Warnings().Count(), 0) << run.Warnings().Get(0).Message;
  EXPECT_EQ(run.FilesFailed(), 2);
  EXPECT_TRUE(std::filesystem::is_empty(dir / "out"));
}

TEST(Run, FastJpegDecodingIsARunOption) {
  TTempDir dir;
  const std::vector<std::string> files{dir / "photo.jpg"};
  testing::WriteTestImage(files[0], 320, 240);
  // Indexed by the bool of the loop: 0 holds the exact result, 1 the fast one.
  std::vector<uint8_t> outputs[2];
  for (bool fast : {false, true}) {
    TResizer run(files, dir / (fast ? "fast" : "exact"), 1, 50 * 1048576LL, true);
    run.FastJpegDecoding = fast;
    AddWidthTask(run, 40, "");
    std::filesystem::create_directory(dir / (fast ? "fast" : "exact"));
    RunToEnd(run);
    EXPECT_TRUE(Entries(run).empty());
    outputs[fast] = testing::ReadFileBytes(dir / (fast ? "fast/photo.png" : "exact/photo.png"));
  }
  // Never started; it only owns the task that ResizedAlone needs, with the same settings as the
  // one in the runs above.
  TResizer model({}, "", 1, 0, true);
  EXPECT_EQ(outputs[0], ResizedAlone(files[0], AddWidthTask(model, 40, ""), nullptr));
  EXPECT_NE(outputs[0], outputs[1]) << "decoded at 1/4 of its size, the picture is resampled from fewer pixels";
}

TEST(Run, UndecodedBytesStayWithinTheLimitPlusOneFile) {
  TTempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 4; ++i) {
    files.push_back(dir / ("big" + std::to_string(i) + ".bmp"));
    testing::WriteTestImage(files.back(), 1300, 1000);  // about 3.9 MB each
  }
  // Each file is larger than the whole limit of 1048576 bytes, so a reader must be let over it by
  // one file or nothing would ever be read. Limit plus one file is about 5 MB, less than two files
  // at 7.8 MB, so the bound fails if two are held at once.
  int64_t fileBytes = static_cast<int64_t>(std::filesystem::file_size(files[0]));
  TResizer run(files, dir / "out", 3, 1048576, true);
  std::filesystem::create_directory(dir / "out");
  AddWidthTask(run, 100, "");
  RunToEnd(run);
  EXPECT_EQ(run.FilesDone(), 4);
  EXPECT_LE(run.PeakBufferedBytes(), 1048576 + fileBytes);
  EXPECT_EQ(run.BufferedBytes(), 0);
}

TEST(Run, NoThreadRunsBeforeStart) {
  TTempDir dir;
  // The inner block destroys a run that was never started; the destructor has to return without
  // waiting for work that will not come. The file is checked after the block, so an output written
  // during destruction would be noticed too.
  auto files = MakeImages(dir, 1);
  {
    TResizer run(files, "", 2, 50 * 1048576LL, true);
    AddWidthTask(run, 10, "_x");
    // Gives a thread started too early time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(run.IsFinished());
    EXPECT_EQ(run.ProgressPercent(), 0);
  }
  EXPECT_FALSE(FileExists(dir / "img0_x.png"));
}

}  // namespace
}  // namespace scalora
