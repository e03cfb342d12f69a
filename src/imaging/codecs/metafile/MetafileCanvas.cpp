/*
 * Draws GDI-style calls onto a cairo context. The current pen, brush, font, mapping and position
 * live in state_, and a change to the mapping rebuilds the cairo matrix through ApplyMatrix. Shape
 * methods add to cairo's current path in logical units and finish with Paint, which fills and
 * strokes at once, or does nothing while a path bracket is open so that the figures collect.
 * SaveDC and RestoreDC move state_ and cairo's own state together, so clips follow the saved
 * entries. TDibSurface decodes bitmaps into cairo surfaces, which DrawDib then maps onto the
 * target.
 */
#include "imaging/codecs/metafile/MetafileCanvas.h"

#include "imaging/codecs/metafile/MetafilePlayers.h"

#include <algorithm>
#include <cmath>

#include "imaging/codecs/bmp/Dib.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora::metafile {

namespace {

enum TMapMode { mmText = 1, mmLoMetric, mmHiMetric, mmLoEnglish, mmHiEnglish, mmTwips, mmIsotropic, mmAnisotropic };

// Millimetres per logical unit of the metric mapping modes (index = mode).
const double kMmPerUnit[7] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};

// Curves and dashes larger than this many device pixels are left out: cairo
// would cut them into an unbounded number of pieces.
constexpr double kLargestCurve = 1 << 16;

constexpr uint32_t kPatCopy = 0xF00021, kWhiteness = 0xFF0062, kBlackness = 0x000042;

}  // namespace

// The width and height are those of the target in pixels. ApplyMatrix sets the matrix outright, so
// one already present on cr is replaced.
TMetafileCanvas::TMetafileCanvas(cairo_t* cr, int width, int height) : cr_(cr), width_(width), height_(height) {
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  ApplyMatrix();
}

// The frame is given in units of the reference device, and ApplyMatrix stretches it over the whole
// target.
void TMetafileCanvas::SetFrame(double left, double top, double right, double bottom) {
  frame_[0] = left;
  frame_[1] = top;
  frame_[2] = right;
  frame_[3] = bottom;
  ApplyMatrix();
}

// Only the metric mapping modes use the resolution; the others ignore it.
void TMetafileCanvas::SetDeviceResolution(double pixelsPerMmX, double pixelsPerMmY) {
  pixelsPerMm_[0] = pixelsPerMmX;
  pixelsPerMm_[1] = pixelsPerMmY;
  ApplyMatrix();
}

// Logical to target: frame after viewport after window after world.
void TMetafileCanvas::ApplyMatrix() {
  cairo_matrix_t world, view, frame, m;
  const double* w = state_.World;
  cairo_matrix_init(&world, w[0], w[1], w[2], w[3], w[4], w[5]);
  const TState& s = state_;
  double sx = 1, sy = 1;
  // The scale is viewport over window: a window extent of 1000 on a viewport extent of 500 gives
  // 0.5 device units per logical unit. Extents with opposite signs flip the axis.
  if (s.MapMode == mmIsotropic || s.MapMode == mmAnisotropic) {
    sx = s.WindowExt.X != 0 ? s.ViewportExt.X / s.WindowExt.X : 1;
    sy = s.WindowExt.Y != 0 ? s.ViewportExt.Y / s.WindowExt.Y : 1;
    if (s.MapMode == mmIsotropic) {
      // Both axes take the smaller magnitude and keep their own sign, so shapes keep their
      // proportions and flips survive: 0.5 and -0.25 become 0.25 and -0.25.
      const double scale = std::min(std::fabs(sx), std::fabs(sy));
      sx = std::copysign(scale, sx);
      sy = std::copysign(scale, sy);
    }
  } else if (s.MapMode > mmText && s.MapMode < mmIsotropic) {
    // Mode 3 has 0.01 mm per unit, so at 4 pixels per mm one unit is 0.04 pixels. The y scale is
    // negated because y points up in these modes.
    sx = kMmPerUnit[s.MapMode] * pixelsPerMm_[0];
    sy = -kMmPerUnit[s.MapMode] * pixelsPerMm_[1];
  }
  // The offsets place the window origin on the viewport origin. With origins 100 and 20 and a
  // scale of 0.5 the offset is 20 - 50 = -30, and x = 100 lands on 50 - 30 = 20.
  cairo_matrix_init(&view, sx, 0, 0, sy, s.ViewportOrg.X - s.WindowOrg.X * sx, s.ViewportOrg.Y - s.WindowOrg.Y * sy);
  const double fw = frame_[2] - frame_[0], fh = frame_[3] - frame_[1];
  const double fx = fw != 0 ? width_ / fw : 1, fy = fh != 0 ? height_ / fh : 1;
  cairo_matrix_init(&frame, fx, 0, 0, fy, -frame_[0] * fx, -frame_[1] * fy);
  // cairo applies the first operand first, so points pass through world, view and frame in that
  // order.
  cairo_matrix_multiply(&m, &world, &view);
  cairo_matrix_multiply(&m, &m, &frame);
  // The inversion serves as a test for a singular matrix. Setting such a matrix would put the
  // cairo context into a lasting error state that stops all later drawing. When it succeeds, the
  // second inversion brings the mapping back.
  if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) {
    cairo_matrix_init_scale(&m, 1e-9, 1e-9);  // a collapsed mapping draws nothing visible
  } else {
    cairo_matrix_invert(&m);
  }
  cairo_set_matrix(cr_, &m);
}

