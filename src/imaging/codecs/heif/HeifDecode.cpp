// HEIF/HEIC through libheif: the primary picture, turned and mirrored as the
// file says, as 24-bit BGR or 32-bit BGRA when it has alpha.
#include <libheif/heif.h>

#include <memory>

#include "imaging/ImageLimits.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

struct TContextDeleter {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct THandleDeleter {
  void operator()(const heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct TImageDeleter {
  void operator()(const heif_image* image) const { heif_image_release(image); }
};

// Does not test the error: callers check the code first. The library's text is copied into
// message, so it outlasts the context.
bool Failed(const heif_error& error, const char* what, std::string& message) {
  return Fail(message, std::string(what) + ": " + (error.message ? error.message : "unknown error"));
}

}  // namespace

bool DecodeHeif(const TDecodeInput& input, TGraphicPtr& graphic, std::string& message) {
  // The owners are declared as context, handle, image, and so are released in the reverse order on
  // every return.
  std::unique_ptr<heif_context, TContextDeleter> context(heif_context_alloc());
  if (!context) return Fail(message, "The HEIF decoder cannot start");
  // The library reads straight from input.Data, which must therefore stay valid for as long as the
  // context lives.
  heif_error error =
      heif_context_read_from_memory_without_copy(context.get(), input.Data.data(), input.Data.size(), nullptr);
  if (error.code != heif_error_Ok) return Failed(error, "The HEIF image cannot be read", message);
  heif_image_handle* rawHandle = nullptr;
  error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
  // Owned before the error check, so a handle that was handed out is released on the failure path
  // as well.
  std::unique_ptr<const heif_image_handle, THandleDeleter> handle(rawHandle);
  if (error.code != heif_error_Ok) return Failed(error, "The HEIF file holds no picture", message);
  // Chooses the decoded layout, the bitmap format and the bytes per pixel below; the three must
  // agree.
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  // Checked on the declared size, before decoding spends memory on the pixels.
  if (!CheckImageSize(heif_image_handle_get_width(handle.get()), heif_image_handle_get_height(handle.get()), message))
    return false;
  heif_image* rawImage = nullptr;
  // Null options mean the library's defaults, under which the file's rotation and mirroring are
  // applied.
  error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, nullptr);
  std::unique_ptr<const heif_image, TImageDeleter> image(rawImage);
  if (error.code != heif_error_Ok) return Failed(error, "The HEIF image data is damaged", message);
  int stride = 0;
  const uint8_t* pixels = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  TBitmap bitmap;
  if (!pixels) return Fail(message, "The HEIF image gave no pixels");
  // Sized from the decoded plane, the one that pixels and stride describe, not from the handle.
  if (!AllocateBitmap(bitmap, heif_image_get_width(image.get(), heif_channel_interleaved),
                      heif_image_get_height(image.get(), heif_channel_interleaved), alpha ? pf32bit : pf24bit,
                      message))
    return false;
  // Rows are stride bytes apart, which can be more than width times channels. The copy must finish
  // before image is released, since pixels points into it.
  CopyRgbRows(pixels, size_t(stride), alpha ? 4 : 3, bitmap);
  graphic = MakeRasterResult(std::move(bitmap));
  return true;
}

}  // namespace scalora
