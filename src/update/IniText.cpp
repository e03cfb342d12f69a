/*
 * Parses INI text into an ordered list of sections with ordered entries, looks values up or
 * changes them there, and writes the list out again. Comments and unrecognised lines are not
 * stored, so loading and then saving a file drops them. Lookup and change both go through the same
 * section search and stop at the first match, so later duplicates are kept but never read.
 */
#include "update/IniText.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "support/AtomicFile.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) { return CompareTextNoCase(std::string(a), std::string(b)) == 0; }

// Cuts the first line off the caller's view and returns it without its line ending. Without a
// final line feed the rest of the text is taken, which leaves the view empty and ends the caller's
// loop.
std::string_view NextLine(std::string_view& text) {
  const size_t end = text.find('\n');
  std::string_view line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

TIniText::TIniText(std::string_view text) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  sections_.push_back({});  // names before the first section header belong to no section
  while (!text.empty()) {
    const std::string_view line = Trim(NextLine(text));
    if (line.empty() || line.front() == ';') continue;
    // A line such as "[abc=1" has no closing bracket, so it is not a header and becomes an entry
    // named "[abc". After "[a]", the rest of the line is ignored.
    const size_t close = line.find(']');
    if (line.front() == '[' && close != std::string_view::npos) {
      sections_.push_back({std::string(Trim(line.substr(1, close - 1))), {}});
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    sections_.back().Entries.push_back({std::string(Trim(line.substr(0, equals))), std::string(Trim(line.substr(equals + 1)))});
  }
}

// Unnamed sections are passed over, so entries before the first header can't be reached by an
// empty name.
size_t TIniText::FindSection(std::string_view name) const {
  for (size_t i = 0; i < sections_.size(); ++i) {
    if (!sections_[i].Name.empty() && SameName(sections_[i].Name, name)) return i;
  }
  return sections_.size();
}

std::string TIniText::ReadString(std::string_view section, std::string_view key, const std::string& defaultValue) const {
  const size_t found = FindSection(section);
  if (found < sections_.size()) {
    for (const TEntry& entry : sections_[found].Entries) {
      if (SameName(entry.Key, key)) return entry.Value;
    }
  }
  return defaultValue;
}

void TIniText::WriteString(std::string_view section, std::string_view key, const std::string& value) {
  // A line break inside a value would be read back as a separate line, possibly as another entry
  // or section.
  std::string clean = value;
  std::replace_if(clean.begin(), clean.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  const size_t found = FindSection(section);
  // The index equalled the old count, so after the append it points at the new section.
  if (found == sections_.size()) sections_.push_back({std::string(section), {}});
  std::vector<TEntry>& entries = sections_[found].Entries;
  for (TEntry& entry : entries) {
    if (SameName(entry.Key, key)) {
      entry.Value = clean;
      return;
    }
  }
  entries.push_back({std::string(key), clean});
}

std::string TIniText::Text() const {
  std::string text;
  for (const TSection& section : sections_) {
    if (section.Name.empty()) continue;
    if (!text.empty()) text += '\n';
    text += '[' + section.Name + "]\n";
    for (const TEntry& entry : section.Entries) text += entry.Key + '=' + entry.Value + '\n';
  }
  return text;
}

bool LoadIniFile(const std::string& path, TIniText& ini, size_t maxBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text;
  // One byte beyond the limit is requested to tell a file of exactly maxBytes from a larger one.
  // On failure the caller's ini stays unchanged.
  text.resize(maxBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  const auto length = static_cast<size_t>(in.gcount());
  if (length > maxBytes || in.bad()) return false;
  text.resize(length);
  ini = TIniText(text);
  return true;
}

bool SaveIniFile(const std::string& path, const TIniText& ini) {
  const std::string& text = ini.Text();
  return WriteFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())) == 0;
}

}  // namespace scalora
