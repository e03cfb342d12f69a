#pragma once

// A raster picture kept in its file form: resizing reads its rows a band at a
// time, so only the whole-picture uses (previews, turning, the plain stretch)
// ever hold all of its pixels.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "imaging/Graphic.h"

namespace scalora {

/// Reads a picture's rows top to bottom, in the pixel format (and palette)
/// its whole decode gives, a band at a time.
class TBandReader {
 public:
  virtual ~TBandReader() = default;
  /// A bitmap of the picture's width, format and palette, as many rows tall
  /// as one band holds at most.
  virtual TBitmap Band() const = 0;
  /// The next Count rows into the top rows of Band. False with Message when
  /// the data is broken.
  virtual bool ReadRows(TBitmap& band, int count, std::string& message) = 0;
};

/// A band reader over pixels that lie whole in memory, where no row can fail.
class TInMemoryBands : public TBandReader {
 public:
  TBitmap Band() const override { return band_; }
  bool ReadRows(TBitmap& band, int count, std::string&) override {
    PutRows(band, next_, uint32_t(count));
    next_ += uint32_t(count);
    return true;
  }

 protected:
  /// Rows First .. First + Count (top row 0) into the top rows of Band.
  virtual void PutRows(TBitmap& band, uint32_t first, uint32_t count) = 0;
  TBitmap band_;  // made by the reader's Open

 private:
  uint32_t next_ = 0;
};

/// A new Reader opened on Data (Reader::Open(data, message)), or nullptr with Message.
template <class Reader>
std::unique_ptr<TBandReader> OpenBandReader(std::span<const uint8_t> data, std::string& message) {
  auto reader = std::make_unique<Reader>();
  if (!reader->Open(data, message)) return nullptr;
  return reader;
}

/// Opens a band reader, or gives nullptr with Message.
using TBandOpener = std::function<std::unique_ptr<TBandReader>(std::string& message)>;

/// The rows of the bands Open's reader gives (Width x Height in all), drawn
/// onto 32 bits as the whole picture's working copy is, so the rows are the
/// same bytes. A failure's message also goes to Failure (a graphic's DecodeError).
std::unique_ptr<TRowDecoder> BandRowDecoder(TBandOpener open, int width, int height, bool opaque,
                                            std::string& failure);

/// How one file format is read whole and by bands.
struct TBandFormat {
  /// The whole picture, exactly as the format's reader has always given it.
  bool (*DecodeWhole)(std::span<const uint8_t> data, TBitmap& bitmap, std::string& message);
  /// A reader of the bands of Data, or nullptr with Message.
  std::unique_ptr<TBandReader> (*OpenBands)(std::span<const uint8_t> data, std::string& message);
};

/// A raster graphic whose whole picture is made on first use and kept
/// (Raster), or made for the caller (ToRaster), by DecodeWhole.
class TWholeOnDemand : public TGraphic {
 public:
  TGraphicKind Kind() const override { return TGraphicKind::gkBitmap; }
  /// nullptr when the picture cannot be made.
  const TBitmap* Raster() const override;
  bool ToRaster(TBitmap& out, std::string& message) const override;
  void StretchDrawInto(TBitmap& out) const override;

 protected:
  virtual bool DecodeWhole(TBitmap& out, std::string& message) const = 0;

 private:
  mutable std::unique_ptr<TBitmap> raster_;
};

class TStreamedGraphic : public TWholeOnDemand {
 public:
  /// Opaque: every pixel of the whole decode has alpha 255 (it is not 32 bits).
  TStreamedGraphic(TFileBytes data, int width, int height, bool opaque, const TBandFormat& format)
      : data_(std::move(data)), width_(width), height_(height), opaque_(opaque), format_(format) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool CanDecodeRows() const override { return true; }
  std::unique_ptr<TRowDecoder> RowDecoder(int denominator) const override;

 protected:
  bool DecodeWhole(TBitmap& out, std::string& message) const override;

 private:

  TFileBytes data_;
  int width_;
  int height_;
  bool opaque_;
  TBandFormat format_;
};

}  // namespace scalora
