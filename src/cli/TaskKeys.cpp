/*
 * Turns the text settings of a task into a TJob. SplitTaskSpec cuts a --task text into name and
 * value pairs, ApplyTaskKeys finds each name in kTaskKeys and lets that entry's Apply parse the
 * value into a TTaskDraft, and DraftToJob copies the finished draft into the job. The small
 * parsers only answer false for a bad value; ApplyTaskKeys words the message from the entry's own
 * placeholder and help. A draft can go through ApplyTaskKeys several times before it becomes a
 * job, later values replacing earlier ones.
 */
#include "cli/TaskKeys.h"

#include <algorithm>
#include <filesystem>

#include "box/clRezizaz.h"
#include "engine/WideText.h"
#include "engine/clResizeTasks.h"
#include "imaging/FormatRegistry.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

// Takes plain digits only, so a sign, a space or an empty text is refused. The limit of nine
// digits keeps std::stol from throwing even where long has 32 bits. A number outside the range has
// already been stored in value when this returns false.
bool ParseNumber(const std::string& text, long min, long max, long& value) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), digit)) return false;
  value = std::stol(text);
  return value >= min && value <= max;
}

// The cast is unchecked, so min and max must fit T. Going through a local number leaves value
// untouched on failure.
template <typename T>
bool ParseInto(const std::string& text, long min, long max, T& value) {
  long number = 0;
  if (!ParseNumber(text, min, max, number)) return false;
  value = static_cast<T>(number);
  return true;
}

// Parses the digits after the minus and negates them: "-12" is read as 12 and becomes -12. A lone
// "-" leaves an empty text, which ParseNumber refuses, as it does "--5" and "+5".
bool ParseSigned(const std::string& text, int32_t& value) {
  bool negative = !text.empty() && text[0] == '-';
  if (!ParseInto(negative ? text.substr(1) : text, 0, 100000000, value)) return false;
  if (negative) value = -value;
  return true;
}

// A value out of a small table of names, compared without regard to case.
template <typename T>
bool ParseName(const std::string& text, const std::vector<std::pair<std::string, T>>& names, T& value) {
  // Only text is lowered, so the names in a table must be lower case themselves or they can never
  // match.
  auto it = std::find_if(names.begin(), names.end(), [&](const auto& n) { return n.first == LowerCase(text); });
  if (it == names.end()) return false;
  value = it->second;
  return true;
}

// The upper limit is that of the 16-bit Size field, for percentages as well as pixels. Rule is set
// before the value is checked, so a draft is not to be used after a false.
bool SetRule(TTaskDraft& d, TSizeOption rule, const std::string& value) {
  d.Rule = rule;
  return ParseInto(value, 1, 65535, d.Size);
}

// "WxH" fits inside the box; "WxH!" is the exact, aspect-breaking size.
bool SetBox(const std::string& value, TTaskDraft& d) {
  // "800x600!" loses its "!" and becomes box "800x600" with x at 3, giving BoxWidth 800, BoxHeight
  // 600 and soCustom; without the "!" the rule is soFitInside.
  bool exact = !value.empty() && value.back() == '!';
  std::string box = exact ? value.substr(0, value.size() - 1) : value;
  size_t x = box.find_first_of("xX");
  d.Rule = exact ? soCustom : soFitInside;
  // The npos test must come first: npos + 1 wraps to 0, and the whole text would be read as the
  // height. A missing side, as in "800x", fails as an empty number.
  return x != std::string::npos && ParseInto(box.substr(0, x), 1, 65535, d.BoxWidth) &&
         ParseInto(box.substr(x + 1), 1, 65535, d.BoxHeight);
}

