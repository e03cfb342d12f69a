#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace scalora {

/// INI text taken literally: "[section]" lines and "name=value" lines, names and
/// values trimmed of blanks, names matched without regard to ASCII case; lines
/// starting with ';' and lines without '=' are ignored. There is no quoting, no
/// escaping and no continuation: a value is exactly the text after the first '='.
class TIniText {
 public:
  TIniText() = default;
  explicit TIniText(std::string_view text);

  /// The value of Key in Section (its first occurrence), or Default when missing.
  std::string ReadString(std::string_view section, std::string_view key, const std::string& defaultValue = {}) const;
  /// Sets Key in Section, adding either when missing. Line breaks in Value become blanks.
  void WriteString(std::string_view section, std::string_view key, const std::string& value);
  /// The whole text, one "[section]" line and its "name=value" lines after another.
  std::string Text() const;

 private:
  struct TEntry {
    std::string Key;
    std::string Value;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
  };
  /// Index of the first section called Name, or the count of sections when there is none.
  size_t FindSection(std::string_view name) const;

  std::vector<TSection> sections_;
};

/// Reads the INI file at Path; false when it cannot be read or is larger than MaxBytes.
bool LoadIniFile(const std::string& path, TIniText& ini, size_t maxBytes = 1 << 20);

/// Writes Ini to Path through a sibling file renamed over it; false when that fails.
bool SaveIniFile(const std::string& path, const TIniText& ini);

}  // namespace scalora
