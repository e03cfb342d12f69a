/*
 * Supplies what the update tests need to offer a signed update. SignedManifest measures and hashes
 * an installer and signs the result, ControlFileText puts that manifest into the form a server
 * hands out, and TestUpdateSetup carries the public half of the same key, so the signatures match
 * it. A key that cannot be read or used throws instead of giving empty text.
 */
#include "UpdateTestUtil.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/FileUtils.h"

namespace scalora::testing {

namespace {

struct TKeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using TKeyPtr = std::unique_ptr<EVP_PKEY, TKeyFree>;

TKeyPtr LoadTestKey() {
  const std::string path = std::string(SCALORA_UPDATE_TEST_DIR) + "/test-signing-key.pem";
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
  if (!file) throw std::runtime_error("cannot read " + path);
  TKeyPtr key(PEM_read_PrivateKey(file.get(), nullptr, nullptr, nullptr));
  if (!key) throw std::runtime_error("bad key in " + path);
  return key;
}

std::string Base64(const unsigned char* bytes, size_t size) {
  // Every 3 bytes, or part of them, become 4 characters: 32 bytes give 44 and 64 give 88.
  // EVP_EncodeBlock also writes a closing zero, which falls on the string's own terminator.
  std::string text(4 * ((size + 2) / 3), '\0');
  EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), bytes, static_cast<int>(size));
  return text;
}

}  // namespace

std::string TestPublicKey() {
  TKeyPtr key = LoadTestKey();
  unsigned char raw[32];
  // Passes the room in the buffer in and gets the key's length back; an Ed25519 public key fills
  // all 32 bytes.
  size_t size = sizeof raw;
  if (EVP_PKEY_get_raw_public_key(key.get(), raw, &size) != 1) throw std::runtime_error("no public key");
  return Base64(raw, size);
}

std::string SignWithTestKey(std::string_view data) {
  TKeyPtr key = LoadTestKey();
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  unsigned char signature[64];
  size_t size = sizeof signature;
  // The digest stays null because Ed25519 does its own hashing, and for the same reason the data
  // is signed in one call and not piece by piece.
  if (EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(context.get(), signature, &size, reinterpret_cast<const unsigned char*>(data.data()),
                     data.size()) != 1)
    throw std::runtime_error("cannot sign");
  return Base64(signature, size);
}

TUpdateManifest SignedManifest(const std::string& file, const std::string& version) {
  const std::string bytes = ReadFileText(file);
  // The signature is blank while ManifestText makes the text to sign, and is filled in last; a
  // field changed afterwards would no longer match it.
  TUpdateManifest manifest{kUpdateProduct, version, std::to_string(bytes.size()), Sha256Hex(bytes), ""};
  manifest.Signature = SignWithTestKey(ManifestText(manifest));
  return manifest;
}

std::string ControlFileText(const TUpdateManifest& manifest, const std::string& installerUrl) {
  return "[update]\nproduct=" + manifest.Product + "\nnewversion=" + manifest.Version + "\nsize=" + manifest.Size +
         "\nsha256=" + manifest.Sha256 + "\nsignature=" + manifest.Signature + "\nupdateurl=" + installerUrl + "\n";
}

TUpdateSetup TestUpdateSetup(const TTempDir& dir) {
  TUpdateSetup setup;
  setup.AppFolder = dir / "app/";
  setup.InstallerPath = dir / "wupdatesfx";
  setup.PendingInfoPath = dir / "wupdate.nfo";
  setup.LaunchFolder = dir / "launch/";
  setup.RunningVersion = {0, 0, 0, 1};
  setup.PublicKey = TestPublicKey();
  setup.SettlePause = std::chrono::milliseconds(10);
  return setup;
}

void WriteStandInInstaller(const std::string& path, const std::string& ranFile) {
  // The path stands in single quotes for the shell, so spaces in it do no harm but a single quote
  // would end it early.
  WriteFileText(path, "#!/bin/sh\necho ran > '" + ranFile + "'\n");
}

bool WaitForFile(const std::string& path) {
  // 500 rounds of 10 ms make about 5 seconds; the check after the loop also catches a file that
  // appears during the last pause.
  for (int i = 0; i < 500 && !FileExists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return FileExists(path);
}

}  // namespace scalora::testing
