/*
 * Converts colours between packed settings values and QColor, and draws icons.
 */
#include "app/ColourSwatch.h"

#include <QPainter>
#include <QPixmap>

QColor ToQColor(scalora::TColor color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

scalora::TColor ToTColor(const QColor& color) {
  return static_cast<scalora::TColor>(color.red()) | static_cast<scalora::TColor>(color.green()) << 8 |
         static_cast<scalora::TColor>(color.blue()) << 16;
}

QIcon Swatch(scalora::TColor color) {
  QPixmap pixmap(16, 16);
  pixmap.fill(ToQColor(color));
  // A one-pixel outline of width 15 covers pixels 0 to 15.
  QPainter(&pixmap).drawRect(0, 0, 15, 15);
  return pixmap;
}
