/*
 * Holds the settings of resize tasks, turns them into target sizes and output paths, and moves
 * lists of tasks to and from a keyed box or a box file. LoadTaskListFile fills a box and hands it
 * to LoadTaskList, where a new TJob reads its own key before the list takes it; saving runs the
 * other way round. LoadFromKey and SaveToKey must agree on value names and defaults. Sizes go
 * through ComputeTargetSize, which applies the size rule first and the OnlyShrink limit after it.
 * Text is UTF-8 in a task and UTF-16 in the box.
 */
#include "engine/clResizeTasks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "box/clRezizaz.h"
#include "engine/WideText.h"
#include "imaging/Graphic.h"
#include "support/Errors.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

// Every box a task owns or the task list is written to starts with this value block.
constexpr int kBoxBlockSize = 16384;
const char* const kWaterMarkKey = "WaterMarkData";
const char* const kBackgroundColor = "BackgroundColor";
const char* const kIgnoreExifOrientation = "IgnoreExifOrientation";
const char* const kQuality = "Quality";
const char* const kOnlyShrink = "OnlyShrink";
const char* const kMetadata = "Metadata";
const char* const kConvertToSRGB = "ConvertToSRGB";

// A value this version does not know keeps nothing: dropping metadata is safer than leaking it.
TMetadataMode MetadataFromStored(uint8_t stored) {
  return stored <= mmStrip ? TMetadataMode(stored) : mmStrip;
}
const char* const kEdgeLength = "EdgeLength";

// Rounds half to even (the default floating-point rounding mode) and checks the 32-bit range.
int32_t RoundedSize(double value) {
  double rounded = std::nearbyint(value);
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too. The
  // test must come before the cast, which is undefined for values outside the range.
  if (!(rounded >= 0 && rounded <= std::numeric_limits<int32_t>::max()))
    throw EScaloraError("The new image size is out of range");
  return static_cast<int32_t>(rounded);
}

double Ratio(uint16_t wanted, int side) {
  if (side <= 0) throw EScaloraError("The image has no width or height to scale from");
  return static_cast<double>(wanted) / side;
}

uint16_t ReadSize(const TKey& key, const std::string& name) {
  uint32_t value = key.ReadDWord(name);
  // Without this check the cast would wrap: a stored 65536 would turn into 0.
  if (value > 0xFFFF) throw std::range_error("Range check error: \"" + name + "\" is " + std::to_string(value));
  return static_cast<uint16_t>(value);
}

// A side that follows the aspect keeps at least one pixel when the task gives a
// size: a banner made one pixel wide, or a small icon at 1 %, still gives a
// picture. A 0 the task itself holds stays 0, and is reported as such.
int32_t FollowingSide(double size, uint16_t given) {
  const int32_t side = RoundedSize(size);
  return given > 0 ? std::max(1, side) : side;
}

// The largest size of a Width x Height picture inside a BoxWidth x BoxHeight box;
// the limiting side gets the box's side exactly, the other at least one pixel.
void FitInside(int width, int height, uint16_t boxWidth, uint16_t boxHeight, int32_t& newWidth, int32_t& newHeight) {
  if (width <= 0 || height <= 0) throw EScaloraError("The image has no width or height to scale from");
  // Compares the two aspects by cross-multiplying in 64 bits, which avoids both rounding and
  // overflow. A 4000 x 3000 picture in an 800 x 800 box gives 2400000 <= 3200000, so the width
  // limits: 800 wide and 3000 * 0.2 = 600 high.
  if (int64_t{boxWidth} * height <= int64_t{boxHeight} * width) {
    newWidth = boxWidth;
    newHeight = std::max(1, RoundedSize(height * Ratio(boxWidth, width)));
  } else {
    newHeight = boxHeight;
    newWidth = std::max(1, RoundedSize(width * Ratio(boxHeight, height)));
  }
}

// The shorter side gets Edge exactly, the other at least one pixel.
void FitShortEdge(int width, int height, uint16_t edge, int32_t& newWidth, int32_t& newHeight) {
  // Only the shorter side passes through the zero check in Ratio, which is enough because the
  // other is at least as long. With edge 800, 4000 x 3000 becomes 1067 x 800.
  if (width <= height) {
    newWidth = edge;
    newHeight = std::max(1, RoundedSize(height * Ratio(edge, width)));
  } else {
    newHeight = edge;
    newWidth = std::max(1, RoundedSize(width * Ratio(edge, height)));
  }
}

}  // namespace

// The box exists from construction on; loading, saving and the watermark queries use it without a
// null test.
TJob::TJob() : WaterMarkData(std::make_unique<TRezizaz>(kBoxBlockSize)) {}

