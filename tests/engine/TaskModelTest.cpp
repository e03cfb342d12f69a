/*
 * Checks how a resize task works out its output size and path, and how tasks and lists of them are
 * stored and read back. The size tests run tables of source sizes through ComputeTargetSize. The
 * storage tests save a TJob into a TRezizaz key, load it into another job and compare the two;
 * FillAllFields and ExpectSameSettings serve both this round trip and the copy made by Assign. The
 * list tests do the same one level up, with numbered keys and real files. Tests share no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>
#include <utility>

#include "box/clRezizaz.h"
#include "common/TestUtil.h"
#include "engine/WideText.h"
#include "engine/clResizeTasks.h"
#include "support/Errors.h"

namespace scalora {
namespace {

using testing::TTempDir;

// These are the values of a task just created, not of one loaded from a key that lacks them: there
// Width comes out as 0 and Enabled as false, as MissingValuesLoadAsZero shows.
TEST(Job, Defaults) {
  TJob job;
  EXPECT_EQ(job.SizeOption, soFixedWidth);
  EXPECT_EQ(job.Percentage, 50);
  EXPECT_EQ(job.Width, 800);
  EXPECT_EQ(job.Height, 600);
  EXPECT_EQ(job.CustomWidth, 800);
  EXPECT_EQ(job.CustomHeight, 0);
  EXPECT_TRUE(job.Enabled);
  EXPECT_TRUE(job.Extension.empty());
  EXPECT_EQ(job.ResamplingFilter, sfBox);
  EXPECT_EQ(job.Caption, "New Job");
  EXPECT_FALSE(job.UseWaterMark);
  EXPECT_FALSE(job.UsePrefix || job.UseSuffix);
  EXPECT_FALSE(job.WaterMarkBitmap);
}

TEST(Job, SizeRules) {
  // Value is the number the rule works with. Value2 matters only to the rules that take a height
  // of their own, soCustom and soFitInside.
  struct TCase {
    int W, H;
    TSizeOption Rule;
    uint16_t Value, Value2;
    int32_t NewW, NewH;
  };
  // Results are rounded to the nearest pixel, and a half goes to the even neighbour: 50% of 5 is
  // 2.5 and gives 2, 50% of 7 is 3.5 and gives 4. Fitting uses the smaller of the two scales:
  // 1000x750 in a 400x100 box compares 0.4 with 0.133 and gives 133x100. soCustom takes its
  // numbers as they are, even a height of 0.
  const TCase cases[] = {
      {1000, 750, soFixedWidth, 800, 0, 800, 600},  {1000, 750, soFixedHeight, 100, 0, 133, 100},
      {1000, 750, soPercentage, 10, 0, 100, 75},    {5, 5, soPercentage, 50, 0, 2, 2},
      {7, 7, soPercentage, 50, 0, 4, 4},            {1000, 750, soCustom, 800, 0, 800, 0},
      {3, 1000, soFixedWidth, 1, 0, 1, 333},        {1000, 750, soPercentage, 0, 0, 0, 0},
      {10, 1, soFixedHeight, 1, 0, 10, 1},          {1, 1, soPercentage, 65535, 0, 655, 655},
      // A side that would round to nothing keeps one pixel; a 0 the task gives stays.
      {1000, 40, soFixedWidth, 1, 0, 1, 1},         {40, 1000, soFixedHeight, 1, 0, 1, 1},
      {300, 20, soPercentage, 1, 0, 3, 1},          {1, 1, soPercentage, 1, 0, 1, 1},
      {1000, 750, soFixedWidth, 0, 0, 0, 0},
      // Inside a box: the limiting side takes the box's, the other keeps the aspect and one pixel.
      {1000, 750, soFitInside, 800, 800, 800, 600}, {750, 1000, soFitInside, 800, 800, 600, 800},
      {1000, 750, soFitInside, 400, 100, 133, 100}, {100, 50, soFitInside, 1000, 1000, 1000, 500},
      {4000, 10, soFitInside, 100, 100, 100, 1},    {640, 480, soFitInside, 320, 240, 320, 240},
  };
  for (const TCase& c : cases) {
    TJob job;
    job.SizeOption = c.Rule;
    // One number goes into each field that a rule may read first, so a single column serves all
    // the rules.
    job.Percentage = job.Width = job.Height = job.CustomWidth = c.Value;
    job.CustomHeight = c.Value2;
    // No row expects -1, so a side that ComputeTargetSize leaves unset fails the comparison.
    int32_t w = -1, h = -1;
    job.ComputeTargetSize(c.W, c.H, w, h);
    EXPECT_EQ(w, c.NewW) << c.W << "x" << c.H << " rule " << int(c.Rule) << " value " << c.Value;
    EXPECT_EQ(h, c.NewH) << c.W << "x" << c.H << " rule " << int(c.Rule) << " value " << c.Value;
  }
}

TEST(Job, SizeRuleFailuresAreErrors) {
  struct TCase {
    // A plain byte, so that the table can also hold 9, which no rule has.
    int W, H;
    uint8_t Rule;
  };
  // A source side of 0 leaves no aspect to work from. In the 1x100000 row, width 65535 asks for a
  // height of 6553500000, beyond what int32_t holds. Each case must throw, not hand back a wrapped
  // or made-up size.
  const TCase cases[] = {{0, 750, soFixedWidth}, {1000, 0, soFixedHeight}, {1, 100000, soFixedWidth}, {0, 5, soFitInside}, {10, 10, 9}};
  for (const TCase& c : cases) {
    TJob job;
    job.SizeOption = static_cast<TSizeOption>(c.Rule);
    job.Width = 65535;
    int32_t w = 0, h = 0;
    EXPECT_THROW(job.ComputeTargetSize(c.W, c.H, w, h), EScaloraError) << c.W << "x" << c.H << " rule " << int(c.Rule);
  }
}

TEST(Job, OutputPaths) {
  struct TCase {
    const char* Folder;
    bool UsePrefix, UseSuffix;
    const char* Expected;
  };
  // Prefix and suffix are filled in for each row, so the flags alone decide whether they appear. A
  // folder with or without its closing slash gives the same path, and an empty folder adds no
  // slash, which would turn the name into a path from the root.
  const TCase cases[] = {
      {"/out", true, true, "/out/s_IMG1_01.png"},
      {"/out/", false, true, "/out/IMG1_01.png"},
      {"", false, false, "IMG1.png"},
      {"", true, false, "s_IMG1.png"},
  };
  for (const TCase& c : cases) {
    TJob job;
    job.Prefix = "s_";
    job.Suffix = "_01";
    job.UsePrefix = c.UsePrefix;
    job.UseSuffix = c.UseSuffix;
    // The extension is an argument, not read from the job, whose own Extension is empty here; the
    // caller settles which one applies.
    EXPECT_EQ(job.BuildOutputPath(c.Folder, "IMG1", ".png"), c.Expected);
  }
}

// Gives each field it sets a value unlike the default, so one that is lost in saving or copying
// shows up as a difference. Quality, OnlyShrink, EdgeLength, Metadata and ConvertToSRGB are left
// alone here; ValuesAddedLaterAreStoredOnlyWhenSet covers them. A new field set here needs its
// line in ExpectSameSettings too.
void FillAllFields(TJob& job) {
  // The character outside ASCII makes the caption pass through the conversion to UTF-16 and back.
  job.Caption = "Web \u2603";
  job.SizeOption = soCustom;
  job.Percentage = 33;
  job.Width = 1024;
  job.Height = 768;
  job.CustomWidth = 640;
  job.CustomHeight = 480;
  job.Suffix = "_web";
  job.Prefix = "p_";
  job.UseSuffix = true;
  job.UsePrefix = true;
  job.ResamplingFilter = sfMitchell;
  job.Enabled = false;
  job.Extension = ".png";
  job.UseWaterMark = true;
  job.BackgroundColor = 0x3366CC;
  job.IgnoreExifOrientation = true;
  job.ListIndex = 7;
  job.WaterMarkData->WriteWideString("WaterMarkFileName", u"/pics/logo.gif");
  // A value in a subkey shows whether the watermark settings are carried over as a whole tree or
  // only at their top level.
  job.WaterMarkData->OpenKey("Deeper", true)->WriteDWord("Opacity", 128);
}

// Compares field by field, but checks the watermark values against the constants in FillAllFields,
// so b must descend from a job filled there. ListIndex is left out because Assign copies it while
// saving does not; callers check it themselves.
void ExpectSameSettings(const TJob& a, const TJob& b) {
  EXPECT_EQ(a.Caption, b.Caption);
  EXPECT_EQ(a.SizeOption, b.SizeOption);
  EXPECT_EQ(a.Percentage, b.Percentage);
  EXPECT_EQ(a.Width, b.Width);
  EXPECT_EQ(a.Height, b.Height);
  EXPECT_EQ(a.CustomWidth, b.CustomWidth);
  EXPECT_EQ(a.CustomHeight, b.CustomHeight);
  EXPECT_EQ(a.Suffix, b.Suffix);
  EXPECT_EQ(a.Prefix, b.Prefix);
  EXPECT_EQ(a.UseSuffix, b.UseSuffix);
  EXPECT_EQ(a.UsePrefix, b.UsePrefix);
  EXPECT_EQ(a.ResamplingFilter, b.ResamplingFilter);
  EXPECT_EQ(a.Enabled, b.Enabled);
  EXPECT_EQ(a.Extension, b.Extension);
  EXPECT_EQ(a.UseWaterMark, b.UseWaterMark);
  EXPECT_EQ(a.BackgroundColor, b.BackgroundColor);
  EXPECT_EQ(a.IgnoreExifOrientation, b.IgnoreExifOrientation);
  EXPECT_EQ(b.WaterMarkData->ReadWideString("WaterMarkFileName"), u"/pics/logo.gif");
  TKey* deeper = b.WaterMarkData->OpenKey("Deeper", false);
  // Stops before a null key is read. It leaves only this helper, and the calling test goes on.
  ASSERT_NE(deeper, nullptr);
  EXPECT_EQ(deeper->ReadDWord("Opacity"), 128u);
}

TEST(Job, SaveAndLoadKeepEverySetting) {
  TJob job;
  FillAllFields(job);
  TRezizaz box(16384);
  TKey& key = *box.OpenKey("Jobs\\0000", true);
  job.SaveToKey(key);
  // These are the names as stored, "Procentage" and "Sufix" included. Renaming one would make
  // lists already saved lose that value, since a name that is not found loads as zero or as the
  // default.
  for (const char* name : {"Caption", "SizeOption", "Procentage", "Width", "Height", "WidthAndHeight.Width",
                           "WidthAndHeight.Height", "resamplingFilter", "Extension", "Sufix", "Prefix", "UseSufix",
                           "UsePrefix", "Enabled", "UseWaterMark", "BackgroundColor", "IgnoreExifOrientation"})
    EXPECT_TRUE(key.ValueExists(name)) << name;
  EXPECT_EQ(key.ReadDWord("Procentage"), 33u);
  TJob loaded;
  loaded.LoadFromKey(key);
  ExpectSameSettings(job, loaded);
  EXPECT_EQ(loaded.ListIndex, 0) << "the row is not stored";
}

TEST(Job, FilterMapping) {
  // sfNone is stored as all bits set, not as the number after the last filter.
  const std::pair<TStretchFilter, uint32_t> saved[] = {{sfBox, 0}, {sfMitchell, 6}, {sfNone, 0xFFFFFFFFu}};
  for (auto [filter, stored] : saved) {
    TJob job;
    job.ResamplingFilter = filter;
    TRezizaz box(16384);
    job.SaveToKey(box);
    EXPECT_EQ(box.ReadDWord("resamplingFilter"), stored);
  }
  // Numbers from 7 up name no filter and load as sfNone without an error, so the saved 0xFFFFFFFF
  // comes back as sfNone as well.
  const std::pair<uint32_t, TStretchFilter> loaded[] = {{5, sfLanczos3}, {7, sfNone}, {12, sfNone}, {0xFFFFFFFFu, sfNone}};
  for (auto [stored, filter] : loaded) {
    TRezizaz box(16384);
    box.WriteDWord("resamplingFilter", stored);
    TJob job;
    job.LoadFromKey(box);
    EXPECT_EQ(job.ResamplingFilter, filter) << stored;
  }
}

TEST(Job, MissingValuesLoadAsZero) {
  TRezizaz box(16384);
  box.WriteWideString("Caption", u"Old");
  TJob job;
  // The job starts with Width 800 and Enabled on, and loading overwrites both: a missing value
  // does not keep what was there. SizeOption becomes soPercentage, the rule with the number 0.
  job.LoadFromKey(box);
  EXPECT_FALSE(job.Enabled);
  EXPECT_EQ(job.SizeOption, soPercentage);
  EXPECT_EQ(job.Width, 0);
  EXPECT_EQ(job.Caption, "Old");
}

// Without a background the task writes exactly the values it always did, and
// a stored one is read whatever its top byte.
TEST(Job, BackgroundColorIsStoredOnlyWhenSet) {
  TRezizaz plain(16384), coloured(16384);
  TJob job;
  job.SaveToKey(plain);
  EXPECT_FALSE(plain.ValueExists("BackgroundColor"));
  coloured.CopyFrom(&plain);
  // The top byte is dropped on loading: 0xFF00FF00 becomes 0x00FF00.
  coloured.WriteDWord("BackgroundColor", 0xFF00FF00u);
  job.LoadFromKey(coloured);
  EXPECT_EQ(job.BackgroundColor, 0x00FF00u);
  // Loaded into the job that still holds a colour, so a missing value has to clear it and not
  // leave the old one standing.
  job.LoadFromKey(plain);
  EXPECT_FALSE(job.BackgroundColor);
}

// Applying the orientation is the default, so only a task that turns it off stores a value.
TEST(Job, IgnoreExifOrientationIsStoredOnlyWhenSet) {
  TRezizaz plain(16384), ignoring(16384);
  TJob job;
  job.SaveToKey(plain);
  EXPECT_FALSE(plain.ValueExists("IgnoreExifOrientation"));
  job.IgnoreExifOrientation = true;
  job.SaveToKey(ignoring);
  EXPECT_TRUE(ignoring.ReadBool("IgnoreExifOrientation"));
  TJob loaded;
  loaded.LoadFromKey(ignoring);
  EXPECT_TRUE(loaded.IgnoreExifOrientation);
  // The same job is used again on purpose: it holds true, and the missing value must set it back
  // to false.
  loaded.LoadFromKey(plain);
  EXPECT_FALSE(loaded.IgnoreExifOrientation);
}

// Long and short edge keep the aspect; the named side gets the length exactly.
// Only shrink keeps the source's size whenever the rule would grow either side.
TEST(Job, EdgeRulesAndOnlyShrink) {
  struct TCase {
    int W, H;
    TSizeOption Rule;
    bool OnlyShrink;
    int32_t NewW, NewH;
  };
  // The named side gets exactly 1000 and the other follows: 4000x3000 by its short edge gives
  // 1333x1000. With only shrink, 1200x900 by its short edge would also become 1333x1000, which is
  // larger, so it stays 1200x900.
  const TCase cases[] = {
      {4000, 3000, soLongEdge, false, 1000, 750},  {3000, 4000, soLongEdge, false, 750, 1000},
      {4000, 3000, soShortEdge, false, 1333, 1000}, {3000, 4000, soShortEdge, false, 1000, 1333},
      {500, 500, soShortEdge, false, 1000, 1000},   {100000, 10, soLongEdge, false, 1000, 1},
      {500, 400, soLongEdge, false, 1000, 800},     {500, 400, soLongEdge, true, 500, 400},
      {4000, 3000, soLongEdge, true, 1000, 750},    {1200, 900, soShortEdge, true, 1200, 900},
      {2000, 500, soFixedWidth, true, 1000, 250},   {200, 100, soPercentage, true, 200, 100},
      // The exact size grows the height: nothing may grow, so the source's size stays.
      {2000, 500, soCustom, true, 2000, 500},       {1000, 1000, soFitInside, true, 1000, 1000},
  };
  for (const TCase& c : cases) {
    TJob job;
    job.SizeOption = c.Rule;
    job.EdgeLength = job.Width = job.CustomWidth = job.CustomHeight = 1000;
    // Above 100 so that the percentage row would grow 200x100 to 300x150, which only shrink must
    // refuse.
    job.Percentage = 150;
    job.OnlyShrink = c.OnlyShrink;
    int32_t w = -1, h = -1;
    job.ComputeTargetSize(c.W, c.H, w, h);
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.NewW, c.NewH))
        << c.W << "x" << c.H << " rule " << int(c.Rule) << " only shrink " << c.OnlyShrink;
  }
  TJob empty;
  empty.SizeOption = soShortEdge;
  int32_t w = 0, h = 0;
  EXPECT_THROW(empty.ComputeTargetSize(0, 10, w, h), EScaloraError);
}

// Defaults write nothing new, so existing task lists save byte for byte; set
// values survive a round trip, and a stored quality out of range is brought into it.
TEST(Job, ValuesAddedLaterAreStoredOnlyWhenSet) {
  TRezizaz plain(16384), set(16384);
  TJob job;
  job.SaveToKey(plain);
  for (const char* name : {"Quality", "OnlyShrink", "EdgeLength", "Metadata", "ConvertToSRGB"})
    EXPECT_FALSE(plain.ValueExists(name)) << name;
  job.Quality = 55;
  job.OnlyShrink = true;
  job.EdgeLength = 1234;
  job.SizeOption = soShortEdge;
  job.Metadata = mmProfile;
  job.ConvertToSRGB = true;
  job.SaveToKey(set);
  TJob back;
  back.LoadFromKey(set);
  EXPECT_EQ(back.Quality, 55);
  EXPECT_TRUE(back.OnlyShrink);
  EXPECT_EQ(back.EdgeLength, 1234);
  EXPECT_EQ(back.SizeOption, soShortEdge);
  EXPECT_EQ(std::make_tuple(back.Metadata, back.ConvertToSRGB), std::make_tuple(mmProfile, true));
  TJob copy;
  copy.Assign(back);
  EXPECT_EQ(std::make_tuple(copy.Quality, copy.OnlyShrink, copy.EdgeLength, copy.Metadata, copy.ConvertToSRGB),
            std::make_tuple(55, true, 1234, mmProfile, true));
  // Quality is limited to 100 on loading, so 400 is accepted and cut down, not refused.
  set.WriteDWord("Quality", 400);
  set.WriteByte("Metadata", 9);  // from a later version: keep nothing rather than too much
  back.LoadFromKey(set);
  EXPECT_EQ(back.Quality, 100);
  EXPECT_EQ(back.Metadata, mmStrip);
  // Unlike the older values, these five fall back to their defaults when missing, Quality to 90
  // and EdgeLength to 800, not to zero. That is what allows the defaults to go unsaved. The job is
  // full of other values beforehand, so each one must really be reset.
  back.LoadFromKey(plain);
  EXPECT_EQ(std::make_tuple(back.Quality, back.OnlyShrink, back.EdgeLength, back.Metadata, back.ConvertToSRGB),
            std::make_tuple(90, false, 800, mmKeep, false));
}

TEST(Job, SizeAbove16BitsEndsTheLoad) {
  TRezizaz box(16384);
  // Width has 16 bits. Cut to fit, 70000 would turn into 4464 without notice, so the load throws
  // instead.
  box.WriteDWord("Width", 70000);
  TJob job;
  EXPECT_THROW(job.LoadFromKey(box), std::range_error);
}

TEST(Job, AssignMakesAPrivateCopy) {
  TJob source;
  FillAllFields(source);
  source.WaterMarkBitmap = std::make_unique<TBitmap>(3, 2, pf24bit);
  source.WaterMarkBitmapFile = "/pics/logo.gif";
  TJob copy;
  copy.Assign(source);
  ExpectSameSettings(source, copy);
  EXPECT_EQ(copy.ListIndex, 7);
  ASSERT_TRUE(copy.WaterMarkBitmap);
  // Each job owns its bitmap through its own pointer, so destroying or changing one leaves the
  // other's alone.
  EXPECT_NE(copy.WaterMarkBitmap.get(), source.WaterMarkBitmap.get());
  EXPECT_EQ(copy.WaterMarkBitmap->Width(), 3);
  EXPECT_EQ(copy.WaterMarkBitmapFile, "/pics/logo.gif");
  // Changing the source after the copy shows that the settings key was duplicated and is not
  // shared.
  source.WaterMarkData->WriteWideString("WaterMarkFileName", u"changed");
  EXPECT_EQ(copy.WaterMarkData->ReadWideString("WaterMarkFileName"), u"/pics/logo.gif");
  TJob plain;
  // Assigning from a job without a bitmap must remove the old one and its file name; a leftover
  // would belong to a watermark the job no longer has.
  copy.Assign(plain);
  EXPECT_FALSE(copy.WaterMarkBitmap);
  EXPECT_TRUE(copy.WaterMarkBitmapFile.empty());
}

TEST(Job, HasWaterMarkFile) {
  TTempDir dir;
  // Three letters are no real picture, yet the answer below is true: the check looks for a file
  // under the stored name and does not decode it.
  testing::WriteFileText(dir / "logo.gif", "GIF");
  TJob job;
  EXPECT_FALSE(job.HasWaterMarkFile());
  job.WaterMarkData->WriteWideString("WaterMarkFileName", Utf8ToUtf16(dir / "missing.gif"));
  EXPECT_FALSE(job.HasWaterMarkFile());
  job.WaterMarkData->WriteWideString("WaterMarkFileName", Utf8ToUtf16(dir / "logo.gif"));
  EXPECT_TRUE(job.HasWaterMarkFile());
  TJob edited;  // a file edited by hand may hold the name as another kind
  edited.WaterMarkData->WriteInteger("WaterMarkFileName", 7);
  EXPECT_FALSE(edited.HasWaterMarkFile());
}

TEST(TaskList, FileLayoutRoundTrip) {
  TTempDir dir;
  TResizeTasks tasks;
  for (const char* caption : {"Small", "Medium", "Large"}) tasks.Add().Caption = caption;
  tasks.Items(1).Enabled = false;
  TRezizaz box(16384);
  SaveTaskList(box, tasks, 2);
  EXPECT_EQ(box.ReadInteger("SelectedJobIndex"), 2);
  // Tasks are kept under four-digit numbers counted from 0, so the third of three is 0002.
  ASSERT_NE(box.OpenKey("Jobs\\0002", false), nullptr);
  EXPECT_EQ(box.OpenKey("Jobs\\0002", false)->ReadWideString("Caption"), u"Large");
  box.SaveToFile(dir / "jobs.box");

  TResizeTasks loaded;
  // The return value is the selected row that was saved with the list.
  EXPECT_EQ(LoadTaskListFile(dir / "jobs.box", loaded), 2);
  ASSERT_EQ(loaded.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(loaded.Items(i).Caption, tasks.Items(i).Caption);
    // The row is not stored with a task, so loading has to number the tasks by their place in the
    // list.
    EXPECT_EQ(loaded.Items(i).ListIndex, i);
  }
  EXPECT_FALSE(loaded.Items(1).Enabled);
  loaded.Clear();
  EXPECT_EQ(loaded.Count(), 0);
}

TEST(TaskList, DeleteMovesLaterTasksUp) {
  TResizeTasks tasks;
  for (const char* caption : {"A", "B", "C"}) tasks.Add().Caption = caption;
  tasks.Delete(1);
  ASSERT_EQ(tasks.Count(), 2);
  EXPECT_EQ(tasks.Items(0).Caption, "A");
  EXPECT_EQ(tasks.Items(1).Caption, "C");
  tasks.Delete(1);
  tasks.Delete(0);
  EXPECT_EQ(tasks.Count(), 0);
  // The list is empty by now, so index 0 is as far out of range as -1.
  for (int index : {-1, 0}) EXPECT_THROW(tasks.Delete(index), std::out_of_range) << index;
}

TEST(TaskList, AFailingTaskIsNotKept) {
  TResizeTasks tasks;
  for (const char* caption : {"Kept", "Broken", "Never read"}) tasks.Add().Caption = caption;
  TRezizaz box(16384);
  SaveTaskList(box, tasks, 0);
  // Damages the middle task only, so that the tasks before and after it can be told apart by what
  // happens to them.
  box.OpenKey("Jobs\\0001", false)->WriteDWord("Width", 70000);

  TResizeTasks loaded;
  EXPECT_THROW(LoadTaskList(box, loaded), std::range_error);
  // Loading stops at the first bad task: the one read before it stays, the bad one is taken out
  // again, and the third is never reached. A caller that catches the error is left with a partly
  // filled list.
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.Items(0).Caption, "Kept");
}

TEST(TaskList, SaveFileMakesItsFolders) {
  TTempDir dir;
  TResizeTasks tasks;
  for (const char* caption : {"One", "Two"}) tasks.Add().Caption = caption;
  tasks.Items(0).UseWaterMark = true;
  // Neither "data" nor "more" exists yet, so saving has to make two levels of folders.
  const std::string file = dir / "data/more/jobs.box";
  SaveTaskListFile(file, tasks, 1);

  TResizeTasks loaded;
  EXPECT_EQ(LoadTaskListFile(file, loaded), 1);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_EQ(loaded.Items(1).Caption, "Two");
  EXPECT_TRUE(loaded.Items(0).UseWaterMark);
}

TEST(TaskList, SaveFileNamesTheFolderItCannotMake) {
  TTempDir dir;
  testing::WriteFileText(dir / "data", "a file where the folder should be");
  TResizeTasks tasks;
  tasks.Add();
  // The message is checked as well as the type, which EXPECT_THROW alone would not do: it has to
  // name the folder that could not be made.
  try {
    SaveTaskListFile(dir / "data/jobs.box", tasks, 0);
    FAIL() << "saved below a file";
  } catch (const EScaloraError& error) {
    EXPECT_NE(std::string(error.what()).find(dir / "data"), std::string::npos) << error.what();
  }
  // The file in the way must survive the attempt; it may not be replaced by a folder.
  EXPECT_EQ(testing::ReadFileText(dir / "data"), "a file where the folder should be");
}

}  // namespace
}  // namespace scalora
