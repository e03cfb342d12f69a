#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPoint>

class QWidget;

/// Moves a frameless window while it is pressed where its drag mask holds the
/// active colour (black). It asks the platform to move the window and moves it
/// by hand where the platform cannot. It watches the window's events and never
/// consumes one, so the window still handles every press itself.
class TqlmFormDrag : public QObject {
  Q_OBJECT

 public:
  /// Serves Form's top-level window; the object is Form's child.
  explicit TqlmFormDrag(QWidget* form);

  /// Copies Picture in as the drag mask, read in the form's coordinates.
  void SetMask(const QImage& picture) { mask_ = picture.copy(); }
  const QImage& Mask() const { return mask_; }
  /// When false, the whole surface drags.
  void SetUseMask(bool on) { useMask_ = on; }
  bool UseMask() const { return useMask_; }
  void SetActiveColor(const QColor& color) { activeColor_ = color; }
  QColor ActiveColor() const { return activeColor_; }

  /// True when a press at Pos (form coordinates) starts a drag; a point beyond
  /// the mask, or any point of an empty mask, never does.
  bool CanDragAt(QPoint pos) const;
  /// True while the window follows the cursor by hand.
  bool Dragging() const { return dragging_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Start(QPoint pos, QPoint globalPos);

  QWidget* form_;
  QImage mask_;
  bool useMask_ = true;
  QColor activeColor_ = Qt::black;
  bool dragging_ = false;
  QPoint grabOffset_;  // cursor minus window top-left when the drag began
};