// Uses whatever matrix is on the context at that moment, so Text must call it before switching to
// the identity matrix.
TPoint TMetafileCanvas::ToDevice(TPoint p) const {
  cairo_user_to_device(cr_, &p.X, &p.Y);
  return p;
}

void TMetafileCanvas::SetMapMode(int mode) {
  // An unknown mode falls back to mmText, which also keeps the index into kMmPerUnit within the
  // table.
  state_.MapMode = mode >= mmText && mode <= mmAnisotropic ? mode : mmText;
  ApplyMatrix();
}

void TMetafileCanvas::SetWindowOrg(double x, double y) {
  state_.WindowOrg = {x, y};
  ApplyMatrix();
}

void TMetafileCanvas::SetWindowExt(double x, double y) {
  // A zero extent would leave no usable scale, so the earlier extent stays in force. The viewport
  // setter does the same.
  if (x == 0 || y == 0) return;
  state_.WindowExt = {x, y};
  ApplyMatrix();
}

void TMetafileCanvas::SetViewportOrg(double x, double y) {
  state_.ViewportOrg = {x, y};
  ApplyMatrix();
}

void TMetafileCanvas::SetViewportExt(double x, double y) {
  if (x == 0 || y == 0) return;
  state_.ViewportExt = {x, y};
  ApplyMatrix();
}

void TMetafileCanvas::OffsetWindowOrg(double dx, double dy) {
  SetWindowOrg(state_.WindowOrg.X + dx, state_.WindowOrg.Y + dy);
}

void TMetafileCanvas::OffsetViewportOrg(double dx, double dy) {
  SetViewportOrg(state_.ViewportOrg.X + dx, state_.ViewportOrg.Y + dy);
}

void TMetafileCanvas::SetWorldTransform(const double m[6]) {
  std::copy_n(m, 6, state_.World);
  ApplyMatrix();
}

// Mode 1 resets, 2 puts the new transform before the current one, 3 puts it after, 4 replaces it,
// and other values change nothing. With a current scale of 2 and a new shift of 10, x = 1 becomes
// (1 + 10) * 2 = 22 in mode 2 and 1 * 2 + 10 = 12 in mode 3.
void TMetafileCanvas::ModifyWorldTransform(const double m[6], int mode) {
  cairo_matrix_t a, b, r;
  const double* w = state_.World;
  cairo_matrix_init(&a, m[0], m[1], m[2], m[3], m[4], m[5]);
  cairo_matrix_init(&b, w[0], w[1], w[2], w[3], w[4], w[5]);
  switch (mode) {
    case 1: cairo_matrix_init_identity(&r); break;
    case 2: cairo_matrix_multiply(&r, &a, &b); break;  // the new transform applies first
    case 3: cairo_matrix_multiply(&r, &b, &a); break;
    case 4: r = a; break;
    default: return;
  }
  // Writes the fields in the order cairo_matrix_init takes them, which is the layout of
  // state_.World.
  const double next[6] = {r.xx, r.yx, r.xy, r.yy, r.x0, r.y0};
  SetWorldTransform(next);
}

// Gives the object the lowest free index, so an index released by DeleteObject is used again
// first. Players whose records do not name an index depend on this numbering.
void TMetafileCanvas::AddObject(const TGdiObject& object) {
  uint32_t index = 0;
  while (objects_.count(index)) ++index;
  if (index < 65536) objects_[index] = object;
}

void TMetafileCanvas::PutObject(uint32_t index, const TGdiObject& object) {
  // The limit applies to new entries only; an index already in the table can still be overwritten
  // when it is full.
  if (objects_.size() < 65536 || objects_.count(index)) objects_[index] = object;
}

