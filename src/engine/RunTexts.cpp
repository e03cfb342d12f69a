/*
 * Formats elapsed seconds and byte counts as text and looks up a file's size.
 */
#include "engine/RunTexts.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>

#include "support/FileUtils.h"

namespace scalora {

std::string ElapsedText(double seconds) {
  // Each part is cut off, not rounded: 3661.25 gives 1 hour, 61 - 60 = 1 minute, 1 second and 25
  // hundredths, so "01h 01:01:025".
  auto hours = static_cast<long long>(seconds / 60 / 60);
  auto minutes = static_cast<long long>(seconds / 60) - 60 * hours;
  auto secs = static_cast<long long>(seconds - 60.0 * static_cast<double>(60 * hours + minutes));
  double whole = 0;
  auto hundredths = static_cast<long long>(std::modf(seconds, &whole) * 100);
  std::string text = PadLeft(minutes, '0', 2) + ":" + PadLeft(secs, '0', 2) + ":" + PadLeft(hundredths, '0', 3);
  if (hours > 0) text = PadLeft(hours, '0', 2) + "h " + text;
  return text;
}

std::string SizeText(int64_t bytes) {
  const double value = static_cast<double>(bytes);
  const char* unit = " KB";
  double scaled = value / 1024;
  // The larger unit is taken only above 1, so exactly 1048576 bytes stay "1024.00 KB" and one byte
  // more gives "1.00 MB".
  if (value / (1024.0 * 1024 * 1024) > 1) {
    scaled = value / (1024.0 * 1024 * 1024);
    unit = " GB";
  } else if (value / (1024.0 * 1024) > 1) {
    scaled = value / (1024.0 * 1024);
    unit = " MB";
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(static_cast<float>(scaled)));
  return buffer + std::string(unit);
}

int64_t FileSizeOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

}  // namespace scalora
