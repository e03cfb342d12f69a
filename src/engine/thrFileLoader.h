#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/RunThread.h"

namespace scalora {

class TErrorMessages;
class TLoadedFiles;
class TResizerFile;

/// The run's reading thread: reads the listed files in order into the queue,
/// waiting while the queue holds ReadBufferLimit bytes or more, or
/// QueuedFilesLimit files not yet taken.
class TFileLoader {
 public:
  static constexpr int64_t kDefaultReadBufferLimit = 50 * 1048576LL;

  /// Nothing runs until Start. MissingFileText is the error for a listed file that is not there.
  TFileLoader(TLoadedFiles& queue, const std::vector<std::string>& files, TErrorMessages& errors,
              std::string missingFileText);

  /// Reads one listed file whole; nullptr with the reason when it is missing (or
  /// a folder: MissingFileText), too large or unreadable, out of memory too.
  static std::unique_ptr<TResizerFile> ReadSource(const std::string& fileName, int index,
                                                  const std::string& missingFileText, std::string& reason);

  void SetReadBufferLimit(int64_t bytes) { readBufferLimit_ = bytes; }
  int64_t ReadBufferLimit() const { return readBufferLimit_; }
  /// 0: no limit but the bytes.
  void SetQueuedFilesLimit(int32_t files) { queuedFilesLimit_ = files; }

  /// Starts reading; BeforeReading runs first on the loader's thread (a failure
  /// there is one error entry and nothing is read).
  void Start(std::function<void()> beforeReading = {});
  void Terminate() { thread_.Terminate(); }
  void WaitFor() { thread_.WaitFor(); }
  /// True once the reading loop has ended.
  bool Finished() const { return finished_.load(); }
  /// Listed files that could not be read (missing, a folder, unreadable).
  int32_t FilesFailed() const { return failed_.load(); }
  /// Called on the loader's thread with each file that could not be read (set before Start).
  std::function<void(const std::string& fileName, const std::string& message)> OnFailed;

 private:
  void Execute(const std::function<void()>& beforeReading);
  void ReadFiles();
  /// Waits while the queue is full; false when the thread must stop instead.
  bool WaitForRoom();
  /// Reads one file into the queue; every failure, out of memory too, is its error entry.
  void LoadOne(const std::string& fileName, int index);
  void Fail(const std::string& fileName, const std::string& message);

  TLoadedFiles& queue_;
  std::vector<std::string> files_;  // in reverse order: the next file is at the back
  const int fileCount_;
  TErrorMessages& errors_;
  const std::string missingFileText_;
  int64_t readBufferLimit_ = kDefaultReadBufferLimit;
  int32_t queuedFilesLimit_ = 0;
  std::atomic<bool> finished_{false};
  std::atomic<int32_t> failed_{0};
  TRunThread thread_;  // last: stopped before the members above go
};

}  // namespace scalora
