// One target for the readers of the less common formats and the metafile
// player. A recognised signature picks its reader, so real sample files seed
// well; anything else goes by its first byte modulo the reader count (RLA,
// which has no signature, sits at 0 because its first header byte is
// usually zero). Metafiles are played into a small bitmap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "imaging/ImageLimits.h"
#include "imaging/codecs/Codecs.h"

namespace {

using scalora::TDecodeFunc;

const TDecodeFunc kReaders[] = {scalora::DecodeRla,     scalora::DecodePcx,      scalora::DecodeSgi,
                                scalora::DecodePsd,     scalora::DecodeAutodesk, scalora::DecodePhotoCd,
                                scalora::DecodeCut,     scalora::DecodePsp,      scalora::DecodeGed,
                                scalora::DecodeMetafile};

bool HasAt(const uint8_t* data, size_t size, size_t at, const char* magic, size_t length) {
  return size >= at + length && std::memcmp(data + at, magic, length) == 0;
}

TDecodeFunc ReaderOf(const uint8_t* data, size_t size) {
  if (data[0] == 0x0A) return scalora::DecodePcx;
  if (HasAt(data, size, 0, "\x01\xDA", 2)) return scalora::DecodeSgi;
  if (HasAt(data, size, 0, "8BPS", 4)) return scalora::DecodePsd;
  if (HasAt(data, size, 0, "\x19\x91", 2) || HasAt(data, size, 4, "\x12\xAF", 2)) return scalora::DecodeAutodesk;
  if (HasAt(data, size, 0x800, "PCD_IPI", 7)) return scalora::DecodePhotoCd;
  if (HasAt(data, size, 0, "Paint Shop Pro", 14)) return scalora::DecodePsp;
  if (HasAt(data, size, 0, "\xD7\xCD\xC6\x9A", 4) || HasAt(data, size, 40, " EMF", 4) ||
      HasAt(data, size, 2, "\x09\x00\x00\x03", 4))
    return scalora::DecodeMetafile;
  return kReaders[data[0] % std::size(kReaders)];
}

}  // namespace

// Fontconfig keeps its configuration until the process ends; that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // Keeps every decoded picture well inside the fuzzer's memory limit.
  static const bool limited = (scalora::SetMaxImagePixels(16'000'000), true);
  (void)limited;
  scalora::TGraphicPtr graphic;
  std::string message;
  const scalora::TDecodeInput input{std::span<const uint8_t>(data, size), ""};
  if (!ReaderOf(data, size)(input, graphic, message)) return 0;
  if (graphic->Kind() == scalora::TGraphicKind::gkMetafile) {
    scalora::TBitmap target(40, 30, scalora::pf32bit);
    graphic->StretchDrawInto(target);
  }
  return 0;
}
