#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/ResizerTypes.h"
#include "imaging/Bitmap.h"
#include "imaging/Metadata.h"
#include "imaging/codecs/Codecs.h"

namespace scalora {

class TGraphic;
class TKey;
class TRezizaz;

/// True when Part, a piece of an output's name (prefix, suffix, extension), holds
/// a "/" (the output would land in another folder) or a NUL (its name would be cut).
bool NamePartLeavesFolder(const std::string& part);

/// One resize task: size rule, filter, output name and format, watermark.
/// Strings are UTF-8; the box keeps the wide ones as UTF-16.
class TJob {
 public:
  TJob();
  ~TJob();
  TJob(const TJob&) = delete;
  TJob& operator=(const TJob&) = delete;

  /// Copies every setting of Source and a private copy of its watermark settings
  /// and cached watermark; the lock is never shared.
  void Assign(const TJob& source);

  /// Reads the task's values from Key (missing values read as zero, false or empty).
  /// Throws the box's kind-mismatch error, and std::range_error for a size above 65535.
  void LoadFromKey(TKey& key);
  /// Writes the task's values into Key, then a copy of WaterMarkData as its child "WaterMarkData".
  void SaveToKey(TKey& key);

  /// The new size for a Width x Height source by the size rule, rounding half to even.
  /// With OnlyShrink a size larger than the source on either side gives the source's size.
  /// Throws EScaloraError for an empty source under a fixed side, a result beyond
  /// 32 bits and an unknown size rule.
  void ComputeTargetSize(int width, int height, int32_t& newWidth, int32_t& newHeight) const;
  void ComputeTargetSize(const TGraphic& source, int32_t& newWidth, int32_t& newHeight) const;

  /// Folder (a '/' added when missing) + prefix + BaseName + suffix + OutputExtension.
  /// True when the prefix or suffix in use, or the extension, leaves the folder (NamePartLeavesFolder).
  bool NameLeavesFolder() const;
  std::string BuildOutputPath(const std::string& folder, const std::string& baseName,
                              const std::string& outputExtension) const;

  /// The watermark image WaterMarkData names, as text; "" when it names none.
  std::string WaterMarkFileName() const;
  /// True when WaterMarkData names, as text, a watermark file that exists.
  bool HasWaterMarkFile() const;

  static constexpr uint16_t kDefaultEdgeLength = 800;

  std::string Extension;  // with the dot; empty keeps the source's format
  std::string Caption = "New Job";
  TSizeOption SizeOption = soFixedWidth;
  uint16_t Percentage = 50;
  uint16_t Width = 800;
  uint16_t Height = 600;
  uint16_t CustomWidth = 800;
  uint16_t CustomHeight = 0;
  uint16_t EdgeLength = kDefaultEdgeLength;  // of the long or short edge; stored only when not the default
  std::string Suffix;
  std::string Prefix;
  bool UseSuffix = false;
  bool UsePrefix = false;
  TStretchFilter ResamplingFilter = sfBox;
  // Outputs without alpha are flattened onto it; none drops alpha. Stored only when set.
  std::optional<TColor> BackgroundColor;
  /// Resize the pixels as stored, leaving a source's EXIF orientation unapplied.
  bool IgnoreExifOrientation = false;
  // For the lossy writers, 1..100; stored only when not the default.
  uint8_t Quality = kDefaultQuality;
  // Pictures smaller than the target keep their size; stored only when set.
  bool OnlyShrink = false;
  // What of the source's metadata outputs carry; stored only when not mmKeep.
  TMetadataMode Metadata = mmKeep;
  // Pictures with a colour profile other than sRGB are converted to sRGB; stored only when set.
  bool ConvertToSRGB = false;
  bool Enabled = true;
  int32_t ListIndex = 0;  // row in the window's list; never stored
  // Workers of a run switch it off, under Lock, when the watermark image cannot be read.
  std::atomic<bool> UseWaterMark{false};
  std::unique_ptr<TRezizaz> WaterMarkData;

  // The run's watermark cache, guarded by Lock.
  std::mutex Lock;
  std::unique_ptr<TBitmap> WaterMarkBitmap;
  std::string WaterMarkBitmapFile;

 private:
  void ComputeRuleSize(int width, int height, int32_t& newWidth, int32_t& newHeight) const;
};

/// An ordered list that owns its tasks.
class TResizeTasks {
 public:
  /// Appends a task with the defaults and returns it (the list keeps it).
  TJob& Add();
  /// Appends Job (the list takes it) and returns it.
  TJob& Add(std::unique_ptr<TJob> job);
  /// Frees the task at Index; the later tasks move up one place. Throws std::out_of_range.
  void Delete(int index);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  TJob& Items(int index) { return *items_.at(static_cast<size_t>(index)); }
  const TJob& Items(int index) const { return *items_.at(static_cast<size_t>(index)); }

 private:
  std::vector<std::unique_ptr<TJob>> items_;
};

/// Writes Tasks as the task-list layout into Root: child "Jobs" with "0000", "0001", ...
/// in list order, and "SelectedJobIndex".
void SaveTaskList(TKey& root, TResizeTasks& tasks, int32_t selectedIndex);
/// The most tasks a list may hold.
inline constexpr int kMaxTasks = 10000;
/// Appends the tasks stored under "Jobs" of Root, in key order, each with its
/// position as ListIndex; returns "SelectedJobIndex" (0 when missing). A task
/// that fails to load ends the load and is not appended; the tasks before it stay.
/// Throws EScaloraError, loading nothing, for more than kMaxTasks tasks.
int32_t LoadTaskList(TKey& root, TResizeTasks& tasks);
/// LoadTaskList from a box file. Throws EScaloraError (or the box's error) when it cannot be read.
int32_t LoadTaskListFile(const std::string& fileName, TResizeTasks& tasks);
/// Writes Tasks and SelectedIndex as a new task-list box file, creating its folders;
/// the old file stays whole when anything fails. Throws EScaloraError.
void SaveTaskListFile(const std::string& fileName, TResizeTasks& tasks, int32_t selectedIndex);

}  // namespace scalora
