// Control files come from the network: reading, rewriting and the version rule
// must cope with any text, and a rewritten file must read back the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "update/IniText.h"
#include "update/UpdateVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const scalora::TIniText ini(std::string_view(reinterpret_cast<const char*>(data), size));
  const scalora::TIniText again(ini.Text());
  for (const char* key : {"newversion", "localversion", "updateurl", "signature"}) {
    if (again.ReadString("update", key, "\n") != ini.ReadString("update", key, "\n")) __builtin_trap();
  }
  scalora::TFileVersion version{};
  std::string badPiece;
  scalora::ParseVersion(ini.ReadString("update", "newversion"), version, badPiece);
  // A value taken from the network never adds lines to the marker.
  scalora::TIniText marker = ini;
  marker.WriteString("update", "ready", ini.ReadString("update", "updateurl"));
  if (scalora::TIniText(marker.Text()).ReadString("update", "installed", "\n") != ini.ReadString("update", "installed", "\n"))
    __builtin_trap();
  return 0;
}
