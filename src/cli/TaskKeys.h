#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ResizerTypes.h"
#include "imaging/Metadata.h"
#include "imaging/codecs/Codecs.h"
#include "imaging/qlmWaterMartDrawer.h"

namespace scalora {

class TJob;

/// The settings of one command-line task before it becomes a TJob.
struct TTaskDraft {
  std::string Caption;
  std::optional<TSizeOption> Rule;  // none: the picture keeps its size
  uint16_t Size = 0;                // the percent, width, height or edge
  uint16_t BoxWidth = 0;            // --size WxH and WxH!
  uint16_t BoxHeight = 0;
  TStretchFilter Filter = sfLanczos3;
  std::string Format;  // with the dot, lower case; empty keeps the source's
  std::string Prefix;
  std::string Suffix;
  std::string Watermark;
  TqlmWaterMarkDrawer Drawer;
  bool DrawerChanged = false;        // a watermark option was given
  std::optional<TColor> Background;  // flattened onto for outputs without alpha
  bool IgnoreOrientation = false;    // resize as stored, whatever the EXIF orientation says
  uint8_t Quality = kDefaultQuality;  // of the lossy writers
  bool OnlyShrink = false;
  TMetadataMode Metadata = mmKeep;  // what of the source's metadata outputs carry
  bool Srgb = false;                // convert to sRGB
};

/// One per-task setting: "--NAME VALUE" on its own, "NAME=VALUE" inside --task.
struct TTaskKey {
  const char* Name;
  const char* Value;  // placeholder shown in the usage; empty for a switch ("--NAME", "NAME=yes|no")
  const char* Help;
  bool SizeRule;
  bool (*Apply)(const std::string& value, TTaskDraft& draft);  // false: a bad value
};

/// True for a key given without a value on its own.
inline bool IsSwitch(const TTaskKey& key) { return *key.Value == '\0'; }

/// Every per-task setting, in the order the usage lists them.
const std::vector<TTaskKey>& TaskKeys();

using TKeyValues = std::vector<std::pair<std::string, std::string>>;

/// Applies Values in order; a size rule among them replaces the draft's.
/// False with Error for an unknown key, a bad value or two size rules.
bool ApplyTaskKeys(const TKeyValues& values, TTaskDraft& draft, std::string& error);

/// Splits a --task text "key=value,key=value" ("\," and "\\" inside values). False with Error.
bool SplitTaskSpec(const std::string& spec, TKeyValues& values, std::string& error);

/// Fills Job from Draft; Caption names it when the draft has none. False with
/// Error when watermark options come without a watermark image.
bool DraftToJob(const TTaskDraft& draft, const std::string& caption, TJob& job, std::string& error);

/// Resampling filter names as the command line takes them, in filter order.
const std::vector<std::pair<std::string, TStretchFilter>>& FilterNames();

}  // namespace scalora