// "JPG", "jpg" and ".jpg" all end up as ".jpg", the form DraftToJob hands on. An empty value is
// refused, since formats without an extension are passed over; keeping the source's format means
// not giving the key.
bool SetFormat(const std::string& value, TTaskDraft& d) {
  std::string ext = LowerCase(value);
  d.Format = ext.empty() || ext[0] == '.' ? ext : "." + ext;
  const std::vector<TOutputFormat> formats = OutputFormats();
  return std::any_of(formats.begin(), formats.end(), [&](const TOutputFormat& f) {
    return !f.Extension.empty() && LowerCase(f.Extension) == d.Format;
  });
}

using TPosition = std::pair<TVerticalAlignment, THorizontalAlignment>;
// The vertical alignment comes first in each pair, matching the order in which SetNamedPair is
// given its setters.
const std::vector<std::pair<std::string, TPosition>> kPositions = {
    {"top-left", {vaTop, haLeft}},       {"top", {vaTop, haCenter}},       {"top-right", {vaTop, haRight}},
    {"left", {vaCenter, haLeft}},        {"center", {vaCenter, haCenter}}, {"right", {vaCenter, haRight}},
    {"bottom-left", {vaBottom, haLeft}}, {"bottom", {vaBottom, haCenter}}, {"bottom-right", {vaBottom, haRight}},
};
const std::vector<std::pair<std::string, TDrawMethod>> kModes = {
    {"add", dmAddition}, {"subtract", dmSubtraction}, {"blend", dmMultiplication}};
// Both halves are bool, so the compiler would not notice if the shrink and zoom setters were
// passed in the wrong order.
const std::vector<std::pair<std::string, std::pair<bool, bool>>> kFits = {  // shrink, zoom
    {"shrink", {true, false}}, {"zoom", {false, true}}, {"both", {true, true}}, {"none", {false, false}}};
const std::vector<std::pair<std::string, bool>> kSwitches = {{"yes", true}, {"no", false}};
const std::vector<std::pair<std::string, TMetadataMode>> kMetadataModes = {
    {"keep", mmKeep}, {"profile", mmProfile}, {"strip", mmStrip}};
const std::vector<std::pair<std::string, TPixelCorner>> kCorners = {
    {"top-left", pcTopLeft}, {"top-right", pcTopRight}, {"bottom-left", pcBottomLeft}, {"bottom-right", pcBottomRight}};

// "white", "black" or RRGGBB in hex ('#' allowed before it), as a settings
// colour: red in the low byte.
std::optional<TColor> ParseColor(const std::string& text) {
  const std::string t = LowerCase(text);
  if (t == "white" || t == "black") return t == "white" ? 0xFFFFFFu : 0u;
  const std::string hex = t.starts_with('#') ? t.substr(1) : t;
  // Checked before std::stoul, which would throw on a text without hex digits and would accept a
  // sign or a "0x" prefix.
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
  const uint32_t rgb = uint32_t(std::stoul(hex, nullptr, 16));
  // Swaps red and blue and leaves green in place: "#FF8000" is read as 0xFF8000 and returned as
  // 0x0080FF.
  return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
}

// "none", a corner whose pixel gives the key, or a colour.
bool SetKey(const std::string& value, TqlmWaterMarkDrawer& drawer) {
  // The words are tried before the colour, and none of them could be read as six hex digits. A bad
  // colour returns before any setter is called, so the drawer keeps its earlier key.
  TPixelCorner corner = pcTopLeft;
  if (LowerCase(value) == "none") {
    drawer.SetTransparentMode(trNone);
  } else if (ParseName(value, kCorners, corner)) {
    drawer.SetTransparentMode(trByPixel);
    drawer.SetTransparentPixelSource(corner);
  } else {
    const std::optional<TColor> color = ParseColor(value);
    if (!color) return false;
    drawer.SetTransparentColor(*color);
    drawer.SetTransparentMode(trFixedColor);
  }
  return true;
}

// A drawer setting from a table of names.
template <typename T>
bool SetNamed(const std::vector<std::pair<std::string, T>>& names, void (TqlmWaterMarkDrawer::*set)(T),
              const std::string& value, TqlmWaterMarkDrawer& drawer) {
  // T is deduced from the table and from the setter, so a table of the wrong type does not
  // compile. Parsing into a local first leaves the drawer alone when the name is unknown.
  T setting{};
  if (!ParseName(value, names, setting)) return false;
  (drawer.*set)(setting);
  return true;
}

