#include "support/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "support/FileUtils.h"
#include "support/Version.h"

#ifndef SCALORA_INSTALL_DATADIR
#define SCALORA_INSTALL_DATADIR "/usr/local/share/scalora/"
#endif

namespace scalora {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string XdgFolder(const char* variable, const char* fallback) {
  std::string base = Env(variable);
  if (base.empty() || base[0] != '/') base = HomeFolder() + fallback;
  return IncludeTrailingSlash(base);
}

// XDG_PICTURES_DIR from user-dirs.dirs ("$HOME/..." or an absolute path).
std::string PicturesFolder() {
  std::ifstream in(XdgFolder("XDG_CONFIG_HOME", ".config") + "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_PICTURES_DIR=\"";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) != 0) continue;
    std::string value = line.substr(key.size());
    if (!value.empty() && value.back() == '"') value.pop_back();
    if (value.rfind("$HOME/", 0) == 0) value = HomeFolder() + value.substr(6);
    if (!value.empty() && value[0] == '/') return IncludeTrailingSlash(value);
  }
  return HomeFolder() + "Pictures/";
}

}  // namespace

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  return IncludeTrailingSlash(home.empty() ? std::string("/") : home);
}

std::string ProgramFolder() {
  std::string folder = ExtractFilePath(ProgramFile());
  if (!folder.empty() && EnsureFolder(folder + "samples", false)) return folder;
  return SCALORA_INSTALL_DATADIR;
}

std::string UserDataFolder() {
  std::string home = Env("SCALORA_HOME");
  if (!home.empty()) return IncludeTrailingSlash(home);
  return XdgFolder("XDG_DATA_HOME", ".local/share") + "Scalora/";
}

std::string CacheFolderPath() { return XdgFolder("XDG_CACHE_HOME", ".cache") + "Scalora/"; }

std::string CacheFolder() {
  std::string folder = CacheFolderPath();
  ForceFolders(folder);
  chmod(folder.c_str(), 0700);
  return folder;
}

std::string DefaultOutputFolder() {
  std::string home = Env("SCALORA_HOME");
  if (!home.empty()) return IncludeTrailingSlash(home) + "OutPut/";
  return PicturesFolder() + "Scalora/";
}

}  // namespace scalora
