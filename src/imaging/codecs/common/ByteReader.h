#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace scalora {

/// Reads numbers from a byte span. The first read or seek past the end clears
/// Ok and every later read gives 0, so a parser can check once after a group
/// of reads.
class TByteReader {
 public:
  explicit TByteReader(std::span<const uint8_t> data, size_t pos = 0) : data_(data) { Seek(pos); }

  bool Ok() const { return ok_; }
  size_t Pos() const { return pos_; }
  size_t Size() const { return data_.size(); }
  size_t Remaining() const { return data_.size() - pos_; }
  /// Moves to an absolute offset; an offset past the end clears Ok.
  void Seek(size_t pos);
  void Skip(size_t count) { Seek(Remaining() >= count ? pos_ + count : data_.size() + 1); }

  uint8_t U8();
  uint16_t U16LE();
  uint16_t U16BE();
  uint32_t U32LE();
  uint32_t U32BE();
  int16_t S16LE() { return static_cast<int16_t>(U16LE()); }
  int16_t S16BE() { return static_cast<int16_t>(U16BE()); }
  int32_t S32LE() { return static_cast<int32_t>(U32LE()); }
  /// The next Count bytes (empty and Ok cleared when fewer remain).
  std::span<const uint8_t> Bytes(size_t count);

 private:
  bool Need(size_t count);

  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace scalora
