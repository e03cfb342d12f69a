// PNG through libpng: palette and low-depth gray images stay palette bitmaps,
// everything else becomes 24 bits, or 32 bits when there is alpha or tRNS.
// Non-interlaced files whose chunks are whole are kept compressed and read a
// band of rows at a time when resized.
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "imaging/ImageLimits.h"
#include "imaging/StreamedGraphic.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/png/Png.h"
#include "imaging/codecs/png/PngGlue.h"

namespace scalora {

namespace {

struct TPngInfo {
  png_uint_32 Width = 0, Height = 0;
  int ColorType = 0, BitDepth = 0, Interlace = 0;
  bool Trns = false;
  int PaletteCount = 0;
  png_color Palette[256] = {};
  // Chosen layout.
  TPixelFormat Format = pf24bit;
  bool Pack = false;
  size_t RowBytes = 0;
  png_bytep* Rows = nullptr;
  png_uint_32 Count = 0;  // rows Rows points to
};

void ReadInfo(TPngSession& s, void* arg) {
  auto& i = *static_cast<TPngInfo*>(arg);
  png_read_info(s.Png, s.Info);
  png_get_IHDR(s.Png, s.Info, &i.Width, &i.Height, &i.BitDepth, &i.ColorType, &i.Interlace, nullptr, nullptr);
  i.Trns = png_get_valid(s.Png, s.Info, PNG_INFO_tRNS) != 0;
  png_colorp palette = nullptr;
  if (i.ColorType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(s.Png, s.Info, &palette, &i.PaletteCount)) {
    if (i.PaletteCount > 256) i.PaletteCount = 256;
    std::memcpy(i.Palette, palette, sizeof(png_color) * size_t(i.PaletteCount));
  }
}

void SetTransforms(TPngSession& s, void* arg) {
  auto& i = *static_cast<TPngInfo*>(arg);
  if (i.Pack) png_set_packing(s.Png);
  if (i.Format == pf24bit || i.Format == pf32bit) {
    png_set_expand(s.Png);
    png_set_gray_to_rgb(s.Png);
    png_set_bgr(s.Png);
  }
  if (i.BitDepth == 16) png_set_scale_16(s.Png);
  png_set_interlace_handling(s.Png);
  png_read_update_info(s.Png, s.Info);
  i.RowBytes = png_get_rowbytes(s.Png, s.Info);
}

void ReadPixels(TPngSession& s, void* arg) {
  auto& i = *static_cast<TPngInfo*>(arg);
  png_read_image(s.Png, i.Rows);
  png_read_end(s.Png, nullptr);
}

void ReadSomeRows(TPngSession& s, void* arg) {
  auto& i = *static_cast<TPngInfo*>(arg);
  png_read_rows(s.Png, i.Rows, nullptr, i.Count);
}

void ReadEnd(TPngSession& s, void*) { png_read_end(s.Png, nullptr); }

// Palette and gray images up to 8 bits keep their indexes; 2-bit ones are unpacked to 8.
void ChooseLayout(TPngInfo& i, std::vector<TPaletteEntry>& palette) {
  bool indexed = !i.Trns && (i.ColorType == PNG_COLOR_TYPE_PALETTE || i.ColorType == PNG_COLOR_TYPE_GRAY);
  if (!indexed) {
    i.Format = (i.ColorType & PNG_COLOR_MASK_ALPHA) || i.Trns ? pf32bit : pf24bit;
    return;
  }
  int depth = i.BitDepth == 16 ? 8 : i.BitDepth;
  i.Pack = depth == 2;
  i.Format = depth == 1 ? pf1bit : depth == 4 ? pf4bit : pf8bit;
  if (i.ColorType == PNG_COLOR_TYPE_GRAY) {
    palette = GrayPalette(1 << depth);
  } else {
    for (int k = 0; k < i.PaletteCount; ++k) palette.push_back({i.Palette[k].red, i.Palette[k].green, i.Palette[k].blue, 0});
  }
  PadPalette(palette, BitsPerPixel(i.Format));
}

// The header, the layout chosen from it and libpng's transforms for it.
bool StartReading(TPngSession& s, TPngInfo& info, std::vector<TPaletteEntry>& palette, std::string& message) {
  if (!PngGuarded(s, ReadInfo, &info)) return false;
  ChooseLayout(info, palette);
  return CheckImageSize(info.Width, info.Height, message) && PngGuarded(s, SetTransforms, &info);
}

// Rows of Bitmap in its format and palette; false when libpng's rows would not fit.
bool FitsRows(const TPngInfo& info, std::vector<TPaletteEntry> palette, TBitmap& bitmap, std::string& message) {
  if (info.RowBytes > size_t(bitmap.Stride())) return Fail(message, "Unexpected PNG row layout");
  if (!palette.empty()) bitmap.SetPalette(std::move(palette));
  return true;
}

bool Decode(TPngSession& s, TBitmap& bitmap, std::string& message) {
  TPngInfo info;
  std::vector<TPaletteEntry> palette;
  if (!StartReading(s, info, palette, message)) return false;
  if (!AllocateBitmap(bitmap, info.Width, info.Height, info.Format, message)) return false;
  if (!FitsRows(info, std::move(palette), bitmap, message)) return false;
  std::vector<png_bytep> rows(info.Height);
  for (png_uint_32 y = 0; y < info.Height; ++y) rows[y] = bitmap.ScanLine(int(y));
  info.Rows = rows.data();
  return PngGuarded(s, ReadPixels, &info);
}

// The message of a failed session: ours, else libpng's.
std::string SessionError(const TPngSession& s, const std::string& own) {
  return !own.empty() ? own : s.Error[0] ? s.Error : "The PNG image cannot be read";
}

class TPngBands : public TBandReader {
 public:
  explicit TPngBands(std::span<const uint8_t> data) {
    s_.Data = data.data();
    s_.Size = data.size();
  }
  ~TPngBands() override { PngClose(s_, false); }
  TPngBands(const TPngBands&) = delete;
  TPngBands& operator=(const TPngBands&) = delete;

