#include "engine/OutputMetadata.h"

#include "engine/clResizeTasks.h"
#include "imaging/Bitmap.h"
#include "imaging/ColourProfile.h"
#include "imaging/FormatRegistry.h"
#include "imaging/Graphic.h"
#include "imaging/Orientation.h"
#include "imaging/codecs/Codecs.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

// True when the output will show its colours without the source's profile:
// the task strips it, the format cannot hold one, or it is not an RGB one.
bool ProfileLeftBehind(const TJob& task, const std::string& extension, std::string_view space) {
  return task.Metadata == mmStrip || !OutputKeepsProfile(extension) || space != "RGB ";
}

// Converts from an RGB or gray profile other than sRGB when the task asks for
// it, and when the profile is left behind: viewers would take the colours for
// sRGB, dull or garish. Without a profile the pixels are taken as sRGB already.
bool ConvertedToSrgb(const TJob& task, const std::string& extension, const TMetadata& source, TBitmap& bitmap,
                     std::vector<std::string>& warnings) {
  const std::string_view space = ProfileColourSpace(source.Icc);
  const bool convertible = space == "RGB " || space == "GRAY";
  const bool wanted = task.ConvertToSRGB || ProfileLeftBehind(task, extension, space);
  if (!convertible || !wanted || IsSrgbProfile(source.Icc)) return false;
  std::string message;
  if (ConvertToSrgb(bitmap, source.Icc, message)) return true;
  warnings.push_back(message);
  return false;
}

bool IsTiffExtension(const std::string& lower) { return lower == ".tif" || lower == ".tiff"; }

}  // namespace

TMetadata PrepareOutputMetadata(const TJob& task, const std::string& extension, const TMetadata& source,
                                int pendingOrientation, TBitmap& bitmap, std::vector<std::string>& warnings) {
  TCarryOptions options;
  options.Converted = ConvertedToSrgb(task, extension, source, bitmap, warnings);
  const std::string lower = LowerCase(extension);
  options.IptcAsXmp = lower == ".webp" || lower == ".avif";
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
  const bool tiffAtDpi = metadata.DpiX > 0 && output.Raster() && IsTiffExtension(LowerCase(extension));
  if (!(tiffAtDpi ? WriteTiffAtDpi(*output.Raster(), metadata.DpiX, metadata.DpiY, bytes, message)
                  : output.SaveToBytes(bytes, message)))
    return false;
  std::string warning;
  EmbedMetadata(bytes, metadata, warning);  // the output stands without its metadata
  if (!warning.empty()) warnings.push_back(warning);
  return true;
}

}  // namespace scalora
