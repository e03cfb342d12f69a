#pragma once

#include <QColor>
#include <QIcon>

#include "imaging/Bitmap.h"

/// Colours as settings store them (red in the low byte) and as Qt shows them.
QColor ToQColor(scalora::TColor color);
scalora::TColor ToTColor(const QColor& color);

/// A 16 x 16 icon of Color, outlined.
QIcon Swatch(scalora::TColor color);
