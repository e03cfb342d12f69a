#pragma once

#include <string>

#include "common/TestUtil.h"
#include "update/PendingUpdate.h"

namespace scalora::testing {

/// Base64 raw public key of the test signing key (tests/update/test-signing-key.pem).
std::string TestPublicKey();
/// Base64 Ed25519 signature of the bytes of File under the test key.
std::string SignWithTestKey(const std::string& file);

/// Update files inside Dir, the test key, and a short settle pause.
TUpdateSetup TestUpdateSetup(const TTempDir& dir);

/// A stand-in installer at Path: a script that writes "ran" into RanFile when run.
void WriteStandInInstaller(const std::string& path, const std::string& ranFile);

/// True once Path exists; gives up after a few seconds.
bool WaitForFile(const std::string& path);

}  // namespace scalora::testing
