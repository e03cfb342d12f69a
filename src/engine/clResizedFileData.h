#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/qlmThreadSafeLinkList.h"
#include "support/FileBytes.h"

namespace scalora {

class TLoadedFiles;

/// A file of the run read into memory, waiting to be decoded.
class TResizerFile : public TContainerItem {
 public:
  TResizerFile(std::string fileName, int index) : FileName(std::move(fileName)), Index(index) {}
  ~TResizerFile() override;

  /// Reads the whole file into Data; false with the error text when it cannot or
  /// when it is larger than any acceptable image can be (checked before reading).
  bool LoadData(std::string& message);
  /// Frees Data and takes its bytes off the queue's count of undecoded bytes.
  void ReleaseData();

  const std::string FileName;
  const int Index;  // in the run's file list
  TFileBytes Data;

 private:
  friend class TLoadedFiles;
  TLoadedFiles* heldBy_ = nullptr;  // the queue whose count this file's bytes are in
  int64_t counted_ = 0;  // what this file added to it (a decoder may have taken Data since)
};

/// The queue of files read but not yet decoded. BufferedBytes counts the bytes
/// of every file from its push until its data is released (after decoding),
/// so files a worker has popped but not decoded yet still count.
class TLoadedFiles : public TContainer {
 public:
  ~TLoadedFiles() override;

  void PushFile(std::unique_ptr<TResizerFile> file);
  std::unique_ptr<TResizerFile> PopFile();
  /// Waits until Ready gives true or Timeout has passed. Ready is tested again
  /// whenever a file is pushed, taken or released, and on Wake.
  void WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout);
  /// Has the waiters test again (after a change outside the queue).
  void Wake();

  int64_t BufferedBytes() const { return bufferedBytes_.load(); }
  /// The highest BufferedBytes seen since the queue was made.
  int64_t PeakBufferedBytes() const { return peakBytes_.load(); }

 protected:
  void ItemAdded(TContainerItem& item) override;

 private:
  friend class TResizerFile;
  using TContainer::Pop;  // only files go in and out
  using TContainer::Push;

  void Release(int64_t bytes);

  std::atomic<int64_t> bufferedBytes_{0};
  std::atomic<int64_t> peakBytes_{0};
  std::mutex waitLock_;
  std::condition_variable changed_;
};

}  // namespace scalora
