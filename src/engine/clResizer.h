#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/OutputPlan.h"
#include "engine/TaskOutcome.h"
#include "engine/clResizeTasks.h"
#include "engine/clResizedFileData.h"
#include "engine/clResizerErrors.h"
#include "engine/thrFileLoader.h"
#include "engine/thrResizeWorker.h"

namespace scalora {

/// An output a run would make, as its dry run finds it.
struct TPlannedOutput {
  std::string Source;
  int SourceWidth = 0;  // the picture the task resizes: upright unless the task ignores the orientation
  int SourceHeight = 0;
  int Width = 0;  // of the output
  int Height = 0;
  std::string OutputPath;
  std::string Refusal;  // why the run would not write it; empty when it would
};

/// One run: applies every task of Tasks to every listed file, with one reading
/// thread and ThreadCount workers. Fill Tasks, then Start; poll IsFinished.
class TResizer {
 public:
  static constexpr int kMaxThreads = 20;
  /// Files read ahead and not yet taken, per worker (the read-buffer limit holds too).
  static constexpr int kQueuedFilesPerWorker = 2;

  /// No thread runs until Start. OutputFolder empty: outputs go beside their sources.
  /// ThreadCount is held to 1..kMaxThreads.
  TResizer(const std::vector<std::string>& files, const std::string& outputFolder, int threadCount,
           int64_t readBufferLimit, bool overwrite, std::string missingFileText = "File does not exist.");
  /// Stops the threads and waits for them; written outputs stay.
  ~TResizer();
  TResizer(const TResizer&) = delete;
  TResizer& operator=(const TResizer&) = delete;

  /// The run's private task copies; fill before Start, leave alone afterwards.
  TResizeTasks Tasks;
  /// JPEG sources reduced at least twice by every task are decoded at a
  /// reduced DCT scale: faster, no longer byte-exact (set before Start).
  bool FastJpegDecoding = false;
  /// Outputs may replace the run's own source files (set before Start); off,
  /// such an output is refused with kReplacesSource.
  bool InPlace = false;
  /// Pictures beside the sources that are not sources themselves but must not be
  /// replaced either, unless InPlace (set before Start; see TOutputPlan::SetKeptFiles).
  std::vector<std::string> KeptFiles;
  /// Called by a worker thread after each finished file (set before Start).
  std::function<void(const std::string& fileName)> OnFileDone;
  /// Called from the run's threads with how each task ended for each file, and
  /// with each file that failed before any task (set before Start).
  std::function<void(const TTaskOutcome& outcome)> OnOutcome;
  /// A sharded run's whole file list, of which the run's files are a subsequence
  /// (set before Start). Output names are given out over all of it, so two shards
  /// never both claim a name and each name goes to the file one whole run gives it to.
  std::vector<std::string> WholeFileList;
  /// Sources whose outputs go into sub-folders of OutputFolder (set before Start).
  TSubFolders SubFolders;

  /// Starts the loader, then the workers. Later calls do nothing.
  void Start();
  /// Instead of Start: reads every file's size and gives, in order, each enabled
  /// task's output as the run would make it, writing nothing. A file that cannot
  /// be read gives one error entry and no output. Returns the number of such files.
  int DryRun(const std::function<void(const TPlannedOutput&)>& onOutput);

  int RunningWorkers() const;
  bool IsFinished() const;
  /// Waits (after Start) until the run is finished or Timeout has passed; true when finished.
  bool WaitUntilFinished(std::chrono::milliseconds timeout);
  /// Called by each worker as its last step.
  void WorkerEnded();
  bool LoaderFinished() const { return loader_.Finished(); }
  /// trunc(ProcessedUnits / TotalUnits * 100); 0 while TotalUnits is 0.
  uint8_t ProgressPercent() const;
  /// Tasks.Count x FileCount.
  int64_t TotalUnits() const { return int64_t{Tasks.Count()} * FileCount; }
  /// Bytes read but not yet decoded.
  int64_t BufferedBytes() const { return queue_.BufferedBytes(); }
  int64_t PeakBufferedBytes() const { return queue_.PeakBufferedBytes(); }
  int64_t ReadBufferLimit() const { return loader_.ReadBufferLimit(); }
  int32_t ProcessedUnits() const { return processedUnits_.load(); }
  int32_t FilesDone() const { return filesDone_.load(); }
  /// Output files written so far.
  int32_t OutputsWritten() const { return outputsWritten_.load(); }
  /// Listed files that ended with at least one error entry: unreadable ones, undecodable
  /// ones and those with a task that wrote nothing. Once finished, the others succeeded.
  int32_t FilesFailed() const { return filesFailed_.load() + loader_.FilesFailed(); }
  /// The files the run is through with: done by a worker, or not readable at all.
  int32_t FilesHandled() const { return filesDone_.load() + loader_.FilesFailed(); }
  /// The file a worker finished last (a copy taken under the run's lock).
  std::string CurrentFile() const;
  TErrorMessages& Errors() { return errors_; }
  /// Sources that were read in spite of damaged data, with the decoder's warning.
  TErrorMessages& Warnings() { return warnings_; }
  /// Which outputs are refused; complete before the first file reaches a worker.
  const TOutputPlan& Outputs() const { return outputs_; }

  // For the workers.
  void AddProgress(int units);
  void IncFilesDone();
  void IncFilesFailed() { filesFailed_.fetch_add(1); }
  void IncOutputsWritten() { outputsWritten_.fetch_add(1); }
  void SetCurrentFile(const std::string& fileName);
  void ReportOutcome(const TTaskOutcome& outcome) const {
    if (OnOutcome) OnOutcome(outcome);
  }

  const bool Overwrite;
  const int32_t FileCount;
  const std::string OutputFolder;  // with a trailing '/', or empty
  const int ThreadCount;

 private:
  mutable std::mutex stateLock_;
  std::mutex endLock_;
  std::condition_variable workerEnded_;
  std::atomic<int32_t> processedUnits_{0};
  std::atomic<int32_t> filesDone_{0};
  std::atomic<int32_t> filesFailed_{0};
  std::atomic<int32_t> outputsWritten_{0};
  std::string currentFile_;
  TErrorMessages errors_;
  TErrorMessages warnings_;
  void PlanOutputs();
  void PlanFile(const std::string& fileName, int index, const std::function<void(const TPlannedOutput&)>& onOutput);

  const std::vector<std::string> files_;
  const std::string missingFileText_;
  TOutputPlan outputs_;
  TLoadedFiles queue_;
  bool started_ = false;
  TFileLoader loader_;
  std::vector<std::unique_ptr<TResizeWorker>> workers_;  // last: stopped first
};

}  // namespace scalora
