#pragma once

#include <chrono>
#include <string>

namespace scalora {

/// Where the update's files live and which key vouches for downloaded installers.
struct TUpdateSetup {
  std::string AppFolder;        ///< folder of the running program, trailing '/'; "localversion" is relative to it
  std::string InstallerPath;    ///< the downloaded installer
  std::string PendingInfoPath;  ///< the pending-install marker
  std::string PublicKey;        ///< Base64 raw Ed25519 key; empty refuses every installer
  std::chrono::milliseconds SettlePause{500};  ///< wait before removing an installer that has already run
};

/// The program's own setup: "wupdatesfx" and "wupdate.nfo" in the user data
/// folder, and the key the program was built with.
TUpdateSetup DefaultUpdateSetup();

/// The marker's "update" section; a missing key reads as "na".
struct TPendingMarker {
  std::string Ready = "na";      ///< "1" once the installer has been downloaded completely
  std::string Installed = "na";  ///< "0" after the download, "1" once the installer has been launched
  std::string Signature;         ///< the installer's signature, checked again before it is launched
};

TPendingMarker ReadPendingMarker(const std::string& path);
/// Writes the marker's keys into Path, keeping anything else it holds; false when that fails.
bool WritePendingMarker(const std::string& path, const TPendingMarker& marker);

/// Process-wide request to launch the installer when the program ends; main thread only.
bool InstallOnExit();
void SetInstallOnExit(bool install);

/// Runs once at start, before any window: removes an installer that has already
/// run, or launches one that was downloaded but never launched. True when the
/// installer has been launched and the program must end at once.
bool ApplyPendingUpdate(const TUpdateSetup& setup = DefaultUpdateSetup());

/// Runs once when the program ends, after the last window is gone: launches the
/// installer when InstallOnExit is set, without waiting for it.
void LaunchInstallerOnExit(const TUpdateSetup& setup = DefaultUpdateSetup());

}  // namespace scalora