// Copies the attributes into state_, so deleting or replacing the object later does not change
// what is selected. An unknown index leaves the selection alone.
void TMetafileCanvas::SelectObject(uint32_t index) {
  auto it = objects_.find(index);
  if (it == objects_.end()) return;
  const TGdiObject& o = it->second;
  if (o.Kind == TGdiObject::okPen) state_.Pen = o.Pen;
  if (o.Kind == TGdiObject::okBrush) state_.Brush = o.Brush;
  if (o.Kind == TGdiObject::okFont) state_.Font = o.Font;
  if (o.Kind == TGdiObject::okRegion) SelectClipRegion(index);  // selecting a region sets the clip
}

// Stock numbers 0 to 4 are solid brushes from white to black, 5 is the hollow brush that Fill
// skips, 6 and 7 are the white and black pens, and 8 is the empty pen that Stroke skips. The font
// numbers 10 to 17 share one default font, and other numbers are ignored.
void TMetafileCanvas::SelectStockObject(uint32_t stock) {
  static const uint32_t kBrushGrays[5] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
  if (stock <= 4) state_.Brush = {0, kBrushGrays[stock]};
  else if (stock == 5) state_.Brush = {1, 0};
  else if (stock == 6) state_.Pen = {0, 0, 0xFFFFFF};
  else if (stock == 7) state_.Pen = {0, 0, 0};
  else if (stock == 8) state_.Pen = {5, 0, 0};
  else if (stock >= 10 && stock <= 17) state_.Font = TFont{-12, 400, false, 0, false};
}

void TMetafileCanvas::DeleteObject(uint32_t index) { objects_.erase(index); }

void TMetafileCanvas::SaveDC() {
  // Past the limit neither stack is pushed, which keeps saved_ and cairo's saved states equal in
  // depth.
  if (saved_.size() >= 1024) return;
  saved_.push_back(state_);
  cairo_save(cr_);
}

void TMetafileCanvas::RestoreDC(int which) {
  // Negative values count back from the newest entry and positive ones name an entry from 1. With
  // three entries saved, -1 keeps two, 1 keeps none, and 0 or 5 keep all three and so do nothing.
  // Widening to 64 bits before negating avoids overflow at the lowest int.
  size_t keep = which < 0 ? saved_.size() - std::min<size_t>(saved_.size(), size_t(-(int64_t)which))
                          : std::min<size_t>(saved_.size(), size_t(which > 0 ? which - 1 : saved_.size()));
  if (keep == saved_.size()) return;
  // Each popped entry needs its own cairo_restore. After the loop state_ holds the oldest entry
  // removed, the one the caller asked for.
  while (saved_.size() > keep) {
    state_ = saved_.back();
    saved_.pop_back();
    cairo_restore(cr_);
  }
  ApplyMatrix();
}

// Red is in the lowest byte and blue in the third, so 0x0000FF is pure red.
void TMetafileCanvas::SetColor(uint32_t color) {
  cairo_set_source_rgb(cr_, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, ((color >> 16) & 0xFF) / 255.0);
}

// Style 1 is hollow and paints nothing; style 3, a pattern, is drawn as flat mid grey. The path is
// preserved because Stroke may still need it.
void TMetafileCanvas::Fill() {
  if (state_.Brush.Style == 1) return;
  SetColor(state_.Brush.Style == 3 ? 0x808080 : state_.Brush.Color);
  // Mode 2 fills everything the outline winds around, such as the middle of a five-pointed star;
  // other modes leave that middle open.
  cairo_set_fill_rule(cr_, state_.FillMode == 2 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  cairo_fill_preserve(cr_);
}

void TMetafileCanvas::Stroke() {
  const TPen& pen = state_.Pen;
  if (pen.Style == 5) return;
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  // The square root of the determinant averages the two axis scales. With scales 2 and 8 it is 4,
  // so a pen of width 3 is drawn 12 pixels wide. The floor of one pixel keeps zero-width pens
  // visible.
  const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));
  const double width = std::max(1.0, pen.Width * scale);
  cairo_save(cr_);
  // cairo holds the path in device space, so changing the matrix now does not move it. Under the
  // identity matrix the pen is equally wide in all directions, and the extents below come out in
  // pixels.
  cairo_identity_matrix(cr_);
  cairo_set_line_width(cr_, width);
  static const double kDash[] = {6, 2}, kDot[] = {2, 2}, kDashDot[] = {6, 2, 2, 2}, kDashDotDot[] = {6, 2, 2, 2, 2, 2};
  const double* dashes[] = {nullptr, kDash, kDot, kDashDot, kDashDotDot};
  const int counts[] = {0, 2, 2, 4, 6};
  double x0, y0, x1, y1;
  cairo_path_extents(cr_, &x0, &y0, &x1, &y1);
  const bool dashFits = std::max(x1 - x0, y1 - y0) < kLargestCurve;
  // Styles outside 1 to 4, and paths too long to cut into dashes, are stroked solid.
  if (pen.Style >= 1 && pen.Style <= 4 && dashFits) {
    double scaled[6];
    // Dash lengths grow with the pen: the pair 6, 2 becomes 18, 6 at a width of 3 pixels.
    for (int i = 0; i < counts[pen.Style]; ++i) scaled[i] = dashes[pen.Style][i] * width;
    cairo_set_dash(cr_, scaled, counts[pen.Style], 0);
  }
  SetColor(pen.Color);
  cairo_stroke_preserve(cr_);
  cairo_restore(cr_);
}

