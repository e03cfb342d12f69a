/*
 * Packs and unpacks byte runs; the decoder stops once the output is full and reports how much
 * input it used, so a caller can continue from there.
 */
#include "imaging/codecs/common/PackBits.h"

#include <cstring>

namespace scalora {

long UnpackBits(std::span<const uint8_t> source, std::span<uint8_t> out) {
  size_t in = 0, done = 0;
  while (done < out.size()) {
    if (in >= source.size()) return -1;
    uint8_t n = source[in++];
    if (n < 128) {
      size_t count = size_t(n) + 1;
      // A block that would overrun the output fails too; it is not cut short.
      if (in + count > source.size() || done + count > out.size()) return -1;
      std::memcpy(out.data() + done, source.data() + in, count);
      in += count;
      done += count;
    } else if (n > 128) {
      size_t count = 257 - size_t(n);
      if (in >= source.size() || done + count > out.size()) return -1;
      std::memset(out.data() + done, source[in++], count);
      done += count;
    }
  }
  return static_cast<long>(in);
}

void PackBits(std::span<const uint8_t> row, std::vector<uint8_t>& out) {
  size_t i = 0;
  const size_t n = row.size();
  while (i < n) {
    size_t run = 1;
    while (i + run < n && run < 128 && row[i + run] == row[i]) ++run;
    // A pair already counts as a run: three equal bytes become 254 and the value.
    if (run >= 2) {
      out.push_back(uint8_t(257 - run));
      out.push_back(row[i]);
      i += run;
      continue;
    }
    // Literals stop before the next equal pair or at 128 bytes; at least one is taken, as no run
    // starts here.
    size_t start = i;
    while (i < n && i - start < 128 && !(i + 1 < n && row[i + 1] == row[i])) ++i;
    out.push_back(uint8_t(i - start - 1));
    out.insert(out.end(), row.begin() + static_cast<ptrdiff_t>(start), row.begin() + static_cast<ptrdiff_t>(i));
  }
}

}  // namespace scalora
