#pragma once

#include <QImage>

namespace scalora {
class TBitmap;
}

/// A copy of Bitmap as a QImage (RGB32, or ARGB32 when it carries alpha); a
/// null image for an empty bitmap. Safe on any thread.
QImage BitmapToQImage(const scalora::TBitmap& bitmap);
