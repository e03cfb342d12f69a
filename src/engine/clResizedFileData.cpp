#include "engine/clResizedFileData.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace scalora {

namespace {

bool ReadWholeFile(const std::string& fileName, std::vector<uint8_t>& data, std::string& message) {
  int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    message = std::strerror(errno);
    return false;
  }
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    errno = EISDIR;
    ok = false;
  }
  if (ok) data.resize(static_cast<size_t>(st.st_size));
  size_t done = 0;
  while (ok && done < data.size()) {
    ssize_t n = read(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // the file shrank while being read
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  if (!ok) {
    message = std::strerror(errno);
    data.clear();
  }
  close(fd);
  return ok;
}

}  // namespace

TResizerFile::~TResizerFile() { ReleaseData(); }

bool TResizerFile::LoadData(std::string& message) { return ReadWholeFile(FileName, Data, message); }

void TResizerFile::ReleaseData() {
  if (heldBytes_) heldBytes_->fetch_sub(static_cast<int64_t>(Data.size()));
  heldBytes_ = nullptr;
  std::vector<uint8_t>().swap(Data);
}

TLoadedFiles::~TLoadedFiles() { Clear(); }  // here, while the byte count still exists

std::unique_ptr<TResizerFile> TLoadedFiles::PopFile() {
  return std::unique_ptr<TResizerFile>(static_cast<TResizerFile*>(Pop().release()));
}

void TLoadedFiles::ItemAdded(TContainerItem& item) {
  auto& file = static_cast<TResizerFile&>(item);
  file.heldBytes_ = &bufferedBytes_;
  int64_t now = bufferedBytes_.fetch_add(static_cast<int64_t>(file.Data.size())) +
                static_cast<int64_t>(file.Data.size());
  int64_t peak = peakBytes_.load();
  while (now > peak && !peakBytes_.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace scalora
