// Writes the fuzzers' small seed files: one tiny picture per writer into
// fuzz/corpus/decoders, and boxes of every file version into fuzz/corpus/box.
// Run by `make fuzz-seeds`; the files it writes are committed.
#include <cstdio>
#include <string>

#include "box/BoxCodec.h"
#include "box/BoxTestUtil.h"
#include "common/TestUtil.h"
#include "imaging/FormatRegistry.h"
#include "imaging/codecs/CodecTestUtil.h"

namespace {

using namespace scalora;
using namespace scalora::testing;

// Encodes one 9 by 5 test pattern per table row in the row's pixel format. The first failure
// prints the writer's message and returns false, which main turns into exit code 1; seeds written
// before it stay on disk.
bool WriteDecoderSeeds(const std::string& dir) {
  const struct {
    const char* Name;
    const char* Extension;
    TPixelFormat Format;
  } seeds[] = {{"tiny_rle8.tga", ".tga", pf8bit},  {"tiny_rgb.tga", ".tga", pf24bit}, {"tiny_565.bmp", ".bmp", pf16bit},
               {"tiny_pal4.bmp", ".bmp", pf4bit}, {"tiny.ico", ".ico", pf24bit},     {"tiny.jpg", ".jpg", pf24bit},
               {"tiny.tif", ".tif", pf32bit},     {"tiny_pal.tif", ".tif", pf8bit},  {"tiny.ppm", ".ppm", pf24bit},
               {"tiny.pbm", ".pbm", pf1bit},      {"tiny.gif", ".gif", pf24bit},     {"tiny.png", ".png", pf32bit}};
  for (const auto& seed : seeds) {
    TGraphicPtr graphic;
    std::string message;
    std::vector<uint8_t> bytes;
    if (!MakeOutputGraphic(PatternBitmap(9, 5, seed.Format), graphic, seed.Extension, message) ||
        !graphic->SaveToBytes(bytes, message)) {
      std::fprintf(stderr, "%s: %s\n", seed.Name, message.c_str());
      return false;
    }
    // The name is appended as it is, so dir must end in a slash; main passes it that way.
    WriteFileBytes(dir + seed.Name, bytes);
  }
  return true;
}

void WriteBoxSeeds(const std::string& dir) {
  TRezizaz box;
  FillSample(box);
  // Saved before the compression level is set, so the same box gives a plain and a compressed
  // seed.
  WriteFileBytes(dir + "v4-plain.box", box.SaveToMemory());
  box.SetCompressionLevel(1);
  WriteFileBytes(dir + "v4-compressed.box", box.SaveToMemory());
  // The older versions are put together by hand around this one root record; the version 2 seed
  // carries it deflated.
  const std::vector<uint8_t> root = TBytes().Str("Old").Raw(NestedKey("a", 1, "c", NestedKey("b", 2))).bytes;
  const std::vector<uint8_t> packed = Deflate(root.data(), root.size(), 1);
  const std::vector<uint8_t> trailer = TBytes().Str("1B2M2Y8AsgTpgAmY7PhCfg==").Str("x").Str("SCOP").bytes;
  WriteFileBytes(dir + "v1.box", TBytes().I32(1).U8(0).U8(0).Raw(root).bytes);
  WriteFileBytes(dir + "v2-compressed.box", TBytes().I32(2).U8(0).U8(1).I32(0).Raw(packed).bytes);
  // 14 is the header's length (4 + 1 + 1 + 4 + 4 bytes), hence the offset of root; the second
  // offset is where root ends and the trailer begins.
  WriteFileBytes(dir + "v3.box",
                 TBytes().I32(3).U8(0).U8(0).I32(14).I32(14 + int32_t(root.size())).Raw(root).Raw(trailer).bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-fuzz-seeds FUZZ_CORPUS_FOLDER\n");
    return 2;
  }
  const std::string corpus = std::string(argv[1]) + "/";
  WriteBoxSeeds(corpus + "box/");
  return WriteDecoderSeeds(corpus + "decoders/") ? 0 : 1;
}
