#include "support/Version.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <fstream>
#include <string_view>

namespace scalora {

namespace {
constexpr std::string_view kMarker = "@(#)Scalora ";

bool IsVersionChar(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }

// The version after the first marker that starts before Limit and has one.
std::string VersionBefore(std::string_view bytes, size_t limit) {
  for (size_t at = bytes.find(kMarker); at < limit; at = bytes.find(kMarker, at + 1)) {
    size_t start = at + kMarker.size();
    size_t end = start;
    while (end < bytes.size() && IsVersionChar(bytes[end])) ++end;
    if (end > start) return std::string(bytes.substr(start, end - start));
  }
  return {};
}
}  // namespace

std::string FindWhatVersion(std::string_view bytes) { return VersionBefore(bytes, bytes.size()); }

// A program file is tens of megabytes with its debugging data: it is read a
// chunk at a time, and the search stops at the marker (early, among the
// constants). A marker starting in a chunk's last bytes waits for the next
// one, so a version cut by the chunk's end is read whole.
std::string FileVersion(const std::string& path) {
  constexpr size_t kChunk = size_t(1) << 20, kKept = 64;
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string window;
  for (;;) {
    const size_t kept = window.size();
    window.resize(kept + kChunk);
    in.read(window.data() + kept, std::streamsize(kChunk));
    const size_t got = size_t(in.gcount());
    window.resize(kept + got);
    const bool last = got < kChunk;
    const size_t limit = last ? window.size() : window.size() - kKept;
    std::string version = VersionBefore(window, limit);
    if (!version.empty() || last) return version;
    window.erase(0, limit);
  }
}

std::string ProgramFile() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace scalora
