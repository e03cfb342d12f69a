#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace scalora {

/// Strict Base64 (padded, no blanks); false when Text is not that.
bool DecodeBase64(std::string_view text, std::vector<unsigned char>& bytes);

/// Checks that Signature (Base64 of a 64-byte Ed25519 signature) signs Data under
/// PublicKey (Base64 of the raw 32-byte key). False with Message: "No update
/// signing key is configured" when PublicKey is empty, otherwise "Update
/// signature check failed".
bool VerifyUpdateSignature(std::string_view data, const std::string& signature, const std::string& publicKey,
                           std::string& message);

}  // namespace scalora
