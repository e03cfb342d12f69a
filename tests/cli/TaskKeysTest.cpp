// The per-task settings of scalora-batch: keys, values and the tasks they make.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "box/clRezizaz.h"
#include "cli/TaskKeys.h"
#include "engine/WideText.h"
#include "engine/clResizeTasks.h"

namespace scalora {
namespace {

// Takes the two steps from keys to a job: ApplyTaskKeys fills a fresh draft, then DraftToJob makes
// the job, with "cli" as the caption when no key gives one. The && stops at the first failure, so
// error holds the reason of the step that failed.
bool MakeJob(const TKeyValues& values, TJob& job, std::string& error) {
  TTaskDraft draft;
  return ApplyTaskKeys(values, draft, error) && DraftToJob(draft, "cli", job, error);
}

TEST(TaskKeys, SizeFormsAndConversionOnly) {
  struct TCase {
    TKeyValues values;
    TSizeOption rule;
    int sourceWidth, sourceHeight, width, height;
  };
  // With width 300 a 600x400 source is scaled by 300/600, so the height becomes 200. A plain size
  // is a box to fit in: 600x400 in 300x300 takes the smaller of 300/600 and 300/400 and gives
  // 300x200. The "!" drops the aspect ratio. A format alone leaves the rule at soPercentage with
  // the size unchanged.
  const TCase cases[] = {
      {{{"width", "300"}}, soFixedWidth, 600, 400, 300, 200},
      {{{"height", "100"}}, soFixedHeight, 600, 400, 150, 100},
      {{{"percent", "25"}}, soPercentage, 600, 400, 150, 100},
      {{{"size", "300x300"}}, soFitInside, 600, 400, 300, 200},
      {{{"size", "300X300"}}, soFitInside, 400, 600, 200, 300},
      {{{"size", "300x300!"}}, soCustom, 600, 400, 300, 300},
      {{{"format", "PNG"}}, soPercentage, 600, 400, 600, 400},
  };
  for (const TCase& c : cases) {
    TJob job;
    std::string error;
    ASSERT_TRUE(MakeJob(c.values, job, error)) << error;
    // The failure text takes the value of the first pair, so a row of this table needs at least
    // one pair.
    EXPECT_EQ(job.SizeOption, c.rule) << c.values[0].second;
    int32_t w = 0, h = 0;
    job.ComputeTargetSize(c.sourceWidth, c.sourceHeight, w, h);
    EXPECT_EQ(w, c.width) << c.values[0].second;
    EXPECT_EQ(h, c.height) << c.values[0].second;
  }
  TJob convert;
  std::string error;
  ASSERT_TRUE(MakeJob({{"format", "PNG"}, {"filter", "mitchell"}}, convert, error));
  // The value "PNG" comes out in lower case and with a dot, ready to be appended to a file name.
  EXPECT_EQ(convert.Extension, ".png");
  EXPECT_EQ(convert.ResamplingFilter, sfNone) << "a picture kept at its size is not filtered";
}

TEST(TaskKeys, NamesCaptionAndFilter) {
  TJob job;
  std::string error;
  ASSERT_TRUE(MakeJob({{"prefix", "p_"}, {"suffix", "_s"}, {"filter", "Bell"}, {"width", "8"}, {"caption", "Web"}},
                      job, error));
  // This job sets no format, so the source's extension passes through: p_ + x + _s + .jpg.
  EXPECT_EQ(job.BuildOutputPath("/o", "x", ".jpg"), "/o/p_x_s.jpg");
  // Filter names may be written with a capital; the test above gives one in lower case.
  EXPECT_EQ(job.ResamplingFilter, sfBell);
  EXPECT_EQ(job.Caption, "Web");
  TJob plain;
  ASSERT_TRUE(MakeJob({{"width", "8"}}, plain, error));
  EXPECT_EQ(plain.Caption, "cli");
  EXPECT_FALSE(plain.UsePrefix || plain.UseSuffix || plain.UseWaterMark);
  // A size rule without a filter key gets Lanczos3, whereas a job that only converts gets sfNone.
  EXPECT_EQ(plain.ResamplingFilter, sfLanczos3);
}

// Each option set here must read back from the task's key as the drawer's own setter makes it.
TEST(TaskKeys, WatermarkOptionsAreTheDrawersSettings) {
  TJob job;
  std::string error;
  ASSERT_TRUE(MakeJob({{"watermark", "logo.png"},
                       {"watermark-opacity", "50"},
                       {"watermark-position", "top"},
                       {"watermark-margin", "7"},
                       {"watermark-offset", "-3,9"},
                       {"watermark-gray", "no"},
                       {"watermark-fit", "zoom"},
                       {"watermark-filter", "hermite"},
                       {"watermark-mode", "subtract"},
                       {"watermark-key", "#102030"},
                       {"watermark-scale", "25"}},
                      job, error))
      << error;
  TqlmWaterMarkDrawer expected;
  // 255 * 50 / 100 is 127.5, and the fraction is dropped.
  expected.SetOpacity(127);  // 50 % as the dialog's slider gives it
  // The word "top" names one edge only, so the other direction has to come out centred.
  expected.SetVerticalAlignment(vaTop);
  expected.SetHorizontalAlignment(haCenter);
  expected.SetMargines(7);
  expected.SetOffset({-3, 9});
  expected.SetGrayScaleWatermark(false);
  // One word of watermark-fit decides two flags: "zoom" sets zooming and clears shrinking.
  expected.SetShrinkToFit(false);
  expected.SetZoomToFit(true);
  expected.SetStretchFilter(sfHermite);
  expected.SetDrawMethod(dmSubtraction);
  // A colour given as watermark-key changes the mode as well as the colour, so both are expected.
  expected.SetTransparentMode(trFixedColor);
  // The key is written red, green, blue, while the drawer holds red in the lowest byte: #102030
  // becomes 0x302010.
  expected.SetTransparentColor(0x302010);
  expected.SetMaxWidthPercent(25);
  TRezizaz want;
  expected.SaveToKey(&want);
  // Read back through a drawer, as a run does, and written out again: the same values.
  TqlmWaterMarkDrawer read;
  read.LoadFromKey(job.WaterMarkData.get());
  TRezizaz got;
  read.SaveToKey(&got);
  // Comparing the whole section as text covers the options that no key names too, so a key that
  // disturbs another option's default shows up here.
  std::string wantText, gotText;
  want.WriteIniSection("", wantText);
  got.WriteIniSection("", gotText);
  EXPECT_EQ(gotText, wantText);
  EXPECT_TRUE(job.UseWaterMark);
  // The file name is checked apart, as the drawers compared above were never given one. The
  // relative "logo.png" is expected as an absolute path below the current folder, so it does not
  // depend on where the job is run later.
  EXPECT_EQ(Utf16ToUtf8(job.WaterMarkData->ReadWideString("WaterMarkFileName")),
            (std::filesystem::current_path() / "logo.png").string());
}

TEST(TaskKeys, KeyCornersAndPositions) {
  // Each row states all four settings, so a key must also leave the ones it does not name at their
  // defaults: by pixel, top left pixel, bottom, right.
  struct TCase {
    std::string key, value;
    TTransparentMode mode;
    TPixelCorner corner;
    TVerticalAlignment vertical;
    THorizontalAlignment horizontal;
  };
  // "bottom-left" stands here under two keys: for watermark-key it picks the pixel that gives the
  // transparent colour, for watermark-position it places the mark.
  const TCase cases[] = {
      {"watermark-key", "none", trNone, pcTopLeft, vaBottom, haRight},
      {"watermark-key", "bottom-left", trByPixel, pcBottomLeft, vaBottom, haRight},
      {"watermark-position", "left", trByPixel, pcTopLeft, vaCenter, haLeft},
      {"watermark-position", "CENTER", trByPixel, pcTopLeft, vaCenter, haCenter},
      {"watermark-position", "bottom-left", trByPixel, pcTopLeft, vaBottom, haLeft},
  };
  for (const TCase& c : cases) {
    TTaskDraft draft;
    std::string error;
    // The settings are read from the draft itself, without DraftToJob, which refuses watermark
    // options that have no image.
    ASSERT_TRUE(ApplyTaskKeys({{c.key, c.value}}, draft, error)) << error;
    EXPECT_EQ(draft.Drawer.TransparentMode(), c.mode) << c.value;
    EXPECT_EQ(draft.Drawer.TransparentPixelSource(), c.corner) << c.value;
    EXPECT_EQ(draft.Drawer.VerticalAlignment(), c.vertical) << c.value;
    EXPECT_EQ(draft.Drawer.HorizontalAlignment(), c.horizontal) << c.value;
  }
}

TEST(TaskKeys, MetadataAndSrgb) {
  // The first row has no keys at all and pins the defaults: metadata kept, no conversion to sRGB.
  const std::tuple<TKeyValues, TMetadataMode, bool> cases[] = {
      {{}, mmKeep, false},
      {{{"metadata", "profile"}}, mmProfile, false},
      {{{"metadata", "strip"}, {"srgb", "yes"}}, mmStrip, true},
      {{{"metadata", "keep"}, {"srgb", "no"}}, mmKeep, false},
  };
  for (const auto& [values, mode, srgb] : cases) {
    TJob job;
    std::string error;
    ASSERT_TRUE(MakeJob(values, job, error)) << error;
    // The number of pairs serves as the failure text because the first row is empty and has no
    // values[0] to show.
    EXPECT_EQ(std::make_tuple(job.Metadata, job.ConvertToSRGB), std::make_tuple(mode, srgb)) << values.size();
  }
}

TEST(TaskKeys, BadKeysAndValuesSayWhich) {
  // The texts are parts of the messages; the shorter ones only ask that the key is named. In the
  // row with width and height both values are fine alone, and only the second size rule makes them
  // fail.
  const std::vector<std::pair<TKeyValues, std::string>> cases = {
      {{{"colour", "red"}}, "unknown task key 'colour'"},
      {{{"width", "0"}}, "bad value '0' for width"},
      {{{"width", "65536"}}, "bad value '65536' for width"},
      {{{"size", "800"}}, "bad value '800' for size"},
      {{{"size", "800x"}}, "bad value '800x' for size"},
      {{{"size", "x600!"}}, "bad value 'x600!' for size"},
      {{{"width", "8"}, {"height", "8"}}, "only one size rule"},
      {{{"filter", "blurry"}}, "bad value 'blurry' for filter"},
      {{{"format", "nope"}}, "bad value 'nope' for format"},
      {{{"format", "wmf"}}, "bad value 'wmf' for format"},
      {{{"watermark-opacity", "101"}}, "watermark-opacity"},
      {{{"watermark-offset", "3"}}, "watermark-offset"},
      {{{"watermark-key", "#12345"}}, "watermark-key"},
      {{{"watermark-scale", "0"}}, "watermark-scale"},
      {{{"watermark-position", "middle"}}, "watermark-position"},
      {{{"watermark-gray", "maybe"}}, "watermark-gray"},
      {{{"metadata", "all"}}, "bad value 'all' for metadata (WHAT: keep (default)"},
      {{{"srgb", "maybe"}}, "bad value 'maybe' for srgb (yes|no"},
  };
  for (const auto& [values, text] : cases) {
    TTaskDraft draft;
    std::string error;
    EXPECT_FALSE(ApplyTaskKeys(values, draft, error)) << text;
    EXPECT_NE(error.find(text), std::string::npos) << error;
  }
  // The opacity is valid in itself, so ApplyTaskKeys accepts it. That the image is missing can
  // only be told once the draft is complete, which is why DraftToJob is the step that fails.
  TTaskDraft draft;
  std::string error;
  ASSERT_TRUE(ApplyTaskKeys({{"watermark-opacity", "10"}}, draft, error));
  TJob job;
  EXPECT_FALSE(DraftToJob(draft, "cli", job, error));
  EXPECT_NE(error.find("need a watermark image"), std::string::npos) << error;
}

TEST(TaskKeys, TaskSpecSplitsOnUnescapedCommas) {
  TKeyValues values;
  std::string error;
  ASSERT_TRUE(SplitTaskSpec("width=10,suffix=_a\\,b,prefix=c\\\\,format=.png", values, error)) << error;
  EXPECT_EQ(values, (TKeyValues{{"width", "10"}, {"suffix", "_a,b"}, {"prefix", "c\\"}, {"format", ".png"}}));
  // In order: no pair at all, a key without "=", a value without a key, and an empty pair after
  // the last comma.
  for (const char* bad : {"", "width", "=5", "width=5,"}) {
    TKeyValues none;
    EXPECT_FALSE(SplitTaskSpec(bad, none, error)) << bad;
  }
}

}  // namespace
}  // namespace scalora
