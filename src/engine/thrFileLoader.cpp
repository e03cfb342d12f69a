/*
 * Runs the reading thread: after an optional preparation step it takes the names one by one, waits
 * for room in the queue, reads the file whole and pushes it. A file that cannot be read is
 * counted, logged and passed to OnFailed, and the loop goes on to the next. When the loop ends,
 * for whatever reason, the finished flag is set and the waiting workers are woken.
 */
#include "engine/thrFileLoader.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/clResizedFileData.h"
#include "engine/clResizerErrors.h"

namespace scalora {

TFileLoader::TFileLoader(TLoadedFiles& queue, const std::vector<std::string>& files, TErrorMessages& errors,
                         std::string missingFileText)
    : queue_(queue), files_(files.rbegin(), files.rend()), fileCount_(int(files.size())), errors_(errors),
      missingFileText_(std::move(missingFileText)) {}

void TFileLoader::Start(std::function<void()> beforeReading) {
  thread_.Start([this, beforeReading = std::move(beforeReading)] { Execute(beforeReading); });
}

void TFileLoader::Execute(const std::function<void()>& beforeReading) {
  // Nothing may escape the thread: Finished must become true whatever happens.
  const char* stage = "The run could not start";
  try {
    if (beforeReading) beforeReading();
    stage = "Reading stopped";
    ReadFiles();
  } catch (const std::exception& e) {
    errors_.AddError("", std::string(stage) + ": " + e.what());
  } catch (...) {
    errors_.AddError("", stage);
  }
  // Set before the wake, so that a woken worker finds the flag true and does not go back to
  // waiting.
  finished_.store(true);
  queue_.Wake();  // workers waiting for a file look again
}

void TFileLoader::ReadFiles() {
  while (!thread_.Stopping() && !files_.empty()) {
    if (!WaitForRoom()) break;
    // Position in the original list, taken before the pop: of 5 files, 5 left gives 0 and 2 left
    // gives 3.
    int index = fileCount_ - int(files_.size());
    std::string fileName = std::move(files_.back());
    files_.pop_back();
    LoadOne(fileName, index);
  }
}

bool TFileLoader::WaitForRoom() {
  const auto full = [this] {
    // Tested before a file is read, not with its size added, so one large file can carry the
    // buffer past the byte limit.
    return queue_.BufferedBytes() >= readBufferLimit_ || (queuedFilesLimit_ > 0 && queue_.Count() >= queuedFilesLimit_);
  };
  while (full()) {
    if (thread_.Stopping()) return false;
    // The timeout bounds each wait, so a stop request is noticed even if no file is taken.
    queue_.WaitUntil([&] { return !full(); }, std::chrono::milliseconds(10));  // woken as a file is taken
  }
  return !thread_.Stopping();
}

void TFileLoader::Fail(const std::string& fileName, const std::string& message) {
  failed_.fetch_add(1);
  errors_.AddError(fileName, message);
  if (OnFailed) OnFailed(fileName, message);
}

namespace {

// Empty for a regular file. A folder counts as missing, as does a name whose
// folder is gone; a file that is there but cannot be reached, or is a pipe or
// device, says so.
std::string SourceProblem(const std::string& fileName, const std::string& missingFileText) {
  struct stat st {};
  const bool found = stat(fileName.c_str(), &st) == 0;
  // errno means something only after stat failed. A link to a missing target gives ENOENT and so
  // counts as missing.
  if (!found && errno != ENOENT && errno != ENOTDIR) return std::string("Cannot read file: ") + std::strerror(errno);
  if (!found || S_ISDIR(st.st_mode)) return missingFileText;
  return S_ISREG(st.st_mode) ? "" : "Cannot read file: Not a regular file";
}

}  // namespace

std::unique_ptr<TResizerFile> TFileLoader::ReadSource(const std::string& fileName, int index,
                                                      const std::string& missingFileText, std::string& reason) {
  reason = SourceProblem(fileName, missingFileText);
  if (!reason.empty()) return nullptr;
  try {
    auto file = std::make_unique<TResizerFile>(fileName, index);
    if (file->LoadData(reason)) return file;
  } catch (const std::bad_alloc&) {
    reason = "Not enough memory to read the file";
  } catch (const std::exception& e) {
    reason = std::string("Cannot read file: ") + e.what();
  }
  return nullptr;
}

void TFileLoader::LoadOne(const std::string& fileName, int index) {
  std::string reason;
  if (std::unique_ptr<TResizerFile> file = ReadSource(fileName, index, missingFileText_, reason))
    queue_.PushFile(std::move(file));
  else
    Fail(fileName, reason);
}

}  // namespace scalora