// A drawer setting from a number in [Min, Max].
template <typename T>
bool SetNumber(long min, long max, void (TqlmWaterMarkDrawer::*set)(T), const std::string& value,
               TqlmWaterMarkDrawer& drawer) {
  // T comes from the setter alone, and the range given by the caller must fit it.
  T setting{};
  if (!ParseInto(value, min, max, setting)) return false;
  (drawer.*set)(setting);
  return true;
}

bool SetOpacity(const std::string& value, TqlmWaterMarkDrawer& drawer) {
  int percent = 0;
  if (!ParseInto(value, 0, 100, percent)) return false;
  // Whole-number division rounds down: 80 % gives 204, 50 % gives 127 and 100 % gives 255. The
  // product is computed as int, so it cannot overflow the byte before the division.
  drawer.SetOpacity(static_cast<uint8_t>(percent * 255 / 100));  // as the dialog's slider turns it
  return true;
}

// Two drawer settings from one name: a position sets both alignments, a fit both fits.
template <typename A, typename B>
bool SetNamedPair(const std::vector<std::pair<std::string, std::pair<A, B>>>& names,
                  void (TqlmWaterMarkDrawer::*setFirst)(A), void (TqlmWaterMarkDrawer::*setSecond)(B),
                  const std::string& value, TqlmWaterMarkDrawer& drawer) {
  std::pair<A, B> setting{};
  if (!ParseName(value, names, setting)) return false;
  (drawer.*setFirst)(setting.first);
  (drawer.*setSecond)(setting.second);
  return true;
}

bool SetOffset(const std::string& value, TqlmWaterMarkDrawer& drawer) {
  size_t comma = value.find(',');
  TPoint offset;
  // "10,-5" gives X 10 and Y -5. A second comma lands in the Y part and is refused there. Inside a
  // --task text the comma has to be written "\,", or SplitTaskSpec would cut the value in two.
  if (comma == std::string::npos || !ParseSigned(value.substr(0, comma), offset.X) ||
      !ParseSigned(value.substr(comma + 1), offset.Y))
    return false;
  drawer.SetOffset(offset);
  return true;
}

// The drawer of a draft that now has watermark settings.
TqlmWaterMarkDrawer& Marked(TTaskDraft& d) {
  // Set even when the value given equals the default, because DraftToJob needs to know that an
  // option was given, not whether the drawer differs.
  d.DrawerChanged = true;
  return d.Drawer;
}

bool SetText(std::string& setting, const std::string& value, bool mayBeEmpty) {
  setting = value;
  return mayBeEmpty || !value.empty();
}

// A part of the output's name: a "/" would put the output in another folder.
bool SetNamePart(std::string& setting, const std::string& value) {
  setting = value;
  return !NamePartLeavesFolder(value);
}

using TDrawer = TqlmWaterMarkDrawer;

