// PNG through libpng: palette and low-depth gray images stay palette bitmaps,
// everything else becomes 24 bits, or 32 bits when there is alpha or tRNS.
#include <cstring>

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

bool Decode(TPngSession& s, TBitmap& bitmap, std::string& message) {
  TPngInfo info;
  if (!PngGuarded(s, ReadInfo, &info)) return false;
  std::vector<TPaletteEntry> palette;
  ChooseLayout(info, palette);
  if (!AllocateBitmap(bitmap, info.Width, info.Height, info.Format, message)) return false;
  if (!PngGuarded(s, SetTransforms, &info)) return false;
  if (info.RowBytes > size_t(bitmap.Stride())) {
    message = "Unexpected PNG row layout";
    return false;
  }
  if (!palette.empty()) bitmap.SetPalette(std::move(palette));
  std::vector<png_bytep> rows(info.Height);
  for (png_uint_32 y = 0; y < info.Height; ++y) rows[y] = bitmap.ScanLine(int(y));
  info.Rows = rows.data();
  return PngGuarded(s, ReadPixels, &info);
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
  if (!ok) message = !own.empty() ? own : s.Error[0] ? s.Error : "The PNG image cannot be read";
  PngClose(s, false);
  if (!ok) bitmap = TBitmap();
  return ok;
}

bool DecodePng(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TBitmap bitmap;
  if (!DecodePngBitmap(input.Data, bitmap, message)) return false;
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora
