/*
 * Turns a bitmap into .ico bytes by building an icon graphic of the same size and letting that
 * graphic write itself out.
 */
#include "imaging/FormatRegistry.h"
#include "imaging/codecs/Codecs.h"

namespace scalora {

bool WriteIco(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message) {
  TGraphicPtr icon;
  if (!MakeIcon(bitmap, bitmap.Width(), bitmap.Height(), icon, true, true, bitmap.PixelFormat(),
                bitmap.TransparentColor())) {
    message = "The icon cannot be made";
    return false;
  }
  return icon->SaveToBytes(bytes, message);
}

}  // namespace scalora