// ApplyTaskKeys takes the first entry with a matching name, so names must be unique. The lambdas
// capture nothing, which is what lets them convert to the plain function pointer Apply. A "\n" in
// a help text breaks the line in the usage and becomes a space in error messages. An entry that
// sets the size must have SizeRule true, or it escapes the check for two rules.
const std::vector<TTaskKey> kTaskKeys = {
    {"caption", "TEXT", "the task's name in the task list", false,
     [](const std::string& v, TTaskDraft& d) { return SetText(d.Caption, v, false); }},
    {"percent", "P", "scale both sides to P %", true,
     [](const std::string& v, TTaskDraft& d) { return SetRule(d, soPercentage, v); }},
    {"width", "W", "make the width W pixels, keeping the aspect", true,
     [](const std::string& v, TTaskDraft& d) { return SetRule(d, soFixedWidth, v); }},
    {"height", "H", "make the height H pixels, keeping the aspect", true,
     [](const std::string& v, TTaskDraft& d) { return SetRule(d, soFixedHeight, v); }},
    {"size", "WxH[!]", "fit inside W x H keeping the aspect; WxH! gives exactly W x H", true, SetBox},
    {"long-edge", "N", "make the longer side N pixels, keeping the aspect", true,
     [](const std::string& v, TTaskDraft& d) { return SetRule(d, soLongEdge, v); }},
    {"short-edge", "N", "make the shorter side N pixels, keeping the aspect", true,
     [](const std::string& v, TTaskDraft& d) { return SetRule(d, soShortEdge, v); }},
    {"only-shrink", "", "never enlarge: smaller pictures keep their size", false,
     [](const std::string& v, TTaskDraft& d) { return ParseName(v, kSwitches, d.OnlyShrink); }},
    {"filter", "NAME", "box, triangle, hermite, bell, spline, lanczos3 (default), mitchell, none", false,
     [](const std::string& v, TTaskDraft& d) { return ParseName(v, FilterNames(), d.Filter); }},
    {"format", "EXT", "write this format, such as jpg or .png (default: the source's;\n--list-formats tells which)",
     false, SetFormat},
    {"quality", "Q", "quality of JPEG, WebP and AVIF outputs, 1..100 (default 90;\n100 makes WebP lossless)", false,
     [](const std::string& v, TTaskDraft& d) { return ParseInto(v, 1, 100, d.Quality); }},
    {"prefix", "TEXT", "put TEXT (no \"/\") before each output's name", false,
     [](const std::string& v, TTaskDraft& d) { return SetNamePart(d.Prefix, v); }},
    {"suffix", "TEXT", "put TEXT (no \"/\") after each output's name, before its extension", false,
     [](const std::string& v, TTaskDraft& d) { return SetNamePart(d.Suffix, v); }},
    {"background", "COLOR",
     "flatten pictures with transparency onto COLOR (white, black or\n#RRGGBB) where the output format keeps no alpha"
     " (default: drop alpha)",
     false,
     [](const std::string& v, TTaskDraft& d) {
       // A bad colour also clears a background set earlier, since the empty result is stored
       // before it is tested.
       d.Background = ParseColor(v);
       return d.Background.has_value();
     }},
    {"ignore-orientation", "", "resize pictures as stored, without turning them upright\nby their EXIF orientation", false,
     [](const std::string& v, TTaskDraft& d) { return ParseName(v, kSwitches, d.IgnoreOrientation); }},
    {"metadata", "WHAT",
     "keep (default): the colour profile, EXIF, XMP and IPTC; profile:\nthe colour profile, copyright and author only;"
     " strip: none",
     false, [](const std::string& v, TTaskDraft& d) { return ParseName(v, kMetadataModes, d.Metadata); }},
    {"srgb", "", "convert pictures with another colour profile to sRGB", false,
     [](const std::string& v, TTaskDraft& d) { return ParseName(v, kSwitches, d.Srgb); }},
    {"watermark", "IMAGE", "stamp IMAGE on each output", false,
     [](const std::string& v, TTaskDraft& d) { return SetText(d.Watermark, v, false); }},
    {"watermark-opacity", "P", "the mark's opacity, 0..100 % (default 80)", false,
     [](const std::string& v, TTaskDraft& d) { return SetOpacity(v, Marked(d)); }},
    {"watermark-position", "POS",
     "top-left, top, top-right, left, center, right, bottom-left,\nbottom, bottom-right (default)", false,
     [](const std::string& v, TTaskDraft& d) {
       return SetNamedPair(kPositions, &TDrawer::SetVerticalAlignment, &TDrawer::SetHorizontalAlignment, v, Marked(d));
     }},
    {"watermark-margin", "N", "keep N pixels free along the edges (default 0)", false,
     [](const std::string& v, TTaskDraft& d) { return SetNumber(0, 65535, &TDrawer::SetMargines, v, Marked(d)); }},
    {"watermark-offset", "X,Y", "shift the mark by X,Y pixels, away from its edge (default 0,0)", false,
     [](const std::string& v, TTaskDraft& d) { return SetOffset(v, Marked(d)); }},
    {"watermark-gray", "yes|no", "turn the mark gray first (default yes)", false,
     [](const std::string& v, TTaskDraft& d) {
       return SetNamed(kSwitches, &TDrawer::SetGrayScaleWatermark, v, Marked(d));
     }},
    {"watermark-fit", "HOW", "shrink (default), zoom, both or none: fit the mark to the picture", false,
     [](const std::string& v, TTaskDraft& d) {
       return SetNamedPair(kFits, &TDrawer::SetShrinkToFit, &TDrawer::SetZoomToFit, v, Marked(d));
     }},
    {"watermark-filter", "NAME", "filter for fitting the mark (default lanczos3)", false,
     [](const std::string& v, TTaskDraft& d) {
       return SetNamed(FilterNames(), &TDrawer::SetStretchFilter, v, Marked(d));
     }},
    {"watermark-mode", "MODE", "blend (default), add or subtract", false,
     [](const std::string& v, TTaskDraft& d) { return SetNamed(kModes, &TDrawer::SetDrawMethod, v, Marked(d)); }},
    {"watermark-key", "KEY",
     "transparent colour: #RRGGBB, none, or the pixel of a corner:\ntop-left (default), top-right, bottom-left,"
     " bottom-right",
     false, [](const std::string& v, TTaskDraft& d) { return SetKey(v, Marked(d)); }},
    {"watermark-scale", "P", "make the mark at most P % of the output's width (default: no limit)", false,
     [](const std::string& v, TTaskDraft& d) { return SetNumber(1, 100, &TDrawer::SetMaxWidthPercent, v, Marked(d)); }},
};

}  // namespace

