// WebP through libwebp: still pictures decode straight into the bitmap (24 bits,
// or 32 when the file has alpha); an animation gives its first frame. Writing
// is lossy at the task's quality (100 is lossless), keeping alpha when the bitmap has any.
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>

#include <cstring>
#include <memory>

#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

// Quality 100 asks for the best there is, and lossless costs no more than lossy at 100.
// Pixels is a BgrCopy.
size_t Encode(const TBitmap& pixels, int quality, uint8_t** output) {
  // The pixel format alone selects the four-byte or three-byte encoder, so every format other than
  // pf32bit is read as B, G, R triples.
  const bool alpha = pixels.PixelFormat() == pf32bit;
  // libwebp finds row y at rows + y * stride, so the rows must lie top-down in one block.
  const uint8_t* rows = pixels.ScanLine(0);
  const int width = pixels.Width();
  const int height = pixels.Height();
  const int stride = int(pixels.Stride());
  // 100 and above take the lossless path, where q plays no part; 99 is still lossy, with q = 99.0.
  // Either way the result is the encoded size, 0 on failure, and the output buffer is libwebp's,
  // to be released with WebPFree.
  if (quality >= 100)
    return alpha ? WebPEncodeLosslessBGRA(rows, width, height, stride, output)
                 : WebPEncodeLosslessBGR(rows, width, height, stride, output);
  const float q = float(quality);
  return alpha ? WebPEncodeBGRA(rows, width, height, stride, q, output)
               : WebPEncodeBGR(rows, width, height, stride, q, output);
}

bool DecodeStill(std::span<const uint8_t> data, const WebPBitstreamFeatures& features, TBitmap& bitmap,
                 std::string& message) {
  const TPixelFormat format = features.has_alpha ? pf32bit : pf24bit;
  if (!AllocateBitmap(bitmap, features.width, features.height, format, message)) return false;
  // The whole pixel block including row padding; libwebp fails rather than write beyond this size.
  const size_t bytes = size_t(bitmap.Stride()) * size_t(bitmap.Height());
  const uint8_t* done =
      features.has_alpha
          ? WebPDecodeBGRAInto(data.data(), data.size(), bitmap.ScanLine(0), bytes, int(bitmap.Stride()))
          : WebPDecodeBGRInto(data.data(), data.size(), bitmap.ScanLine(0), bytes, int(bitmap.Stride()));
  // The decoders return null on failure and otherwise the buffer they were given, so done serves
  // only as a flag.
  return done || Fail(message, "The WebP image data is damaged");
}

// Lets unique_ptr release the decoder on every return path of DecodeFirstFrame.
struct TAnimDecoderDeleter {
  void operator()(WebPAnimDecoder* decoder) const { WebPAnimDecoderDelete(decoder); }
};

// Goes through the animation decoder, which composes frames onto a full canvas, so the bitmap
// takes the canvas size and is 32 bits in any case.
bool DecodeFirstFrame(std::span<const uint8_t> data, TBitmap& bitmap, std::string& message) {
  WebPAnimDecoderOptions options;
  if (!WebPAnimDecoderOptionsInit(&options)) return Fail(message, "The WebP decoder cannot start");
  // Matches the byte order of the pf32bit rows, which allows the plain copy below.
  options.color_mode = MODE_BGRA;
  options.use_threads = 0;
  // Only points at the input, which has to stay alive as long as the decoder.
  const WebPData webp{data.data(), data.size()};
  std::unique_ptr<WebPAnimDecoder, TAnimDecoderDeleter> decoder(WebPAnimDecoderNew(&webp, &options));
  WebPAnimInfo info;
  if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info))
    return Fail(message, "The WebP animation cannot be read");
  if (!AllocateBitmap(bitmap, info.canvas_width, info.canvas_height, pf32bit, message)) return false;
  uint8_t* frame = nullptr;
  int timestamp = 0;
  if (!WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp))
    return Fail(message, "The first frame of the WebP animation is damaged");
  // The frame belongs to the decoder and goes away with it, so it is copied out. Its rows are
  // packed without padding, whereas the bitmap has its own stride: with a canvas 10 wide, row 3
  // starts at byte 3 * 10 * 4 = 120.
  for (int y = 0; y < bitmap.Height(); ++y)
    std::memcpy(bitmap.ScanLine(y), frame + size_t(y) * info.canvas_width * 4, size_t(info.canvas_width) * 4);
  return true;
}

}  // namespace

bool DecodeWebp(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  WebPBitstreamFeatures features;
  // Reads just the headers, so damaged pixel data shows up later, in the decode functions.
  if (WebPGetFeatures(input.Data.data(), input.Data.size(), &features) != VP8_STATUS_OK)
    return Fail(message, "The file is not a WebP image");
  TBitmap bitmap;
  const bool ok = features.has_animation ? DecodeFirstFrame(input.Data, bitmap, message)
                                         : DecodeStill(input.Data, features, bitmap, message);
  if (!ok) return false;
  // Set only after a successful decode; on failure the caller's graphic is left as it was.
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

bool WriteWebp(const TBitmap& bitmap, std::vector<uint8_t>& bytes, std::string& message) {
  return WriteWebpAt(bitmap, kDefaultQuality, bytes, message);
}

bool WriteWebpAt(const TBitmap& bitmap, int quality, std::vector<uint8_t>& bytes, std::string& message) {
  // Checked before any copying, since the format cannot hold a side longer than
  // WEBP_MAX_DIMENSION.
  if (!SidesFit(bitmap, WEBP_MAX_DIMENSION, "A WebP file", message)) return false;
  uint8_t* output = nullptr;
  // The BgrCopy temporary lives until this statement ends, which is long enough because the output
  // is a separate allocation.
  const size_t size = Encode(BgrCopy(bitmap), quality, &output);
  if (size == 0) {
    WebPFree(output);
    return Fail(message, "The picture cannot be encoded as WebP");
  }
  // The caller's vector is replaced only once encoding has succeeded, and libwebp's buffer can be
  // freed after the copy.
  bytes.assign(output, output + size);
  WebPFree(output);
  return true;
}

}  // namespace scalora
