#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/ColourProfile.h"
#include "imaging/ImageLimits.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/jpeg/JpegGlue.h"
#include "imaging/codecs/jpeg/JpegGraphic.h"

namespace scalora {

namespace {

struct TJpegJob {
  const uint8_t* Data = nullptr;
  size_t Size = 0;
  size_t ScanStart = 0;  // offset of the first scan's entropy-coded data
  bool Cmyk = false;
  bool Inverted = false;  // Adobe CMYK stores inverted values
  int Denominator = 1;  // DCT scaling: the image is decoded at 1 / Denominator
  int PixelBytes = 3;   // 3: BGR, 4: BGR and a fourth byte of 255
  uint8_t** Rows = nullptr;  // target rows (all of them, or one batch for a sink)
  int BatchRows = 0;         // with a sink: rows per batch
  TRowSink* Sink = nullptr;
  uint8_t* CmykRow = nullptr;
  std::unique_ptr<TCmykToSrgb> CmykProfile;  // the file's own CMYK profile, when it has a usable one
  jpeg_progress_mgr Progress{};
};

void ReadHeaderStep(jpeg_decompress_struct& info, void* arg) {
  auto& job = *static_cast<TJpegJob*>(arg);
  jpeg_mem_src(&info, job.Data, static_cast<unsigned long>(job.Size));
  jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);  // where an ICC profile lies
  jpeg_read_header(&info, TRUE);
  job.ScanStart = job.Size - info.src->bytes_in_buffer;
  job.Cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  job.Inverted = info.saw_Adobe_marker;
  info.scale_num = 1;
  info.scale_denom = unsigned(job.Denominator);
  jpeg_calc_output_dimensions(&info);
}

void CmykToBgr(const uint8_t* cmyk, uint8_t* bgr, JDIMENSION width, bool inverted, int pixelBytes) {
  for (JDIMENSION x = 0; x < width; ++x, cmyk += 4, bgr += pixelBytes) {
    unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
    if (!inverted) {
      c = 255 - c;
      m = 255 - m;
      y = 255 - y;
      k = 255 - k;
    }
    bgr[0] = uint8_t((y * k + 127) / 255);
    bgr[1] = uint8_t((m * k + 127) / 255);
    bgr[2] = uint8_t((c * k + 127) / 255);
    if (pixelBytes == 4) bgr[3] = 255;
  }
}

// A hostile progressive stream can hold thousands of tiny scans; no real file needs this many.
constexpr int kMaxScans = 1000;
// Coefficient buffers of progressive images live in memory; beyond this the load fails.
constexpr long kMaxDecoderMemory = 1L << 30;

void LimitScans(j_common_ptr common) {
  auto* info = reinterpret_cast<j_decompress_ptr>(common);
  if (info->input_scan_number > kMaxScans) {
    std::snprintf(reinterpret_cast<TJpegErrorState*>(common->err)->Message, JMSG_LENGTH_MAX,
                  "the image has more than %d scans", kMaxScans);
    longjmp(reinterpret_cast<TJpegErrorState*>(common->err)->Jump, 1);
  }
}

void StartDecoding(jpeg_decompress_struct& info, TJpegJob& job) {
  job.Progress.progress_monitor = LimitScans;
  info.progress = &job.Progress;
  info.mem->max_memory_to_use = kMaxDecoderMemory;
  info.out_color_space = job.Cmyk ? JCS_CMYK : job.PixelBytes == 4 ? JCS_EXT_BGRX : JCS_EXT_BGR;
  jpeg_start_decompress(&info);
}

// The next rows into Rows[0 .. Count); returns how many were decoded.
JDIMENSION ReadRows(jpeg_decompress_struct& info, TJpegJob& job, uint8_t** rows, JDIMENSION count) {
  // Straight into the target rows, as many as the library gives per call;
  // CMYK goes through one row of its own.
  if (!job.Cmyk) return jpeg_read_scanlines(&info, rows, count);
  JSAMPROW row = job.CmykRow;
  const JDIMENSION read = jpeg_read_scanlines(&info, &row, 1);
  if (read == 1 && job.CmykProfile)
    job.CmykProfile->Row(job.CmykRow, rows[0], int(info.output_width));
  else if (read == 1)
    CmykToBgr(job.CmykRow, rows[0], info.output_width, job.Inverted, job.PixelBytes);
  return read;
}

// A CMYK picture is converted through its own profile where it has one: the
// plain formula only guesses what a printer's inks look like.
void CmykProfileStep(jpeg_decompress_struct& info, void* arg) {
  auto& job = *static_cast<TJpegJob*>(arg);
  JOCTET* icc = nullptr;
  unsigned int length = 0;
  if (!job.Cmyk || !jpeg_read_icc_profile(&info, &icc, &length)) return;
  auto profile = std::make_unique<TCmykToSrgb>(std::span<const uint8_t>(icc, length), job.Inverted, job.PixelBytes);
  std::free(icc);
  if (profile->Usable()) job.CmykProfile = std::move(profile);
}

void DecodeStep(jpeg_decompress_struct& info, void* arg) {
  auto& job = *static_cast<TJpegJob*>(arg);
  StartDecoding(info, job);
  while (info.output_scanline < info.output_height) {
    const JDIMENSION y = info.output_scanline;
    ReadRows(info, job, job.Rows + y, info.output_height - y);
  }
  jpeg_finish_decompress(&info);
}

// Batches of rows to the sink while they are still in the cache, straight
// into the sink's own rows where it has room for them.
void DecodeRowsStep(jpeg_decompress_struct& info, void* arg) {
  auto& job = *static_cast<TJpegJob*>(arg);
  StartDecoding(info, job);
  while (info.output_scanline < info.output_height) {
    uint8_t** room = job.Sink->Room(job.BatchRows);
    uint8_t** rows = room ? room : job.Rows;
    JDIMENSION filled = 0;
    while (filled < JDIMENSION(job.BatchRows) && info.output_scanline < info.output_height)
      filled += ReadRows(info, job, rows + filled, JDIMENSION(job.BatchRows) - filled);
    job.Sink->Rows(rows, int(filled));
  }
  jpeg_finish_decompress(&info);
}

// Entropy-coded data never holds FF D9 (FF bytes are stuffed), so a complete
// stream has one after the first scan starts. Looked for from the end, where
// it normally is: stuffed FF bytes make a search from the front stop often.
bool HasEndMarker(std::span<const uint8_t> data, size_t from) {
  const uint8_t* first = data.data() + std::min(from, data.size());
  for (const uint8_t* p = data.data() + data.size(); p - first >= 2;) {
    p = static_cast<const uint8_t*>(memrchr(first + 1, 0xD9, size_t(p - first - 1)));
    if (!p) return false;
    if (p[-1] == 0xFF) return true;
  }
  return false;
}

class TDecompressor {
 public:
  TDecompressor() {
    JpegInstallErrors(*reinterpret_cast<jpeg_common_struct*>(&info_), state_);
    jpeg_create_decompress(&info_);
  }
  ~TDecompressor() { jpeg_destroy_decompress(&info_); }
  TDecompressor(const TDecompressor&) = delete;
  TDecompressor& operator=(const TDecompressor&) = delete;

