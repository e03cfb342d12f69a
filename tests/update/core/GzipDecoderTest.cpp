/*
 * Tests gzip decoding on members put together by hand. MakeGzip writes header, body and trailer
 * itself, so that a test can choose the optional fields and damage a known byte, and Gunzip runs
 * GunzipStream over strings. The GunzipFile tests add the file side: when the target is replaced,
 * with which mode, and what is left in the folder.
 */
#include "update/GzipDecoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "common/TestUtil.h"
#include "support/FileUtils.h"

namespace scalora {
namespace {

// Bits of the gzip flag byte, which may be combined. The fields they announce must follow in the
// order extra, name, comment, checksum, as MakeGzip writes them.
constexpr int kHcrc = 2, kExtra = 4, kName = 8, kComment = 16;

void PutLittleEndian32(std::string& out, uint32_t value) {
  // Lowest byte first on any machine: 3000, or 0x0BB8, is written as b8 0b 00 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A gzip member of Data whose header carries the optional fields Flags names.
std::string MakeGzip(const std::string& data, uint8_t flags) {
  // The fixed ten bytes: two of signature, method 8 for deflate, the flags, four of time, then
  // extra flags and system.
  std::string out = {'\x1f', '\x8b', 8, static_cast<char>(flags), 1, 2, 3, 4, 0, 3};
  // The literal is split because "\x00AB" would be read as one long hex escape. The leading 6
  // counts the bytes after it: "AB", a two-byte length of 2, and "xy". Sizes are given because the
  // zeros would otherwise end the text.
  if (flags & kExtra) out += std::string("\x06\x00" "AB\x02\x00xy", 8);
  if (flags & kName) out += std::string("name.txt\0", 9);
  if (flags & kComment) out += std::string("a comment\0", 10);
  // Fixed bytes, not a checksum worked out from the header; the tests still expect success, so the
  // decoder has to skip them unchecked.
  if (flags & kHcrc) out += "\x12\x34";
  z_stream zs{};
  // Negative window bits ask zlib for bare deflate data, since the gzip header and trailer are
  // written here by hand.
  deflateInit2(&zs, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // With room for the worst case, the single deflate call with Z_FINISH can complete the stream.
  std::string body(deflateBound(&zs, data.size()), '\0');
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = reinterpret_cast<Bytef*>(body.data());
  zs.avail_out = static_cast<uInt>(body.size());
  deflate(&zs, Z_FINISH);
  body.resize(zs.total_out);
  deflateEnd(&zs);
  out += body;
  PutLittleEndian32(out, crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  PutLittleEndian32(out, static_cast<uint32_t>(data.size()));
  return out;
}

bool Gunzip(const std::string& gzip, std::string& data, std::string& error, const TGunzipLimits& limits = {}) {
  std::istringstream in(gzip);
  std::ostringstream out;
  const bool ok = GunzipStream(in, out, error, limits);
  // Filled on failure too, so the cap test can see how much was let through.
  data = out.str();
  return ok;
}

std::string Mixed(size_t size) {
  std::string text;
  // Gives the same text on each run, beginning "0", a line break, then "919 838"; it shrinks far
  // less than zeros do.
  for (size_t i = 0; text.size() < size; ++i) text += std::to_string(i * 7919 % 1000) + (i % 5 ? " " : "\n");
  return text.substr(0, size);
}

TEST(GunzipStream, SkipsEveryOptionalHeaderField) {
  const std::string data = Mixed(5000);
  for (int flags : {0, kExtra, kName, kComment, kHcrc, kExtra | kName | kComment | kHcrc}) {
    std::string decoded, error;
    EXPECT_TRUE(Gunzip(MakeGzip(data, static_cast<uint8_t>(flags)), decoded, error)) << int(flags) << ": " << error;
    EXPECT_EQ(decoded, data) << int(flags);
  }
}

TEST(GunzipStream, DecodesAcrossManyChunks) {
  // Zeros shrink about a thousand times: one input chunk fills the output buffer many times.
  for (const std::string& data : {std::string(3 << 20, '\0'), Mixed(200000), std::string()}) {
    std::string decoded, error;
    ASSERT_TRUE(Gunzip(MakeGzip(data, 0), decoded, error)) << error;
    EXPECT_EQ(decoded, data);
  }
}

TEST(GunzipStream, RefusesDamagedStreamsWithTheZlibMessage) {
  const std::string good = MakeGzip(Mixed(3000), kName);
  std::string badCrc = good;
  // The last eight bytes are the checksum and then the length, so size - 6 hits the checksum and
  // size - 1 the length, with the body left intact.
  badCrc[badCrc.size() - 6] ^= 1;
  std::string badLength = good;
  badLength[badLength.size() - 1] ^= 1;
  std::string badBody = good;
  // The ten fixed bytes and the nine of "name.txt" with its zero end at 18, so bytes 20 and 21 lie
  // in the compressed body.
  badBody[20] = '\xff';
  badBody[21] = '\xff';
  // The cuts at 5, 14, half and size - 3 fall in the fixed header, the name, the body and the
  // length field. The two bad headers are padded to ten bytes, so that their content and not their
  // size decides the error.
  const struct {
    std::string Gzip;
    std::string Error;
  } cases[] = {
      {"plain text, not gzip at all", "zLib decompression error -3: incorrect header check"},
      {std::string("\x1f\x8b\x07\x00", 4) + std::string(6, '\0'), "zLib decompression error -3: unknown compression method"},
      {std::string("\x1f\x8b\x08\x20", 4) + std::string(6, '\0'), "zLib decompression error -3: unknown header flags set"},
      {good.substr(0, 5), "zLib decompression error -5: unexpected end of file"},
      {good.substr(0, 14), "zLib decompression error -5: unexpected end of file"},  // inside the name
      {good.substr(0, good.size() / 2), "zLib decompression error -5: unexpected end of file"},
      {good.substr(0, good.size() - 3), "zLib decompression error -5: unexpected end of file"},
      {badCrc, "zLib decompression error -3: incorrect data check"},
      {badLength, "zLib decompression error -3: incorrect length check"},
  };
  for (const auto& c : cases) {
    std::string decoded, error;
    EXPECT_FALSE(Gunzip(c.Gzip, decoded, error));
    EXPECT_EQ(error, c.Error);
  }
  std::string decoded, error;
  EXPECT_FALSE(Gunzip(badBody, decoded, error));
  // Which fault zlib names depends on how the damaged bits read, so only the code is compared.
  EXPECT_EQ(error.rfind("zLib decompression error -3: ", 0), 0u) << error;
}

TEST(GunzipFile, ReplacesTheTargetOnlyWhenTheWholeStreamDecodes) {
  testing::TTempDir dir;
  const std::string target = dir / "out.txt";
  testing::WriteFileText(target, "old");
  // Twenty bytes are the header and the start of the rest; the end of the trailer is cut off, so
  // the stream cannot complete.
  testing::WriteFileText(dir / "bad.gz", MakeGzip("new text", 0).substr(0, 20));
  std::string error;
  EXPECT_FALSE(GunzipFile(dir / "bad.gz", target, error));
  EXPECT_EQ(testing::ReadFileText(target), "old");
  EXPECT_FALSE(FileExists(target + ".part"));

  testing::WriteFileText(dir / "good.gz", MakeGzip("new text", kComment));
  EXPECT_TRUE(GunzipFile(dir / "good.gz", target, error)) << error;
  EXPECT_EQ(testing::ReadFileText(target), "new text");
  EXPECT_FALSE(FileExists(target + ".part"));
}

// A small body that decodes to far more than its cap stops at the cap, not at its end.
TEST(GunzipStream, StopsAtTheOutputCapAndWhenToldTo) {
  // 4 << 20 is 4194304 bytes, so a cap of 4194303 is one short; the error names the cap and not
  // the real size.
  const std::string bomb = MakeGzip(std::string(4 << 20, '\0'), 0);
  int asked = 0;
  const struct {
    const char* Name;
    TGunzipLimits Limits;
    bool Ok;
    std::string Error;
  } cases[] = {
      {"exactly the cap", {4 << 20, {}}, true, ""},
      {"one byte over", {(4 << 20) - 1, {}}, false, "Decoded data larger than 4194303 bytes"},
      {"far over", {64 * 1024, {}}, false, "Decoded data larger than 65536 bytes"},
      {"told to stop", {UINT64_MAX, [&asked] { return ++asked < 3; }}, false, "Transfer aborted"},
  };
  for (const auto& c : cases) {
    std::string decoded, error;
    EXPECT_EQ(Gunzip(bomb, decoded, error, c.Limits), c.Ok) << c.Name;
    EXPECT_EQ(error, c.Error) << c.Name;
    // Holds for the failing rows too: output must not pass the cap by even part of a buffer before
    // the error comes.
    EXPECT_LE(decoded.size(), c.Limits.MaxOutput) << c.Name;
  }
  // The callback agrees twice and refuses the third time; a higher count would mean that decoding
  // went on after the refusal.
  EXPECT_EQ(asked, 3);
}

// The part file is new and private: a link planted at the old fixed name is left alone.
TEST(GunzipFile, WritesThroughANewPrivatePartFile) {
  testing::TTempDir dir;
  const std::string target = dir / "out.txt";
  testing::WriteFileText(dir / "victim", "keep");
  std::filesystem::create_symlink(dir / "victim", target + ".part");
  testing::WriteFileText(dir / "good.gz", MakeGzip("new text", 0));
  std::string error;
  // Under this umask a file made with the usual 0666 would get 0664, so 0600 below shows that the
  // mode was chosen on purpose.
  const mode_t umaskBefore = umask(0002);
  EXPECT_TRUE(GunzipFile(dir / "good.gz", target, error)) << error;
  umask(umaskBefore);
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(testing::ReadFileText(target), "new text");
  EXPECT_EQ(testing::ReadFileText(dir / "victim"), "keep");
  // The four are victim, good.gz, the link out.txt.part and out.txt; a part file left behind would
  // be a fifth.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 4);
}

}  // namespace
}  // namespace scalora
