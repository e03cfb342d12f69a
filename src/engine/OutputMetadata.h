#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/Metadata.h"

namespace scalora {

class TBitmap;
class TGraphic;
class TJob;

/// The metadata Task's output in the format of Extension carries from Source.
/// Bitmap, the output's picture, is converted to sRGB first when the source
/// profile is another and the task asks for it or the output cannot carry the
/// profile. PendingOrientation is what the stored pixels still need to show
/// upright. Problems that cost metadata but not the output go to Warnings.
TMetadata PrepareOutputMetadata(const TJob& task, const std::string& extension, const TMetadata& source,
                                int pendingOrientation, TBitmap& bitmap, std::vector<std::string>& warnings);

/// Encodes Output into Bytes with Metadata in it: AVIF through its own writer
/// (from Output's pixels at Quality), the others by adding the metadata to their bytes.
/// False with Message when nothing was encoded; metadata left out goes to Warnings.
bool EncodeWithMetadata(const TGraphic& output, const std::string& extension, int quality,
                        const TMetadata& metadata, std::vector<uint8_t>& bytes, std::string& message,
                        std::vector<std::string>& warnings);

}  // namespace scalora