// Defined here because the header only declares TRezizaz, and the unique_ptr needs the complete
// type to delete it.
TJob::~TJob() = default;

// A new setting of TJob has to be added here by hand, as well as to LoadFromKey and SaveToKey if
// it is stored. Neither task's Lock is taken, so no worker may be using either watermark cache
// during the call.
void TJob::Assign(const TJob& source) {
  if (&source == this) return;
  Caption = source.Caption;
  SizeOption = source.SizeOption;
  Percentage = source.Percentage;
  Width = source.Width;
  Height = source.Height;
  CustomWidth = source.CustomWidth;
  CustomHeight = source.CustomHeight;
  Suffix = source.Suffix;
  Prefix = source.Prefix;
  UseSuffix = source.UseSuffix;
  UsePrefix = source.UsePrefix;
  Enabled = source.Enabled;
  ListIndex = source.ListIndex;
  Extension = source.Extension;
  ResamplingFilter = source.ResamplingFilter;
  BackgroundColor = source.BackgroundColor;
  IgnoreExifOrientation = source.IgnoreExifOrientation;
  Quality = source.Quality;
  OnlyShrink = source.OnlyShrink;
  Metadata = source.Metadata;
  ConvertToSRGB = source.ConvertToSRGB;
  EdgeLength = source.EdgeLength;
  UseWaterMark = source.UseWaterMark.load();
  // Starts from a new box, so that nothing of this task's earlier watermark settings can mix with
  // the copy.
  WaterMarkData = std::make_unique<TRezizaz>(kBoxBlockSize);
  WaterMarkData->CopyFrom(source.WaterMarkData.get());
  // The cached bitmap and its file name travel together; a source without a bitmap clears both
  // here, so that no old picture stays cached for the new settings.
  if (source.WaterMarkBitmap) {
    WaterMarkBitmap = std::make_unique<TBitmap>(*source.WaterMarkBitmap);
    WaterMarkBitmapFile = source.WaterMarkBitmapFile;
  } else {
    WaterMarkBitmap.reset();
    WaterMarkBitmapFile.clear();
  }
}

// Fields are replaced one after another, so a value that throws leaves the earlier ones already
// changed. The key names, "Procentage" and "Sufix" included, are the stored spelling and have to
// match SaveToKey.
void TJob::LoadFromKey(TKey& key) {
  Caption = Utf16ToUtf8(key.ReadWideString("Caption"));
  // The byte is taken over unchecked; a number with no rule behind it only shows when
  // ComputeRuleSize throws.
  SizeOption = static_cast<TSizeOption>(key.ReadByte("SizeOption"));
  Percentage = ReadSize(key, "Procentage");
  Width = ReadSize(key, "Width");
  Height = ReadSize(key, "Height");
  CustomWidth = ReadSize(key, "WidthAndHeight.Width");
  CustomHeight = ReadSize(key, "WidthAndHeight.Height");
  Suffix = Utf16ToUtf8(key.ReadWideString("Sufix"));
  Prefix = Utf16ToUtf8(key.ReadWideString("Prefix"));
  UseSuffix = key.ReadBool("UseSufix");
  UsePrefix = key.ReadBool("UsePrefix");
  Enabled = key.ReadBool("Enabled");
  Extension = Utf16ToUtf8(key.ReadWideString("Extension"));
  ResamplingFilter = FilterFromStored(key.ReadDWord("resamplingFilter"));
  UseWaterMark = key.ReadBool("UseWaterMark");
  BackgroundColor.reset();
  // Keeps the low 24 bits: a stored 0xFF112233 is read as 0x112233. The reset before it lets a key
  // without the value clear an earlier colour.
  if (key.ValueExists(kBackgroundColor)) BackgroundColor = key.ReadDWord(kBackgroundColor) & 0xFFFFFFu;
  IgnoreExifOrientation = key.ValueExists(kIgnoreExifOrientation) && key.ReadBool(kIgnoreExifOrientation);
  // Clamps before narrowing to a byte: 300 gives 100, while a cast first would give 44.
  Quality = key.ValueExists(kQuality) ? uint8_t(std::clamp<uint32_t>(key.ReadDWord(kQuality), 1, 100)) : kDefaultQuality;
  OnlyShrink = key.ValueExists(kOnlyShrink) && key.ReadBool(kOnlyShrink);
  Metadata = key.ValueExists(kMetadata) ? MetadataFromStored(key.ReadByte(kMetadata)) : mmKeep;
  ConvertToSRGB = key.ValueExists(kConvertToSRGB) && key.ReadBool(kConvertToSRGB);
  EdgeLength = key.ValueExists(kEdgeLength) ? ReadSize(key, kEdgeLength) : kDefaultEdgeLength;
  // When the child key is absent, WaterMarkData keeps what it held.
  if (TKey* stored = key.OpenKey(kWaterMarkKey, false)) WaterMarkData->CopyFrom(stored);
}

