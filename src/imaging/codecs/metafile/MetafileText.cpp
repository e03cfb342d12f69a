// Text of metafile records: character codes and their UTF-8 form for cairo.
#include "imaging/codecs/metafile/MetafilePlayers.h"

namespace scalora::metafile {

namespace {

// Unicode of the Symbol font's codes 0x20-0xFF (0: the code itself).
const uint16_t kSymbol[224] = {
    0, 0, 0x2200, 0, 0x2203, 0, 0, 0x220B, 0, 0, 0x2217, 0, 0, 0x2212, 0, 0,                                   // 0x20
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                                            // 0x30
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B,   // 0x40
    0x039C, 0x039D, 0x039F,                                                                                    //
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, 0x039E, 0x03A8, 0x0396, 0, 0x2234, 0,     // 0x50
    0x22A5, 0,                                                                                                 //
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB,   // 0x60
    0x03BC, 0x03BD, 0x03BF,                                                                                    //
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, 0x03BE, 0x03C8, 0x03B6, 0, 0, 0, 0x223C,  // 0x70
    0,                                                                                                         //
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                                            // 0x80
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                                            // 0x90
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, 0x2666, 0x2665, 0x2660, 0x2194, 0x2190,   // 0xA0
    0x2191, 0x2192, 0x2193,                                                                                    //
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026,   // 0xB0
    0x23D0, 0x23AF, 0x21B5,                                                                                    //
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, 0x222A, 0x2283, 0x2287, 0x2284, 0x2282,   // 0xC0
    0x2286, 0x2208, 0x2209,                                                                                    //
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0,   // 0xD0
    0x21D1, 0x21D2, 0x21D3,                                                                                    //
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, 0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7,   // 0xE0
    0x23A8, 0x23A9, 0x23AA,                                                                                    //
    0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, 0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB,        // 0xF0
    0x23AC, 0x23AD, 0,                                                                                         //
};

}  // namespace

std::vector<uint32_t> Latin1Codes(std::span<const uint8_t> text) { return {text.begin(), text.end()}; }

// Yields exactly one code per 16-bit unit, which keeps index i of the codes matched to index i of
// the advances. An odd last byte is dropped.
std::vector<uint32_t> Utf16Codes(std::span<const uint8_t> bytes) {
  std::vector<uint32_t> codes;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t c = bytes[i] | (bytes[i + 1] << 8);
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      const uint32_t low = bytes[i + 2] | (bytes[i + 3] << 8);
      if (low >= 0xDC00 && low < 0xE000) {
        // The units D83D DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        codes.push_back(0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        codes.push_back(0);  // the pair's second unit keeps its own advance
        // Together with the loop's own step this passes both units of the pair.
        i += 2;
        continue;
      }
    }
    // A surrogate without its partner is not a character and becomes the replacement character, so
    // no half pair reaches CodeToUtf8 from here.
    codes.push_back(c >= 0xD800 && c < 0xE000 ? 0xFFFD : c);
  }
  return codes;
}

// Symbol mapping comes first, then the UTF-8 encoding. Code 0x61 with symbol set becomes U+03B1
// and is returned as the bytes CE B1.
std::string CodeToUtf8(uint32_t c, bool symbol) {
  // Symbol text comes as 8-bit codes or as the same codes at U+F020-U+F0FF.
  if (symbol && ((c >= 0x20 && c <= 0xFF) || (c >= 0xF020 && c <= 0xF0FF))) {
    // Both accepted ranges share their low byte, so 0x61 and 0xF061 use the same entry. The range
    // test keeps the index within 0 to 223. A zero entry falls back to the low byte, which also
    // brings 0xF020 back to a plain space.
    const uint32_t mapped = kSymbol[(c & 0xFF) - 0x20];
    c = mapped ? mapped : (c & 0xFF);
  }
  std::string out;
  // Code 0 gives an empty string. This is what lets the filler that Utf16Codes puts after a
  // surrogate pair take up a position without adding any text.
  if (c == 0) return out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

// The length test rules out longer names that merely begin with the word, and it makes the fixed
// loop count valid.
bool IsSymbolFace(const std::string& face) {
  static const char kName[] = "symbol";
  if (face.size() != 6) return false;
  for (size_t i = 0; i < 6; ++i)
    if (char(face[i] | 0x20) != kName[i]) return false;
  return true;
}

}  // namespace scalora::metafile
