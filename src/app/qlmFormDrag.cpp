/*
 * Lets the user drag a window by pressing the left button on the form, optionally only where a
 * mask image has the active colour. A press first tries the system's move; if that fails, mouse
 * moves shift the window until release.
 */
#include "app/qlmFormDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

TqlmFormDrag::TqlmFormDrag(QWidget* form) : QObject(form), form_(form) { form->installEventFilter(this); }

bool TqlmFormDrag::CanDragAt(QPoint pos) const {
  if (!useMask_) return true;
  if (!mask_.valid(pos)) return false;
  // rgb() drops the alpha value, so only red, green and blue must match.
  return mask_.pixelColor(pos).rgb() == activeColor_.rgb();
}

void TqlmFormDrag::Start(QPoint pos, QPoint globalPos) {
  if (!CanDragAt(pos)) return;
  QWidget* window = form_->window();
  // The platform's move works everywhere (also on Wayland); without a window
  // manager it refuses, and the window then follows the cursor by hand.
  if (window->windowHandle() && window->windowHandle()->startSystemMove()) return;
  dragging_ = true;
  // Pressing at (300, 200) with the window at (250, 180) stores (50, 20); a cursor at (310, 205)
  // then puts the window at (260, 185).
  grabOffset_ = globalPos - window->pos();
}

bool TqlmFormDrag::eventFilter(QObject* watched, QEvent* event) {
  if (watched != form_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) Start(mouse->position().toPoint(), mouse->globalPosition().toPoint());
      break;
    }
    case QEvent::MouseMove:
      if (dragging_) form_->window()->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - grabOffset_);
      break;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) dragging_ = false;
      break;
    default:
      break;
  }
  return false;
}