// Inside a path bracket this returns with the path intact, so figures pile up until the bracket
// ends. Otherwise it fills before stroking, so that the outline lies on top, and then clears the
// path for the next shape.
void TMetafileCanvas::Paint(bool fill, bool stroke) {
  if (state_.InPath) return;
  if (fill) Fill();
  if (stroke) Stroke();
  cairo_new_path(cr_);
}

void TMetafileCanvas::Trace(std::span<const TPoint> points, bool close) {
  if (points.empty()) return;
  // Outside a bracket the figure must start from an empty path; inside one it is added to what is
  // already there.
  if (!state_.InPath) cairo_new_path(cr_);
  cairo_move_to(cr_, points[0].X, points[0].Y);
  for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr_, points[i].X, points[i].Y);
  if (close) cairo_close_path(cr_);
}

void TMetafileCanvas::LineTo(TPoint p) {
  if (!state_.InPath) cairo_new_path(cr_);
  // Outside a bracket the line starts at state_.Current. Inside one it continues cairo's open
  // figure, since a fresh move would split the figure and spoil its joins and closing.
  if (!state_.InPath || !cairo_has_current_point(cr_)) cairo_move_to(cr_, state_.Current.X, state_.Current.Y);
  cairo_line_to(cr_, p.X, p.Y);
  state_.Current = p;
  Paint(false, true);
}

void TMetafileCanvas::Polyline(std::span<const TPoint> points) {
  Trace(points, false);
  Paint(false, true);
}

void TMetafileCanvas::PolylineTo(std::span<const TPoint> points) {
  for (const TPoint& p : points) {
    // Moving state_.Current along with each point lets the next call start where this one ended.
    if (!state_.InPath || !cairo_has_current_point(cr_)) cairo_move_to(cr_, state_.Current.X, state_.Current.Y);
    cairo_line_to(cr_, p.X, p.Y);
    state_.Current = p;
  }
  Paint(false, true);
}

void TMetafileCanvas::PolyBezier(std::span<const TPoint> points, bool fromCurrent) {
  if (points.empty()) return;
  if (!state_.InPath) cairo_new_path(cr_);
  size_t i = 0;
  // A continued curve starts at the current position and treats all points as curve data;
  // otherwise the first point is only the start.
  if (fromCurrent) {
    if (!state_.InPath || !cairo_has_current_point(cr_)) cairo_move_to(cr_, state_.Current.X, state_.Current.Y);
  } else {
    cairo_move_to(cr_, points[0].X, points[0].Y);
    i = 1;
  }
  // Each curve takes two control points and an end point. With 8 points and an explicit start, i
  // goes 1, 4, 7, giving two curves and leaving the last point unused.
  for (; i + 3 <= points.size(); i += 3)
    cairo_curve_to(cr_, points[i].X, points[i].Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X, points[i + 2].Y);
  // Points that do not complete a curve are ignored; the pen stays where the last curve ended.
  if (i > 0) state_.Current = points[i - 1];
  Paint(false, true);
}

void TMetafileCanvas::Polygon(std::span<const TPoint> points) {
  Trace(points, true);
  Paint(true, true);
}

// All polygons go into one path that is painted once, so the fill mode acts across them and an
// inner ring can become a hole. Trace is not used because outside a bracket it would clear the
// path before each polygon.
void TMetafileCanvas::PolyPolygon(const std::vector<std::vector<TPoint>>& polygons) {
  if (!state_.InPath) cairo_new_path(cr_);
  for (const auto& polygon : polygons) {
    if (polygon.empty()) continue;
    cairo_move_to(cr_, polygon[0].X, polygon[0].Y);
    for (size_t i = 1; i < polygon.size(); ++i) cairo_line_to(cr_, polygon[i].X, polygon[i].Y);
    cairo_close_path(cr_);
  }
  Paint(true, true);
}

