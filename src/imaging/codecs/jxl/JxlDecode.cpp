// JPEG XL through libjxl: the first frame, turned as the file says, as 24-bit
// BGR or 32-bit BGRA when it has alpha.
#include <jxl/decode.h>

#include <memory>
#include <vector>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

struct TDecoderDeleter {
  void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

// Carries the decode from event to event: the basic info fixes the channel count and bitmap, and
// the later steps size and copy the pixels by them.
struct TJxlRead {
  JxlPixelFormat Format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  std::vector<uint8_t> Pixels;
  TBitmap Bitmap;
};

bool TakeBasicInfo(JxlDecoder* decoder, TJxlRead& read, std::string& message) {
  JxlBasicInfo info;
  if (JxlDecoderGetBasicInfo(decoder, &info) != JXL_DEC_SUCCESS) return Fail(message, "The JPEG XL header is damaged");
  read.Format.num_channels = info.alpha_bits > 0 ? 4 : 3;
  return AllocateBitmap(read.Bitmap, info.xsize, info.ysize, info.alpha_bits > 0 ? pf32bit : pf24bit, message);
}

bool SetOutput(JxlDecoder* decoder, TJxlRead& read, std::string& message) {
  size_t size = 0;
  // The copy in Run takes rows with no padding between them, so the size must match exactly: 100 x
  // 50 with alpha needs 20000 bytes.
  if (read.Bitmap.Empty() || JxlDecoderImageOutBufferSize(decoder, &read.Format, &size) != JXL_DEC_SUCCESS ||
      size != size_t(read.Bitmap.Width()) * size_t(read.Bitmap.Height()) * read.Format.num_channels)
    return Fail(message, "The JPEG XL image has an unexpected layout");
  // The decoder writes through this pointer later, so Pixels must not be resized again before the
  // full image arrives.
  read.Pixels.resize(size);
  return JxlDecoderSetImageOutBuffer(decoder, &read.Format, read.Pixels.data(), size) == JXL_DEC_SUCCESS ||
         Fail(message, "The JPEG XL decoder refused its output");
}

// Steps the decoder until the first full image or a failure. The basic info must come before the
// output buffer is requested, since SetOutput rejects an empty bitmap.
bool Run(JxlDecoder* decoder, TJxlRead& read, std::string& message) {
  for (;;) {
    switch (JxlDecoderProcessInput(decoder)) {
      case JXL_DEC_BASIC_INFO:
        if (!TakeBasicInfo(decoder, read, message)) return false;
        break;
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
        if (!SetOutput(decoder, read, message)) return false;
        break;
      case JXL_DEC_FULL_IMAGE:
        CopyRgbRows(read.Pixels.data(), size_t(read.Bitmap.Width()) * read.Format.num_channels,
                    int(read.Format.num_channels), read.Bitmap);
        return true;  // an animation's first frame is enough
      // The input was closed with the whole file in it, so a call for more means that the data is
      // cut short.
      case JXL_DEC_NEED_MORE_INPUT:
        return Fail(message, "The JPEG XL file ends too early");
      // The first full image already returns above, so reaching the end here means that none was
      // found.
      case JXL_DEC_SUCCESS:
        return Fail(message, "The JPEG XL file holds no picture");
      case JXL_DEC_ERROR:
        return Fail(message, "The JPEG XL image data is damaged");
      default:
        break;
    }
  }
}

}  // namespace

bool DecodeJxl(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  std::unique_ptr<JxlDecoder, TDecoderDeleter> decoder(JxlDecoderCreate(nullptr));
  if (!decoder) return Fail(message, "The JPEG XL decoder cannot start");
  TJxlRead read;
  // The decoder reads straight from the caller's bytes, which must stay valid until Run returns.
  // Only the basic info and full image events are subscribed to; the request for an output buffer
  // comes without a subscription.
  if (JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
      JxlDecoderSetInput(decoder.get(), input.Data.data(), input.Data.size()) != JXL_DEC_SUCCESS)
    return Fail(message, "The JPEG XL decoder cannot start");
  JxlDecoderCloseInput(decoder.get());
  if (!Run(decoder.get(), read, message)) return false;
  // The graphic is set only after a complete decode, so a failure leaves the caller's pointer as
  // it was.
  graphic = MakeRasterResult(std::move(read.Bitmap));
  return true;
}

}  // namespace scalora
