/*
 * Reads and writes the primitive fields of a box: little-endian int32s, length-prefixed strings
 * and zero-terminated names. Each read checks the bytes left before it moves the position, and
 * malformed input ends in ThrowReadError. The writer appends to the caller's vector and can later
 * overwrite an int32 whose value was not yet known.
 */
#include "box/BoxStream.h"

#include <cstring>
#include <limits>

namespace scalora::box {

void ThrowReadError(const std::string& what) { throw EBoxError("Rezizaz File read ERROR : " + what); }

int32_t GetInt32LE(const uint8_t* p) {
  // Each byte is widened to unsigned first, because shifting a promoted int by 24 could run into
  // its sign bit.
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return static_cast<int32_t>(v);
}

void PutInt32LE(uint8_t* p, int32_t value) {
  auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

int32_t CheckedInt32(size_t value, const char* context) {
  if (value > size_t(std::numeric_limits<int32_t>::max()))
    throw EBoxError(std::string(context) + " is larger than 2 GB");
  return static_cast<int32_t>(value);
}

void TByteReader::Need(size_t size) const {
  // Comparing with the rest, not adding size to pos_, keeps a huge size from wrapping around.
  if (size > Remaining())
    ThrowReadError("the data ends early (" + std::to_string(size) + " bytes needed at offset " +
                   std::to_string(pos_) + ", " + std::to_string(Remaining()) + " left)");
}

uint8_t TByteReader::ReadByte() {
  Need(1);
  return data_[pos_++];
}

int32_t TByteReader::ReadInt32() {
  Need(4);
  int32_t v = GetInt32LE(data_ + pos_);
  pos_ += 4;
  return v;
}

int32_t TByteReader::ReadCount(size_t unit, const char* what) {
  size_t at = pos_;
  int32_t n = ReadInt32();
  // Dividing avoids an overflowing product: with 100 bytes left and a unit of 12, a count of 8
  // passes and 9 raises. A unit of 0 checks the sign alone.
  if (n < 0 || (unit != 0 && size_t(n) > Remaining() / unit))
    ThrowReadError(std::string(what) + " " + std::to_string(n) + " at offset " + std::to_string(at) +
                   " does not fit the " + std::to_string(Remaining()) + " bytes left");
  return n;
}

const uint8_t* TByteReader::ReadBytes(size_t size) {
  Need(size);
  // Points into the caller's buffer, so it is valid just as long as that buffer.
  const uint8_t* p = data_ + pos_;
  pos_ += size;
  return p;
}

std::string TByteReader::ReadString() {
  int32_t n = ReadCount(1, "string length");
  const uint8_t* p = ReadBytes(size_t(n));
  return std::string(reinterpret_cast<const char*>(p), size_t(n));
}

std::string TByteReader::ReadZeroTerminated() {
  const void* end = std::memchr(data_ + pos_, 0, Remaining());
  if (!end) ThrowReadError("a key name at offset " + std::to_string(pos_) + " has no terminating zero");
  size_t n = size_t(static_cast<const uint8_t*>(end) - (data_ + pos_));
  std::string text(reinterpret_cast<const char*>(data_ + pos_), n);
  pos_ += n + 1;
  return text;
}

TByteReader TByteReader::Sub(size_t size) {
  const uint8_t* p = ReadBytes(size);
  return TByteReader(p, size);
}

void TByteWriter::WriteInt32(int32_t value) {
  uint8_t b[4];
  PutInt32LE(b, value);
  out_.insert(out_.end(), b, b + 4);
}

void TByteWriter::WriteBytes(const void* data, size_t size) {
  if (size == 0) return;
  auto p = static_cast<const uint8_t*>(data);
  out_.insert(out_.end(), p, p + size);
}

void TByteWriter::WriteString(const std::string& text) {
  WriteInt32(CheckedInt32(text.size(), "A string"));
  WriteBytes(text.data(), text.size());
}

// Overwrites four bytes already written; the offset is not checked, so offset + 4 must not exceed
// Position().
void TByteWriter::PatchInt32(size_t offset, int32_t value) { PutInt32LE(out_.data() + offset, value); }

}  // namespace scalora::box
