/*
 * Bounds-checked reading from a byte span: the fixed-size reads and Bytes pass through Need, whose
 * failure is sticky, so a later valid Seek does not restore Ok.
 */
#include "imaging/codecs/common/ByteReader.h"

namespace scalora {

bool TByteReader::Need(size_t count) {
  if (ok_ && Remaining() >= count) return true;
  ok_ = false;
  return false;
}

void TByteReader::Seek(size_t pos) {
  if (pos > data_.size()) {
    ok_ = false;
    // Parking at the end keeps Remaining from wrapping below zero.
    pos_ = data_.size();
    return;
  }
  pos_ = pos;
}

uint8_t TByteReader::U8() { return Need(1) ? data_[pos_++] : 0; }

uint16_t TByteReader::U16LE() {
  if (!Need(2)) return 0;
  uint16_t v = uint16_t(data_[pos_] | (data_[pos_ + 1] << 8));
  pos_ += 2;
  return v;
}

uint16_t TByteReader::U16BE() {
  if (!Need(2)) return 0;
  uint16_t v = uint16_t((data_[pos_] << 8) | data_[pos_ + 1]);
  pos_ += 2;
  return v;
}

uint32_t TByteReader::U32LE() {
  uint32_t lo = U16LE();
  return lo | (uint32_t(U16LE()) << 16);
}

uint32_t TByteReader::U32BE() {
  // A separate statement fixes the order of the two reads, which the operands of | would not.
  uint32_t hi = U16BE();
  return (hi << 16) | U16BE();
}

std::span<const uint8_t> TByteReader::Bytes(size_t count) {
  if (!Need(count)) return {};
  auto part = data_.subspan(pos_, count);
  pos_ += count;
  return part;
}

}  // namespace scalora
