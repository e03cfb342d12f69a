#include "update/UpdateSignature.h"

#include <openssl/evp.h>

#include <memory>

namespace scalora {

namespace {

constexpr size_t kKeySize = 32;
constexpr size_t kSignatureSize = 64;

struct TKeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct TContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

bool VerifyBytes(std::string_view data, const std::vector<unsigned char>& signature,
                 const std::vector<unsigned char>& rawKey) {
  std::unique_ptr<EVP_PKEY, TKeyFree> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, rawKey.data(), rawKey.size()));
  std::unique_ptr<EVP_MD_CTX, TContextFree> context(EVP_MD_CTX_new());
  if (!key || !context) return false;
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                          reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
}

}  // namespace

bool DecodeBase64(std::string_view text, std::vector<unsigned char>& bytes) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string_view body = text.substr(0, text.find_last_not_of('=') + 1);
  if (text.empty() || text.size() % 4 != 0 || text.size() - body.size() > 2) return false;
  if (body.find_first_not_of(kAlphabet) != std::string_view::npos) return false;
  bytes.resize(text.size() / 4 * 3);
  const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                     static_cast<int>(text.size()));
  if (length < 0) return false;
  // EVP_DecodeBlock counts the padding as zero bytes.
  const size_t padding = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  bytes.resize(static_cast<size_t>(length) - padding);
  return true;
}

bool VerifyUpdateSignature(std::string_view data, const std::string& signature, const std::string& publicKey,
                           std::string& message) {
  if (publicKey.empty()) {
    message = "No update signing key is configured";
    return false;
  }
  std::vector<unsigned char> rawKey, rawSignature;
  const bool valid = DecodeBase64(publicKey, rawKey) && rawKey.size() == kKeySize &&
                     DecodeBase64(signature, rawSignature) && rawSignature.size() == kSignatureSize &&
                     VerifyBytes(data, rawSignature, rawKey);
  if (!valid) message = "Update signature check failed";
  return valid;
}

}  // namespace scalora
