// AVIF through libavif: the first picture of the file, converted to 8-bit BGR
// (or BGRA when it has an alpha plane) straight into the bitmap. Writing uses
// 4:2:0 at the task's quality, with alpha when the bitmap has any.
#include <avif/avif.h>

#include <algorithm>
#include <memory>

#include "imaging/ImageLimits.h"
#include "imaging/Metadata.h"
#include "imaging/Orientation.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

// The quantizer (0 finest, 63 coarsest) for a quality of 1..100. Quality 90
// gives 10, which photo viewers treat as "high"; each step above it one finer,
// and the range below it spread evenly down to 63.
int QuantizerFor(int quality) {
  const int q = std::clamp(quality, 1, 100);
  if (q >= 90) return 100 - q;
  return 10 + ((90 - q) * 53 + 44) / 89;
}
// Encoding speed 0 (slowest) to 10: 6 keeps batch runs quick at little cost in size.
constexpr int kAvifSpeed = 6;

struct TDecoderDeleter {
  void operator()(avifDecoder* decoder) const { avifDecoderDestroy(decoder); }
};
struct TEncoderDeleter {
  void operator()(avifEncoder* encoder) const { avifEncoderDestroy(encoder); }
};
struct TImageDeleter {
  void operator()(avifImage* image) const { avifImageDestroy(image); }
};

bool Failed(avifResult result, const char* what, std::string& message) {
  return Fail(message, std::string(what) + ": " + avifResultToString(result));
}

// Points an RGB view at Bitmap's own rows.
avifRGBImage RgbView(const avifImage* image, TBitmap& bitmap) {
  avifRGBImage rgb;
  avifRGBImageSetDefaults(&rgb, image);
  rgb.depth = 8;
  rgb.format = bitmap.PixelFormat() == pf32bit ? AVIF_RGB_FORMAT_BGRA : AVIF_RGB_FORMAT_BGR;
  rgb.pixels = bitmap.ScanLine(0);
  rgb.rowBytes = uint32_t(bitmap.Stride());
  return rgb;
}

// The EXIF orientation that shows the picture as its file says: turned by
// 'irot' (quarter turns anticlockwise), then mirrored by 'imir'.
int ContainerOrientation(const avifImage* image) {
  static constexpr int kOrientations[4][3] = {{1, 4, 2}, {8, 5, 7}, {3, 2, 4}, {6, 7, 5}};
  const int turns = (image->transformFlags & AVIF_TRANSFORM_IROT) ? image->irot.angle & 3 : 0;
  const int mirror = (image->transformFlags & AVIF_TRANSFORM_IMIR) ? 1 + (image->imir.mode & 1) : 0;
  return kOrientations[turns][mirror];
}

}  // namespace

