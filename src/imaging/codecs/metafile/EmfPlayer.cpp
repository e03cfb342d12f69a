// Enhanced metafiles: 32-bit records with a type and a byte size; drawing in
// logical units through the world transform, window and viewport onto the
// reference device, whose frame fills the target.
#include <cmath>
#include <cstring>

#include "imaging/codecs/common/ByteReader.h"
#include "imaging/codecs/metafile/MetafilePlayers.h"

namespace scalora::metafile {

namespace {

constexpr unsigned kSymbolCharset = 2;

// Record numbers decide the coordinate width. PlayShapes reads point records numbered below
// erPolyBezier16 (85) as 32-bit pairs and those from 85 on as 16-bit pairs, so a new point record
// must fit that split. Types without a case in Play are skipped.
enum TEmfRecord : uint32_t {
  erPolyBezier = 2, erPolygon = 3, erPolyline = 4, erPolyBezierTo = 5, erPolylineTo = 6, erPolyPolyline = 7,
  erPolyPolygon = 8, erSetWindowExt = 9, erSetWindowOrg = 10, erSetViewportExt = 11, erSetViewportOrg = 12,
  erEof = 14, erSetMapMode = 17, erSetBkMode = 18, erSetPolyFillMode = 19, erSetTextAlign = 22,
  erSetTextColor = 24, erSetBkColor = 25, erMoveTo = 27, erExcludeClipRect = 29, erIntersectClipRect = 30,
  erSaveDC = 33, erRestoreDC = 34, erSetWorldTransform = 35, erModifyWorldTransform = 36, erSelectObject = 37,
  erCreatePen = 38, erCreateBrush = 39, erDeleteObject = 40, erEllipse = 42, erRectangle = 43, erRoundRect = 44,
  erArc = 45, erChord = 46, erPie = 47, erLineTo = 54, erArcTo = 55, erBeginPath = 59, erEndPath = 60,
  erCloseFigure = 61, erFillPath = 62, erStrokeAndFillPath = 63, erStrokePath = 64, erSelectClipPath = 67,
  erAbortPath = 68, erExtSelectClipRgn = 75, erBitBlt = 76, erStretchBlt = 77, erStretchDib = 81,
  erCreateFont = 82, erExtTextOutA = 83, erExtTextOutW = 84, erPolyBezier16 = 85, erPolygon16 = 86,
  erPolyline16 = 87, erPolyBezierTo16 = 88, erPolylineTo16 = 89, erPolyPolyline16 = 90, erPolyPolygon16 = 91,
  erCreateDibPatternBrush = 94, erExtCreatePen = 95,
};

// One record's bytes (header included) with checked little-endian reads.
class TEmfRecordView {
 public:
  explicit TEmfRecordView(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t Size() const { return bytes_.size(); }
  // A read past the end of the record yields 0 instead of failing, so a short record plays with
  // zeros for its absent operands. The top byte is widened to unsigned first because shifting it
  // by 24 as an int could reach the sign bit.
  uint32_t U(size_t at) const {
    if (at + 4 > bytes_.size()) return 0;
    return bytes_[at] | (bytes_[at + 1] << 8) | (bytes_[at + 2] << 16) | (uint32_t(bytes_[at + 3]) << 24);
  }
  int32_t S(size_t at) const { return int32_t(U(at)); }
  int16_t S16(size_t at) const { return at + 2 <= bytes_.size() ? int16_t(bytes_[at] | (bytes_[at + 1] << 8)) : 0; }
  // Reinterprets the 32 bits as an IEEE float. NaN and infinity become 0, so neither can get into
  // a world transform through Transform.
  float F(size_t at) const {
    const uint32_t bits = U(at);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return std::isfinite(v) ? v : 0.0f;
  }
  TPoint Point(size_t at) const { return {double(S(at)), double(S(at + 4))}; }
  // Compares count with what is left after at rather than adding the two, so large offsets from
  // the record cannot wrap round. Both a range that does not fit and a zero count give an empty
  // span, which the callers take as "nothing there".
  std::span<const uint8_t> Bytes(size_t at, size_t count) const {
    if (at > bytes_.size() || count > bytes_.size() - at) return {};
    return bytes_.subspan(at, count);
  }

 private:
  std::span<const uint8_t> bytes_;
};

// Points stored as 32-bit (Wide) or 16-bit pairs from offset At.
std::vector<TPoint> Points(const TEmfRecordView& r, size_t at, size_t count, bool wide) {
  std::vector<TPoint> points;
  const size_t size = wide ? 8 : 4;
  // Dividing the remaining bytes keeps a huge count from overflowing a multiplication or driving a
  // huge reserve. The list is refused whole, not cut short: a 44-byte record with 16-bit points
  // from offset 28 holds (44 - 28) / 4 = 4 points, and a count of 5 returns none.
  if (at > r.Size() || count > (r.Size() - at) / size) return points;
  points.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const size_t p = at + i * size;
    points.push_back(wide ? r.Point(p) : TPoint{double(r.S16(p)), double(r.S16(p + 2))});
  }
  return points;
}

// Reads the number of figures at 24, the total of points at 28, one count per figure from 32, and
// then the points of all figures in one run. With 2 figures the points start at 32 + 2 * 4 = 40.
std::vector<std::vector<TPoint>> PolyPoints(const TEmfRecordView& r, bool wide) {
  std::vector<std::vector<TPoint>> result;
  const size_t polys = r.U(24), total = r.U(28);
  // The min keeps the subtraction from wrapping when the record is shorter than its 32 fixed
  // bytes.
  if (polys > (r.Size() - std::min<size_t>(r.Size(), 32)) / 4) return result;
  size_t at = 32 + polys * 4;
  auto all = Points(r, at, total, wide);
  size_t used = 0;
  for (size_t i = 0; i < polys; ++i) {
    const size_t n = r.U(32 + i * 4);
    // A figure that claims more points than remain ends the list, and the figures before it are
    // kept. Since used grows only by counts that passed this test, the subtraction cannot go below
    // zero.
    if (n > all.size() - used) break;
    result.emplace_back(all.begin() + static_cast<ptrdiff_t>(used), all.begin() + static_cast<ptrdiff_t>(used + n));
    used += n;
  }
  return result;
}

void Text(const TEmfRecordView& r, bool wide, TMetafileCanvas& canvas) {
  // Bounds, graphics mode and scales precede the text record proper at offset 36.
  const TPoint at = r.Point(36);
  // The string offset, like the advance offset at 72, counts from the start of the record, so both
  // can be passed straight to the view.
  const size_t chars = r.U(44), offset = r.U(48);
  const int options = int(r.U(52));
  const double rect[4] = {double(r.S(56)), double(r.S(60)), double(r.S(64)), double(r.S(68))};
  // Bounds the count before it is multiplied by the character size or by step below.
  if (chars > r.Size()) return;
  auto text = r.Bytes(offset, chars * (wide ? 2 : 1));
  if (text.empty()) return;
  // Advances: one per character, or x and y pairs with the vertical-advance option.
  const size_t step = (options & 0x2000) ? 8 : 4;
  std::vector<double> advances;
  // Advances are taken for all characters or for none. If the array is absent or does not fit, the
  // vector stays empty and the canvas spaces the text by the widths of its own face.
  if (r.U(72) != 0 && !r.Bytes(r.U(72), chars * step).empty())
    for (size_t i = 0; i < chars; ++i) advances.push_back(r.S(r.U(72) + i * step));
  // An empty or inverted rectangle is passed as null, which turns off both the background fill and
  // the clipping that the options may ask for.
  const bool hasRect = rect[2] > rect[0] && rect[3] > rect[1];
  canvas.Text(at, wide ? Utf16Codes(text) : Latin1Codes(text), advances, options, hasRect ? rect : nullptr);
}

// Expects four 32-bit values in a row at fields: header offset, header size, pixel offset, pixel
// size. The result is the caller's own dib or null, so it lives only as long as that object.
TDibSurface* LoadDib(const TEmfRecordView& r, size_t fields, TDibSurface& dib) {
  auto info = r.Bytes(r.U(fields), r.U(fields + 4));
  auto bits = r.Bytes(r.U(fields + 8), r.U(fields + 12));
  if (info.empty() || bits.empty()) return nullptr;
  return dib.Load(info, bits) ? &dib : nullptr;
}

void StretchDib(const TEmfRecordView& r, TMetafileCanvas& canvas) {
  TDibSurface dib;
  if (!LoadDib(r, 48, dib)) return;
  double sx = r.S(32), sy = r.S(36), sw = r.S(40), sh = r.S(44);
  // The source rectangle of a bottom-up bitmap is measured from its lower edge, while the surface
  // is addressed from the top. For a height of 100, sy = 10 and sh = 30 the top row becomes 100 -
  // 10 - 30 = 60.
  if (dib.BottomUp()) sy = dib.Height() - sy - sh;
  canvas.DrawDib(dib, r.S(24), r.S(28), r.S(72), r.S(76), sx, sy, sw, sh);
}

void Blt(const TEmfRecordView& r, bool stretch, TMetafileCanvas& canvas) {
  const double x = r.S(24), y = r.S(28), w = r.S(32), h = r.S(36);
  TDibSurface dib;
  // With no loadable bitmap the record is played as a plain rectangle fill, and the raster
  // operation at offset 40 picks the colour.
  if (!LoadDib(r, 84, dib)) {
    canvas.PatternFill(x, y, x + w, y + h, r.U(40));
    return;
  }
  // Only the stretching record carries a source size of its own; the other copies at the
  // destination size.
  const double sw = stretch ? r.S(100) : w, sh = stretch ? r.S(104) : h;
  double sy = r.S(48);
  if (dib.BottomUp()) sy = dib.Height() - sy - sh;
  canvas.DrawDib(dib, x, y, w, h, r.S(44), sy, sw, sh);
}

// A region of device rectangles after its 32-byte header; an empty region removes the clip.
void ClipRegion(const TEmfRecordView& r, TMetafileCanvas& canvas) {
  // Offset 8 holds the byte size of the region data, which starts at 16. Its header therefore ends
  // at 48, where the rectangles begin, and the rectangle count sits at 24.
  if (r.U(8) < 32) {
    canvas.ResetClip();
    return;
  }
  const size_t count = r.U(24);
  // Each rectangle takes 16 bytes. Testing the count first keeps a bad value from sizing the
  // vector, and the clip then stays as it was.
  if (count > (r.Size() - std::min<size_t>(r.Size(), 48)) / 16) return;
  std::vector<double> rects(count * 4);
  for (size_t i = 0; i < count * 4; ++i) rects[i] = r.S(48 + i * 4);
  canvas.ClipDeviceRects(rects);
}

// Only the low four bits of the style select the line pattern that Stroke understands; the flags
// above them are dropped, as is the top byte of the colour.
TGdiObject MakePen(int style, double width, uint32_t color) {
  TGdiObject o;
  o.Kind = TGdiObject::okPen;
  o.Pen = {style & 0x0F, width, color & 0xFFFFFF};
  return o;
}

TGdiObject MakeFont(const TEmfRecordView& r) {
  TGdiObject o;
  o.Kind = TGdiObject::okFont;
  std::string name;
  // The face name is a field of 32 UTF-16 units that may end early with a zero. It serves only the
  // symbol face test below, so replacing non-ASCII characters with a question mark does not affect
  // which face is drawn.
  for (uint32_t c : Utf16Codes(r.Bytes(40, 64))) {
    if (c == 0) break;
    name += char(c < 0x80 ? c : '?');
  }
  // The 32-bit word at offset 32 packs four byte fields: the italic flag is the lowest and the
  // character set the highest.
  const bool symbol = ((r.U(32) >> 24) & 0xFF) == kSymbolCharset || IsSymbolFace(name);
  o.Font = {double(r.S(12)), r.S(28), (r.U(32) & 0xFF) != 0, double(r.S(20)), symbol};
  return o;
}

// The six floats are stored in the order that SetWorldTransform takes them: the x and y parts of
// the first axis, those of the second, then the offset.
void Transform(const TEmfRecordView& r, double m[6]) {
  for (int i = 0; i < 6; ++i) m[i] = r.F(8 + size_t(i) * 4);
}

void PlayShapes(uint32_t type, const TEmfRecordView& r, TMetafileCanvas& canvas) {
  const bool wide = type < erPolyBezier16;
  const auto points = Points(r, 28, r.U(24), wide);
  switch (type) {
    case erPolyBezier:
    case erPolyBezier16: canvas.PolyBezier(points, false); break;
    case erPolyBezierTo:
    case erPolyBezierTo16: canvas.PolyBezier(points, true); break;
    case erPolygon:
    case erPolygon16: canvas.Polygon(points); break;
    case erPolyline:
    case erPolyline16: canvas.Polyline(points); break;
    // Play sends only the ten point record types here, so this branch is left with the two forms
    // of erPolylineTo.
    default: canvas.PolylineTo(points); break;
  }
}

// Turns one record into canvas calls. Offsets include the 8-byte type and size, so operands start
// at 8, or at 24 where a bounding rectangle comes first.
void Play(uint32_t type, const TEmfRecordView& r, TMetafileCanvas& canvas) {
  double m[6];
  switch (type) {
    case erPolyBezier: case erPolygon: case erPolyline: case erPolyBezierTo: case erPolylineTo:
    case erPolyBezier16: case erPolygon16: case erPolyline16: case erPolyBezierTo16: case erPolylineTo16:
      PlayShapes(type, r, canvas);
      break;
    case erPolyPolygon: case erPolyPolygon16: canvas.PolyPolygon(PolyPoints(r, type == erPolyPolygon)); break;
    case erPolyPolyline: case erPolyPolyline16: canvas.PolyPolyline(PolyPoints(r, type == erPolyPolyline)); break;
    case erSetWindowExt: canvas.SetWindowExt(r.S(8), r.S(12)); break;
    case erSetWindowOrg: canvas.SetWindowOrg(r.S(8), r.S(12)); break;
    case erSetViewportExt: canvas.SetViewportExt(r.S(8), r.S(12)); break;
    case erSetViewportOrg: canvas.SetViewportOrg(r.S(8), r.S(12)); break;
    case erSetMapMode: canvas.SetMapMode(int(r.U(8))); break;
    case erSetBkMode: canvas.SetBkMode(int(r.U(8))); break;
    case erSetPolyFillMode: canvas.SetPolyFillMode(int(r.U(8))); break;
    case erSetTextAlign: canvas.SetTextAlign(int(r.U(8))); break;
    case erSetTextColor: canvas.SetTextColor(r.U(8) & 0xFFFFFF); break;
    case erSetBkColor: canvas.SetBkColor(r.U(8) & 0xFFFFFF); break;
    case erMoveTo: canvas.MoveTo(r.Point(8)); break;
    case erLineTo: canvas.LineTo(r.Point(8)); break;
    case erIntersectClipRect: canvas.IntersectClipRect(r.S(8), r.S(12), r.S(16), r.S(20)); break;
    case erExcludeClipRect: canvas.ExcludeClipRect(r.S(8), r.S(12), r.S(16), r.S(20)); break;
    case erSaveDC: canvas.SaveDC(); break;
    case erRestoreDC: canvas.RestoreDC(r.S(8)); break;
    case erSetWorldTransform: Transform(r, m); canvas.SetWorldTransform(m); break;
    case erModifyWorldTransform: Transform(r, m); canvas.ModifyWorldTransform(m, int(r.U(32))); break;
    case erSelectObject:
      // The top bit separates stock objects from the metafile's own table: 0x80000005 selects
      // stock object 5, while 5 selects whatever was stored under index 5.
      if (r.U(8) & 0x80000000u) canvas.SelectStockObject(r.U(8) & 0x7FFFFFFFu);
      else canvas.SelectObject(r.U(8));
      break;
    case erDeleteObject: canvas.DeleteObject(r.U(8)); break;
    case erCreatePen: canvas.PutObject(r.U(8), MakePen(int(r.U(12)), r.S(16), r.U(24))); break;
    case erExtCreatePen:  // cosmetic pens are one pixel whatever their width
      canvas.PutObject(r.U(8), MakePen(int(r.U(28)), (r.U(28) & 0x10000) ? r.U(32) : 0, r.U(40)));
      break;
    case erCreateBrush: {
      TGdiObject o;
      o.Kind = TGdiObject::okBrush;
      o.Brush = {int(r.U(12)), r.U(16) & 0xFFFFFF};
      canvas.PutObject(r.U(8), o);
      break;
    }
    case erCreateDibPatternBrush: canvas.PutObject(r.U(8), PatternBrush()); break;
    case erCreateFont: canvas.PutObject(r.U(8), MakeFont(r)); break;
    case erEllipse: canvas.Ellipse(r.S(8), r.S(12), r.S(16), r.S(20)); break;
    case erRectangle: canvas.Rectangle(r.S(8), r.S(12), r.S(16), r.S(20)); break;
    case erRoundRect: canvas.RoundRect(r.S(8), r.S(12), r.S(16), r.S(20), r.S(24), r.S(28)); break;
    case erArc: case erArcTo: case erChord: case erPie: {
      const TArcKind kind = type == erChord ? akChord : (type == erPie ? akPie : akArc);
      // The two points give only the directions in which the arc starts and ends; they need not
      // lie on the ellipse.
      canvas.Arc(kind, r.S(8), r.S(12), r.S(16), r.S(20), r.Point(24), r.Point(32));
      break;
    }
    case erBeginPath: canvas.BeginPath(); break;
    case erEndPath: canvas.EndPath(); break;
    case erAbortPath: canvas.AbortPath(); break;
    case erCloseFigure: canvas.CloseFigure(); break;
    case erFillPath: canvas.FillPath(); break;
    case erStrokePath: canvas.StrokePath(); break;
    case erStrokeAndFillPath: canvas.StrokeAndFillPath(); break;
    case erSelectClipPath: canvas.SelectClipPath(); break;
    case erExtSelectClipRgn: ClipRegion(r, canvas); break;
    case erExtTextOutA: Text(r, false, canvas); break;
    case erExtTextOutW: Text(r, true, canvas); break;
    case erStretchDib: StretchDib(r, canvas); break;
    case erBitBlt: Blt(r, false, canvas); break;
    case erStretchBlt: Blt(r, true, canvas); break;
    default: break;
  }
}

}  // namespace

// Sets the device resolution and frame before the first record, because the canvas matrix depends
// on both, then walks the records until the end record or the first one with an impossible size.
void PlayEmf(std::span<const uint8_t> data, const TMetafileInfo& info, TMetafileCanvas& canvas) {
  canvas.SetDeviceResolution(info.PixelsPerMm[0], info.PixelsPerMm[1]);
  canvas.SetFrame(info.Frame[0], info.Frame[1], info.Frame[2], info.Frame[3]);
  TByteReader in(data, info.RecordsAt);
  while (in.Remaining() >= 8) {
    const size_t start = in.Pos();
    const uint32_t type = in.U32LE();
    const uint32_t size = in.U32LE();
    // A size below 8 could not cover the header just read, and a size of 0 would keep the loop on
    // the same record. A size beyond the data would make the view reach past the end.
    if (type == erEof || size < 8 || size > in.Size() - start) break;
    Play(type, TEmfRecordView(data.subspan(start, size)), canvas);
    // Play reads through its own view and leaves the reader just after the header, so the next
    // record is found from the declared size alone.
    in.Seek(start + size);
  }
}

}  // namespace scalora::metafile
