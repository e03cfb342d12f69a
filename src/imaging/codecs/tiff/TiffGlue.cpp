/*
 * Lets libtiff work on memory by giving it callbacks that treat a TTiffMemory as the file. Both
 * constructors go through Open, which passes the object itself as the client handle, so the
 * callbacks find their state there. A set Sink means writing into that vector; otherwise the
 * callbacks serve the read-only Data span. Reads, writes and seeks share one Position, and errors
 * collect in the object until Close or Error reports them.
 */
#include "imaging/codecs/tiff/TiffGlue.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace scalora {

namespace {

// Above this one allocation libtiff refuses to go on (hostile strip sizes).
constexpr tmsize_t kMaxSingleAllocation = tmsize_t(1) << 30;

TTiffMemory& Self(thandle_t h) { return *static_cast<TTiffMemory*>(h); }

uint64_t FileSize(TTiffMemory& m) { return m.Sink ? m.Sink->size() : m.Data.size(); }
const uint8_t* FileBytes(TTiffMemory& m) { return m.Sink ? m.Sink->data() : m.Data.data(); }

tmsize_t OnRead(thandle_t h, void* buffer, tmsize_t size) {
  TTiffMemory& m = Self(h);
  uint64_t total = FileSize(m);
  if (size <= 0 || m.Position >= total) return 0;
  // Cuts the request at the end of the data: at position 90 of 100 bytes, a request for 20 returns
  // 10.
  uint64_t n = std::min<uint64_t>(uint64_t(size), total - m.Position);
  std::memcpy(buffer, FileBytes(m) + m.Position, size_t(n));
  m.Position += n;
  return tmsize_t(n);
}

tmsize_t OnWrite(thandle_t h, void* buffer, tmsize_t size) {
  TTiffMemory& m = Self(h);
  if (!m.Sink || size < 0) return -1;
  // A failed allocation must become an error code, as a C++ exception must not travel through
  // libtiff's C frames.
  try {
    // Grows only when the write passes the end, so going back to patch an offset overwrites in
    // place. A gap left by an earlier seek is filled with zeros.
    if (m.Position + uint64_t(size) > m.Sink->size()) m.Sink->resize(size_t(m.Position + uint64_t(size)));
  } catch (...) {
    return -1;
  }
  std::memcpy(m.Sink->data() + m.Position, buffer, size_t(size));
  m.Position += uint64_t(size);
  return size;
}

toff_t OnSeek(thandle_t h, toff_t offset, int whence) {
  TTiffMemory& m = Self(h);
  uint64_t base = whence == SEEK_CUR ? m.Position : whence == SEEK_END ? FileSize(m) : 0;
  // The offset is unsigned, so a backward seek arrives wrapped and the addition wraps it back: -8
  // from the end of 100 bytes gives 92.
  uint64_t target = base + offset;
  // Reading past the end is refused; writing may extend the file.
  if (!m.Sink && target > FileSize(m)) return toff_t(-1);
  m.Position = target;
  return target;
}

int OnClose(thandle_t) { return 0; }
toff_t OnSize(thandle_t h) { return FileSize(Self(h)); }

// Reading maps the caller's bytes directly; writing has nothing to map.
int OnMap(thandle_t h, void** base, toff_t* size) {
  TTiffMemory& m = Self(h);
  if (m.Sink) return 0;
  *base = const_cast<uint8_t*>(m.Data.data());
  *size = m.Data.size();
  return 1;
}

// The mapping is the caller's own memory, so there is nothing to release.
void OnUnmap(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  auto* m = static_cast<TTiffMemory*>(user);
  m->Failed = true;
  // Only the first message is kept, cut to fit the buffer, while Failed stays set for good.
  if (m->FirstError.empty()) {
    char text[300];
    std::vsnprintf(text, sizeof(text), format, args);
    m->FirstError = std::string("TIFF error: ") + (module ? std::string(module) + ": " : "") + text;
  }
  return 1;
}

int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

TTiffMemory::TTiffMemory(std::span<const uint8_t> data) : Data(data) { Open("r"); }

TTiffMemory::TTiffMemory(std::vector<uint8_t>& sink) : Sink(&sink) {
  // Old content would otherwise remain behind a shorter new file.
  sink.clear();
  Open("w");
}

void TTiffMemory::Open(const char* mode) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxSingleAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, this);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, this);
  tiff_ = TIFFClientOpenExt("memory", mode, this, OnRead, OnWrite, OnSeek, OnClose, OnSize, OnMap, OnUnmap, options);
  // libtiff has taken over the settings by now, whether or not the open succeeded; after a failure
  // tiff_ is null.
  TIFFOpenOptionsFree(options);
}

bool TTiffMemory::Close() {
  if (!tiff_) return false;
  TIFFClose(tiff_);
  // Keeps the destructor from closing the handle a second time. TIFFClose returns nothing, so
  // Failed is the only sign of a flush that went wrong.
  tiff_ = nullptr;
  return !Failed;
}

TTiffMemory::~TTiffMemory() {
  // Reached when the caller gave up before Close; in write mode this can still write to the sink,
  // which must therefore outlive this object.
  if (tiff_) TIFFClose(tiff_);
}

std::string TTiffMemory::Error(const std::string& fallback) const { return FirstError.empty() ? fallback : FirstError; }

}  // namespace scalora
