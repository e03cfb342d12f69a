#pragma once

#include <QImage>

namespace scalora {
class TBitmap;
}

/// A copy of Bitmap's pixels for display, in any pixel format; 32-bit pictures
/// with alpha keep it. A null image for an empty bitmap. Safe on any thread.
QImage BitmapToQImage(const scalora::TBitmap& bitmap);
