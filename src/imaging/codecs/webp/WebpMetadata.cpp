// Metadata chunks of WebP files through libwebp's mux, which lays out the
// extended header the chunks need (exiv2 0.27 writes the profile's chunk
// under the wrong name, leaving a file viewers refuse).
#include <webp/mux.h>

#include <memory>

#include "imaging/Metadata.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/codecs/common/CodecUtil.h"

namespace scalora {

namespace {

struct TMuxDeleter {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};

bool SetChunk(WebPMux* mux, const char* name, const uint8_t* data, size_t size) {
  if (size == 0) return true;
  const WebPData chunk = {data, size};
  return WebPMuxSetChunk(mux, name, &chunk, 1) == WEBP_MUX_OK;
}

}  // namespace

bool AddWebpMetadata(std::vector<uint8_t>& bytes, const TMetadata& metadata, std::string& message) {
  const WebPData file = {bytes.data(), bytes.size()};
  std::unique_ptr<WebPMux, TMuxDeleter> mux(WebPMuxCreate(&file, 0));
  if (!mux) return Fail(message, "The WebP file cannot take metadata");
  const auto* xmp = reinterpret_cast<const uint8_t*>(metadata.Xmp.data());
  if (!SetChunk(mux.get(), "ICCP", metadata.Icc.data(), metadata.Icc.size()) ||
      !SetChunk(mux.get(), "EXIF", metadata.Exif.data(), metadata.Exif.size()) ||
      !SetChunk(mux.get(), "XMP ", xmp, metadata.Xmp.size()))
    return Fail(message, "The metadata does not fit in a WebP file");
  WebPData output = {nullptr, 0};
  if (WebPMuxAssemble(mux.get(), &output) != WEBP_MUX_OK) return Fail(message, "The WebP file cannot be put together");
  bytes.assign(output.bytes, output.bytes + output.size);
  WebPDataClear(&output);
  return true;
}

}  // namespace scalora
