#pragma once

#include <string>

#include "common/TestUtil.h"
#include "update/PendingUpdate.h"

namespace scalora::testing {

/// Base64 raw public key of the test signing key (tests/update/test-signing-key.pem).
std::string TestPublicKey();
/// Base64 Ed25519 signature of Data under the test key.
std::string SignWithTestKey(std::string_view data);
/// The manifest of the installer at File offered as Version, signed with the test key.
TUpdateManifest SignedManifest(const std::string& file, const std::string& version = "65535.0.0.0");
/// A control file offering Manifest's installer at InstallerUrl.
std::string ControlFileText(const TUpdateManifest& manifest, const std::string& installerUrl);

/// Update files inside Dir, copies run from Dir/launch/, the test key, a running
/// version of 0.0.0.1 and a short settle pause.
TUpdateSetup TestUpdateSetup(const TTempDir& dir);

/// A stand-in installer at Path: a script that writes "ran" into RanFile when run.
void WriteStandInInstaller(const std::string& path, const std::string& ranFile);

/// True once Path exists; gives up after a few seconds.
bool WaitForFile(const std::string& path);

}  // namespace scalora::testing
