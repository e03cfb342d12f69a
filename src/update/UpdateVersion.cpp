#include "update/UpdateVersion.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>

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

constexpr uint64_t kMaxLocalVersionFileSize = 512ull * 1024 * 1024;

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string result = real;
  std::free(real);
  return result;
}

// A name from the network may only name a regular file inside the program's
// folder once every link is resolved, and one small enough to read.
std::string ResolveInside(const std::string& folder, const std::string& name) {
  if (name.empty()) return {};
  const std::string base = RealPath(folder);
  const std::string file = RealPath(folder + name);
  struct stat info {};
  if (base.empty() || !file.starts_with(IncludeTrailingSlash(base)) || stat(file.c_str(), &info) != 0) return {};
  if (!S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) > kMaxLocalVersionFileSize) return {};
  return file;
}

// 0.0.0.0 for anything but four valid numbers.
TFileVersion VersionOrZero(std::string_view text) {
  TFileVersion version{};
  std::string badPiece;
  if (ParseVersion(text, version, badPiece) != TVersionParse::vpValid) version = {};
  return version;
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
  const std::string file = ResolveInside(appFolder, localName);
  return VersionOrZero(FileVersion(file.empty() ? ProgramFile() : file));
}

// The version this program was built as: no need to read its own file again at every start.
TFileVersion RunningVersion() { return VersionOrZero(SCALORA_VERSION); }

TCheckOutcome EvaluateControlFile(const TIniText& control, const std::string& appFolder) {
  TCheckOutcome outcome;
  const std::string newVersion = control.ReadString(kSection, "newversion");
  outcome.UpdateUrl = control.ReadString(kSection, "updateurl");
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