  bool Run(void (*step)(jpeg_decompress_struct&, void*), TJpegJob& job, std::string& message) {
    if (JpegGuarded(info_, state_, step, &job) && !state_.PrematureEnd) return true;
    message = std::string("JPEG error: ") + state_.Message;
    return false;
  }
  jpeg_decompress_struct& Info() { return info_; }
  // The first warning of a decode that succeeded, where the caller wants it.
  bool Finish(bool decoded, std::string* warning) const {
    if (warning) *warning = decoded && state_.Warnings > 0 ? std::string("JPEG warning: ") + state_.Message : "";
    return decoded;
  }

 private:
  jpeg_decompress_struct info_{};
  TJpegErrorState state_;
};

// The stream's rows at 1 / Denominator; the graphic keeps the bytes alive.
class TJpegRowDecoder : public TRowDecoder {
 public:
  TJpegRowDecoder(std::span<const uint8_t> data, int width, int height, int denominator, std::string* warning)
      : data_(data), width_(ReducedExtent(width, denominator)), height_(ReducedExtent(height, denominator)),
        denominator_(denominator), warning_(warning) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool Opaque() const override { return true; }
  bool Decode(TRowSink& sink, std::string& message) override {
    return DecodeJpegRows(data_, denominator_, sink, message, warning_);
  }

 private:
  std::span<const uint8_t> data_;
  int width_;
  int height_;
  int denominator_;
  std::string* warning_;  // the graphic's
};

}  // namespace