void TJob::SaveToKey(TKey& key) {
  key.WriteWideString("Caption", Utf8ToUtf16(Caption));
  key.WriteByte("SizeOption", SizeOption);
  key.WriteDWord("Procentage", Percentage);
  key.WriteDWord("Width", Width);
  key.WriteDWord("Height", Height);
  key.WriteDWord("WidthAndHeight.Width", CustomWidth);
  key.WriteDWord("WidthAndHeight.Height", CustomHeight);
  key.WriteDWord("resamplingFilter", FilterToStored(ResamplingFilter));
  key.WriteWideString("Extension", Utf8ToUtf16(Extension));
  key.WriteWideString("Sufix", Utf8ToUtf16(Suffix));
  key.WriteWideString("Prefix", Utf8ToUtf16(Prefix));
  key.WriteBool("UseSufix", UseSuffix);
  key.WriteBool("UsePrefix", UsePrefix);
  key.WriteBool("Enabled", Enabled);
  key.WriteBool("UseWaterMark", UseWaterMark);
  if (BackgroundColor) key.WriteDWord(kBackgroundColor, *BackgroundColor);
  // Written only when set, so task lists that never ticked it stay the same byte for byte.
  if (IgnoreExifOrientation) key.WriteBool(kIgnoreExifOrientation, true);
  // A value left out here is read back as its default, so the default tested here and the one
  // LoadFromKey falls back on have to stay the same.
  if (Quality != kDefaultQuality) key.WriteDWord(kQuality, Quality);
  if (OnlyShrink) key.WriteBool(kOnlyShrink, true);
  if (Metadata != mmKeep) key.WriteByte(kMetadata, Metadata);
  if (ConvertToSRGB) key.WriteBool(kConvertToSRGB, true);
  if (EdgeLength != kDefaultEdgeLength) key.WriteDWord(kEdgeLength, EdgeLength);
  // Saving touches the task itself as well: its own box takes the child's name before the copy is
  // made.
  WaterMarkData->RenameKey(kWaterMarkKey);
  key.OpenKey(kWaterMarkKey, true)->CopyFrom(WaterMarkData.get());
}

void TJob::ComputeTargetSize(int width, int height, int32_t& newWidth, int32_t& newHeight) const {
  ComputeRuleSize(width, height, newWidth, newHeight);
  // One side being larger is enough to drop the whole result, so the two sides are not mixed: a
  // custom 800 x 600 for a 1000 x 500 source gives 1000 x 500.
  if (OnlyShrink && (newWidth > width || newHeight > height)) {
    newWidth = width;
    newHeight = height;
  }
}

void TJob::ComputeRuleSize(int width, int height, int32_t& newWidth, int32_t& newHeight) const {
  switch (SizeOption) {
    case soPercentage:
      // The product needs 64 bits: 40000 pixels at 65535 % is 2621400000 before the division.
      // Halves go to the even number, so 1001 pixels at 50 % make 500.5 and then 500.
      newWidth = FollowingSide(static_cast<double>(int64_t{width} * Percentage) / 100.0, Percentage);
      newHeight = FollowingSide(static_cast<double>(int64_t{height} * Percentage) / 100.0, Percentage);
      return;
    case soFixedWidth:
      // The given side is used as it is and the other follows the source: Width 800 on 4000 x 3000
      // has the ratio 0.2 and gives 600 for the height.
      newWidth = Width;
      newHeight = FollowingSide(height * Ratio(Width, width), Width);
      return;
    case soFixedHeight:
      newHeight = Height;
      newWidth = FollowingSide(width * Ratio(Height, height), Height);
      return;
    case soCustom:
      // The source is not looked at, so the aspect may change and a 0 in either field comes out as
      // 0.
      newWidth = CustomWidth;
      newHeight = CustomHeight;
      return;
    case soFitInside:
      FitInside(width, height, CustomWidth, CustomHeight, newWidth, newHeight);
      return;
    case soLongEdge:
      // A square box makes the longer side the limiting one, whichever way the picture lies.
      FitInside(width, height, EdgeLength, EdgeLength, newWidth, newHeight);
      return;
    case soShortEdge:
      FitShortEdge(width, height, EdgeLength, newWidth, newHeight);
      return;
  }
  // Reached when SizeOption holds a number outside the enum, which LoadFromKey lets through.
  throw EScaloraError("Unknown size rule " + std::to_string(static_cast<int>(SizeOption)) +
                      " in task \"" + Caption + "\"");
}

void TJob::ComputeTargetSize(const TGraphic& source, int32_t& newWidth, int32_t& newHeight) const {
  ComputeTargetSize(source.Width(), source.Height(), newWidth, newHeight);
}

