/*
 * Recognises Windows metafiles, works out their picture size and renders them on demand.
 * DecodeMetafile has the header read into a TMetafileInfo and keeps that together with a copy of
 * the bytes in a TMetafileGraphic; no record is drawn at that point. StretchDrawInto later plays
 * the records through a canvas onto a temporary cairo surface of the target's size and copies the
 * rows into the bitmap. The info links the two stages: it says which player to use, where the
 * records start and which rectangle is the picture.
 */
#include "imaging/codecs/metafile/MetafileGraphic.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/ImageLimits.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/ByteReader.h"

namespace scalora {

namespace {

using metafile::TMetafileInfo;

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr double kDpi = 96;

// The absolute value keeps mirrored pictures, whose right edge lies left of the left edge, at a
// positive size.
int Pixels(double length) { return int(std::lround(std::fabs(length))); }

// Plain metafiles carry no size: the first window extent is taken, at 1440 units per inch.
bool PlainWindow(std::span<const uint8_t> data, TMetafileInfo& info) {
  // Walks the records until a window extent with both sides non-zero turns up. An extent of 2880 x
  // 1440 gives 192 x 96 pixels. The origin in force at that moment is used, or 0, 0 when none has
  // been set.
  TByteReader in(data, info.RecordsAt);
  bool haveExt = false;
  while (in.Remaining() >= 6 && !haveExt) {
    const size_t start = in.Pos();
    const uint32_t words = in.U32LE();
    const uint16_t function = in.U16LE();
    // A record's length is in 16-bit words and includes its own 3-word header, so a smaller value
    // is malformed and 0 would keep the loop in place. Dividing the remaining bytes avoids
    // doubling an unchecked length.
    if (function == 0 || words < 3 || words > (in.Size() - start) / 2) break;
    if (function == 0x020B || function == 0x020C) {
      // The record stores y before x, and the two declarators are evaluated in that order.
      const double y = in.S16LE(), x = in.S16LE();
      if (function == 0x020B) {
        info.Window[0] = x;
        info.Window[1] = y;
      } else {
        info.Window[2] = info.Window[0] + x;
        info.Window[3] = info.Window[1] + y;
        haveExt = x != 0 && y != 0;
      }
    }
    in.Seek(start + size_t(words) * 2);
  }
  info.Width = Pixels((info.Window[2] - info.Window[0]) * kDpi / 1440);
  info.Height = Pixels((info.Window[3] - info.Window[1]) * kDpi / 1440);
  return haveExt;
}

// A placeable file has 22 extra bytes in front, with the picture rectangle and its units per inch;
// the ordinary 18-byte header follows. Records therefore start at byte 40, or at 18 in a plain
// file, where PlainWindow must find the size.
bool ReadWmf(std::span<const uint8_t> data, TMetafileInfo& info, std::string& message) {
  TByteReader in(data);
  const bool placeable = in.U32LE() == kPlaceableKey;
  size_t header = 0;
  if (placeable) {
    in.U16LE();
    for (double& v : info.Window) v = in.S16LE();
    double inch = in.U16LE();
    // Avoids a division by zero.
    if (inch == 0) inch = 1440;
    info.Width = Pixels((info.Window[2] - info.Window[0]) * kDpi / inch);
    info.Height = Pixels((info.Window[3] - info.Window[1]) * kDpi / inch);
    header = 22;
  }
  in.Seek(header);
  const uint16_t type = in.U16LE(), headerWords = in.U16LE();
  if (!in.Ok() || (type != 1 && type != 2) || headerWords != 9) {
    message = "Not a Windows metafile";
    return false;
  }
  info.RecordsAt = header + 18;
  if (!placeable && !PlainWindow(data, info)) {
    message = "The metafile gives no picture size";
    return false;
  }
  return true;
}

// True when at least half of the drawing's bounds lie inside the frame (both in device pixels).
bool MostlyInside(const double bounds[4], const double frame[4]) {
  // These are the sides of the overlap. Both must be positive, as two negative sides would
  // multiply to a positive area. For bounds 0-100 in both directions, a frame starting at x = 50
  // still passes (5000 * 2 >= 10000), while one starting at x = 60 does not. Empty bounds pass, so
  // the frame is kept.
  const double w = std::min(bounds[2], frame[2]) - std::max(bounds[0], frame[0]);
  const double h = std::min(bounds[3], frame[3]) - std::max(bounds[1], frame[1]);
  const double area = (bounds[2] - bounds[0]) * (bounds[3] - bounds[1]);
  return area <= 0 || (w > 0 && h > 0 && w * h * 2 >= area);
}

// Starts after the record type, which ReadMetafileInfo has already tested. If the reference
// device's sizes are not all positive, the 96 dpi defaults of PixelsPerMm stay in place.
bool ReadEmf(std::span<const uint8_t> data, TMetafileInfo& info, std::string& message) {
  TByteReader in(data, 4);
  const uint32_t headerSize = in.U32LE();
  int32_t bounds[4], frame[4];
  for (int32_t& v : bounds) v = in.S32LE();
  for (int32_t& v : frame) v = in.S32LE();
  const uint32_t signature = in.U32LE();
  in.Seek(72);
  const double deviceX = in.S32LE(), deviceY = in.S32LE(), mmX = in.S32LE(), mmY = in.S32LE();
  if (!in.Ok() || signature != kEmfSignature || headerSize < 88 || headerSize > data.size() || headerSize % 4) {
    message = "The enhanced metafile header is corrupt";
    return false;
  }
  info.Enhanced = true;
  info.RecordsAt = headerSize;
  if (deviceX > 0 && deviceY > 0 && mmX > 0 && mmY > 0) {
    info.PixelsPerMm[0] = deviceX / mmX;
    info.PixelsPerMm[1] = deviceY / mmY;
  }
  // The frame is in hundredths of a millimetre, both edges included.
  const double frameMm[4] = {frame[0] / 100.0, frame[1] / 100.0, (frame[2] + 1.0) / 100.0, (frame[3] + 1.0) / 100.0};
  // Even indexes are horizontal and odd ones vertical, hence i % 2. A frame from 0 to 2539 is 25.4
  // mm wide, which makes Width 96.
  for (int i = 0; i < 4; ++i) info.Frame[i] = frameMm[i] * info.PixelsPerMm[i % 2];
  info.Width = Pixels((frameMm[2] - frameMm[0]) * kDpi / 25.4);
  info.Height = Pixels((frameMm[3] - frameMm[1]) * kDpi / 25.4);
  // Bounds include their last pixel too. Adding 1.0 makes the sum a double, so it cannot overflow.
  const double box[4] = {double(bounds[0]), double(bounds[1]), bounds[2] + 1.0, bounds[3] + 1.0};
  if (frame[2] <= frame[0] || frame[3] <= frame[1] || !MostlyInside(box, info.Frame)) {
    // No usable frame (some writers place the drawing outside it): the bounds in device pixels stand in.
    std::copy_n(box, 4, info.Frame);
    // Device pixels go back to millimetres first: 200 pixels at 4 per millimetre are 50 mm, or 189
    // pixels at 96 dpi.
    info.Width = Pixels((box[2] - box[0]) / info.PixelsPerMm[0] * kDpi / 25.4);
    info.Height = Pixels((box[3] - box[1]) / info.PixelsPerMm[1] * kDpi / 25.4);
  }
  return true;
}

// Rows of cairo's RGB24 surface hold blue, green, red and an unused byte per pixel.
using TRowWriter = void (*)(const uint8_t* source, uint8_t* target, int width);

void Row32(const uint8_t* source, uint8_t* target, int width) {
  std::memcpy(target, source, size_t(width) * 4);
  // Cairo leaves the fourth byte of RGB24 undefined, so it is set to opaque here.
  for (int x = 0; x < width; ++x) target[4 * x + 3] = 255;
}

void Row24(const uint8_t* source, uint8_t* target, int width) {
  for (int x = 0; x < width; ++x, source += 4, target += 3) {
    target[0] = source[0];
    target[1] = source[1];
    target[2] = source[2];
  }
}

// Any other format takes its pixels one by one (palettes pick the nearest entry).
void RowAnyFormat(const uint8_t* source, TBitmap& out, int y) {
  for (int x = 0; x < out.Width(); ++x) {
    uint32_t pixel;
    std::memcpy(&pixel, source + 4 * size_t(x), 4);
    out.SetPixel(x, y, pixel | 0xFF000000u);
  }
}

// Copies the drawn surface into Out as opaque pixels, choosing the row writer once.
void CopyRows(const uint8_t* pixels, size_t stride, TBitmap& out) {
  const TPixelFormat format = out.PixelFormat();
  // A null writer selects the slower route through SetPixel.
  const TRowWriter write = Is32BitLayout(format) ? Row32 : format == pf24bit ? Row24 : nullptr;
  for (int y = 0; y < out.Height(); ++y) {
    const uint8_t* source = pixels + size_t(y) * stride;
    if (write) write(source, out.ScanLine(y), out.Width());
    else RowAnyFormat(source, out, y);
  }
}

}  // namespace

namespace metafile {

bool ReadMetafileInfo(std::span<const uint8_t> data, TMetafileInfo& info, std::string& message) {
  TByteReader in(data);
  const uint32_t first = in.U32LE();
  // An enhanced metafile begins with a 32-bit record type of 1. A plain WMF of type 1 cannot be
  // mistaken for it, because its header length of 9 fills the upper half: 0x00090001. When this
  // returns false, info may already be partly filled.
  const bool ok = first == 1 ? ReadEmf(data, info, message) : ReadWmf(data, info, message);
  if (!ok) return false;
  if (info.Width <= 0 || info.Height <= 0 || info.Width > 32767 || info.Height > 32767) {
    message = "The metafile's picture size " + std::to_string(info.Width) + " x " + std::to_string(info.Height) +
              " is not usable";
    return false;
  }
  return true;
}

}  // namespace metafile

bool TMetafileGraphic::ToRaster(TBitmap&, std::string& message) const {
  message = "A metafile cannot be converted to a bitmap";
  return false;
}

bool TMetafileGraphic::SaveToBytes(std::vector<uint8_t>&, std::string& message) const {
  message = "Metafiles cannot be written";
  return false;
}

// The size comes from Out alone; the graphic's own Width and Height play no part. If the surface
// cannot be created, Out keeps its contents.
void TMetafileGraphic::StretchDrawInto(TBitmap& out) const {
  if (out.Empty()) return;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, out.Width(), out.Height());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_t* cr = cairo_create(surface);
  // A metafile is drawn on white paper: the target may come fresh (black) from the resize.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  {
    // The canvas borrows cr, so the block ends its life before cr is destroyed.
    metafile::TMetafileCanvas canvas(cr, out.Width(), out.Height());
    if (info_.Enhanced) metafile::PlayEmf(data_, info_, canvas);
    else metafile::PlayWmf(data_, info_, canvas);
  }
  cairo_destroy(cr);
  // Cairo requires a flush before the pixels are read directly.
  cairo_surface_flush(surface);
  CopyRows(cairo_image_surface_get_data(surface), size_t(cairo_image_surface_get_stride(surface)), out);
  cairo_surface_destroy(surface);
}

bool DecodeMetafile(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  metafile::TMetafileInfo info;
  if (!metafile::ReadMetafileInfo(input.Data, info, message) || !CheckImageSize(info.Width, info.Height, message))
    return false;
  // The graphic owns a copy of the bytes, so it does not depend on the input buffer staying alive.
  graphic = std::make_unique<TMetafileGraphic>(std::vector<uint8_t>(input.Data.begin(), input.Data.end()), info);
  return true;
}

}  // namespace scalora