void TMetafileCanvas::PolyPolyline(const std::vector<std::vector<TPoint>>& lines) {
  if (!state_.InPath) cairo_new_path(cr_);
  for (const auto& line : lines) {
    if (line.empty()) continue;
    cairo_move_to(cr_, line[0].X, line[0].Y);
    for (size_t i = 1; i < line.size(); ++i) cairo_line_to(cr_, line[i].X, line[i].Y);
  }
  Paint(false, true);
}

void TMetafileCanvas::Rectangle(double left, double top, double right, double bottom) {
  if (!state_.InPath) cairo_new_path(cr_);
  cairo_rectangle(cr_, left, top, right - left, bottom - top);
  Paint(true, true);
}

void TMetafileCanvas::RoundRect(double left, double top, double right, double bottom, double width, double height) {
  if (!state_.InPath) cairo_new_path(cr_);
  // The width and height are the diameters of the corner ellipse, and each radius is capped at
  // half the side. A corner width of 20 on a box 12 wide gives min(10, 6) = 6.
  const double rx = std::min(std::fabs(width) / 2, std::fabs(right - left) / 2);
  const double ry = std::min(std::fabs(height) / 2, std::fabs(bottom - top) / 2);
  const double x0 = std::min(left, right), x1 = std::max(left, right);
  const double y0 = std::min(top, bottom), y1 = std::max(top, bottom);
  // Corners that are flat or too large for a curve leave a plain rectangle.
  if (!CurveFits(rx, ry)) {
    cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
  } else {
    // Each row holds a corner's centre and starting angle, clockwise on screen from the top right.
    // cairo_arc joins each arc to the previous one with a straight line, and those lines form the
    // sides.
    const double corners[4][3] = {{x1 - rx, y0 + ry, -M_PI / 2}, {x1 - rx, y1 - ry, 0}, {x0 + rx, y1 - ry, M_PI / 2}, {x0 + rx, y0 + ry, M_PI}};
    cairo_new_sub_path(cr_);
    for (const auto& c : corners) {
      cairo_save(cr_);
      cairo_translate(cr_, c[0], c[1]);
      // Scaling a unit circle gives the elliptical corner. The restore removes the scale but not
      // the path, which is not part of cairo's saved state.
      cairo_scale(cr_, rx, ry);
      cairo_arc(cr_, 0, 0, 1, c[2], c[2] + M_PI / 2);
      cairo_restore(cr_);
    }
    cairo_close_path(cr_);
  }
  Paint(true, true);
}

// Measures the larger radius at the larger axis scale: 1000 units at 100 pixels each make 100000,
// above the limit of 65536. Zero radii fail too, because scaling by 0 would put the context into
// an error state.
bool TMetafileCanvas::CurveFits(double rx, double ry) const {
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  const double scale = std::max(std::hypot(m.xx, m.yx), std::hypot(m.xy, m.yy));
  return rx > 0 && ry > 0 && std::max(rx, ry) * scale < kLargestCurve;
}

void TMetafileCanvas::EllipsePath(double left, double top, double right, double bottom) {
  const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
  if (!CurveFits(rx, ry)) return;
  cairo_save(cr_);
  cairo_translate(cr_, (left + right) / 2, (top + bottom) / 2);
  cairo_scale(cr_, rx, ry);
  // Starts a separate figure; without it cairo would draw a line from the last point of an open
  // path to the start of the circle.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, 0, 0, 1, 0, 2 * M_PI);
  cairo_close_path(cr_);
  cairo_restore(cr_);
}

void TMetafileCanvas::Ellipse(double left, double top, double right, double bottom) {
  if (!state_.InPath) cairo_new_path(cr_);
  EllipsePath(left, top, right, bottom);
  Paint(true, true);
}

void TMetafileCanvas::Arc(TArcKind kind, double left, double top, double right, double bottom, TPoint start, TPoint end) {
  const double cx = (left + right) / 2, cy = (top + bottom) / 2;
  const double rx = std::fabs(right - left) / 2, ry = std::fabs(bottom - top) / 2;
  // This must come before the angles, which divide by both radii.
  if (!CurveFits(rx, ry)) return;
  // Dividing by the radii turns the direction into an angle on the unit circle that is scaled
  // below. For a box of 200 by 100 at the origin, the point (200, 100) gives atan2(50 / 50, 100 /
  // 100), or 45 degrees.
  const double a1 = std::atan2((start.Y - cy) / ry, (start.X - cx) / rx);
  const double a2 = std::atan2((end.Y - cy) / ry, (end.X - cx) / rx);
  if (!state_.InPath) cairo_new_path(cr_);
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  cairo_scale(cr_, rx, ry);
  // Starting a pie at the centre makes cairo draw the first radius up to the arc, and closing
  // draws the second. A chord is closed with a straight line between the ends of its arc.
  if (kind == akPie) cairo_move_to(cr_, 0, 0);
  else cairo_new_sub_path(cr_);
  cairo_arc_negative(cr_, 0, 0, 1, a1, a2);  // counter-clockwise on a y-down device
  if (kind != akArc) cairo_close_path(cr_);
  cairo_restore(cr_);
  Paint(kind != akArc, true);
}

