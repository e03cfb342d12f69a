#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace scalora {

/// Bounds-checked little/big-endian reads over a byte span; a read past the end
/// sets Failed() and gives 0, so a parser can check once after a group of reads.
class TByteReader {
 public:
  explicit TByteReader(std::span<const uint8_t> data, size_t offset = 0) : data_(data), pos_(offset) {
    if (offset > data.size()) failed_ = true;
  }

  size_t Position() const { return pos_; }
  size_t Remaining() const { return pos_ <= data_.size() ? data_.size() - pos_ : 0; }
  bool Failed() const { return failed_; }
  void Seek(size_t offset) {
    if (offset > data_.size()) failed_ = true; else pos_ = offset;
  }
  void Skip(size_t bytes) { Seek(bytes <= Remaining() ? pos_ + bytes : data_.size() + 1); }

  uint8_t U8() { return Remaining() >= 1 ? data_[pos_++] : Fail(); }
  uint16_t U16LE() {
    uint32_t a = U8();
    return uint16_t(a | (uint32_t(U8()) << 8));
  }
  uint32_t U32LE() {
    uint32_t a = U16LE();
    return a | (uint32_t(U16LE()) << 16);
  }
  int32_t I32LE() { return static_cast<int32_t>(U32LE()); }
  uint16_t U16BE() {
    uint32_t a = U8();
    return uint16_t((a << 8) | U8());
  }
  uint32_t U32BE() {
    uint32_t a = U16BE();
    return (a << 16) | U16BE();
  }
  /// The next Bytes bytes, or an empty span (and Failed) when fewer are left.
  std::span<const uint8_t> Bytes(size_t bytes) {
    if (bytes > Remaining()) {
      failed_ = true;
      return {};
    }
    auto s = data_.subspan(pos_, bytes);
    pos_ += bytes;
    return s;
  }

 private:
  uint8_t Fail() {
    failed_ = true;
    return 0;
  }
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool failed_ = false;
};

}  // namespace scalora
