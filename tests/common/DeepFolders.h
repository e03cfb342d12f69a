#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace scalora::testing {

/// Nests Levels folders of 200-character names below Folder, through folder
/// handles, as the whole path soon grows too long to name; Levels of 21 and
/// more lead beyond any path the system takes. Gives the name of the top one
/// (std::filesystem::remove_all removes the whole nest), empty on failure.
inline std::string MakeDeepFolders(const std::string& folder, int levels) {
  const std::string name(200, 'd');
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  for (int i = 0; i < levels && fd >= 0; ++i) {
    mkdirat(fd, name.c_str(), 0755);
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
    close(fd);
    fd = next;
  }
  if (fd < 0) return {};
  close(fd);
  return name;
}

}  // namespace scalora::testing