void TMetafileCanvas::FillRect(double left, double top, double right, double bottom, uint32_t color) {
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, left, top, right - left, bottom - top);
  SetColor(color);
  cairo_fill(cr_);
  cairo_restore(cr_);
}

// Acts on three raster operations that need no source bitmap and ignores the others. The brush
// colour is used only for kPatCopy, and a hollow brush then paints nothing.
void TMetafileCanvas::PatternFill(double left, double top, double right, double bottom, uint32_t rop) {
  if (rop == kPatCopy && state_.Brush.Style != 1) FillRect(left, top, right, bottom, state_.Brush.Color);
  if (rop == kWhiteness) FillRect(left, top, right, bottom, 0xFFFFFF);
  if (rop == kBlackness) FillRect(left, top, right, bottom, 0);
}

// Works in device pixels: the reference point is converted first, then the matrix is replaced by
// one that only moves to that point and turns by the font's escapement. All widths below are
// therefore in pixels along the text line.
void TMetafileCanvas::Text(TPoint at, const std::vector<uint32_t>& codes, const std::vector<double>& advances,
                           int options, const double* rect) {
  if (state_.InPath) return;
  cairo_save(cr_);
  // Option 2 paints the background rectangle and option 4 clips the text to it. Both run while the
  // logical matrix is still set.
  if (rect && (options & 2)) FillRect(rect[0], rect[1], rect[2], rect[3], state_.BkColor);
  if (rect && (options & 4)) {
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
    cairo_clip(cr_);
  }
  if (state_.TextAlign & 1) at = state_.Current;  // update-current-position mode
  const TPoint p = ToDevice(at);
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  const TFont& font = state_.Font;
  // A negative height is the character size itself, while a positive one is a cell height that
  // includes some leading: -20 gives 20, and 20 gives 17.
  const double logical = font.Height == 0 ? 12 : (font.Height < 0 ? -font.Height : font.Height * 0.85);
  // This is the device length of one logical unit along y, so the glyph size follows the vertical
  // scale.
  const double size = logical * std::sqrt(m.xy * m.xy + m.yy * m.yy);
  cairo_identity_matrix(cr_);
  // One default face for all text: the faces metafiles name are rarely installed here.
  cairo_select_font_face(cr_, "sans-serif",
                         font.Italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                         font.Weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr_, std::clamp(size, 0.1, 4096.0));
  cairo_translate(cr_, p.X, p.Y);
  // The escapement is in tenths of a degree counter-clockwise, while cairo turns clockwise on a
  // y-down surface, hence the minus: 900 turns the text by -90 degrees, so it reads upwards.
  cairo_rotate(cr_, -font.Escapement / 10 * M_PI / 180);
  std::vector<std::string> chars;
  std::string joined;
  // Keeps one string per code so that the index matches the advances, and a joined string for
  // measuring the whole run.
  for (uint32_t code : codes) joined += chars.emplace_back(CodeToUtf8(code, font.Symbol));
  cairo_text_extents_t te;
  cairo_font_extents_t fe;
  cairo_text_extents(cr_, joined.c_str(), &te);
  cairo_font_extents(cr_, &fe);
  // Advances count only when there is exactly one per character; otherwise the face's own spacing
  // is used.
  const bool spaced = advances.size() == chars.size() && !chars.empty();
  const double unit = std::hypot(m.xx, m.yx);  // device length of one logical unit along the line
  double width = te.x_advance;
  if (spaced) {
    width = 0;
    for (double a : advances) width += a * unit;
    // Our face may be wider than the one the advances were measured with: narrow it to fit.
    if (te.x_advance > std::fabs(width) && te.x_advance > 0) {
      cairo_matrix_t narrow;
      cairo_get_font_matrix(cr_, &narrow);
      // Only the width shrinks, and never below half: a run of 100 pixels that should take 80 is
      // scaled by 0.8, one that should take 30 by 0.5.
      cairo_matrix_scale(&narrow, std::max(0.5, std::fabs(width) / te.x_advance), 1);
      cairo_set_font_matrix(cr_, &narrow);
    }
  }
  double dx = 0, dy = 0;
  // Centring sets both bits of 6 and right alignment only bit 2, so the full mask has to be tested
  // first. The vertical test with 24 and 8 follows the same pattern.
  if ((state_.TextAlign & 6) == 6) dx = -width / 2;
  else if (state_.TextAlign & 2) dx = -width;
  // cairo places text by its baseline. Baseline alignment needs no shift, bottom alignment lifts
  // the text by the descent, and top alignment lowers it by the ascent.
  if ((state_.TextAlign & 24) == 24) dy = 0;
  else if (state_.TextAlign & 8) dy = -fe.descent;
  else dy = fe.ascent;
  SetColor(state_.TextColor);
  if (spaced) {
    double x = dx;
    for (size_t i = 0; i < chars.size(); ++i) {
      cairo_move_to(cr_, x, dy);
      cairo_show_text(cr_, chars[i].c_str());
      x += advances[i] * unit;
    }
  } else {
    cairo_move_to(cr_, dx, dy);
    cairo_show_text(cr_, joined.c_str());
  }
  // Showing text leaves a current point behind, which a later path could otherwise join on to.
  cairo_new_path(cr_);
  double endX = dx + width, endY = 0;
  // The end of the text is turned into device coordinates while the rotated matrix is still set,
  // and back into logical ones after the restore. Swapping these steps would store a wrong
  // position.
  cairo_user_to_device(cr_, &endX, &endY);
  cairo_restore(cr_);
  if (state_.TextAlign & 1) {
    cairo_device_to_user(cr_, &endX, &endY);
    state_.Current = {endX, endY};
  }
}

