// Windows metafiles (placeable or plain): 16-bit records whose parameters
// mostly come in reverse order. The window is mapped onto the whole target,
// the viewport of a player that fixes the output rectangle.
#include <cmath>

#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/metafile/MetafilePlayers.h"

namespace scalora::metafile {

namespace {

constexpr unsigned kSymbolCharset = 2;
// These two modes scale by the window and viewport extents, which is how PlayWmf fits the picture
// to the target.
constexpr unsigned kIsotropic = 7, kAnisotropic = 8;

enum TWmfRecord : uint16_t {
  wrEof = 0x0000, wrSaveDC = 0x001E, wrRealizePalette = 0x0035, wrCreatePalette = 0x00F7, wrSetBkMode = 0x0102,
  wrSetMapMode = 0x0103, wrSetPolyFillMode = 0x0106, wrRestoreDC = 0x0127, wrSelectClipRegion = 0x012C,
  wrSelectObject = 0x012D, wrSetTextAlign = 0x012E, wrDibCreatePatternBrush = 0x0142, wrDeleteObject = 0x01F0,
  wrSetBkColor = 0x0201, wrSetTextColor = 0x0209, wrSetWindowOrg = 0x020B, wrSetWindowExt = 0x020C,
  wrOffsetWindowOrg = 0x020F, wrLineTo = 0x0213, wrMoveTo = 0x0214, wrCreatePenIndirect = 0x02FA,
  wrCreateFontIndirect = 0x02FB, wrCreateBrushIndirect = 0x02FC, wrPolygon = 0x0324, wrPolyline = 0x0325,
  wrExcludeClipRect = 0x0415, wrIntersectClipRect = 0x0416, wrEllipse = 0x0418, wrRectangle = 0x041B,
  wrTextOut = 0x0521, wrPolyPolygon = 0x0538, wrRoundRect = 0x061C, wrPatBlt = 0x061D, wrCreateRegion = 0x06FF,
  wrArc = 0x0817, wrPie = 0x081A, wrChord = 0x0830, wrDibBitBlt = 0x0940, wrExtTextOut = 0x0A32,
  wrDibStretchBlt = 0x0B41, wrStretchDib = 0x0F43,
};

// One record: its function and its parameter words.
class TWmfRecordView {
 public:
  // Holds a view of the record's bytes, not a copy. Indexes count 16-bit words after the record
  // header, and a word past the end reads as 0, so the callers can read fixed parameters without
  // testing the length.
  TWmfRecordView(std::span<const uint8_t> params) : params_(params) {}
  size_t Words() const { return params_.size() / 2; }
  // Words are little-endian and signed: the bytes FE FF read as -2.
  int16_t S(size_t i) const { return i < Words() ? int16_t(params_[2 * i] | (params_[2 * i + 1] << 8)) : 0; }
  uint16_t U(size_t i) const { return uint16_t(S(i)); }
  // The low word comes first: 0x0021 followed by 0x00CC is 0x00CC0021.
  uint32_t U32(size_t i) const { return U(i) | (uint32_t(U(i + 1)) << 16); }
  std::span<const uint8_t> BytesFrom(size_t word) const {
    return word * 2 <= params_.size() ? params_.subspan(word * 2) : std::span<const uint8_t>();
  }
  // Point lists store x before y, unlike the single coordinates of most records.
  TPoint Point(size_t i) const { return {double(S(i)), double(S(i + 1))}; }

