#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "imaging/Metadata.h"
#include "imaging/SizesFromOneDecode.h"

#include "engine/RunThread.h"
#include "engine/TaskOutcome.h"

namespace scalora {

class TBitmap;
class TGraphic;
class TJob;
class TLoadedFiles;
class TResizer;
class TResizerFile;

/// A worker of a run: pops loaded files, decodes them and runs every enabled task on each.
class TResizeWorker {
 public:
  TResizeWorker(TResizer& resizer, TLoadedFiles& queue) : resizer_(resizer), queue_(queue) {}

  void Start();
  void Terminate() { thread_.Terminate(); }
  void WaitFor() { thread_.WaitFor(); }
  /// True once the worker's loop has ended.
  bool Done() const { return done_.load(); }

 private:
  void Execute();
  /// The next loaded file; nullptr once the loader has finished and the queue is empty.
  std::unique_ptr<TResizerFile> NextFile();
  void ProcessFile(TResizerFile& file);
  /// Keeps the file's metadata when some task writes: it carries it, or converts colours by its profile.
  std::string ReadSourceMetadata(const TResizerFile& file);  // returns its warning
  /// The output path of a task for a file, and the extension it is written with.
  std::string OutputPath(const TJob& task, const std::string& fileName, std::string& extension) const;
  /// A decoded source, and its upright copy when some task applies the source's orientation.
  struct TSourcePictures {
    const TGraphic& Stored;
    TGraphicPtr Upright;
    /// The picture Task resizes.
    const TGraphic& For(const TJob& task) const;
  };
  /// Decides once per file which tasks write: a task refused now is reported as
  /// such, and no picture is prepared for it.
  void PlanOutputs(const TResizerFile& file);
  /// True when the task is enabled and its output for the current file is not refused.
  bool Writes(int taskIndex) const;
  /// True when some task that writes passes Test.
  bool AnyTaskWrites(const std::function<bool(const TJob&)>& test) const;
  /// The sizes the tasks that write ask of the stored picture (0) and of its upright view (1).
  struct TSizePlan {
    std::vector<TResizeRequest> Wanted[2];
    std::vector<size_t> Owner[2];  // the task of each size
  };
  TSizePlan PlanSizes(const TGraphic& stored, int orientation) const;
  int UprightDenominator(const TGraphic& stored, int orientation, const TSizePlan& sizes) const;
  /// The upright view is made only when a task that writes will use it, at 1 /
  /// Denominator for the filtered resize; false when it cannot be made.
  bool MakeUpright(TSourcePictures& pictures, int orientation, int denominator, std::string& message) const;
  /// Records a file that gave no picture to resize.
  void FailFile(const TResizerFile& file, const std::string& message);
  /// The filtered resizes of every task that will run, from one pass over each picture (indexed like Tasks).
  bool CoreToSpare() const;
  std::vector<TResizeRequest> ResizeAllAtOnce(const TSourcePictures& pictures, TSizePlan& sizes);
  /// Runs one task on the decoded picture (Resized: its picture already resized, or
  /// nullptr); true when its output was written.
  bool RunTask(int taskIndex, const TResizerFile& file, const TGraphic& graphic, TBitmap* resized);
  /// Makes the bytes of one task's output, failures as exceptions or a false result with Message.
  /// Outcome receives the output's size, and an error that did not stop it.
  bool EncodeOutput(TJob& task, const std::string& fileName, const TGraphic& graphic, TBitmap* resized,
                    const std::string& outputPath, const std::string& extension, std::vector<uint8_t>& bytes,
                    TTaskOutcome& outcome, std::string& message);
  /// True when the folder of an output into the output folder is not known to be there yet.
  bool NeedsFolder(const std::string& outputPath) const;
  /// Puts one task's output at OutputPath (throws naming a folder it cannot make).
  bool WriteOutput(int taskIndex, const TResizerFile& file, const std::string& outputPath,
                   const std::vector<uint8_t>& bytes, std::string& message);
  /// Draws the task's watermark, in the colours of PictureProfile when the picture
  /// keeps one that is not sRGB; the error of an unreadable watermark image, or "".
  std::string ApplyWaterMark(TJob& task, TBitmap& bitmap, const std::string& fileName,
                             std::span<const uint8_t> pictureProfile);
  int64_t MillisecondsOnFile() const;
  /// Logs an error and marks the file being processed as failed.
  void AddFileError(const std::string& fileName, const std::string& message);

  TResizer& resizer_;
  TLoadedFiles& queue_;
  int tasksDoneForFile_ = 0;
  bool fileFailed_ = false;
  TMetadata sourceMetadata_;    // of the file being processed
  bool sourceInSrgb_ = true;    // its colours are sRGB (no profile, or an sRGB one)
  std::vector<std::string> refusals_;  // per task, for the file being processed: why it writes nothing, or ""
  std::unordered_set<std::string> madeFolders_;  // output folders this worker made or found
  int pendingOrientation_ = 1;  // what its stored pixels still need to show upright
  std::chrono::steady_clock::time_point fileStart_;
  std::atomic<bool> done_{false};
  TRunThread thread_;  // last: stopped before the members above go
};

}  // namespace scalora