TDibSurface::~TDibSurface() {
  if (surface_) cairo_surface_destroy(surface_);
}

bool TDibSurface::Load(std::span<const uint8_t> info, std::span<const uint8_t> bits) { return Decode(info, bits, false); }

bool TDibSurface::LoadPacked(std::span<const uint8_t> packed) { return Decode(packed, {}, true); }

// The bitmap records carry the same layout as BMP files, so the BMP decoder reads them.
bool TDibSurface::Decode(std::span<const uint8_t> info, std::span<const uint8_t> bits, bool packed) {
  TDibHeader header;
  TBitmap bitmap;
  std::string message;
  if (!ParseDibHeader(info, 1, header, message)) return false;
  // In a packed bitmap the pixels follow the header and palette in the same block.
  if (packed) bits = info.subspan(header.PaletteEnd);
  if (!DecodeDibPixels(bits, header, false, bitmap, message)) return false;
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.Width(), bitmap.Height());
  // On failure cairo returns a surface in an error state rather than null, so the status has to be
  // tested before the pixels are touched.
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) return false;
  // cairo requires a flush before direct access to the pixels and a dirty mark afterwards, or it
  // may draw from stale contents.
  cairo_surface_flush(surface_);
  uint8_t* out = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  // Bitmaps are copied, never blended: every pixel is opaque.
  for (int y = 0; y < bitmap.Height(); ++y) {
    uint8_t* row = out + ptrdiff_t(y) * stride;
    RowToBgra(bitmap, y, row);
    for (int x = 0; x < bitmap.Width(); ++x) row[4 * x + 3] = 255;
  }
  cairo_surface_mark_dirty(surface_);
  width_ = bitmap.Width();
  height_ = bitmap.Height();
  // Tells callers how source rectangles are measured, so they can convert y before calling
  // DrawDib.
  bottomUp_ = !header.TopDown;
  return true;
}