// The table is built during static initialization, so initializers of globals in other source
// files must not rely on it.
const std::vector<TTaskKey>& TaskKeys() { return kTaskKeys; }

const std::vector<std::pair<std::string, TStretchFilter>>& FilterNames() {
  // Built on the first call, so it is ready whenever it is asked for, even during static
  // initialization.
  static const std::vector<std::pair<std::string, TStretchFilter>> names = {
      {"box", sfBox},       {"triangle", sfTriangle}, {"hermite", sfHermite}, {"bell", sfBell},
      {"spline", sfSpline}, {"lanczos3", sfLanczos3}, {"mitchell", sfMitchell}, {"none", sfNone},
  };
  return names;
}

bool ApplyTaskKeys(const TKeyValues& values, TTaskDraft& draft, std::string& error) {
  // Counts the rules of this call only. A rule left in the draft by an earlier call does not count
  // and is simply replaced.
  int rules = 0;
  for (const auto& [name, value] : values) {
    const std::string& wanted = name;  // clang 14 cannot capture a structured binding
    auto key = std::find_if(kTaskKeys.begin(), kTaskKeys.end(), [&](const TTaskKey& k) { return wanted == k.Name; });
    if (key == kTaskKeys.end()) {
      error = "unknown task key '" + name + "'";
      return false;
    }
    // Counts keys, not different names, so "percent=50,percent=60" is refused too. Other keys may
    // repeat, and the last one wins.
    if (key->SizeRule && ++rules > 1) {
      error = "give only one size rule (percent, width, height, size, long-edge or short-edge) per task";
      return false;
    }
    // The pairs before a failing one stay applied, so a false means the draft is half filled.
    if (!key->Apply(value, draft)) {
      std::string help = key->Help;
      std::replace(help.begin(), help.end(), '\n', ' ');
      // A switch has an empty placeholder, which would leave the message without the values it
      // takes.
      const std::string placeholder = IsSwitch(*key) ? "yes|no" : key->Value;
      error = "bad value '" + value + "' for " + name + " (" + placeholder + ": " + help + ")";
      return false;
    }
  }
  return true;
}

