#include "engine/OutputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/AtomicFile.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

constexpr size_t kMaxSideNameBytes = 200;  // leaves room for ".box" within a 255-byte name

}  // namespace

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes, TExistingOutput existing,
                        std::string& message) {
  // Outputs are not flushed to disk one by one: the rename already keeps a
  // stopped run from leaving a partial file, and a sync per image costs a batch dearly.
  const TReplaceMode mode =
      existing == TExistingOutput::eoReplace ? TReplaceMode::rmOverwrite : TReplaceMode::rmKeepExisting;
  if (const int error = WriteFileAtomically(path, bytes, mode, TSyncMode::smNoSync); error != 0) {
    message = error != EEXIST                        ? WriteErrorText(error)
              : existing == TExistingOutput::eoKeep ? kFileAlreadyExists
                                                     : kNameTakenDuringRun;
    return false;
  }
  // Lets a later run over the folder tell its earlier outputs from pictures of the user's.
  MarkAsOutput(path);
  return true;
}

std::string SideFileName(const std::string& caption) {
  size_t cut = std::min(caption.size(), kMaxSideNameBytes);
  while (cut > 0 && cut < caption.size() && (static_cast<uint8_t>(caption[cut]) & 0xC0) == 0x80)
    --cut;  // do not cut a character in two
  std::string name = caption.substr(0, cut);
  for (char& c : name) {
    auto u = static_cast<unsigned char>(c);
    if (c == '/' || u < 0x20 || u == 0x7F) c = '_';
  }
  if (!name.empty() && name[0] == '.') name[0] = '_';
  return name.empty() ? "task" : name;
}

}  // namespace scalora