// The explicit length 2 keeps the NUL in the search set; built from the bare literal, the string
// would hold only the slash.
bool NamePartLeavesFolder(const std::string& part) {
  // A NUL would end the path where the system reads it, cutting the name.
  return part.find_first_of(std::string("/\0", 2)) != std::string::npos;
}

bool TJob::NameLeavesFolder() const {
  // A prefix or suffix that is switched off does not count, since BuildOutputPath leaves it out.
  return (UsePrefix && NamePartLeavesFolder(Prefix)) || (UseSuffix && NamePartLeavesFolder(Suffix)) ||
         NamePartLeavesFolder(Extension);
}

// Joins the parts without checking them; NameLeavesFolder is the separate test for the task's own
// parts and does not cover baseName. Folder "out", prefix "s_" in use, "cat" and ".png" give
// "out/s_cat.png". The extension is a parameter because the task's own may be empty, meaning the
// source's format.
std::string TJob::BuildOutputPath(const std::string& folder, const std::string& baseName,
                                  const std::string& outputExtension) const {
  std::string path = IncludeTrailingSlash(folder);
  if (UsePrefix) path += Prefix;
  path += baseName;
  if (UseSuffix) path += Suffix;
  return path + outputExtension;
}

std::string TJob::WaterMarkFileName() const {
  if (!WaterMarkData->ValueExists("WaterMarkFileName")) return "";
  try {
    return Utf16ToUtf8(WaterMarkData->ReadWideString("WaterMarkFileName"));
  } catch (const EScaloraError&) {
    return "";  // a name stored as another kind names no file
  }
}

bool TJob::HasWaterMarkFile() const {
  const std::string name = WaterMarkFileName();
  return !name.empty() && FileExists(name);
}

TJob& TResizeTasks::Add() { return Add(std::make_unique<TJob>()); }

// The tasks live on the heap, so a returned reference stays valid while the list grows or other
// tasks are deleted. The job must not be null.
TJob& TResizeTasks::Add(std::unique_ptr<TJob> job) { return *items_.emplace_back(std::move(job)); }

void TResizeTasks::Delete(int index) {
  // Checked by hand because erase with an iterator outside the vector is undefined.
  if (index < 0 || index >= Count()) throw std::out_of_range("Task index " + std::to_string(index) + " out of range");
  items_.erase(items_.begin() + index);
}

void SaveTaskList(TKey& root, TResizeTasks& tasks, int32_t selectedIndex) {
  TKey* jobs = root.OpenKey("Jobs", true);
  // Four digits cover the indexes 0 to 9999, which matches kMaxTasks and keeps text order equal to
  // number order. Task keys already under "Jobs" past the last index are not removed here;
  // SaveTaskListFile avoids them by starting with a new box.
  for (int i = 0; i < tasks.Count(); ++i) tasks.Items(i).SaveToKey(*jobs->OpenKey(PadLeft(i, '0', 4), true));
  root.WriteInteger("SelectedJobIndex", selectedIndex);
}

int32_t LoadTaskList(TKey& root, TResizeTasks& tasks) {
  if (TKey* jobs = root.OpenKey("Jobs", false)) {
    // A few kilobytes a task: a small file of empty keys must not take gigabytes.
    if (jobs->SubKeyCount() > kMaxTasks)
      throw EScaloraError("the list holds " + std::to_string(jobs->SubKeyCount()) + " tasks, more than the " +
                          std::to_string(kMaxTasks) + " a list may hold");
    for (int i = 0; i < jobs->SubKeyCount(); ++i) {
      auto job = std::make_unique<TJob>();
      // The job is loaded before the list takes it, so when this throws only the unfinished job is
      // freed.
      job->LoadFromKey(*jobs->SubKeys(i));
      // Counts from 0 on every load, even when the list already held tasks.
      job->ListIndex = i;
      tasks.Add(std::move(job));
    }
  }
  // Returned as stored, without comparing it with the number of tasks.
  return root.ReadInteger("SelectedJobIndex");
}

int32_t LoadTaskListFile(const std::string& fileName, TResizeTasks& tasks) {
  TRezizaz box(kBoxBlockSize);
  if (!box.LoadFromFile(fileName)) throw EScaloraError("The task list " + fileName + " could not be read");
  return LoadTaskList(box, tasks);
}

void SaveTaskListFile(const std::string& fileName, TResizeTasks& tasks, int32_t selectedIndex) {
  TRezizaz box(kBoxBlockSize);
  // The whole list is built in memory first, so an error while collecting the tasks comes before
  // the file is touched.
  SaveTaskList(box, tasks, selectedIndex);
  box.SaveToFile(fileName);
}

}  // namespace scalora
