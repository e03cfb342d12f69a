#include "engine/OutputMetadata.h"

#include "engine/clResizeTasks.h"
#include "imaging/Bitmap.h"
#include "imaging/ColourProfile.h"
#include "imaging/Graphic.h"
#include "imaging/Orientation.h"
#include "imaging/codecs/Codecs.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

// Converts only from an RGB or gray profile other than sRGB; without one the pixels are taken as sRGB already.
bool ConvertedToSrgb(const TJob& task, const TMetadata& source, TBitmap& bitmap, std::vector<std::string>& warnings) {
  const std::string_view space = ProfileColourSpace(source.Icc);
  if (!task.ConvertToSRGB || (space != "RGB " && space != "GRAY") || IsSrgbProfile(source.Icc)) return false;
  std::string message;
  if (ConvertToSrgb(bitmap, source.Icc, message)) return true;
  warnings.push_back(message);
  return false;
}

}  // namespace

TMetadata PrepareOutputMetadata(const TJob& task, const TMetadata& source, int pendingOrientation, TBitmap& bitmap,
                                std::vector<std::string>& warnings) {
  TCarryOptions options;
  options.Converted = ConvertedToSrgb(task, source, bitmap, warnings);
  options.Mode = task.Metadata;
  options.Width = bitmap.Width();
  options.Height = bitmap.Height();
  options.Orientation = task.IgnoreExifOrientation ? pendingOrientation : kUpright;
  std::string warning;
  TMetadata metadata = MetadataForOutput(source, options, warning);
  if (!warning.empty()) warnings.push_back(warning);
  return metadata;
}

bool EncodeWithMetadata(const TGraphic& output, const std::string& extension, int quality,
                        const TMetadata& metadata, std::vector<uint8_t>& bytes, std::string& message,
                        std::vector<std::string>& warnings) {
  if (!metadata.Empty() && LowerCase(extension) == ".avif" && output.Raster()) {
    TMetadata encoded = metadata;
    std::string warning;
    if (!EncodeExifTags(encoded, warning)) warnings.push_back(warning);
    return WriteAvifCarrying(*output.Raster(), quality, encoded, bytes, message);
  }
  if (!output.SaveToBytes(bytes, message)) return false;
  std::string warning;
  if (!EmbedMetadata(bytes, metadata, warning)) warnings.push_back(warning);
  return true;
}

}  // namespace scalora
