#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "update/IniText.h"
#include "update/UpdateVersion.h"

namespace scalora {

/// The product name a manifest must carry to be installed here.
inline constexpr const char* kUpdateProduct = "Scalora";
/// Largest control file a check accepts (its body and what a gzip body decodes to).
inline constexpr uint64_t kMaxControlFileSize = 64 * 1024;
/// Largest installer a download or a launch accepts.
inline constexpr uint64_t kMaxInstallerSize = 512ull * 1024 * 1024;

/// What an update's signature vouches for, as the control file and the marker give it.
struct TUpdateManifest {
  std::string Product;
  std::string Version;    ///< four dotted numbers
  std::string Size;       ///< the installer's length in bytes, in decimal
  std::string Sha256;     ///< the installer's SHA-256, 64 lower-case hex digits
  std::string Signature;  ///< Base64 Ed25519 signature of ManifestText
};

/// The signed bytes: "product=P\nversion=V\nsize=S\nsha256=H\n".
std::string ManifestText(const TUpdateManifest& manifest);

/// Reads the manifest's keys ("product", "version", "size", "sha256", "signature")
/// from Section, trimmed; VersionKey names the key holding the version.
TUpdateManifest ReadManifest(const TIniText& ini, std::string_view section, std::string_view versionKey);
/// Writes the manifest's keys into Section of Ini under the names ReadManifest reads.
void WriteManifest(TIniText& ini, std::string_view section, std::string_view versionKey,
                   const TUpdateManifest& manifest);

/// Lower-case hex SHA-256 of Data.
std::string Sha256Hex(std::string_view data);

/// Checks that Manifest is signed under PublicKey, for this product and newer
/// than Running: all that the control file alone can tell. False with a message.
bool CheckManifest(const TUpdateManifest& manifest, const std::string& publicKey, const TFileVersion& running,
                   std::string& message);
/// Checks that Installer is the update Manifest describes, signed under PublicKey,
/// for this product and newer than Running. False with a message saying which
/// check failed ("Update signature check failed" when the signature does not hold).
bool CheckInstaller(std::string_view installer, const TUpdateManifest& manifest, const std::string& publicKey,
                    const TFileVersion& running, std::string& message);

}  // namespace scalora
