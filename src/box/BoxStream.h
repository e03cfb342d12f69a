#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/Errors.h"

namespace scalora {

/// Raised by the box container: its fixed texts and the reader's checks.
class EBoxError : public EScaloraError {
 public:
  using EScaloraError::EScaloraError;
};

// The box's byte-level helpers have a namespace of their own: the codecs have
// a reader class of the same name, and programs link both libraries.
namespace box {

/// Raised when a box file or data part is malformed; the text says what is wrong.
[[noreturn]] void ThrowReadError(const std::string& what);

/// Little-endian reader over bytes it does not own; every read is bounds-checked.
class TByteReader {
 public:
  TByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Size() const { return size_; }
  size_t Position() const { return pos_; }
  size_t Remaining() const { return size_ - pos_; }
  const uint8_t* Data() const { return data_; }

  uint8_t ReadByte();
  int32_t ReadInt32();
  /// An int32 count or length that must be >= 0 and leave Unit * value bytes to read.
  int32_t ReadCount(size_t unit, const char* what);
  /// Gives a pointer to the next Size bytes and moves past them.
  const uint8_t* ReadBytes(size_t size);
  /// An int32 length, then that many 8-bit characters.
  std::string ReadString();
  /// 8-bit characters up to a zero byte, which is consumed.
  std::string ReadZeroTerminated();
  void Skip(size_t size) { ReadBytes(size); }
  /// A reader over the next Size bytes; this one moves past them.
  TByteReader Sub(size_t size);

 private:
  void Need(size_t size) const;

  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

/// Little-endian writer appending to a byte vector.
class TByteWriter {
 public:
  explicit TByteWriter(std::vector<uint8_t>& out) : out_(out) {}

  void WriteByte(uint8_t value) { out_.push_back(value); }
  void WriteInt32(int32_t value);
  void WriteBytes(const void* data, size_t size);
  /// An int32 length, then the characters.
  void WriteString(const std::string& text);
  void PatchInt32(size_t offset, int32_t value);
  size_t Position() const { return out_.size(); }

 private:
  std::vector<uint8_t>& out_;
};

int32_t GetInt32LE(const uint8_t* p);
void PutInt32LE(uint8_t* p, int32_t value);

/// Converts a size to int32, raising Context's error when it does not fit.
int32_t CheckedInt32(size_t value, const char* context);

}  // namespace box
}  // namespace scalora
