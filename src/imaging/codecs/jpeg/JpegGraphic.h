#pragma once

#include <span>
#include <vector>

#include "imaging/Graphic.h"

namespace scalora {

/// A JPEG image kept compressed; its size is read at load, its pixels are
/// decoded to 24 bits when asked for.
class TJpegGraphic : public TGraphic {
 public:
  TJpegGraphic(TFileBytes data, int width, int height)
      : data_(std::move(data)), width_(width), height_(height) {}

  TGraphicKind Kind() const override { return TGraphicKind::gkJpeg; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool ToRaster(TBitmap& out, std::string& message) const override;
  void StretchDrawInto(TBitmap& out) const override;
  bool SaveToBytes(std::vector<uint8_t>& bytes, std::string& message) const override;
  bool CanDecodeRows() const override { return true; }
  bool CanReduceRows() const override { return true; }
  std::unique_ptr<TRowDecoder> RowDecoder(int denominator) const override;

  const TFileBytes& Data() const { return data_; }

 private:
  TFileBytes data_;
  int width_;
  int height_;
};

struct TJpegHeader {
  int Width = 0;
  int Height = 0;
  bool Complete = false;  // an end-of-image marker follows the first scan
};

/// Reads the frame header and checks that the stream is not cut short.
bool ReadJpegHeader(std::span<const uint8_t> data, TJpegHeader& header, std::string& message);

/// Decodes a whole JPEG stream into Out as a 24-bit bitmap (gray and CMYK converted).
/// Warning, when given, receives the library's first warning (damaged data), or empty.
bool DecodeJpegInto(std::span<const uint8_t> data, TBitmap& out, std::string& message,
                    std::string* warning = nullptr);

/// Decodes a whole JPEG stream at 1 / Denominator (1, 2, 4 or 8: scaled in
/// the DCT) as 32-bit rows (fourth byte 255) into Sink, holding a few rows at
/// a time; the rows are ReducedExtent of the picture's. False with Message
/// when the stream is broken; the rows given so far are then no picture.
/// Warning as for DecodeJpegInto.
bool DecodeJpegRows(std::span<const uint8_t> data, int denominator, TRowSink& sink, std::string& message,
                    std::string* warning = nullptr);

}  // namespace scalora
