/*
 * Checks the desktop entry and its icons in the source tree against the format registry and the
 * system's MIME database. The type tests compare sets, so order and repeats in the entry do not
 * matter. They need shared-mime-info's files on the machine; without them the reading helper
 * throws and the test fails.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "imaging/FormatRegistry.h"
#include "support/FileUtils.h"
#include "common/TestUtil.h"

namespace scalora {
namespace {

using testing::ReadFileBytes;
using testing::ReadFileText;

const std::string kDesktop = std::string(SCALORA_SOURCE_DIR) + "/desktop/";
const std::string kMimeDatabase = "/usr/share/mime/";

// Empty items are dropped, so the ';' that ends a desktop list adds no empty type.
std::set<std::string> Split(const std::string& text, char separator) {
  std::set<std::string> items;
  std::istringstream in(text);
  for (std::string item; std::getline(in, item, separator);)
    if (!item.empty()) items.insert(item);
  return items;
}

// Takes the first line that starts with the key and '=', whatever group it stands in; "TryExec="
// does not answer for "Exec". A missing key gives "".
std::string DesktopKey(const std::string& key) {
  std::istringstream in(ReadFileText(kDesktop + "scalora.desktop"));
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  return {};
}

// The image types shared-mime-info gives to "*.<ext>" for any extension the registry reads.
std::set<std::string> ImageTypesOfReadableExtensions() {
  std::set<std::string> globs;
  for (const std::string& extension : ReadableExtensions()) globs.insert("*." + extension);
  std::set<std::string> types;
  std::istringstream in(ReadFileText(kMimeDatabase + "globs2"));
  for (std::string line; std::getline(in, line);) {
    // A line reads weight, type, glob, as in "50:image/png:*.png"; lines with fewer fields are
    // skipped.
    std::istringstream fields(line);
    std::string weight, type, glob;
    if (!std::getline(fields, weight, ':') || !std::getline(fields, type, ':') || !std::getline(fields, glob, ':'))
      continue;
    if (type.rfind("image/", 0) == 0 && globs.count(LowerCase(glob))) types.insert(type);
  }
  return types;
}

TEST(DesktopEntryTest, OffersExactlyTheImageTypesTheRegistryReads) {
  const std::set<std::string> listed = Split(DesktopKey("MimeType"), ';');
  const std::set<std::string> expected = ImageTypesOfReadableExtensions();
  // A floor on the count, so that two empty or nearly empty sets cannot pass as equal.
  EXPECT_GE(expected.size(), 15u);
  EXPECT_EQ(listed, expected);
}

TEST(DesktopEntryTest, EveryListedTypeIsKnownToTheMimeDatabase) {
  const std::set<std::string> known = Split(ReadFileText(kMimeDatabase + "types"), '\n');
  for (const std::string& type : Split(DesktopKey("MimeType"), ';')) EXPECT_TRUE(known.count(type)) << type;
}

TEST(DesktopEntryTest, StartsTheWindowProgramWithTheChosenFiles) {
  EXPECT_EQ(DesktopKey("Exec"), "scalora %F");
  EXPECT_EQ(DesktopKey("Icon"), "scalora");
}

// Width and height from a PNG's IHDR chunk.
std::pair<uint32_t, uint32_t> PngSize(const std::vector<uint8_t>& png) {
  // Reads a big-endian number; at() throws on a file cut short. The width starts at 16, after the
  // 8-byte signature and the chunk's length and type, and the height follows at 20.
  auto at = [&](size_t offset) {
    return uint32_t(png.at(offset)) << 24 | uint32_t(png.at(offset + 1)) << 16 | uint32_t(png.at(offset + 2)) << 8 |
           uint32_t(png.at(offset + 3));
  };
  return {at(16), at(20)};
}

TEST(DesktopEntryTest, IconPngsHaveTheSizeOfTheirFolder) {
  for (uint32_t size : {16u, 24u, 32u, 48u, 64u, 128u, 256u}) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const auto [width, height] = PngSize(ReadFileBytes(kDesktop + "icons/hicolor/" + name + "/apps/scalora.png"));
    EXPECT_EQ(width, size) << name;
    EXPECT_EQ(height, size) << name;
  }
}

}  // namespace
}  // namespace scalora