 private:
  std::span<const uint8_t> params_;
};

// All or nothing: if the record is too short for count points, the list comes back empty. Three
// points from word 1 need 7 words. The test also limits what reserve can ask for.
std::vector<TPoint> Points(const TWmfRecordView& r, size_t first, size_t count) {
  std::vector<TPoint> points;
  if (first + count * 2 > r.Words()) return points;
  points.reserve(count);
  for (size_t i = 0; i < count; ++i) points.push_back(r.Point(first + 2 * i));
  return points;
}

// Word 1 is the width and words 3-4 the colour; word 2, the unused y of the width, is skipped. The
// mask leaves only the basic line style.
TGdiObject Pen(const TWmfRecordView& r) {
  TGdiObject o;
  o.Kind = TGdiObject::okPen;
  o.Pen = {r.U(0) & 0x0F, double(std::abs(r.S(1))), r.U32(3) & 0xFFFFFF};
  return o;
}

TGdiObject Brush(const TWmfRecordView& r) {
  TGdiObject o;
  o.Kind = TGdiObject::okBrush;
  o.Brush = {r.U(0), r.U32(1) & 0xFFFFFF};
  return o;
}

// Words 0, 2 and 4 are height, escapement and weight. Italic is the low byte of word 5 and the
// character set the high byte of word 6. The face name starts at word 9 and ends at a zero byte,
// after 32 bytes or with the record. Either the character set or the name is enough to mark a
// Symbol font.
TGdiObject Font(const TWmfRecordView& r) {
  TGdiObject o;
  o.Kind = TGdiObject::okFont;
  auto face = r.BytesFrom(9);
  std::string name;
  for (size_t i = 0; i < face.size() && i < 32 && face[i]; ++i) name += char(face[i]);
  const bool symbol = (r.U(6) >> 8) == kSymbolCharset || IsSymbolFace(name);
  o.Font = {double(r.S(0)), r.S(4), (r.U(5) & 0xFF) != 0, double(r.S(2)), symbol};
  return o;
}

// A region: chain, type, count, size, scan count, largest scan and bounds,
// then scans of (count, top, bottom, count / 2 left-right pairs, count).
TGdiObject Region(const TWmfRecordView& r) {
  TGdiObject o;
  o.Kind = TGdiObject::okRegion;
  const size_t scans = r.U(5);
  // The bounds end at word 10, so the first scan starts at word 11.
  size_t at = 11;
  for (size_t i = 0; i < scans && at + 4 <= r.Words(); ++i) {
    const size_t pairs = r.U(at) / 2;
    const double top = r.S(at + 1), bottom = r.S(at + 2);
    // A scan that runs past the record ends the loop, but the rectangles gathered so far are kept.
    if (at + 4 + pairs * 2 > r.Words()) break;
    for (size_t p = 0; p < pairs; ++p)
      o.Region.insert(o.Region.end(), {double(r.S(at + 3 + 2 * p)), top, double(r.S(at + 4 + 2 * p)), bottom});
    // The four extra words are the two counts, top and bottom. A scan with count 4 holds 2 pairs
    // and takes 8 words.
    at += 4 + pairs * 2;
  }
  return o;
}

void TextOut(const TWmfRecordView& r, TMetafileCanvas& canvas) {
  const size_t length = r.U(0);
  // Text is padded to whole words, and y and x come after it. With 5 characters the text fills
  // words 1 to 3, y is word 4 and x is word 5.
  const size_t words = (length + 1) / 2;
  auto text = r.BytesFrom(1);
  if (text.size() < length) return;
  canvas.Text({double(r.S(2 + words)), double(r.S(1 + words))}, Latin1Codes(text.first(length)), {}, 0, nullptr);
}

void ExtTextOut(const TWmfRecordView& r, TMetafileCanvas& canvas) {
  const TPoint at{double(r.S(1)), double(r.S(0))};
  const size_t length = r.U(2);
  const int options = r.U(3);
  size_t next = 4;
  double rect[4];
  // The rectangle is present only when option bit 2 or 4 is set; otherwise the text begins right
  // at word 4.
  const bool hasRect = (options & 6) != 0;
  if (hasRect) {
    for (int i = 0; i < 4; ++i) rect[i] = r.S(next + size_t(i));
    next += 4;
  }
  auto text = r.BytesFrom(next);
  if (text.size() < length) return;
  // Character advances may follow the text (padded to whole words).
  std::vector<double> advances;
  // With 5 characters and no rectangle, the text fills words 4 to 6 and the advances start at word
  // 7, so the record needs 12 words. If any advance is missing, none is read and the canvas gets
  // an empty list.
  const size_t dxAt = next + (length + 1) / 2;
  if (dxAt + length <= r.Words())
    for (size_t i = 0; i < length; ++i) advances.push_back(r.S(dxAt + i));
  canvas.Text(at, Latin1Codes(text.first(length)), advances, options, hasRect ? rect : nullptr);
}

// Bitmap records: DibBitBlt carries no source size (the destination size is used).
void Blit(uint16_t function, const TWmfRecordView& r, TMetafileCanvas& canvas) {
  const bool stretchDib = function == wrStretchDib;
  // A StretchDib record has one more word in front, so its bitmap starts at word 11, against word
  // 10 for DibStretchBlt and word 8 for DibBitBlt.
  const size_t base = stretchDib ? 3 : 2;  // after the raster operation (and the colour usage)
  double sh, sw, sy, sx, dh, dw, dy, dx;
  size_t bitmapAt;
  if (function == wrDibBitBlt) {
    sy = r.S(base), sx = r.S(base + 1), dh = sh = r.S(base + 2), dw = sw = r.S(base + 3);
    dy = r.S(base + 4), dx = r.S(base + 5);
    bitmapAt = base + 6;
  } else {
    sh = r.S(base), sw = r.S(base + 1), sy = r.S(base + 2), sx = r.S(base + 3);
    dh = r.S(base + 4), dw = r.S(base + 5), dy = r.S(base + 6), dx = r.S(base + 7);
    bitmapAt = base + 8;
  }
  TDibSurface dib;
  if (r.Words() <= bitmapAt || !dib.LoadPacked(r.BytesFrom(bitmapAt))) {
    canvas.PatternFill(dx, dy, dx + dw, dy + dh, r.U32(0));
    return;
  }
  // The loaded surface has its top row first, while the source y of a bottom-up bitmap is counted
  // from the bottom. In a bitmap 100 high, sy = 10 and sh = 20 become sy = 70.
  if (dib.BottomUp()) sy = dib.Height() - sy - sh;
  canvas.DrawDib(dib, dx, dy, dw, dh, sx, sy, sw, sh);
}

void PolyPolygon(const TWmfRecordView& r, TMetafileCanvas& canvas) {
  const size_t count = r.U(0);
  if (1 + count > r.Words()) return;
  std::vector<std::vector<TPoint>> polygons;
  // All the counts come first, then the points of all polygons in one run. Counts of 3 and 4 put
  // the first polygon at word 3 and the second at word 9, and the record needs 17 words. If one
  // polygon does not fit, nothing is drawn.
  size_t at = 1 + count;
  for (size_t i = 0; i < count; ++i) {
    const size_t n = r.U(1 + i);
    if (at + 2 * n > r.Words()) return;
    polygons.push_back(Points(r, at, n));
    at += 2 * n;
  }
  canvas.PolyPolygon(polygons);
}

// Turns one record into canvas calls. Since parameters are stored last to first, a rectangle's
// left is word 3 and its bottom word 0, and a point's x is word 1. Functions without a case are
// ignored.
void Play(uint16_t function, const TWmfRecordView& r, TMetafileCanvas& canvas) {
  switch (function) {
    case wrSaveDC: canvas.SaveDC(); break;
    case wrRestoreDC: canvas.RestoreDC(r.S(0)); break;
    case wrSetBkMode: canvas.SetBkMode(r.U(0)); break;
    case wrSetPolyFillMode: canvas.SetPolyFillMode(r.U(0)); break;
    case wrSetTextAlign: canvas.SetTextAlign(r.U(0)); break;
    case wrSetBkColor: canvas.SetBkColor(r.U32(0) & 0xFFFFFF); break;
    case wrSetTextColor: canvas.SetTextColor(r.U32(0) & 0xFFFFFF); break;
    case wrSetMapMode:  // text and metric units would ignore the output rectangle
      if (r.U(0) == kIsotropic || r.U(0) == kAnisotropic) canvas.SetMapMode(r.U(0));
      break;
    case wrSetWindowOrg: canvas.SetWindowOrg(r.S(1), r.S(0)); break;
    case wrSetWindowExt: canvas.SetWindowExt(r.S(1), r.S(0)); break;
    case wrOffsetWindowOrg: canvas.OffsetWindowOrg(r.S(1), r.S(0)); break;
    case wrSelectObject: canvas.SelectObject(r.U(0)); break;
    case wrDeleteObject: canvas.DeleteObject(r.U(0)); break;
    case wrCreatePenIndirect: canvas.AddObject(Pen(r)); break;
    case wrCreateBrushIndirect: canvas.AddObject(Brush(r)); break;
    case wrCreateFontIndirect: canvas.AddObject(Font(r)); break;
    case wrDibCreatePatternBrush: canvas.AddObject(PatternBrush()); break;
    // The palette itself is not used, but its object must still take a slot. Later records name
    // objects by number, and a skipped creation would shift those numbers.
    case wrCreatePalette: canvas.AddObject(TGdiObject{}); break;
    case wrCreateRegion: canvas.AddObject(Region(r)); break;
    case wrSelectClipRegion: canvas.SelectClipRegion(r.U(0)); break;
    case wrIntersectClipRect: canvas.IntersectClipRect(r.S(3), r.S(2), r.S(1), r.S(0)); break;
    case wrExcludeClipRect: canvas.ExcludeClipRect(r.S(3), r.S(2), r.S(1), r.S(0)); break;
    case wrMoveTo: canvas.MoveTo({double(r.S(1)), double(r.S(0))}); break;
    case wrLineTo: canvas.LineTo({double(r.S(1)), double(r.S(0))}); break;
    case wrPolygon: canvas.Polygon(Points(r, 1, r.U(0))); break;
    case wrPolyline: canvas.Polyline(Points(r, 1, r.U(0))); break;
    case wrPolyPolygon: PolyPolygon(r, canvas); break;
    case wrRectangle: canvas.Rectangle(r.S(3), r.S(2), r.S(1), r.S(0)); break;
    case wrEllipse: canvas.Ellipse(r.S(3), r.S(2), r.S(1), r.S(0)); break;
    case wrRoundRect: canvas.RoundRect(r.S(5), r.S(4), r.S(3), r.S(2), r.S(1), r.S(0)); break;
    case wrArc:
    case wrPie:
    case wrChord: {
      const TArcKind kind = function == wrArc ? akArc : (function == wrPie ? akPie : akChord);
      // Words 7 to 4 are the box, 3 and 2 the start point, 1 and 0 the end point.
      canvas.Arc(kind, r.S(7), r.S(6), r.S(5), r.S(4), {double(r.S(3)), double(r.S(2))},
                 {double(r.S(1)), double(r.S(0))});
      break;
    }
    // Words 2 and 3 are height and width. The sums are made in int, so they cannot wrap at 16
    // bits.
    case wrPatBlt: canvas.PatternFill(r.S(5), r.S(4), r.S(5) + r.S(3), r.S(4) + r.S(2), r.U32(0)); break;
    case wrTextOut: TextOut(r, canvas); break;
    case wrExtTextOut: ExtTextOut(r, canvas); break;
    case wrDibBitBlt:
    case wrDibStretchBlt:
    case wrStretchDib: Blit(function, r, canvas); break;
    default: break;
  }
}

}  // namespace

// Frame and viewport both cover the whole target, so the window from the header fills it. Records
// may move or resize the window afterwards, but Play never touches the frame or the viewport.
void PlayWmf(std::span<const uint8_t> data, const TMetafileInfo& info, TMetafileCanvas& canvas) {
  canvas.SetMapMode(kAnisotropic);
  canvas.SetFrame(0, 0, canvas.Width(), canvas.Height());
  canvas.SetViewportExt(canvas.Width(), canvas.Height());
  canvas.SetWindowOrg(info.Window[0], info.Window[1]);
  canvas.SetWindowExt(info.Window[2] - info.Window[0], info.Window[3] - info.Window[1]);
  TByteReader in(data, info.RecordsAt);
  while (in.Remaining() >= 6) {
    const size_t start = in.Pos();
    const uint32_t words = in.U32LE();
    const uint16_t function = in.U16LE();
    // Stops at the end record or at a bad length. The length must cover the 6-byte header, or the
    // subtraction below would wrap, and must stay within the data, so that subspan is valid.
    if (function == wrEof || words < 3 || words > (in.Size() - start) / 2) break;
    Play(function, TWmfRecordView(data.subspan(start + 6, size_t(words) * 2 - 6)), canvas);
    // The next position follows from the stated length alone, so a record that Play skips or reads
    // only in part does not disturb those after it.
    in.Seek(start + size_t(words) * 2);
  }
}

}  // namespace scalora::metafile
