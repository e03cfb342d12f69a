#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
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
  std::atomic<int64_t>* heldBytes_ = nullptr;  // the queue's count this file's bytes are in
  int64_t counted_ = 0;  // what this file added to it (a decoder may have taken Data since)
};

/// The queue of files read but not yet decoded. BufferedBytes counts the bytes
/// of every file from its push until its data is released (after decoding),
/// so files a worker has popped but not decoded yet still count.
class TLoadedFiles : public TContainer {
 public:
  ~TLoadedFiles() override;

  void PushFile(std::unique_ptr<TResizerFile> file) { Push(std::move(file)); }
  std::unique_ptr<TResizerFile> PopFile();

  int64_t BufferedBytes() const { return bufferedBytes_.load(); }
  /// The highest BufferedBytes seen since the queue was made.
  int64_t PeakBufferedBytes() const { return peakBytes_.load(); }

 protected:
  void ItemAdded(TContainerItem& item) override;

 private:
  using TContainer::Pop;  // only files go in and out
  using TContainer::Push;

  std::atomic<int64_t> bufferedBytes_{0};
  std::atomic<int64_t> peakBytes_{0};
};

}  // namespace scalora
