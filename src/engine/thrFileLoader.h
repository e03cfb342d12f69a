#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/RunThread.h"

namespace scalora {

class TErrorMessages;
class TLoadedFiles;

/// The run's reading thread: reads the listed files in order into the queue,
/// waiting while the queue holds ReadBufferLimit bytes or more.
class TFileLoader {
 public:
  static constexpr int64_t kDefaultReadBufferLimit = 50 * 1048576LL;

  /// Nothing runs until Start. MissingFileText is the error for a listed file that is not there.
  TFileLoader(TLoadedFiles& queue, const std::vector<std::string>& files, TErrorMessages& errors,
              std::string missingFileText);

  void SetReadBufferLimit(int64_t bytes) { readBufferLimit_ = bytes; }
  int64_t ReadBufferLimit() const { return readBufferLimit_; }

  void Start();
  void Terminate() { thread_.Terminate(); }
  void WaitFor() { thread_.WaitFor(); }
  /// True once the reading loop has ended.
  bool Finished() const { return finished_.load(); }
  /// Listed files that could not be read (missing, a folder, unreadable).
  int32_t FilesFailed() const { return failed_.load(); }

 private:
  void Execute();
  /// Waits while the queue is full; false when the thread must stop instead.
  bool WaitForRoom();
  void LoadOne(const std::string& fileName);
  void Fail(const std::string& fileName, const std::string& message);

  TLoadedFiles& queue_;
  std::vector<std::string> files_;  // in reverse order: the next file is at the back
  TErrorMessages& errors_;
  const std::string missingFileText_;
  int64_t readBufferLimit_ = kDefaultReadBufferLimit;
  std::atomic<bool> finished_{false};
  std::atomic<int32_t> failed_{0};
  TRunThread thread_;  // last: stopped before the members above go
};

}  // namespace scalora
