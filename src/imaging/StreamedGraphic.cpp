/*
 * Serves a picture held as file bytes in two ways: by rows, where a decoder pulls bands from a
 * reader and hands 32-bit rows to a sink, or whole, decoded on demand. The picture first made
 * through Raster is kept and reused by later calls. Both ways record a failure in the graphic's
 * decodeError_, and once one is recorded, whole decodes fail at once with that message.
 */
#include "imaging/StreamedGraphic.h"

#include <algorithm>
#include <utility>

namespace scalora {

namespace {

// Bands in the picture's own format, drawn onto 32 bits as the whole path's
// working copy is (ResampleSource), so the rows are the same bytes.
class TBandRowDecoder : public TRowDecoder {
 public:
  TBandRowDecoder(TBandOpener open, int width, int height, bool opaque, std::string& failure)
      : open_(std::move(open)), width_(width), height_(height), opaque_(opaque), failure_(failure) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool Opaque() const override { return opaque_; }
  bool Decode(TRowSink& sink, std::string& message) override {
    const bool ok = Feed(sink, message);
    if (!ok) failure_ = message;
    return ok;
  }

 private:
  bool Feed(TRowSink& sink, std::string& message) {
    std::unique_ptr<TBandReader> reader = open_(message);
    if (!reader) return false;
    TBitmap band = reader->Band();
    if (band.Width() != width_ || band.Height() <= 0) {
      message = "The picture's rows do not match its size";
      return false;
    }
    TBitmap wide;
    if (!Is32BitLayout(band.PixelFormat())) wide = TBitmap(band.Width(), band.Height(), pf32bit);
    const TBitmap& rows = wide.Empty() ? band : wide;
    std::vector<const uint8_t*> starts(size_t(band.Height()));
    // The row pointers are taken once and reused for every band, so ReadRows has to refill the
    // same pixels rather than give the band new ones.
    for (int y = 0; y < band.Height(); ++y) starts[size_t(y)] = rows.ScanLine(y);
    for (int y = 0; y < height_;) {
      // The last band may be short: 100 rows in bands of 16 make six full bands and one of 4.
      const int count = std::min(band.Height(), height_ - y);
      if (!reader->ReadRows(band, count, message)) return false;
      if (!wide.Empty()) wide.Draw(band, 0, 0);
      sink.Rows(starts.data(), count);
      y += count;
    }
    return true;
  }

  TBandOpener open_;
  int width_;
  int height_;
  bool opaque_;
  std::string& failure_;
};

}  // namespace

bool TStreamedGraphic::DecodeWhole(TBitmap& out, std::string& message) const {
  if (!decodeError_.empty()) {
    message = decodeError_;
    return false;
  }
  if (format_.DecodeWhole(data_, out, message)) return true;
  decodeError_ = message;
  return false;
}

const TBitmap* TWholeOnDemand::Raster() const {
  if (!raster_) {
    auto decoded = std::make_unique<TBitmap>();
    std::string message;
    if (!DecodeWhole(*decoded, message)) return nullptr;
    raster_ = std::move(decoded);
  }
  return raster_.get();
}

bool TWholeOnDemand::ToRaster(TBitmap& out, std::string& message) const {
  if (raster_) {
    out = *raster_;
    return true;
  }
  // Decodes straight into the caller's bitmap and leaves raster_ unset, so this use does not keep
  // a second copy in memory.
  return DecodeWhole(out, message);
}

void TWholeOnDemand::StretchDrawInto(TBitmap& out) const {
  if (const TBitmap* picture = Raster()) out.StretchDraw(*picture, out.Width(), out.Height());
}

std::unique_ptr<TRowDecoder> BandRowDecoder(TBandOpener open, int width, int height, bool opaque,
                                            std::string& failure) {
  return std::make_unique<TBandRowDecoder>(std::move(open), width, height, opaque, failure);
}

std::unique_ptr<TRowDecoder> TStreamedGraphic::RowDecoder(int) const {
  // The decoder views data_ and writes to decodeError_, so it must not outlive this graphic.
  const std::span<const uint8_t> data = data_;
  const auto open = [data, format = format_](std::string& message) { return format.OpenBands(data, message); };
  return BandRowDecoder(open, width_, height_, opaque_, decodeError_);
}

}  // namespace scalora
