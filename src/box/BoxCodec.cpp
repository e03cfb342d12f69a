/*
 * Supplies the box format with its digest, its zlib packing and its file replacement, turning the
 * libraries' result codes into EBoxError. Deflate and Inflate work on whole buffers in memory, and
 * Inflate grows its output in steps up to a limit set by the caller.
 */
#include "box/BoxCodec.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "box/BoxStream.h"
#include "support/AtomicFile.h"

namespace scalora {

using box::ThrowReadError;

std::string DigestString(const void* data, size_t size) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(data, size, md, &length, EVP_md5(), nullptr) != 1 || length != 16)
    throw EBoxError("Rezizaz : the MD5 digest is not available");
  // The 16 digest bytes become 24 characters plus a terminating zero, so 25 of the 32 bytes are
  // used.
  unsigned char text[32];
  int n = EVP_EncodeBlock(text, md, 16);
  return std::string(reinterpret_cast<const char*>(text), size_t(n));
}

std::vector<uint8_t> Deflate(const uint8_t* data, size_t size, int level) {
  // Levels outside 0..3 are clamped, so 7 packs like 3, with zlib's level 9.
  static constexpr int kZlibLevel[4] = {0, 1, Z_DEFAULT_COMPRESSION, 9};
  uLongf length = compressBound(uLong(size));
  std::vector<uint8_t> out(length);
  if (compress2(out.data(), &length, data, uLong(size), kZlibLevel[std::clamp(level, 0, 3)]) != Z_OK)
    throw EBoxError("Rezizaz : compressing the data part failed");
  out.resize(length);
  return out;
}

// For example, 100 stored bytes give a limit of 104224.
size_t MaxInflatedSize(size_t size) { return size * 1032 + 1024; }

std::vector<uint8_t> Inflate(const uint8_t* data, size_t size, size_t maxSize) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) throw EBoxError("Rezizaz : zlib could not be started");
  std::vector<uint8_t> out;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = uInt(std::min<size_t>(size, UINT32_MAX));
  int rc = Z_OK;
  while (rc == Z_OK) {
    // Output that exactly fills maxSize can stop here before zlib has reported the end of the
    // stream, which then counts as too long. A caller that knows the exact size must allow one
    // byte more.
    if (out.size() >= maxSize) break;
    size_t chunk = std::min<size_t>(maxSize - out.size(), 65536);
    size_t before = out.size();
    out.resize(before + chunk);
    z.next_out = out.data() + before;
    z.avail_out = uInt(chunk);
    rc = inflate(&z, Z_NO_FLUSH);
    // Cuts the chunk back to the bytes zlib really produced.
    out.resize(before + (chunk - z.avail_out));
    if (rc == Z_BUF_ERROR && z.avail_in == 0) break;
  }
  inflateEnd(&z);
  if (rc == Z_STREAM_END) return out;
  if (rc == Z_OK && out.size() >= maxSize)
    ThrowReadError("the compressed data inflates to more than " + std::to_string(maxSize) + " bytes");
  if (rc == Z_OK || rc == Z_BUF_ERROR) ThrowReadError("the compressed data ends early");
  ThrowReadError(std::string("the compressed data is broken (") + (z.msg ? z.msg : "zlib error") + ")");
}

void WriteFileReplacing(const std::string& fileName, const std::vector<uint8_t>& bytes) {
  if (int error = WriteFileAtomically(fileName, bytes))
    throw EBoxError("Rezizaz : can not write \"" + fileName + "\" (" + WriteErrorText(error) + ")");
}

}  // namespace scalora
