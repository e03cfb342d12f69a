#include "app/BitmapImage.h"

#include <cstring>

#include "imaging/Bitmap.h"

QImage BitmapToQImage(const scalora::TBitmap& bitmap) {
  if (bitmap.Empty()) return {};
  scalora::TBitmap converted;
  const scalora::TBitmap* source = &bitmap;
  if (!scalora::Is32BitLayout(bitmap.PixelFormat())) {
    converted = bitmap;
    converted.SetPixelFormat(scalora::pf32bit);
    source = &converted;
  }
  // Blue, green, red, fourth byte in memory is QImage's 32-bit layout on little-endian machines.
  QImage image(source->Width(), source->Height(), source->HasAlpha() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return {};  // too large for the memory left
  const size_t rowBytes = static_cast<size_t>(source->Width()) * 4;
  for (int y = 0; y < source->Height(); ++y) std::memcpy(image.scanLine(y), source->ScanLine(y), rowBytes);
  return image;
}
