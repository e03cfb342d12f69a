#include "update/UpdateVersion.h"

#include <charconv>

#include "support/FileUtils.h"
#include "support/Version.h"

namespace scalora {

namespace {

constexpr std::string_view kSection = "update";

bool ParsePiece(const std::string& piece, uint16_t& value) {
  if (piece.empty() || piece.find_first_not_of("0123456789") != std::string::npos) return false;
  unsigned number = 0;
  auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), number);
  if (ec != std::errc() || end != piece.data() + piece.size() || number > 0xFFFF) return false;
  value = static_cast<uint16_t>(number);
  return true;
}

// A name from the network may only point below the program's folder.
bool StaysInside(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::vector<std::string> SplitVersion(std::string_view text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  for (size_t dot = text.find('.'); dot != std::string_view::npos; dot = text.find('.', start)) {
    pieces.emplace_back(text.substr(start, dot - start));
    start = dot + 1;
  }
  if (start < text.size() || pieces.empty()) pieces.emplace_back(text.substr(start));
  return pieces;
}

TVersionParse ParseVersion(std::string_view text, TFileVersion& version, std::string& badPiece) {
  const std::vector<std::string> pieces = SplitVersion(text);
  if (pieces.size() != version.size()) return TVersionParse::vpWrongPieceCount;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (!ParsePiece(pieces[i], version[i])) {
      badPiece = pieces[i];
      return TVersionParse::vpBadPiece;
    }
  }
  return TVersionParse::vpValid;
}

TFileVersion LocalVersion(const std::string& appFolder, const std::string& localName) {
  std::string file = appFolder + localName;
  if (!StaysInside(localName) || !FileExists(file)) file = ProgramFile();
  TFileVersion version{};
  std::string badPiece;
  if (ParseVersion(FileVersion(file), version, badPiece) != TVersionParse::vpValid) version = {};
  return version;
}

TCheckOutcome EvaluateControlFile(const TIniText& control, const std::string& appFolder) {
  TCheckOutcome outcome;
  const std::string newVersion = control.ReadString(kSection, "newversion");
  outcome.UpdateUrl = control.ReadString(kSection, "updateurl");
  outcome.Signature = control.ReadString(kSection, "signature");
  if (newVersion.empty() || outcome.UpdateUrl.empty()) return outcome;
  TFileVersion offered{};
  std::string badPiece;
  switch (ParseVersion(newVersion, offered, badPiece)) {
    case TVersionParse::vpValid:
      outcome.NewVersion = offered > LocalVersion(appFolder, control.ReadString(kSection, "localversion"));
      break;
    case TVersionParse::vpBadPiece:
      outcome.Error = "Invalid version number \"" + badPiece + "\" in newversion \"" + newVersion + "\"";
      break;
    case TVersionParse::vpWrongPieceCount:
      break;
  }
  return outcome;
}

}  // namespace scalora