bool DecodeAvif(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  std::unique_ptr<avifDecoder, TDecoderDeleter> decoder(avifDecoderCreate());
  if (!decoder) return Fail(message, "The AVIF decoder cannot start");
  decoder->maxThreads = 1;
  decoder->imageSizeLimit = uint32_t(std::min<uint64_t>(MaxImagePixels(), AVIF_DEFAULT_IMAGE_SIZE_LIMIT));
  avifResult result = avifDecoderSetIOMemory(decoder.get(), input.Data.data(), input.Data.size());
  if (result == AVIF_RESULT_OK) result = avifDecoderParse(decoder.get());
  if (result != AVIF_RESULT_OK) return Failed(result, "The AVIF image cannot be read", message);
  TBitmap bitmap;
  const avifImage* image = decoder->image;
  if (!AllocateBitmap(bitmap, image->width, image->height, decoder->alphaPresent ? pf32bit : pf24bit, message))
    return false;
  result = avifDecoderNextImage(decoder.get());
  if (result != AVIF_RESULT_OK) return Failed(result, "The AVIF image data is damaged", message);
  if (decoder->image->width != uint32_t(bitmap.Width()) || decoder->image->height != uint32_t(bitmap.Height()))
    return Fail(message, "The AVIF image changes its size while it is read");
  avifRGBImage rgb = RgbView(decoder->image, bitmap);
  result = avifImageYUVToRGB(decoder->image, &rgb);
  if (result != AVIF_RESULT_OK) return Failed(result, "The AVIF image cannot be converted", message);
  // Like HEIF and JPEG XL pictures, AVIF ones come out as their files say to show them.
  if (const int orientation = ContainerOrientation(decoder->image); orientation != kUpright)
    bitmap = UprightBitmap(bitmap, orientation);
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

bool AvifColourCodes(std::span<const uint8_t> file, int& primaries, int& transfer) {
  const avifROData data{file.data(), file.size()};
  if (!avifPeekCompatibleFileType(&data)) return false;
  std::unique_ptr<avifDecoder, TDecoderDeleter> decoder(avifDecoderCreate());
  if (!decoder || avifDecoderSetIOMemory(decoder.get(), file.data(), file.size()) != AVIF_RESULT_OK ||
      avifDecoderParse(decoder.get()) != AVIF_RESULT_OK || decoder->image->icc.size > 0)
    return false;
  primaries = decoder->image->colorPrimaries;
  transfer = decoder->image->transferCharacteristics;
  return true;
}

bool WriteAvif(const TBitmap& source, std::vector<uint8_t>& bytes, std::string& message) {
  return WriteAvifAt(source, kDefaultQuality, bytes, message);
}

bool WriteAvifAt(const TBitmap& source, int quality, std::vector<uint8_t>& bytes, std::string& message) {
  return WriteAvifCarrying(source, quality, TMetadata{}, bytes, message);
}

bool WriteAvifCarrying(const TBitmap& source, int quality, const TMetadata& metadata, std::vector<uint8_t>& bytes,
                       std::string& message) {
  // Decoders, ours too, refuse longer sides by default.
  if (!SidesFit(source, AVIF_DEFAULT_IMAGE_DIMENSION_LIMIT, "An AVIF file", message)) return false;
  TBitmap bitmap = BgrCopy(source);
  std::unique_ptr<avifImage, TImageDeleter> image(
      avifImageCreate(uint32_t(bitmap.Width()), uint32_t(bitmap.Height()), 8, AVIF_PIXEL_FORMAT_YUV420));
  std::unique_ptr<avifEncoder, TEncoderDeleter> encoder(avifEncoderCreate());
  if (!image || !encoder) return Fail(message, "The AVIF encoder cannot start");
  avifRGBImage rgb = RgbView(image.get(), bitmap);
  avifResult result = avifImageRGBToYUV(image.get(), &rgb);
  if (result != AVIF_RESULT_OK) return Failed(result, "The picture cannot be converted for AVIF", message);
  if (!metadata.Icc.empty()) {
    avifImageSetProfileICC(image.get(), metadata.Icc.data(), metadata.Icc.size());
  } else {
    // Without a profile the colours are sRGB; saying so keeps viewers from guessing.
    image->colorPrimaries = AVIF_COLOR_PRIMARIES_BT709;
    image->transferCharacteristics = AVIF_TRANSFER_CHARACTERISTICS_SRGB;
  }
  if (!metadata.Exif.empty()) avifImageSetMetadataExif(image.get(), metadata.Exif.data(), metadata.Exif.size());
  if (!metadata.Xmp.empty())
    avifImageSetMetadataXMP(image.get(), reinterpret_cast<const uint8_t*>(metadata.Xmp.data()), metadata.Xmp.size());
  encoder->maxThreads = 1;
  encoder->speed = kAvifSpeed;
  const int quantizer = QuantizerFor(quality);
  encoder->minQuantizer = encoder->maxQuantizer = quantizer;
  encoder->minQuantizerAlpha = encoder->maxQuantizerAlpha = quantizer;
  avifRWData output = AVIF_DATA_EMPTY;
  result = avifEncoderWrite(encoder.get(), image.get(), &output);
  if (result == AVIF_RESULT_OK) bytes.assign(output.data, output.data + output.size);
  avifRWDataFree(&output);
  return result == AVIF_RESULT_OK || Failed(result, "The picture cannot be encoded as AVIF", message);
}

}  // namespace scalora
