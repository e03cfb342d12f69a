#include "update/UpdateManifest.h"

#include <openssl/evp.h>

#include "update/UpdateSignature.h"

namespace scalora {

namespace {

std::string Dotted(const TFileVersion& version) {
  return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]) + "." +
         std::to_string(version[3]);
}

// A signed version that does not parse is as good as an older one: never installed.
bool NewerThanRunning(const TUpdateManifest& manifest, const TFileVersion& running, std::string& message) {
  TFileVersion offered{};
  std::string badPiece;
  if (ParseVersion(manifest.Version, offered, badPiece) == TVersionParse::vpValid && offered > running) return true;
  message = "The update's version \"" + manifest.Version + "\" is not newer than this program's " + Dotted(running);
  return false;
}

}  // namespace

std::string ManifestText(const TUpdateManifest& manifest) {
  return "product=" + manifest.Product + "\nversion=" + manifest.Version + "\nsize=" + manifest.Size +
         "\nsha256=" + manifest.Sha256 + "\n";
}

TUpdateManifest ReadManifest(const TIniText& ini, std::string_view section, std::string_view versionKey) {
  TUpdateManifest manifest;
  manifest.Product = ini.ReadString(section, "product");
  manifest.Version = ini.ReadString(section, versionKey);
  manifest.Size = ini.ReadString(section, "size");
  manifest.Sha256 = ini.ReadString(section, "sha256");
  manifest.Signature = ini.ReadString(section, "signature");
  return manifest;
}

void WriteManifest(TIniText& ini, std::string_view section, std::string_view versionKey,
                   const TUpdateManifest& manifest) {
  ini.WriteString(section, "product", manifest.Product);
  ini.WriteString(section, versionKey, manifest.Version);
  ini.WriteString(section, "size", manifest.Size);
  ini.WriteString(section, "sha256", manifest.Sha256);
  ini.WriteString(section, "signature", manifest.Signature);
}

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 15];
  }
  return text;
}

bool CheckManifest(const TUpdateManifest& manifest, const std::string& publicKey, const TFileVersion& running,
                   std::string& message) {
  if (!VerifyUpdateSignature(ManifestText(manifest), manifest.Signature, publicKey, message)) return false;
  if (manifest.Product != kUpdateProduct) {
    message = "The update is for another product: \"" + manifest.Product + "\"";
    return false;
  }
  return NewerThanRunning(manifest, running, message);
}

bool CheckInstaller(std::string_view installer, const TUpdateManifest& manifest, const std::string& publicKey,
                    const TFileVersion& running, std::string& message) {
  if (!CheckManifest(manifest, publicKey, running, message)) return false;
  if (manifest.Size != std::to_string(installer.size()) || manifest.Sha256 != Sha256Hex(installer)) {
    message = "The installer does not match the size and SHA-256 its signature vouches for";
    return false;
  }
  return true;
}

}  // namespace scalora