void TMetafileCanvas::DrawDib(const TDibSurface& dib, double x, double y, double w, double h, double sx, double sy,
                              double sw, double sh) {
  // A zero size would divide by zero or give a singular scale. Negative sizes are let through;
  // they mirror the bitmap.
  if (!dib.Surface() || sw == 0 || sh == 0 || w == 0 || h == 0) return;
  cairo_save(cr_);
  cairo_new_path(cr_);
  cairo_rectangle(cr_, x, y, w, h);
  cairo_clip(cr_);
  // Read from the last step back: the source corner moves to the origin, is scaled, then moves to
  // the target corner. Copying 20 by 20 pixels from (10, 0) to 40 by 40 at (100, 100) scales by 2,
  // so source x = 10 lands on 100 and x = 30 on 140.
  cairo_translate(cr_, x, y);
  cairo_scale(cr_, w / sw, h / sh);
  cairo_translate(cr_, -sx, -sy);
  cairo_set_source_surface(cr_, dib.Surface(), 0, 0);
  // Enlarged bitmaps keep their pixels square, as the metafile's own device shows them.
  cairo_pattern_t* pattern = cairo_get_source(cr_);
  // Repeating the edge pixels keeps smoothing from blending the border with transparency.
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_matrix_t m;
  cairo_get_matrix(cr_, &m);
  // The determinant is the device area covered by one source pixel. Below 1 the bitmap is being
  // reduced, and cairo's default smoothing stays on.
  if (std::fabs(m.xx * m.yy - m.xy * m.yx) >= 1) cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

// Drops leftover path data, then sets the flag that makes the shape methods append and Paint hold
// back.
void TMetafileCanvas::BeginPath() {
  cairo_new_path(cr_);
  state_.InPath = true;
}

void TMetafileCanvas::AbortPath() {
  cairo_new_path(cr_);
  state_.InPath = false;
}

void TMetafileCanvas::CloseFigure() {
  if (cairo_has_current_point(cr_)) cairo_close_path(cr_);
}

void TMetafileCanvas::FillPath() {
  // The flag must be cleared first, because Paint returns at once while it is set. The other
  // path-painting methods depend on the same order.
  state_.InPath = false;
  Paint(true, false);
}

void TMetafileCanvas::StrokePath() {
  state_.InPath = false;
  Paint(false, true);
}

void TMetafileCanvas::StrokeAndFillPath() {
  state_.InPath = false;
  Paint(true, true);
}

void TMetafileCanvas::SelectClipPath() {
  state_.InPath = false;
  // cairo_clip narrows the existing clip to the path and then clears the path, so nothing is left
  // to paint.
  cairo_clip(cr_);
}

void TMetafileCanvas::ClipRect(double left, double top, double right, double bottom, bool exclude) {
  if (state_.InPath) return;
  cairo_new_path(cr_);
  cairo_rectangle(cr_, left, top, right - left, bottom - top);
  if (exclude) {
    // The whole target with the rectangle cut out of it.
    cairo_save(cr_);
    // The outer rectangle is given in target pixels, so the logical matrix must not apply to it.
    // With the even-odd rule a point inside both rectangles is crossed twice and drops out of the
    // clip.
    cairo_identity_matrix(cr_);
    cairo_rectangle(cr_, 0, 0, width_, height_);
    cairo_restore(cr_);
    // Set after the restore, which would otherwise bring back the earlier fill rule.
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
  }
  cairo_clip(cr_);
}

void TMetafileCanvas::IntersectClipRect(double left, double top, double right, double bottom) {
  ClipRect(left, top, right, bottom, false);
}

void TMetafileCanvas::ExcludeClipRect(double left, double top, double right, double bottom) {
  ClipRect(left, top, right, bottom, true);
}

void TMetafileCanvas::ResetClip() { cairo_reset_clip(cr_); }

// Replaces the clip instead of narrowing it. The rectangles are already in units of the reference
// device, so only the frame mapping applies to them, not the world, window or viewport. An empty
// list leaves an empty clip, and nothing is drawn until it changes.
void TMetafileCanvas::ClipDeviceRects(std::span<const double> rects) {
  if (state_.InPath) return;
  ResetClip();
  cairo_save(cr_);
  const double fw = frame_[2] - frame_[0], fh = frame_[3] - frame_[1];
  cairo_identity_matrix(cr_);
  if (fw != 0 && fh != 0) {
    cairo_scale(cr_, width_ / fw, height_ / fh);
    cairo_translate(cr_, -frame_[0], -frame_[1]);
  }
  cairo_new_path(cr_);
  AddRects(rects);
  cairo_restore(cr_);  // the path stays, in device space
  cairo_clip(cr_);
}

// Region rectangles pass through the current logical matrix, unlike those of ClipDeviceRects. If
// the index is unknown, is not a region or has no rectangles, the old clip is still removed.
void TMetafileCanvas::SelectClipRegion(uint32_t index) {
  if (state_.InPath) return;
  ResetClip();
  const auto it = objects_.find(index);
  if (it == objects_.end() || it->second.Kind != TGdiObject::okRegion || it->second.Region.empty()) return;
  cairo_new_path(cr_);
  AddRects(it->second.Region);
  cairo_clip(cr_);
}

void TMetafileCanvas::AddRects(std::span<const double> rects) {
  // Regions are unions of rectangles: every one is traced the same way round.
  cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
  for (size_t i = 0; i + 4 <= rects.size(); i += 4) {
    // Sorting the corners makes width and height non-negative. A rectangle with swapped corners
    // would wind the other way and cancel out where it overlaps another. A trailing group of fewer
    // than four numbers is ignored.
    const double left = std::min(rects[i], rects[i + 2]), right = std::max(rects[i], rects[i + 2]);
    const double top = std::min(rects[i + 1], rects[i + 3]), bottom = std::max(rects[i + 1], rects[i + 3]);
    cairo_rectangle(cr_, left, top, right - left, bottom - top);
  }
}

}  // namespace scalora::metafile