  bool Open(std::string& message) {
    std::string own;
    std::vector<TPaletteEntry> palette;
    bool ok = PngOpenRead(s_) && SkipCheckedSums() && StartReading(s_, info_, palette, own);
    if (ok) {
      band_ = TBitmap(int(info_.Width), int(std::min<png_uint_32>(kBandRows, info_.Height)), info_.Format);
      ok = FitsRows(info_, std::move(palette), band_, own);
    }
    if (!ok) message = SessionError(s_, own);
    return ok;
  }
  TBitmap Band() const override { return band_; }

 private:
  // Only files whose every chunk CRC matched at load are read by bands, so
  // the data is as written: checking the sums again costs a tenth of the decode.
  bool SkipCheckedSums() {
    png_set_crc_action(s_.Png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(s_.Png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    return true;
  }

 public:
  bool ReadRows(TBitmap& band, int count, std::string& message) override {
    rows_.resize(size_t(count));
    for (int y = 0; y < count; ++y) rows_[size_t(y)] = band.ScanLine(y);
    info_.Rows = rows_.data();
    info_.Count = png_uint_32(count);
    rowsRead_ += png_uint_32(count);
    // The end chunks are read as the whole decode reads them, so both fail alike.
    bool ok = PngGuarded(s_, ReadSomeRows, &info_) && (rowsRead_ < info_.Height || PngGuarded(s_, ReadEnd, nullptr));
    if (!ok) message = SessionError(s_, "");
    return ok;
  }

 private:
  static constexpr png_uint_32 kBandRows = 16;
  TPngSession s_;
  TPngInfo info_;
  TBitmap band_;
  std::vector<png_bytep> rows_;
  png_uint_32 rowsRead_ = 0;
};

std::unique_ptr<TBandReader> OpenPngBands(std::span<const uint8_t> data, std::string& message) {
  auto reader = std::make_unique<TPngBands>(data);
  if (!reader->Open(message)) return nullptr;
  return reader;
}

uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Every chunk lies inside the file with a matching CRC and IEND closes the
// file: what the band reader meets later is then damage inside the data.
bool ChunksWhole(std::span<const uint8_t> data) {
  size_t at = 8;
  while (data.size() - at >= 12) {
    const uint32_t length = BigEndian32(data.data() + at);
    if (length > data.size() - at - 12) return false;
    const uint8_t* type = data.data() + at + 4;
    const uLong crc = crc32(0, type, uInt(length + 4));
    if (crc != BigEndian32(type + 4 + length)) return false;
    if (std::memcmp(type, "IEND", 4) == 0) return true;
    at += size_t(length) + 12;
  }
  return false;
}

// Size and layout from the header alone; false when the whole decode must decide.
bool ReadStreamableHeader(std::span<const uint8_t> data, TPngInfo& info) {
  TPngSession s;
  s.Data = data.data();
  s.Size = data.size();
  bool ok = ChunksWhole(data) && PngOpenRead(s) && PngGuarded(s, ReadInfo, &info);
  PngClose(s, false);
  std::vector<TPaletteEntry> palette;
  if (ok) ChooseLayout(info, palette);
  return ok && info.Interlace == PNG_INTERLACE_NONE;
}

}  // namespace

bool IsPngSignature(std::span<const uint8_t> data) {
  return data.size() >= 8 && png_sig_cmp(data.data(), 0, 8) == 0;
}

bool DecodePngBitmap(std::span<const uint8_t> data, TBitmap& bitmap, std::string& message) {
  if (!IsPngSignature(data)) {
    message = "The file is not a PNG image";
    return false;
  }
  TPngSession s;
  s.Data = data.data();
  s.Size = data.size();
  std::string own;
  bool ok = PngOpenRead(s) && Decode(s, bitmap, own);
  if (!ok) message = SessionError(s, own);
  PngClose(s, false);
  if (!ok) bitmap = TBitmap();
  return ok;
}

bool DecodePng(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TPngInfo info;
  const bool banded = IsPngSignature(input.Data) && ReadStreamableHeader(input.Data, info);
  static const TBandFormat kFormat{DecodePngBitmap, OpenPngBands};
  return BandedOrWhole(input, {banded, info.Width, info.Height, info.Format != pf32bit}, kFormat, graphic, message);
}

}  // namespace scalora
