#include "update/PendingUpdate.h"

#include <spawn.h>
#include <sys/stat.h>

#include <cstdio>
#include <thread>

#include "support/FileUtils.h"
#include "support/Folders.h"
#include "support/MessageSink.h"
#include "support/Version.h"
#include "update/IniText.h"
#include "update/UpdateBuildSettings.h"
#include "update/UpdateSignature.h"

extern char** environ;

namespace scalora {

namespace {

constexpr std::string_view kSection = "update";
constexpr const char* kMissing = "na";

bool installOnExit = false;

void RemoveUpdateFiles(const TUpdateSetup& setup) {
  std::remove(setup.InstallerPath.c_str());
  std::remove(setup.PendingInfoPath.c_str());
}

// An installer whose signature does not hold is never run: it goes, with its marker.
bool InstallerIsGenuine(const TUpdateSetup& setup, const TPendingMarker& marker) {
  std::string message;
  if (VerifyUpdateSignature(setup.InstallerPath, marker.Signature, setup.PublicKey, message)) return true;
  RemoveUpdateFiles(setup);
  ShowMessage(TMessageKind::mkError, message);
  return false;
}

// Runs the installer itself (no shell) in its own session, from its folder,
// telling it the program folder to install into.
bool LaunchInstaller(const std::string& path, const std::string& appFolder) {
  if (chmod(path.c_str(), 0700) != 0) return false;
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

// Marks the installer as launched, then starts it.
bool MarkAndLaunch(const TUpdateSetup& setup, TPendingMarker marker) {
  if (!InstallerIsGenuine(setup, marker)) return false;
  marker.Installed = "1";
  WritePendingMarker(setup.PendingInfoPath, marker);
  return LaunchInstaller(setup.InstallerPath, setup.AppFolder);
}

}  // namespace

TUpdateSetup DefaultUpdateSetup() {
  TUpdateSetup setup;
  setup.AppFolder = ExtractFilePath(ProgramFile());
  setup.InstallerPath = UserDataFolder() + "wupdatesfx";
  setup.PendingInfoPath = UserDataFolder() + "wupdate.nfo";
  setup.PublicKey = kUpdatePublicKey;
  return setup;
}

TPendingMarker ReadPendingMarker(const std::string& path) {
  TIniText ini;
  LoadIniFile(path, ini);
  TPendingMarker marker;
  marker.Ready = ini.ReadString(kSection, "ready", kMissing);
  marker.Installed = ini.ReadString(kSection, "installed", kMissing);
  marker.Signature = ini.ReadString(kSection, "signature");
  return marker;
}

bool WritePendingMarker(const std::string& path, const TPendingMarker& marker) {
  TIniText ini;
  LoadIniFile(path, ini);
  ini.WriteString(kSection, "ready", marker.Ready);
  ini.WriteString(kSection, "installed", marker.Installed);
  ini.WriteString(kSection, "signature", marker.Signature);
  return SaveIniFile(path, ini);
}

bool InstallOnExit() { return installOnExit; }

void SetInstallOnExit(bool install) { installOnExit = install; }

bool ApplyPendingUpdate(const TUpdateSetup& setup) {
  if (!FileExists(setup.InstallerPath) || !FileExists(setup.PendingInfoPath)) return false;
  const TPendingMarker marker = ReadPendingMarker(setup.PendingInfoPath);
  if (marker.Ready != "1") return false;
  if (marker.Installed == "1") {
    // The installer may still be finishing with its own file.
    std::this_thread::sleep_for(setup.SettlePause);
    RemoveUpdateFiles(setup);
    return false;
  }
  return marker.Installed == "0" && MarkAndLaunch(setup, marker);
}

void LaunchInstallerOnExit(const TUpdateSetup& setup) {
  if (!InstallOnExit() || !FileExists(setup.InstallerPath)) return;
  MarkAndLaunch(setup, ReadPendingMarker(setup.PendingInfoPath));
}

}  // namespace scalora
