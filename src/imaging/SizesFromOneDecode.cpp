#include "imaging/SizesFromOneDecode.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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

// Passes rows on to Inner on a second thread, so that resampling one batch
// of rows and decoding the next go on at the same time. Rows are gathered in
// one of two buffers (decoded straight into it where the decoder takes Room)
// and handed over a batch at a time; the decoder waits only when the
// resampling is two batches behind. Whatever Inner throws is thrown again by
// Drain.
class TOverlappedSink : public TRowSink {
 public:
  TOverlappedSink(TRowSink& inner, int width)
      : inner_(inner), rowBytes_(4 * size_t(width)), batchRows_(BatchRows(rowBytes_)) {
    for (TBatch& batch : batches_) {
      batch.pixels.resize(size_t(batchRows_) * rowBytes_);
      for (int i = 0; i < batchRows_; ++i) batch.rows.push_back(batch.pixels.data() + size_t(i) * rowBytes_);
    }
    thread_ = std::thread([this] { Work(); });
  }
  ~TOverlappedSink() override { Stop(); }
  TOverlappedSink(const TOverlappedSink&) = delete;
  TOverlappedSink& operator=(const TOverlappedSink&) = delete;

  uint8_t** Room(int count) override {
    if (count > batchRows_) return nullptr;
    if (filled_ + count > batchRows_) Send();
    return Free();
  }

  void Rows(const uint8_t* const* rows, int count) override {
    if (count > 0 && rows == Free()) {
      filled_ += count;  // decoded in place
    } else {
      for (int i = 0; i < count; ++i) {
        if (filled_ == batchRows_) Send();
        std::memcpy(*Free(), rows[i], rowBytes_);
        ++filled_;
      }
    }
    if (filled_ == batchRows_) Send();
  }

  // Waits until every row given is resampled.
  void Drain() {
    Send();
    Stop();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  struct TBatch {
    std::vector<uint8_t> pixels;
    std::vector<uint8_t*> rows;
    int count = 0;
    bool full = false;
  };

  // Up to 2 MiB a batch: few hand-overs, yet little memory on wide pictures.
  static int BatchRows(size_t rowBytes) {
    constexpr size_t kBatchBytes = size_t(2) << 20;
    return int(std::clamp<size_t>(kBatchBytes / rowBytes, 1, 64));
  }

  // The next unfilled row of the batch being gathered, once the resampling has let go of it.
  uint8_t** Free() {
    TBatch& batch = batches_[next_];
    if (!claimed_) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return !batch.full; });
      claimed_ = true;
    }
    return batch.rows.data() + filled_;
  }

  void Send() {
    if (filled_ == 0) return;
    {
      std::lock_guard lock(mutex_);
      batches_[next_].count = filled_;
      batches_[next_].full = true;
      changed_.notify_all();
    }
    next_ ^= 1;
    filled_ = 0;
    claimed_ = false;
  }

  void Stop() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      done_ = true;
      changed_.notify_all();
    }
    thread_.join();
  }

  // Batches are taken in the order they were given: 0, 1, 0, 1, ...
  void Work() {
    for (int next = 0;; next ^= 1) {
      TBatch& batch = batches_[next];
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return batch.full || done_; });
      if (!batch.full) return;
      lock.unlock();
      try {
        if (!error_) inner_.Rows(batch.rows.data(), batch.count);
      } catch (...) {
        error_ = std::current_exception();
      }
      lock.lock();
      batch.full = false;
      changed_.notify_all();
    }
  }

  TRowSink& inner_;
  const size_t rowBytes_;
  const int batchRows_;
  TBatch batches_[2];
  int next_ = 0;       // the batch being gathered
  int filled_ = 0;     // its rows so far
  bool claimed_ = false;  // the resampling has let go of it
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::exception_ptr error_;
  std::thread thread_;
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
bool ResizeDecodedRows(const TGraphic& source, std::vector<TResizeRequest>& requests, bool reduce, bool overlap) {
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
  if (!overlap) {
    Finish(requests, resamplers, decoder->Decode(sink, message));
    return true;
  }
  TOverlappedSink overlapped(sink, decoder->Width());
  const bool decoded = decoder->Decode(overlapped, message);
  overlapped.Drain();
  Finish(requests, resamplers, decoded);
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

void ResizeToSizes(const TGraphic& source, std::vector<TResizeRequest>& requests, bool fastJpeg, bool overlap) {
  for (TResizeRequest& r : requests) r.Done = false;
  if (source.Empty() || requests.empty()) return;
  if (source.CanDecodeRows() && ResizeDecodedRows(source, requests, fastJpeg, overlap)) return;
  if (const TBitmap* raster = source.Raster()) {
    ResizeRaster(*raster, requests);
    return;
  }
  TBitmap raster;
  std::string message;
  if (source.ToRaster(raster, message)) ResizeRaster(raster, requests);
}

}  // namespace scalora
