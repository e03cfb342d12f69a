/*
 * Reads source files whole into memory and queues them for decoding while counting the bytes still
 * held. A TResizerFile is loaded, pushed and popped, and gives its bytes back to the count through
 * ReleaseData, at the latest in its destructor. Pushes, pops and releases wake the threads in
 * WaitUntil, so a loader can wait for room and a worker for files.
 */
#include "engine/clResizedFileData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/RunTexts.h"
#include "imaging/ImageLimits.h"

namespace scalora {

namespace {

std::string TooLargeText(int64_t size) {
  return "File too large to read: " + SizeText(size) + ", more than the " +
         SizeText(int64_t(MaxSourceFileBytes())) + " an image within the limit of " +
         std::to_string(MaxImagePixels()) + " pixels can take";
}

// Checks the size of the open file before any memory is taken for it.
bool SizeFits(int fd, size_t& size, std::string& message) {
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    message = "Cannot read file: " + std::string(std::strerror(errno));
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    message = "Cannot read file: " + std::string(std::strerror(EISDIR));
    return false;
  }
  if (uint64_t(st.st_size) > MaxSourceFileBytes()) {
    message = TooLargeText(st.st_size);
    return false;
  }
  size = size_t(st.st_size);
  return true;
}

bool ReadAll(int fd, TFileBytes& data, std::string& message) {
  size_t done = 0;
  // A read may deliver less than asked, so it goes on from where the last one ended. An empty file
  // needs no read and succeeds.
  while (done < data.size()) {
    ssize_t n = read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      message = "Cannot read file: " + std::string(std::strerror(n == 0 ? EIO : errno));  // 0: it shrank
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool ReadWholeFile(const std::string& fileName, TFileBytes& data, std::string& message) {
  int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a fifo must not block the loader
  if (fd < 0) {
    message = "Cannot read file: " + std::string(std::strerror(errno));
    return false;
  }
  size_t size = 0;
  bool ok = SizeFits(fd, size, message);
  // Running out of memory becomes an ordinary failure with a message, so the descriptor is still
  // closed below.
  try {
    if (ok) data.resize(size);
  } catch (const std::bad_alloc&) {
    message = "Not enough memory to read the file (" + SizeText(int64_t(size)) + ")";
    ok = false;
  }
  ok = ok && ReadAll(fd, data, message);
  // A failed load leaves no half-read data behind.
  if (!ok) TFileBytes().swap(data);
  close(fd);
  return ok;
}

}  // namespace

TResizerFile::~TResizerFile() { ReleaseData(); }

bool TResizerFile::LoadData(std::string& message) { return ReadWholeFile(FileName, Data, message); }

void TResizerFile::ReleaseData() {
  // Subtracts the amount counted at the push, as Data may have been emptied since. Clearing
  // heldBy_ keeps the destructor from subtracting it again. The queue has to outlive the files
  // popped from it.
  if (heldBy_) heldBy_->Release(counted_);
  heldBy_ = nullptr;
  TFileBytes().swap(Data);
}

TLoadedFiles::~TLoadedFiles() { Clear(); }  // here, while the byte count still exists

void TLoadedFiles::PushFile(std::unique_ptr<TResizerFile> file) {
  Push(std::move(file));
  Wake();
}

std::unique_ptr<TResizerFile> TLoadedFiles::PopFile() {
  // The downcast holds because Push is private here and PushFile accepts only TResizerFile.
  std::unique_ptr<TResizerFile> file(static_cast<TResizerFile*>(Pop().release()));
  if (file) Wake();
  return file;
}

void TLoadedFiles::Release(int64_t bytes) {
  bufferedBytes_.fetch_sub(bytes);
  Wake();
}

void TLoadedFiles::WaitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
  std::unique_lock lock(waitLock_);
  // The test runs with waitLock_ held, so it must not push, pop, release or call Wake: these take
  // the same lock and would deadlock.
  changed_.wait_for(lock, timeout, ready);
}

void TLoadedFiles::Wake() {
  // Under the lock: a waiter between its test and its wait cannot miss it.
  std::lock_guard lock(waitLock_);
  changed_.notify_all();
}

void TLoadedFiles::ItemAdded(TContainerItem& item) {
  auto& file = static_cast<TResizerFile&>(item);
  file.heldBy_ = this;
  file.counted_ = static_cast<int64_t>(file.Data.size());
  int64_t now = bufferedBytes_.fetch_add(static_cast<int64_t>(file.Data.size())) +
                static_cast<int64_t>(file.Data.size());
  int64_t peak = peakBytes_.load();
  // A failed exchange reloads peak, so the loop ends once another thread has stored a value at
  // least as high.
  while (now > peak && !peakBytes_.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace scalora
