#include "imaging/SizesFromOneDecode.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace scalora {

namespace {

using TResamplers = std::vector<std::unique_ptr<TRowResampler>>;

// A resampler for every request the filtered path accepts at this source size.
TResamplers Prepare(int width, int height, const std::function<bool()>& opaque,
                    std::vector<TResizeRequest>& requests) {
  TResamplers resamplers(requests.size());
  for (size_t i = 0; i < requests.size(); ++i) {
    TResizeRequest& r = requests[i];
    if (r.Filter == sfNone) continue;
    try {
      resamplers[i] = std::make_unique<TRowResampler>(width, height, opaque, r.Width, r.Height, r.Filter, 0.0f,
                                                      r.Result);
    } catch (const std::exception&) {
      r.Result.Clear();  // ResizeBitmap will take its plain stretch
    }
  }
  return resamplers;
}

bool AnyPrepared(const TResamplers& resamplers) {
  return std::any_of(resamplers.begin(), resamplers.end(), [](const auto& r) { return r != nullptr; });
}

class TFanOut : public TRowSink {
 public:
  TFanOut(const TResamplers& resamplers, TRowResampler::TRowLayout layout) : resamplers_(resamplers), layout_(layout) {}
  void Rows(const uint8_t* const* rows, int count) override {
    for (const auto& r : resamplers_)
      if (r)
        for (int i = 0; i < count; ++i) r->AddRow(rows[i], layout_);
  }

 private:
  const TResamplers& resamplers_;
  const TRowResampler::TRowLayout layout_;
};

// Rows of the whole bitmap to every resampler, one row to all of them at a time.
void FeedBitmap(const TBitmap& source, const TResamplers& resamplers) {
  const auto layout = source.PixelFormat() == pf24bit ? TRowResampler::rlBgr24 : TRowResampler::rlBgra32;
  for (int y = 0; y < source.Height(); ++y)
    for (const auto& r : resamplers)
      if (r) r->AddRow(source.ScanLine(y), layout);
}

void Finish(std::vector<TResizeRequest>& requests, const TResamplers& resamplers, bool fed) {
  for (size_t i = 0; i < requests.size(); ++i) {
    requests[i].Done = fed && resamplers[i] && resamplers[i]->Complete();
    if (!requests[i].Done) requests[i].Result.Clear();
  }
}

// Rows straight from the graphic's decoder, reduced while decoding when allowed.
// False, with nothing done, when some size must know whether rows that may
// hold alpha are all opaque: only the whole picture tells.
bool ResizeDecodedRows(const TGraphic& source, std::vector<TResizeRequest>& requests, bool reduce) {
  const int denominator =
      reduce && source.CanReduceRows() ? FastJpegDenominator(source.Width(), source.Height(), requests) : 1;
  std::unique_ptr<TRowDecoder> decoder = source.RowDecoder(denominator);
  if (!decoder) return true;
  bool asked = false;
  const auto opaque = [&] {
    asked = true;
    return decoder->Opaque();
  };
  TResamplers resamplers = Prepare(decoder->Width(), decoder->Height(), opaque, requests);
  if (asked && !decoder->Opaque()) {
    for (TResizeRequest& r : requests) r.Result.Clear();
    return false;
  }
  if (!AnyPrepared(resamplers)) return true;
  TFanOut sink(resamplers, decoder->Opaque() ? TRowResampler::rlOpaque32 : TRowResampler::rlBgra32);
  std::string message;
  Finish(requests, resamplers, decoder->Decode(sink, message));
  return true;
}

void ResizeRaster(const TBitmap& raster, std::vector<TResizeRequest>& requests) {
  if (raster.Empty()) return;
  TBitmap scratch;
  const TBitmap& source = ResampleSource(raster, scratch);
  bool known = false, opaque = false;  // asked once for all sizes
  const auto isOpaque = [&] {
    if (!known) opaque = IsOpaqueSource(source);
    known = true;
    return opaque;
  };
  TResamplers resamplers = Prepare(source.Width(), source.Height(), isOpaque, requests);
  if (!AnyPrepared(resamplers)) return;
  FeedBitmap(source, resamplers);
  Finish(requests, resamplers, true);
}

}  // namespace

int FastJpegDenominator(int width, int height, const std::vector<TResizeRequest>& requests) {
  int widest = 0, tallest = 0;
  for (const TResizeRequest& r : requests) {
    if (2 * int64_t(r.Width) > width || 2 * int64_t(r.Height) > height) return 1;
    widest = std::max(widest, r.Width);
    tallest = std::max(tallest, r.Height);
  }
  for (int denominator : {8, 4, 2})
    if (ReducedExtent(width, denominator) >= 2 * int64_t(widest) &&
        ReducedExtent(height, denominator) >= 2 * int64_t(tallest))
      return denominator;
  return 1;
}

void ResizeToSizes(const TGraphic& source, std::vector<TResizeRequest>& requests, bool fastJpeg) {
  for (TResizeRequest& r : requests) r.Done = false;
  if (source.Empty() || requests.empty()) return;
  if (source.CanDecodeRows() && ResizeDecodedRows(source, requests, fastJpeg)) return;
  if (const TBitmap* raster = source.Raster()) {
    ResizeRaster(*raster, requests);
    return;
  }
  TBitmap raster;
  std::string message;
  if (source.ToRaster(raster, message)) ResizeRaster(raster, requests);
}

}  // namespace scalora
