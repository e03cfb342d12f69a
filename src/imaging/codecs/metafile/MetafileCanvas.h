#pragma once

// A drawing context in the manner of the metafile records: logical
// coordinates mapped through world transform, window and viewport onto a
// frame that fills the target; pens, brushes and fonts in an object table;
// saved states; paths and clipping. Drawing goes to cairo.

#include <cairo.h>

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace scalora::metafile {

struct TPoint {
  double X = 0;
  double Y = 0;
};

struct TPen {
  int Style = 0;  // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none
  double Width = 0;  // logical units; 0 is one device pixel
  uint32_t Color = 0;
};

struct TBrush {
  int Style = 0;  // 0 solid, 1 none, 2 hatched, 3 pattern
  uint32_t Color = 0xFFFFFF;
};

struct TFont {
  double Height = 0;  // logical units; negative means the character height
  int Weight = 400;
  bool Italic = false;
  double Escapement = 0;  // tenths of a degree
  bool Symbol = false;    // the Symbol font: its codes stand for Greek and mathematical signs
};

struct TGdiObject {
  enum TKind { okPen, okBrush, okFont, okOther, okRegion } Kind = okOther;
  TPen Pen;
  TBrush Brush;
  TFont Font;
  std::vector<double> Region;  // logical rectangles: left, top, right, bottom each
};

/// Pattern brushes draw as a middle gray.
inline TGdiObject PatternBrush() {
  TGdiObject o;
  o.Kind = TGdiObject::okBrush;
  o.Brush = {3, 0x808080};
  return o;
}

enum TArcKind { akArc, akChord, akPie };

/// A decoded device-independent bitmap as an image surface (owned).
class TDibSurface {
 public:
  TDibSurface() = default;
  ~TDibSurface();
  TDibSurface(const TDibSurface&) = delete;
  TDibSurface& operator=(const TDibSurface&) = delete;
  /// Reads a bitmap info block and its pixel bits (any depth, run-length or bit
  /// fields); false when they are malformed.
  bool Load(std::span<const uint8_t> info, std::span<const uint8_t> bits);
  /// Reads a packed bitmap: the info block directly followed by the bits.
  bool LoadPacked(std::span<const uint8_t> packed);
  cairo_surface_t* Surface() const { return surface_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool BottomUp() const { return bottomUp_; }

 private:
  /// Bits are the pixels after the info block when Packed.
  bool Decode(std::span<const uint8_t> info, std::span<const uint8_t> bits, bool packed);

  cairo_surface_t* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool bottomUp_ = true;
};

class TMetafileCanvas {
 public:
  /// Draws onto Cr, whose target is Width x Height pixels; Frame is the
  /// device rectangle (left, top, right, bottom) that fills the target.
  TMetafileCanvas(cairo_t* cr, int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetFrame(double left, double top, double right, double bottom);
  /// Picture units per device pixel for the metric mapping modes.
  void SetDeviceResolution(double pixelsPerMmX, double pixelsPerMmY);

  // Mapping.
  void SetMapMode(int mode);
  void SetWindowOrg(double x, double y);
  void SetWindowExt(double x, double y);
  void SetViewportOrg(double x, double y);
  void SetViewportExt(double x, double y);
  void OffsetWindowOrg(double dx, double dy);
  void OffsetViewportOrg(double dx, double dy);
  void SetWorldTransform(const double m[6]);
  void ModifyWorldTransform(const double m[6], int mode);

  // Objects. WMF tables take the lowest free slot; EMF records name the slot.
  void AddObject(const TGdiObject& object);
  void PutObject(uint32_t index, const TGdiObject& object);
  void SelectObject(uint32_t index);
  void SelectStockObject(uint32_t stock);
  void DeleteObject(uint32_t index);

  // State.
  void SaveDC();
  void RestoreDC(int which);
  void SetTextColor(uint32_t color) { state_.TextColor = color; }
  void SetBkColor(uint32_t color) { state_.BkColor = color; }
  void SetBkMode(int mode) { state_.BkMode = mode; }
  void SetPolyFillMode(int mode) { state_.FillMode = mode; }
  void SetTextAlign(int align) { state_.TextAlign = align; }

  // Drawing.
  void MoveTo(TPoint p) { state_.Current = p; }
  void LineTo(TPoint p);
  void Polyline(std::span<const TPoint> points);
  void PolylineTo(std::span<const TPoint> points);
  void PolyBezier(std::span<const TPoint> points, bool fromCurrent);
  void Polygon(std::span<const TPoint> points);
  void PolyPolygon(const std::vector<std::vector<TPoint>>& polygons);
  void PolyPolyline(const std::vector<std::vector<TPoint>>& lines);
  void Rectangle(double left, double top, double right, double bottom);
  void RoundRect(double left, double top, double right, double bottom, double width, double height);
  void Ellipse(double left, double top, double right, double bottom);
  void Arc(TArcKind kind, double left, double top, double right, double bottom, TPoint start, TPoint end);
  /// Draws one string given as its character codes; Advances, when given,
  /// are the logical distances from each character to the next.
  void Text(TPoint at, const std::vector<uint32_t>& codes, const std::vector<double>& advances, int options,
            const double* rect);
  void FillRect(double left, double top, double right, double bottom, uint32_t color);
  void PatternFill(double left, double top, double right, double bottom, uint32_t rop);
  /// Draws the source rectangle of Dib into the destination rectangle (logical units).
  void DrawDib(const TDibSurface& dib, double x, double y, double w, double h, double sx, double sy, double sw,
               double sh);

  // Paths and clipping.
  void BeginPath();
  void EndPath() { state_.InPath = false; }
  void AbortPath();
  void CloseFigure();
  void FillPath();
  void StrokePath();
  void StrokeAndFillPath();
  void SelectClipPath();
  void IntersectClipRect(double left, double top, double right, double bottom);
  void ExcludeClipRect(double left, double top, double right, double bottom);
  void ResetClip();
  /// Clips to a region object of the table; anything else, or an empty region, removes the clip.
  void SelectClipRegion(uint32_t index);
  /// Clips to device-space rectangles (left, top, right, bottom each).
  void ClipDeviceRects(std::span<const double> rects);

 private:
  struct TState {
    int MapMode = 1;
    TPoint WindowOrg, ViewportOrg;
    TPoint WindowExt{1, 1}, ViewportExt{1, 1};
    double World[6] = {1, 0, 0, 1, 0, 0};
    TPen Pen{0, 0, 0};
    TBrush Brush{0, 0xFFFFFF};
    TFont Font{-12, 400, false, 0, false};
    uint32_t TextColor = 0, BkColor = 0xFFFFFF;
    int BkMode = 2, FillMode = 1, TextAlign = 0;
    TPoint Current;
    bool InPath = false;
  };

  void ApplyMatrix();
  /// Narrows the clip to the inside (or, with Exclude, the outside) of a logical rectangle.
  void ClipRect(double left, double top, double right, double bottom, bool exclude);
  TPoint ToDevice(TPoint p) const;
  void Trace(std::span<const TPoint> points, bool close);
  /// Adds rectangles (left, top, right, bottom each) to the current path.
  void AddRects(std::span<const double> rects);
  void EllipsePath(double left, double top, double right, double bottom);
  /// True when an ellipse of these logical radii is small enough on the device to be traced.
  bool CurveFits(double rx, double ry) const;
  /// Fills (unless the brush is none) and strokes (unless the pen is none) the current path.
  void Paint(bool fill, bool stroke);
  void SetColor(uint32_t color);
  void Stroke();
  void Fill();

  cairo_t* cr_;
  int width_, height_;
  double frame_[4] = {0, 0, 1, 1};
  double pixelsPerMm_[2] = {96 / 25.4, 96 / 25.4};
  TState state_;
  std::vector<TState> saved_;
  std::map<uint32_t, TGdiObject> objects_;
};

}  // namespace scalora::metafile
