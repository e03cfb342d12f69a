#include "support/Version.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <fstream>
#include <iterator>

namespace scalora {

namespace {
constexpr std::string_view kMarker = "@(#)Scalora ";

bool IsVersionChar(char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; }
}  // namespace

std::string FindWhatVersion(std::string_view bytes) {
  for (size_t at = bytes.find(kMarker); at != std::string_view::npos; at = bytes.find(kMarker, at + 1)) {
    size_t start = at + kMarker.size();
    size_t end = start;
    while (end < bytes.size() && IsVersionChar(bytes[end])) ++end;
    if (end > start) return std::string(bytes.substr(start, end - start));
  }
  return {};
}

std::string FileVersion(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return FindWhatVersion(bytes);
}

std::string ProgramFile() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace scalora
