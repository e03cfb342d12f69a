// GIF through giflib: the first image on its logical screen, as an 8-bit
// palette bitmap. giflib does not check pixel indexes, so we do.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "imaging/ImageLimits.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

struct TGifSource {
  std::span<const uint8_t> Data;
  size_t Position = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<TGifSource*>(gif->UserData);
  size_t n = std::min(size_t(std::max(length, 0)), source->Data.size() - source->Position);
  std::memcpy(out, source->Data.data() + source->Position, n);
  source->Position += n;
  return int(n);
}

struct TGifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using TGifPtr = std::unique_ptr<GifFileType, TGifCloser>;

std::string GifMessage(int error) {
  const char* text = GifErrorString(error);
  return std::string("GIF error: ") + (text ? text : "unknown error");
}

// Reads extensions up to the first image descriptor, noting the transparent index.
bool SeekFirstImage(GifFileType* gif, int& transparent, std::string& message) {
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return Fail(message, GifMessage(gif->Error));
    if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) == GIF_ERROR) return Fail(message, GifMessage(gif->Error));
      return true;
    }
    if (type == TERMINATE_RECORD_TYPE) return Fail(message, "The GIF file holds no image");
    if (type != EXTENSION_RECORD_TYPE) continue;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return Fail(message, GifMessage(gif->Error));
    if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
      GraphicsControlBlock gcb;
      if (DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
    }
    while (block)
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return Fail(message, GifMessage(gif->Error));
  }
}

// Row order of an interlaced image: every 8th from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> RowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  return rows;
}

bool ReadImage(GifFileType* gif, const ColorMapObject& map, TBitmap& bitmap, std::string& message) {
  const GifImageDesc& desc = gif->Image;
  std::vector<GifPixelType> line(size_t(desc.Width));
  for (int y : RowOrder(desc.Height, desc.Interlace)) {
    if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR) return Fail(message, GifMessage(gif->Error));
    int top = desc.Top + y;
    if (top >= bitmap.Height()) continue;
    uint8_t* row = bitmap.ScanLine(top);
    for (int x = 0; x < desc.Width; ++x) {
      if (line[size_t(x)] >= map.ColorCount) return Fail(message, "A GIF pixel names a colour outside the colour table");
      if (desc.Left + x < bitmap.Width()) row[desc.Left + x] = line[size_t(x)];
    }
  }
  return true;
}

bool Decode(GifFileType* gif, TBitmap& bitmap, std::string& message) {
  int transparent = NO_TRANSPARENT_COLOR;
  if (!SeekFirstImage(gif, transparent, message)) return false;
  const GifImageDesc& desc = gif->Image;
  if (!CheckImageSize(desc.Width, desc.Height, message)) return false;
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map || map->ColorCount <= 0) return Fail(message, "The GIF image has no colour table");
  int width = gif->SWidth > 0 ? gif->SWidth : desc.Width;
  int height = gif->SHeight > 0 ? gif->SHeight : desc.Height;
  if (!AllocateBitmap(bitmap, width, height, pf8bit, message)) return false;
  std::vector<TPaletteEntry> palette;
  for (int i = 0; i < map->ColorCount; ++i)
    palette.push_back({map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue, 0});
  PadPalette(palette, 8);
  int background = transparent >= 0 && transparent < map->ColorCount ? transparent
                   : gif->SBackGroundColor < map->ColorCount      ? gif->SBackGroundColor
                                                                  : 0;
  for (int y = 0; y < height; ++y) std::memset(bitmap.ScanLine(y), background, size_t(width));
  if (transparent >= 0 && transparent < map->ColorCount) {
    TPaletteEntry& e = palette[size_t(transparent)];
    e.Flags = 255;  // alpha 0
    bitmap.SetTransparentColor(TColor(e.Red) | (TColor(e.Green) << 8) | (TColor(e.Blue) << 16));
    bitmap.SetTransparent(true);
  }
  bitmap.SetPalette(std::move(palette));
  return ReadImage(gif, *map, bitmap, message);
}

}  // namespace

bool DecodeGif(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TGifSource source{input.Data, 0};
  int error = 0;
  TGifPtr gif(DGifOpen(&source, ReadBytes, &error));
  if (!gif) {
    message = GifMessage(error);
    return false;
  }
  TBitmap bitmap;
  if (!Decode(gif.get(), bitmap, message)) return false;
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora
