/*
 * Copies a TBitmap's pixels into a new QImage.
 */
#include "BitmapImage.h"

#include <cstring>

#include "imaging/Bitmap.h"

QImage BitmapToQImage(const scalora::TBitmap& bitmap) {
  if (bitmap.Empty()) return {};
  // Converted in a copy, so the caller's bitmap keeps its format.
  scalora::TBitmap bgra = bitmap;
  bgra.SetPixelFormat(scalora::TPixelFormat::pf32bit);  // bytes B, G, R, A: Qt's 32-bit layout
  QImage image(bgra.Width(), bgra.Height(), bgra.HasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};
  const size_t rowBytes = size_t(bgra.Width()) * 4;
  // Row by row, as line strides may differ.
  for (int y = 0; y < bgra.Height(); ++y) std::memcpy(image.scanLine(y), bgra.ScanLine(y), rowBytes);
  return image;
}
