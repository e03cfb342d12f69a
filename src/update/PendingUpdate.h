#pragma once

#include <chrono>
#include <string>

#include "update/UpdateManifest.h"

namespace scalora {

/// Where the update's files live and which key vouches for downloaded installers.
struct TUpdateSetup {
  std::string AppFolder;        ///< folder of the running program, trailing '/'; "localversion" is relative to it
  std::string InstallerPath;    ///< the downloaded installer, in a private folder of this user
  std::string PendingInfoPath;  ///< the pending-install marker, beside the installer
  std::string LaunchFolder;     ///< private folder (trailing '/') holding the copies of installers that are run
  std::string PublicKey;        ///< Base64 raw Ed25519 key; empty refuses every installer
  TFileVersion RunningVersion{};               ///< an update must be newer than this
  std::chrono::milliseconds SettlePause{500};  ///< wait before removing an installer that has already run
};

/// The program's own setup: "wupdatesfx" and "wupdate.nfo" in the user data
/// folder, copies run from the cache folder, the running program's version and
/// the key the program was built with. Every path is absolute.
TUpdateSetup DefaultUpdateSetup();

/// The marker's "update" section; a missing "ready" or "installed" reads as "na".
struct TPendingMarker {
  std::string Ready = "na";      ///< "1" once the installer has been downloaded completely
  std::string Installed = "na";  ///< "0" after the download, "1" once the installer has been launched
  TUpdateManifest Manifest;      ///< what the installer must be, checked again before it is launched
};

TPendingMarker ReadPendingMarker(const std::string& path);
/// Writes the marker's keys into Path, keeping anything else it holds; false when that fails.
bool WritePendingMarker(const std::string& path, const TPendingMarker& marker);

/// Process-wide request to launch the installer when the program ends; main thread only.
bool InstallOnExit();
void SetInstallOnExit(bool install);

/// Runs once at start, before any window: removes an installer that has already
/// run, or launches one that was downloaded but never launched. Only the bytes
/// checked against the marker's signed manifest are run, from a fresh copy in
/// LaunchFolder. True when the installer has been launched and the program must
/// end at once.
bool ApplyPendingUpdate(const TUpdateSetup& setup = DefaultUpdateSetup());

/// Runs once when the program ends, after the last window is gone: launches the
/// installer when InstallOnExit is set, without waiting for it.
void LaunchInstallerOnExit(const TUpdateSetup& setup = DefaultUpdateSetup());

}  // namespace scalora
