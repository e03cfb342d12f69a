#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <ostream>
#include <string>

namespace scalora {

/// Bounds on one decoding: the bytes it may give and a question asked before every chunk.
struct TGunzipLimits {
  uint64_t MaxOutput = UINT64_MAX;
  std::function<bool()> KeepGoing;  ///< empty: always; false ends the decoding as "Transfer aborted"
};

/// Decodes one gzip member (RFC 1952) from In into Out: the header and the optional
/// extra field, name, comment and header check its flags announce are skipped, the
/// deflate body is inflated 32 KB at a time and the CRC-32 and size trailer checked.
/// On failure gives false and Error: "zLib decompression error <code>: <text>" for
/// bad data, the system's text when Out cannot be written, "Decoded data larger than
/// N bytes" past Limits.MaxOutput (Out then holds at most N bytes).
bool GunzipStream(std::istream& in, std::ostream& out, std::string& error, const TGunzipLimits& limits = {});

/// GunzipStream from file Source into file Dest; Dest is replaced only once the
/// whole stream has decoded, through a new private sibling file renamed over it.
bool GunzipFile(const std::string& source, const std::string& dest, std::string& error,
                const TGunzipLimits& limits = {});

}  // namespace scalora
