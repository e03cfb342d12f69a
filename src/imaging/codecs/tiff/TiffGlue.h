#pragma once

// libtiff over memory: a client-opened TIFF reading a byte span or writing
// into a growing buffer, with this handle's errors captured (warnings dropped).

#include <tiffio.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace scalora {

class TTiffMemory {
 public:
  /// Opens Data for reading.
  explicit TTiffMemory(std::span<const uint8_t> data);
  /// Opens Sink for writing (the TIFF is complete once Close returns true).
  explicit TTiffMemory(std::vector<uint8_t>& sink);
  ~TTiffMemory();
  TTiffMemory(const TTiffMemory&) = delete;
  TTiffMemory& operator=(const TTiffMemory&) = delete;

  TIFF* Handle() const { return tiff_; }
  /// Flushes and closes a TIFF being written; false when libtiff failed.
  bool Close();
  /// The first error libtiff reported, or Fallback.
  std::string Error(const std::string& fallback) const;

  // The client procedures' view of the file.
  std::span<const uint8_t> Data;
  std::vector<uint8_t>* Sink = nullptr;
  uint64_t Position = 0;
  std::string FirstError;
  bool Failed = false;

 private:
  void Open(const char* mode);
  TIFF* tiff_ = nullptr;
};

}  // namespace scalora
