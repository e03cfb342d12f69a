#pragma once

// Graphics that decode their rows straight from their stored form, a few at a
// time, so a resize from them never holds the whole picture.

#include <cstdint>
#include <memory>
#include <string>

namespace scalora {

/// Takes decoded rows, top to bottom.
class TRowSink {
 public:
  virtual ~TRowSink() = default;
  /// Count rows of 32-bit pixels (blue, green, red, alpha); valid during the call only.
  virtual void Rows(const uint8_t* const* rows, int count) = 0;
  /// Where a decoder may put its next rows (at most Count) so that Rows takes them
  /// without a copy: Rows is then called with exactly these pointers. Null where
  /// the sink keeps no rows of its own.
  virtual uint8_t** Room(int count) {
    (void)count;
    return nullptr;
  }
};

/// One pass over the rows of one picture.
class TRowDecoder {
 public:
  virtual ~TRowDecoder() = default;
  /// The size of the rows given, after any reduction.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  /// True when every pixel given has alpha 255.
  virtual bool Opaque() const = 0;
  /// Gives every row to Sink. False with Message when the data is broken;
  /// the rows given so far are then no picture.
  virtual bool Decode(TRowSink& sink, std::string& message) = 0;
};

/// The extent of a picture reduced to 1 / Denominator, as every reducing
/// row decoder gives it: a part-filled last block still makes a pixel.
inline int ReducedExtent(int extent, int denominator) { return (extent + denominator - 1) / denominator; }

class IRowSource {
 public:
  virtual ~IRowSource() = default;
  /// True when RowDecoder gives a decoder for this picture.
  virtual bool CanDecodeRows() const { return false; }
  /// True when the decoder can also reduce by 2, 4 or 8 as it decodes, cheaply
  /// and approximately (JPEG scales in the DCT).
  virtual bool CanReduceRows() const { return false; }
  /// A decoder of the rows at 1 / Denominator (1, or 2, 4, 8 when
  /// CanReduceRows); nullptr when CanDecodeRows is false.
  virtual std::unique_ptr<TRowDecoder> RowDecoder(int denominator) const {
    (void)denominator;
    return nullptr;
  }
};

}  // namespace scalora
