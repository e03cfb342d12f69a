// GIF through giflib: the first image on its logical screen, as an 8-bit
// palette bitmap. giflib does not check pixel indexes, so we do. Files with a
// non-interlaced first image whose data is all there are kept in file form
// and read a band of rows at a time when resized.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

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

// The next line of the first image into Line; false when it is broken or names a colour the table lacks.
bool ReadLine(GifFileType* gif, const ColorMapObject& map, std::vector<GifPixelType>& line, std::string& message) {
  if (DGifGetLine(gif, line.data(), int(line.size())) == GIF_ERROR) return Fail(message, GifMessage(gif->Error));
  for (GifPixelType index : line)
    if (index >= map.ColorCount) return Fail(message, "A GIF pixel names a colour outside the colour table");
  return true;
}

// A line of the image into its row of the screen, clipped to the screen.
void PutLine(const GifImageDesc& desc, const std::vector<GifPixelType>& line, uint8_t* row, int width) {
  for (int x = 0; x < desc.Width && desc.Left + x < width; ++x) row[desc.Left + x] = line[size_t(x)];
}

bool ReadImage(GifFileType* gif, const ColorMapObject& map, TBitmap& bitmap, std::string& message) {
  const GifImageDesc& desc = gif->Image;
  std::vector<GifPixelType> line(size_t(desc.Width));
  for (int y : RowOrder(desc.Height, desc.Interlace)) {
    if (!ReadLine(gif, map, line, message)) return false;
    if (desc.Top + y < bitmap.Height()) PutLine(desc, line, bitmap.ScanLine(desc.Top + y), bitmap.Width());
  }
  return true;
}

// The first image's layout on its logical screen, read up to its pixel data.
struct TGifLayout {
  int Width = 0, Height = 0;  // the screen's
  int Background = 0;
  int Transparent = NO_TRANSPARENT_COLOR;
  const ColorMapObject* Map = nullptr;
  bool HasTransparent() const { return Transparent >= 0 && Transparent < Map->ColorCount; }
};

bool StartGif(GifFileType* gif, TGifLayout& l, std::string& message) {
  if (!SeekFirstImage(gif, l.Transparent, message)) return false;
  const GifImageDesc& desc = gif->Image;
  if (!CheckImageSize(desc.Width, desc.Height, message)) return false;
  l.Map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!l.Map || l.Map->ColorCount <= 0) return Fail(message, "The GIF image has no colour table");
  l.Width = gif->SWidth > 0 ? gif->SWidth : desc.Width;
  l.Height = gif->SHeight > 0 ? gif->SHeight : desc.Height;
  l.Background = l.HasTransparent()                       ? l.Transparent
                 : gif->SBackGroundColor < l.Map->ColorCount ? gif->SBackGroundColor
                                                             : 0;
  return true;
}

// A screen bitmap of Rows rows, filled with the background, with the palette.
bool AllocateScreen(const TGifLayout& l, int rows, TBitmap& bitmap, std::string& message) {
  if (!CheckImageSize(l.Width, l.Height, message) || !AllocateBitmap(bitmap, l.Width, rows, pf8bit, message))
    return false;
  std::vector<TPaletteEntry> palette;
  for (int i = 0; i < l.Map->ColorCount; ++i)
    palette.push_back({l.Map->Colors[i].Red, l.Map->Colors[i].Green, l.Map->Colors[i].Blue, 0});
  PadPalette(palette, 8);
  for (int y = 0; y < rows; ++y) std::memset(bitmap.ScanLine(y), l.Background, size_t(l.Width));
  if (l.HasTransparent()) {
    TPaletteEntry& e = palette[size_t(l.Transparent)];
    e.Flags = 255;  // alpha 0
    bitmap.SetTransparentColor(TColor(e.Red) | (TColor(e.Green) << 8) | (TColor(e.Blue) << 16));
    bitmap.SetTransparent(true);
  }
  bitmap.SetPalette(std::move(palette));
  return true;
}

TGifPtr OpenGif(TGifSource& source, std::string& message) {
  int error = 0;
  TGifPtr gif(DGifOpen(&source, ReadBytes, &error));
  if (!gif) message = GifMessage(error);
  return gif;
}

bool DecodeGifBitmap(std::span<const uint8_t> data, TBitmap& bitmap, std::string& message) {
  TGifSource source{data, 0};
  TGifPtr gif = OpenGif(source, message);
  TGifLayout l;
  return gif && StartGif(gif.get(), l, message) && AllocateScreen(l, l.Height, bitmap, message) &&
         ReadImage(gif.get(), *l.Map, bitmap, message);
}

// The screen's rows top to bottom; the image's lines are read as the rows come.
class TGifBands : public TBandReader {
 public:
  bool Open(std::span<const uint8_t> data, std::string& message) {
    source_ = {data, 0};
    gif_ = OpenGif(source_, message);
    if (!gif_ || !StartGif(gif_.get(), l_, message)) return false;
    line_.resize(size_t(gif_->Image.Width));
    return AllocateScreen(l_, std::min(l_.Height, 64), band_, message);
  }
  TBitmap Band() const override { return band_; }
  bool ReadRows(TBitmap& band, int count, std::string& message) override {
    const GifImageDesc& desc = gif_->Image;
    for (int y = 0; y < count; ++y, ++next_) {
      uint8_t* row = band.ScanLine(y);
      std::memset(row, l_.Background, size_t(l_.Width));
      if (next_ < desc.Top || next_ >= desc.Top + desc.Height) continue;
      if (!ReadLine(gif_.get(), *l_.Map, line_, message)) return false;
      PutLine(desc, line_, row, l_.Width);
    }
    // Lines below the screen are read too, so damage there fails as in the whole decode.
    for (int y = std::max(next_, desc.Top); next_ == l_.Height && y < desc.Top + desc.Height; ++y)
      if (!ReadLine(gif_.get(), *l_.Map, line_, message)) return false;
    return true;
  }

 private:
  TGifSource source_;
  TGifPtr gif_;
  TGifLayout l_;
  std::vector<GifPixelType> line_;
  TBitmap band_;
  int next_ = 0;
};

// The sub-blocks of the image data from Position end inside the file.
bool DataComplete(std::span<const uint8_t> data, size_t position) {
  while (position < data.size()) {
    const size_t length = data[position];
    if (length == 0) return true;
    position += length + 1;
  }
  return false;
}

}  // namespace

bool DecodeGif(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  TGifSource source{input.Data, 0};
  TGifPtr gif = OpenGif(source, message);
  if (!gif) return false;
  TGifLayout l;
  std::string ignored;
  const bool banded =
      StartGif(gif.get(), l, ignored) && !gif->Image.Interlace && DataComplete(input.Data, source.Position);
  static const TBandFormat kFormat{DecodeGifBitmap, OpenBandReader<TGifBands>};
  return BandedOrWhole(input, {banded, l.Width, l.Height, !banded || !l.HasTransparent()}, kFormat, graphic, message);
}

}  // namespace scalora
