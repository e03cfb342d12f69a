// PNG through libpng: palette bitmaps as palette PNGs (tRNS for entries with
// alpha), 32-bit bitmaps as RGBA
// when some alpha is below 255, everything else as 8-bit RGB.
#include <algorithm>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"
#include "imaging/codecs/png/PngGlue.h"

namespace scalora {

namespace {

struct TPngJob {
  const TBitmap* Bitmap = nullptr;
  int ColorType = 0;
  int BitDepth = 8;
  png_color Palette[256] = {};
  int PaletteCount = 0;
  png_byte Alpha[256] = {};  // of the palette entries up to AlphaCount (tRNS)
  int AlphaCount = 0;
  std::vector<uint8_t>* Row = nullptr;  // conversion buffer for non-palette rows
};

void WriteAll(TPngSession& s, void* arg) {
  auto& job = *static_cast<TPngJob*>(arg);
  const TBitmap& bitmap = *job.Bitmap;
  png_set_IHDR(s.Png, s.Info, png_uint_32(bitmap.Width()), png_uint_32(bitmap.Height()), job.BitDepth, job.ColorType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (job.ColorType == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(s.Png, s.Info, job.Palette, job.PaletteCount);
  if (job.AlphaCount > 0) png_set_tRNS(s.Png, s.Info, job.Alpha, job.AlphaCount, nullptr);
  // Level 3 writes photos at about the size of level 6 in less than half the time.
  png_set_compression_level(s.Png, 3);
  png_write_info(s.Png, s.Info);
  if (job.ColorType != PNG_COLOR_TYPE_PALETTE) png_set_bgr(s.Png);
  for (int y = 0; y < bitmap.Height(); ++y) {
    png_bytep row;
    if (job.ColorType == PNG_COLOR_TYPE_PALETTE) {
      row = const_cast<png_bytep>(bitmap.ScanLine(y));
    } else {
      if (job.ColorType == PNG_COLOR_TYPE_RGBA)
        RowToBgra(bitmap, y, job.Row->data());
      else
        RowToBgr(bitmap, y, job.Row->data());
      row = job.Row->data();
    }
    png_write_row(s.Png, row);
  }
  png_write_end(s.Png, s.Info);
}

}  // namespace

bool WritePng(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message) {
  if (bitmap.Empty()) {
    message = "The image is empty";
    return false;
  }
  TPngJob job;
  job.Bitmap = &bitmap;
  std::vector<uint8_t> row;
  if (IsPaletteFormat(bitmap.PixelFormat())) {
    job.ColorType = PNG_COLOR_TYPE_PALETTE;
    job.BitDepth = BitsPerPixel(bitmap.PixelFormat());
    const auto& palette = bitmap.Palette();
    job.PaletteCount = int(std::min<size_t>(palette.size(), size_t(1) << job.BitDepth));
    for (int i = 0; i < job.PaletteCount; ++i) {
      job.Palette[i] = {palette[size_t(i)].Red, palette[size_t(i)].Green, palette[size_t(i)].Blue};
      job.Alpha[i] = png_byte(255 - palette[size_t(i)].Flags);
      if (palette[size_t(i)].Flags) job.AlphaCount = i + 1;
    }
    // Stored indexes beyond a short palette must still name an entry.
    if (job.PaletteCount < (1 << job.BitDepth)) job.PaletteCount = 1 << job.BitDepth;
  } else {
    job.ColorType = bitmap.HasAlpha() ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB;
    row.resize(size_t(bitmap.Width()) * 4);
    job.Row = &row;
  }
  bytes.clear();
  TPngSession s;
  s.Sink = &bytes;
  bool ok = PngOpenWrite(s) && PngGuarded(s, WriteAll, &job);
  if (!ok) message = s.Error[0] ? s.Error : "The PNG image cannot be written";
  PngClose(s, true);
  return ok;
}

}  // namespace scalora
