#include "update/PendingUpdate.h"

#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "support/Errors.h"
#include "support/FileUtils.h"
#include "support/Folders.h"
#include "support/MessageSink.h"
#include "support/Version.h"
#include "update/IniText.h"
#include "update/PrivateFile.h"
#include "update/UpdateBuildSettings.h"

extern char** environ;

namespace scalora {

namespace {

constexpr std::string_view kSection = "update";
constexpr const char* kMissing = "na";
constexpr const char* kLaunchPrefix = "update-";
constexpr const char* kInstallerName = "wupdatesfx";

bool installOnExit = false;

void RemoveUpdateFiles(const TUpdateSetup& setup) {
  std::remove(setup.InstallerPath.c_str());
  std::remove(setup.PendingInfoPath.c_str());
}

// The copies made for earlier launches; the installers have long finished with them.
void RemoveLaunchCopies(const TUpdateSetup& setup) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(setup.LaunchFolder, error)) {
    if (entry.path().filename().string().starts_with(kLaunchPrefix) && entry.is_directory(error) &&
        !entry.is_symlink(error))
      std::filesystem::remove_all(entry.path(), error);
  }
}

bool Refuse(const std::string& message) {
  ShowMessage(TMessageKind::mkError, message);
  return false;
}

// Files in a folder that others can write, or that belongs to someone else, say nothing about us.
bool UpdateFolderIsPrivate(const TUpdateSetup& setup) {
  try {
    PrivateFolder(ExtractFilePath(setup.InstallerPath));
    return true;
  } catch (const EScaloraError& e) {
    return Refuse(e.what());
  }
}

// The installer's bytes, once they are what the marker's signed manifest says; empty otherwise.
std::string GenuineInstaller(const TUpdateSetup& setup, const TPendingMarker& marker, std::string& message) {
  std::string bytes;
  if (ReadOwnFile(setup.InstallerPath, kMaxInstallerSize, bytes, message) &&
      CheckInstaller(bytes, marker.Manifest, setup.PublicKey, setup.RunningVersion, message))
    return bytes;
  return {};
}

// Writes the checked bytes to a new file in a new private folder, so that nothing
// done to the downloaded file afterwards changes what runs.
std::string PrivateCopy(const TUpdateSetup& setup, const std::string& bytes, std::string& message) {
  std::string folder = setup.LaunchFolder + kLaunchPrefix + "XXXXXX";
  try {
    PrivateFolder(setup.LaunchFolder);
  } catch (const EScaloraError& e) {
    message = e.what();
    return {};
  }
  if (!mkdtemp(folder.data())) {
    message = folder + ": " + std::strerror(errno);
    return {};
  }
  const std::string copy = WriteUniqueFile(folder + "/" + kInstallerName + "-", bytes, 0700, message);
  if (copy.empty()) std::filesystem::remove_all(folder);
  return copy;
}

// Runs the installer itself (no shell) in its own session, from its folder,
// telling it the program folder to install into.
bool LaunchInstaller(const std::string& path, const std::string& appFolder) {
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, ExtractFilePath(path).c_str());
  std::string program = path;
  std::string target = appFolder;
  char* argv[] = {program.data(), target.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return rc == 0;
}

// Checks the installer, marks it as launched, then starts the checked copy. An
// installer that fails the check is never run: it goes, with its marker.
bool MarkAndLaunch(const TUpdateSetup& setup, TPendingMarker marker) {
  std::string message;
  const std::string bytes = GenuineInstaller(setup, marker, message);
  if (bytes.empty()) {
    RemoveUpdateFiles(setup);
    return Refuse(message);
  }
  const std::string copy = PrivateCopy(setup, bytes, message);
  if (copy.empty()) return Refuse(message);
  marker.Installed = "1";
  // Launching without the mark would launch again at every start.
  if (!WritePendingMarker(setup.PendingInfoPath, marker)) return Refuse("Cannot write " + setup.PendingInfoPath);
  return LaunchInstaller(copy, setup.AppFolder);
}

}  // namespace

TUpdateSetup DefaultUpdateSetup() {
  TUpdateSetup setup;
  setup.AppFolder = ExtractFilePath(ProgramFile());
  setup.InstallerPath = UserDataFolder() + kInstallerName;
  setup.PendingInfoPath = UserDataFolder() + "wupdate.nfo";
  setup.LaunchFolder = CacheFolderPath();
  setup.PublicKey = kUpdatePublicKey;
  setup.RunningVersion = RunningVersion();
  return setup;
}

TPendingMarker ReadPendingMarker(const std::string& path) {
  TIniText ini;
  LoadIniFile(path, ini);
  TPendingMarker marker;
  marker.Ready = ini.ReadString(kSection, "ready", kMissing);
  marker.Installed = ini.ReadString(kSection, "installed", kMissing);
  marker.Manifest = ReadManifest(ini, kSection, "version");
  return marker;
}

bool WritePendingMarker(const std::string& path, const TPendingMarker& marker) {
  TIniText ini;
  LoadIniFile(path, ini);
  ini.WriteString(kSection, "ready", marker.Ready);
  ini.WriteString(kSection, "installed", marker.Installed);
  WriteManifest(ini, kSection, "version", marker.Manifest);
  return SaveIniFile(path, ini);
}

bool InstallOnExit() { return installOnExit; }

void SetInstallOnExit(bool install) { installOnExit = install; }

bool ApplyPendingUpdate(const TUpdateSetup& setup) {
  if (!FileExists(setup.InstallerPath) || !FileExists(setup.PendingInfoPath)) return false;
  if (!UpdateFolderIsPrivate(setup)) return false;
  const TPendingMarker marker = ReadPendingMarker(setup.PendingInfoPath);
  if (marker.Ready != "1") return false;
  if (marker.Installed == "1") {
    // The installer may still be finishing with its own file.
    std::this_thread::sleep_for(setup.SettlePause);
    RemoveUpdateFiles(setup);
    RemoveLaunchCopies(setup);
    return false;
  }
  return marker.Installed == "0" && MarkAndLaunch(setup, marker);
}

void LaunchInstallerOnExit(const TUpdateSetup& setup) {
  if (!InstallOnExit() || !FileExists(setup.InstallerPath) || !UpdateFolderIsPrivate(setup)) return;
  MarkAndLaunch(setup, ReadPendingMarker(setup.PendingInfoPath));
}

}  // namespace scalora