bool ReadJpegHeader(std::span<const uint8_t> data, TJpegHeader& header, std::string& message) {
  TDecompressor d;
  TJpegJob job;
  job.Data = data.data();
  job.Size = data.size();
  if (!d.Run(ReadHeaderStep, job, message)) return false;
  header.Width = int(d.Info().image_width);
  header.Height = int(d.Info().image_height);
  header.Complete = HasEndMarker(data, job.ScanStart);
  return true;
}

bool DecodeJpegInto(std::span<const uint8_t> data, TBitmap& out, std::string& message, std::string* warning) {
  TDecompressor d;
  TJpegJob job;
  job.Data = data.data();
  job.Size = data.size();
  if (!d.Run(ReadHeaderStep, job, message) || !d.Run(CmykProfileStep, job, message)) return false;
  TBitmap bitmap;
  if (!AllocateBitmap(bitmap, d.Info().image_width, d.Info().image_height, pf24bit, message)) return false;
  std::vector<uint8_t*> rows(size_t(bitmap.Height()));
  for (int y = 0; y < bitmap.Height(); ++y) rows[size_t(y)] = bitmap.ScanLine(y);
  std::vector<uint8_t> cmykRow(job.Cmyk ? size_t(bitmap.Width()) * 4 : 0);
  job.Rows = rows.data();
  job.CmykRow = cmykRow.data();
  if (!d.Finish(d.Run(DecodeStep, job, message), warning)) return false;
  out = std::move(bitmap);
  return true;
}

bool DecodeJpegRows(std::span<const uint8_t> data, int denominator, TRowSink& sink, std::string& message,
                    std::string* warning) {
  constexpr int kBatchRows = 16;
  TDecompressor d;
  TJpegJob job;
  job.Data = data.data();
  job.Size = data.size();
  job.Denominator = denominator;
  job.PixelBytes = 4;
  if (!d.Run(ReadHeaderStep, job, message) || !d.Run(CmykProfileStep, job, message)) return false;
  const jpeg_decompress_struct& info = d.Info();
  // Callers size their work by ReducedExtent; never hand them rows of another size.
  if (int(info.output_width) != ReducedExtent(int(info.image_width), denominator) ||
      int(info.output_height) != ReducedExtent(int(info.image_height), denominator)) {
    message = "JPEG error: the library scales to another size";
    return false;
  }
  const size_t stride = size_t(info.output_width) * 4;
  std::vector<uint8_t> buffer(stride * kBatchRows);
  std::vector<uint8_t*> rows(kBatchRows);
  for (int i = 0; i < kBatchRows; ++i) rows[size_t(i)] = buffer.data() + stride * size_t(i);
  std::vector<uint8_t> cmykRow(job.Cmyk ? stride : 0);
  job.Rows = rows.data();
  job.BatchRows = kBatchRows;
  job.Sink = &sink;
  job.CmykRow = cmykRow.data();
  return d.Finish(d.Run(DecodeRowsStep, job, message), warning);
}

bool TJpegGraphic::ToRaster(TBitmap& out, std::string& message) const {
  if (DecodeJpegInto(data_, out, message, &decodeWarning_)) return true;
  decodeError_ = message;
  return false;
}

void TJpegGraphic::StretchDrawInto(TBitmap& out) const {
  TBitmap picture;
  std::string message;
  if (ToRaster(picture, message)) out.StretchDraw(picture, out.Width(), out.Height());
}

std::unique_ptr<TRowDecoder> TJpegGraphic::RowDecoder(int denominator) const {
  return std::make_unique<TJpegRowDecoder>(data_, width_, height_, denominator, &decodeWarning_);
}

bool TJpegGraphic::SaveToBytes(std::vector<uint8_t>& bytes, std::string&) const {
  bytes.assign(data_.begin(), data_.end());
  return true;
}

bool DecodeJpeg(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TJpegHeader header;
  if (!ReadJpegHeader(input.Data, header, message)) return false;
  if (!CheckImageSize(header.Width, header.Height, message)) return false;
  if (!header.Complete) {
    message = "JPEG error: the file is truncated (no end-of-image marker)";
    return false;
  }
  graphic = std::make_unique<TJpegGraphic>(KeepBytes(input), header.Width,
                                           header.Height);
  return true;
}

}  // namespace scalora
