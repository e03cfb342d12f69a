#include "support/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/Errors.h"
#include "support/FileUtils.h"
#include "support/Version.h"

// Set by the build from the install prefix; this default only serves builds made without CMake.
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

bool HoldsSamples(const std::string& folder) { return EnsureFolder(folder + "samples", false); }

}  // namespace

std::string HomeFolder() {
  std::string home = Env("HOME");
  if (home.empty()) {
    if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
  }
  return IncludeTrailingSlash(home.empty() ? std::string("/") : home);
}

std::string ProgramFolder() {
  const std::string folder = ExtractFilePath(ProgramFile());
  if (folder.empty()) return SCALORA_INSTALL_DATADIR;
  if (HoldsSamples(folder)) return folder;
  // <prefix>/bin/ beside <prefix>/share/scalora/: an installed tree still works after it is moved.
  const std::string shared = ExtractFilePath(folder.substr(0, folder.size() - 1)) + "share/scalora/";
  if (HoldsSamples(shared)) return shared;
  return SCALORA_INSTALL_DATADIR;
}

std::string UserDataFolder() {
  std::string home = Env("SCALORA_HOME");
  // Paths kept in files and handed to other programs must not depend on the current folder.
  if (!home.empty()) return IncludeTrailingSlash(std::filesystem::absolute(home).lexically_normal().string());
  return XdgFolder("XDG_DATA_HOME", ".local/share") + "Scalora/";
}

namespace {

// Makes Folder (mode 0700 when new) and checks that it is a folder of ours.
struct stat OwnFolder(const std::string& folder) {
  const std::string parent = ExtractFilePath(folder.substr(0, folder.size() - 1));
  if (!parent.empty()) ForceFolders(parent);
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw EScaloraError("Can not create Folder " + folder);
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    throw EScaloraError("Can not create Folder " + folder);
  if (info.st_uid != geteuid()) throw EScaloraError("The folder " + folder + " belongs to another user");
  return info;
}

bool OthersCanWrite(const struct stat& info) { return (info.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

}  // namespace

std::string PrivateFolder(const std::string& folder) {
  if (OthersCanWrite(OwnFolder(folder))) throw EScaloraError("The folder " + folder + " can be written by other users");
  return folder;
}

std::string PrivateUserDataFolder(const std::string& sub) {
  // Earlier versions made these folders with the umask's mode: ours are closed
  // rather than refused, so the task list can still be saved.
  for (const std::string& folder : {UserDataFolder(), UserDataFolder() + sub}) {
    if (OthersCanWrite(OwnFolder(folder)) && chmod(folder.c_str(), 0700) != 0)
      throw EScaloraError("The folder " + folder + " can be written by other users");
    if (sub.empty()) break;
  }
  return UserDataFolder() + sub;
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
