#include "engine/clResizer.h"

#include <algorithm>
#include <chrono>

#include "engine/Termination.h"
#include "imaging/FormatRegistry.h"
#include "imaging/Orientation.h"
#include "support/FileUtils.h"
#include "support/MemoryReuse.h"

namespace scalora {

TResizer::TResizer(const std::vector<std::string>& files, const std::string& outputFolder, int threadCount,
                   int64_t readBufferLimit, bool overwrite, std::string missingFileText)
    : Overwrite(overwrite),
      FileCount(static_cast<int32_t>(files.size())),
      OutputFolder(IncludeTrailingSlash(outputFolder)),
      ThreadCount(std::clamp(threadCount, 1, kMaxThreads)),
      files_(files),
      missingFileText_(std::move(missingFileText)),
      outputs_(files),
      loader_(queue_, files, errors_, missingFileText_) {
  loader_.SetReadBufferLimit(readBufferLimit);
  // Files read far ahead only hold memory: each worker needs the next one or two at hand,
  // and fresh memory for every file waiting costs a page fault per page on first touch.
  loader_.SetQueuedFilesLimit(kQueuedFilesPerWorker * ThreadCount);
}

TResizer::~TResizer() {
  // Tell every thread first so that they stop together, then wait for each.
  loader_.Terminate();
  for (auto& worker : workers_) worker->Terminate();
  workers_.clear();
  loader_.WaitFor();
  queue_.Clear();
  ReturnFreedMemory();
}

void TResizer::Start() {
  if (started_) return;
  started_ = true;
  KeepFreedMemoryForReuse();
  processedUnits_.store(0);
  filesDone_.store(0);
  filesFailed_.store(0);
  // Decided on the loader's thread before it queues a file; the queue's lock then
  // makes the plan visible to the workers that pop.
  loader_.OnFailed = [this](const std::string& fileName, const std::string& message) {
    ReportOutcome(FailedFile(fileName, message));
  };
  loader_.Start([this] {
    PlanOutputs();
    outputs_.RemoveStaleTempFiles();
  });
  // Together: a worker with nothing to do yet waits on the queue, and a stagger
  // would only hold back the first file of every run.
  workers_.reserve(static_cast<size_t>(ThreadCount));
  for (int i = 0; i < ThreadCount; ++i) {
    workers_.push_back(std::make_unique<TResizeWorker>(*this, queue_));
    workers_.back()->Start();
  }
}

void TResizer::PlanOutputs() {
  if (!WholeFileList.empty()) outputs_.SetWholeList(WholeFileList);
  outputs_.SetSubFolders(SubFolders);
  outputs_.SetKeptFiles(KeptFiles);
  outputs_.Prepare(Tasks, OutputFolder, InPlace);
}

int TResizer::DryRun(const std::function<void(const TPlannedOutput&)>& onOutput) {
  PlanOutputs();
  const int failedBefore = errors_.Count();
  for (size_t i = 0; i < files_.size() && !ApplicationTerminating(); ++i) PlanFile(files_[i], int(i), onOutput);
  return errors_.Count() - failedBefore;
}

void TResizer::PlanFile(const std::string& fileName, int index,
                        const std::function<void(const TPlannedOutput&)>& onOutput) {
  std::string message;
  std::unique_ptr<TResizerFile> file = TFileLoader::ReadSource(fileName, index, missingFileText_, message);
  if (!file) return errors_.AddError(fileName, message);
  int orientation = PendingOrientation(file->Data);  // before the graphic may take the bytes
  // Sources read by rows (JPEG, most PNG, TIFF, BMP) are not decoded here: only their headers are read.
  TGraphicPtr graphic;
  if (!LoadGraphicFromBytes(file->Data, ExtractFileExt(fileName), graphic, message, fileName) || !graphic)
    return errors_.AddError(fileName, message);
  if (!TurnsUpright(*graphic, orientation)) orientation = kUpright;
  for (int task = 0; task < Tasks.Count(); ++task) {
    const TJob& job = Tasks.Items(task);
    if (!job.Enabled) continue;
    TPlannedOutput output;
    output.Source = fileName;
    output.SourceWidth = graphic->Width();
    output.SourceHeight = graphic->Height();
    if (!job.IgnoreExifOrientation) UprightSize(orientation, output.SourceWidth, output.SourceHeight);
    std::string extension;
    output.OutputPath = outputs_.OutputPath(job, OutputFolder, fileName, extension);
    output.Refusal = outputs_.Refusal(index, task, output.OutputPath, Overwrite);
    if (output.Refusal.empty() && !OutputFolder.empty())
      output.Refusal = FolderCannotBeMade(ExtractFilePath(output.OutputPath));
    if (output.Refusal.empty()) output.Refusal = OutputFormatProblem(extension);
    try {
      job.ComputeTargetSize(output.SourceWidth, output.SourceHeight, output.Width, output.Height);
      if (output.Refusal.empty()) output.Refusal = OutputSizeProblem(output.Width, output.Height);
    } catch (const std::exception& e) {
      output.Refusal = e.what();
    }
    onOutput(output);
  }
}

int TResizer::RunningWorkers() const {
  return static_cast<int>(std::count_if(workers_.begin(), workers_.end(), [](const auto& w) { return !w->Done(); }));
}

bool TResizer::IsFinished() const { return loader_.Finished() && RunningWorkers() == 0; }

bool TResizer::WaitUntilFinished(std::chrono::milliseconds timeout) {
  std::unique_lock lock(endLock_);
  return workerEnded_.wait_for(lock, timeout, [this] { return IsFinished(); });
}

void TResizer::WorkerEnded() {
  // Under the lock: a waiter between its test and its wait cannot miss it.
  std::lock_guard lock(endLock_);
  workerEnded_.notify_all();
}

uint8_t TResizer::ProgressPercent() const {
  int64_t total = TotalUnits();
  if (total <= 0) return 0;
  return static_cast<uint8_t>(std::min<int64_t>(int64_t{ProcessedUnits()} * 100 / total, 255));
}

std::string TResizer::CurrentFile() const {
  std::lock_guard guard(stateLock_);
  return currentFile_;
}

void TResizer::AddProgress(int units) {
  std::lock_guard guard(stateLock_);
  processedUnits_.fetch_add(units);
}

void TResizer::IncFilesDone() {
  std::lock_guard guard(stateLock_);
  filesDone_.fetch_add(1);
}

void TResizer::SetCurrentFile(const std::string& fileName) {
  std::lock_guard guard(stateLock_);
  currentFile_ = fileName;
}

}  // namespace scalora
