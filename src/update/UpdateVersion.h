#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "update/IniText.h"

namespace scalora {

/// Major, minor, release, build.
using TFileVersion = std::array<uint16_t, 4>;

/// The pieces of a dotted version: split at every '.', an empty piece before a
/// '.' counts, a trailing empty piece does not ("2.5.0.0." has four pieces).
std::vector<std::string> SplitVersion(std::string_view text);

enum class TVersionParse { vpValid, vpWrongPieceCount, vpBadPiece };

/// Reads Text as exactly four decimal numbers 0..65535. With vpBadPiece, BadPiece
/// is the first piece that is not such a number.
TVersionParse ParseVersion(std::string_view text, TFileVersion& version, std::string& badPiece);

/// The version of the file named by LocalName (the control file's "localversion",
/// relative to AppFolder); the running program's own file when the name is empty,
/// leads out of AppFolder once links are resolved, or names no regular file of a
/// sensible size. A file without a readable version is 0.0.0.0.
TFileVersion LocalVersion(const std::string& appFolder, const std::string& localName);

/// The version the running program was built as; 0.0.0.0 when it is not four numbers.
TFileVersion RunningVersion();

/// What the control file's "update" section says to this installation.
struct TCheckOutcome {
  bool NewVersion = false;
  std::string UpdateUrl;  ///< trimmed "updateurl", given even when there is no new version
  std::string Error;      ///< set when "newversion" holds a piece that is not a number 0..65535
};

/// Decides whether Control names a build newer than the local one: only when
/// "newversion" and "updateurl" are both given and "newversion" has four valid pieces.
TCheckOutcome EvaluateControlFile(const TIniText& control, const std::string& appFolder);

}  // namespace scalora