bool SplitTaskSpec(const std::string& spec, TKeyValues& values, std::string& error) {
  // Starts with one empty part so that back() is valid from the first character. An empty spec
  // therefore yields one part without "=" and is refused below.
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < spec.size(); ++i) {
    // A backslash takes the next character literally, whichever it is: "caption=a\,b,width=300"
    // gives "caption=a,b" and "width=300". A backslash that ends the text is kept as it is.
    if (spec[i] == '\\' && i + 1 < spec.size()) parts.back() += spec[++i];
    else if (spec[i] == ',') parts.emplace_back();
    else parts.back() += spec[i];
  }
  for (const std::string& part : parts) {
    // Only the first "=" separates, so a value may contain more of them. A trailing comma leaves
    // an empty part, which is an error.
    size_t eq = part.find('=');
    if (eq == std::string::npos || eq == 0) {
      error = "bad --task '" + spec + "': each part is key=value, separated by commas";
      return false;
    }
    values.emplace_back(part.substr(0, eq), part.substr(eq + 1));
  }
  return true;
}

bool DraftToJob(const TTaskDraft& draft, const std::string& caption, TJob& job, std::string& error) {
  // Tested before anything is written, so a refused draft leaves the job unchanged.
  if (draft.DrawerChanged && draft.Watermark.empty()) {
    error = "the watermark options need a watermark image (--watermark IMAGE)";
    return false;
  }
  job.Caption = draft.Caption.empty() ? caption : draft.Caption;
  // Without a size rule the picture is only converted: full size, no filtering.
  job.SizeOption = draft.Rule.value_or(soPercentage);
  // A filter given without a size rule has no effect, as sfNone takes its place.
  job.ResamplingFilter = draft.Rule ? draft.Filter : sfNone;
  if (!draft.Rule) job.Percentage = 100;
  // An empty optional equals none of the rules, so a draft without one skips all these lines. Only
  // the fields of the chosen rule are written; the job's other size fields keep what they held.
  if (draft.Rule == soPercentage) job.Percentage = draft.Size;
  if (draft.Rule == soFixedWidth) job.Width = draft.Size;
  if (draft.Rule == soFixedHeight) job.Height = draft.Size;
  if (draft.Rule == soLongEdge || draft.Rule == soShortEdge) job.EdgeLength = draft.Size;
  if (draft.Rule == soCustom || draft.Rule == soFitInside) {
    job.CustomWidth = draft.BoxWidth;
    job.CustomHeight = draft.BoxHeight;
  }
  job.Extension = draft.Format;
  job.Prefix = draft.Prefix;
  // The flags follow from the texts, so an empty prefix or suffix switches its use off.
  job.UsePrefix = !draft.Prefix.empty();
  job.Suffix = draft.Suffix;
  job.UseSuffix = !draft.Suffix.empty();
  job.BackgroundColor = draft.Background;
  job.IgnoreExifOrientation = draft.IgnoreOrientation;
  job.Quality = draft.Quality;
  job.OnlyShrink = draft.OnlyShrink;
  job.Metadata = draft.Metadata;
  job.ConvertToSRGB = draft.Srgb;
  job.UseWaterMark = !draft.Watermark.empty();
  // Without a mark, WaterMarkData is left untouched and only the flag tells that there is none.
  if (!job.UseWaterMark) return true;
  // The job must already own its WaterMarkData: the drawer's settings and the image name are both
  // stored through it.
  draft.Drawer.SaveToKey(job.WaterMarkData.get());
  // Absolute, so a saved task list finds the mark from any folder.
  std::string mark = std::filesystem::absolute(draft.Watermark).lexically_normal().string();
  job.WaterMarkData->WriteWideString("WaterMarkFileName", Utf8ToUtf16(mark));
  return true;
}

}  // namespace scalora
