/*
 * Reduces a bitmap to palette indexes, first by collecting its exact colours and, once those
 * exceed the limit, by a median cut. The second way sums the pixels into 32768 coarse bins, splits
 * boxes of bins until there are enough, and averages each box into a palette entry. A last pass
 * then maps each pixel through its bin to the nearest entry. The passes walk the pixels row by row
 * with one running counter, which must advance over skipped pixels too, because it addresses both
 * the flags and the output indexes.
 */
#include "imaging/codecs/gif/Quantizer.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace scalora {

namespace {

constexpr int kBins = 1 << 15;  // 5 bits per channel

// Drops the alpha byte, so pixels that differ only in alpha count as one colour.
inline uint32_t Rgb(uint32_t bgra) { return bgra & 0xFFFFFFu; }
// Keeps the top 5 bits of each channel: 0xFF8040 gives 31, 16 and 8, so bin 31 * 1024 + 16 * 32 +
// 8 = 32264.
inline int BinOf(uint32_t rgb) { return int(((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 | ((rgb >> 3) & 31)); }

// The sums use full 8-bit values, so a palette entry averaged from them is finer than the 5-bit
// bins.
struct TBin {
  uint64_t Count = 0;
  uint64_t Sum[3] = {};  // red, green, blue
};

// Count, Range and Channel are derived from Bins by Measure and are stale after Bins changes until
// it runs again. Range is in 5-bit steps, 0 to 31 for a box with bins.
struct TBox {
  std::vector<int> Bins;
  uint64_t Count = 0;
  int Range = 0;
  int Channel = 0;
};

int ChannelOf(int bin, int channel) { return (bin >> (10 - 5 * channel)) & 31; }

void Measure(TBox& box, const std::vector<TBin>& bins) {
  box.Count = 0;
  int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
  for (int b : box.Bins) {
    box.Count += bins[size_t(b)].Count;
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], ChannelOf(b, c));
      hi[c] = std::max(hi[c], ChannelOf(b, c));
    }
  }
  // Starting below 0 lets a box of a single bin still choose a channel, with range 0; on a tie the
  // earlier channel stays.
  box.Range = -1;
  for (int c = 0; c < 3; ++c)
    if (hi[c] - lo[c] > box.Range) {
      box.Range = hi[c] - lo[c];
      box.Channel = c;
    }
}

// Splits the box at the pixel-count median along its widest channel.
TBox Split(TBox& box, const std::vector<TBin>& bins) {
  int c = box.Channel;
  std::sort(box.Bins.begin(), box.Bins.end(), [c](int a, int b) { return ChannelOf(a, c) < ChannelOf(b, c); });
  uint64_t half = box.Count / 2, seen = 0;
  // Both halves must keep a bin, which needs at least two on entry. Counts 1, 1, 1, 9 give half =
  // 6; seen reaches only 3, the loop ends at cut = 4, and the clamp brings it back to 3.
  size_t cut = 1;
  for (; cut < box.Bins.size(); ++cut) {
    seen += bins[size_t(box.Bins[cut - 1])].Count;
    if (seen >= half) break;
  }
  cut = std::min(cut, box.Bins.size() - 1);
  TBox other;
  other.Bins.assign(box.Bins.begin() + std::ptrdiff_t(cut), box.Bins.end());
  box.Bins.resize(cut);
  Measure(box, bins);
  Measure(other, bins);
  return other;
}

std::vector<TPaletteEntry> MedianCut(const std::vector<TBin>& bins, int maxColors) {
  std::vector<TBox> boxes(1);
  for (int b = 0; b < kBins; ++b)
    if (bins[size_t(b)].Count) boxes[0].Bins.push_back(b);
  Measure(boxes[0], bins);
  while (int(boxes.size()) < maxColors) {
    auto widest = std::max_element(boxes.begin(), boxes.end(), [](const TBox& a, const TBox& b) {
      return uint64_t(a.Range) * a.Count < uint64_t(b.Range) * b.Count;
    });
    // The largest product of range and count being 0 means that no box can be split further, so
    // the palette may end up smaller than maxColors.
    if (widest->Range <= 0 || widest->Bins.size() < 2) break;
    TBox other = Split(*widest, bins);
    // Adding a box can move the vector's storage, so widest is not used after this and is searched
    // for again each round.
    boxes.push_back(std::move(other));
  }
  std::vector<TPaletteEntry> palette;
  for (const TBox& box : boxes) {
    uint64_t sum[3] = {};
    for (int b : box.Bins)
      for (int c = 0; c < 3; ++c) sum[c] += bins[size_t(b)].Sum[c];
    uint64_t n = std::max<uint64_t>(box.Count, 1);
    palette.push_back({uint8_t(sum[0] / n), uint8_t(sum[1] / n), uint8_t(sum[2] / n), 0});
  }
  return palette;
}

uint8_t Nearest(const std::vector<TPaletteEntry>& palette, int r, int g, int b) {
  // The weighted distance is at most 7 * 255 * 255 = 455175, so it fits an int and the first entry
  // beats the starting value. Ties go to the lower index.
  int best = 0, bestDistance = 1 << 30;
  for (size_t i = 0; i < palette.size(); ++i) {
    int dr = r - palette[i].Red, dg = g - palette[i].Green, db = b - palette[i].Blue;
    int d = 2 * dr * dr + 4 * dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
    }
  }
  return uint8_t(best);
}

bool Skipped(const std::vector<bool>& skip, size_t i) { return !skip.empty() && skip[i]; }

// The distinct colours when there are at most MaxColors of them.
bool ExactColors(const TBitmap& bitmap, int maxColors, const std::vector<bool>& skip, TIndexedImage& out) {
  std::unordered_map<uint32_t, uint8_t> index;
  size_t i = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x, ++i) {
      if (Skipped(skip, i)) {
        // The mark has to fit a byte, so a caller that skips pixels must pass a maxColors of at
        // most 255.
        out.Indexes[i] = uint8_t(maxColors);
        continue;
      }
      uint32_t rgb = Rgb(bitmap.GetPixel(x, y));
      auto it = index.find(rgb);
      if (it == index.end()) {
        if (int(index.size()) == maxColors) return false;
        it = index.emplace(rgb, uint8_t(index.size())).first;
        out.Palette.push_back({uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 0});
      }
      out.Indexes[i] = it->second;
    }
  return true;
}

}  // namespace

TIndexedImage QuantizeBitmap(const TBitmap& bitmap, int maxColors, const std::vector<bool>& skip) {
  TIndexedImage out;
  out.Indexes.resize(size_t(bitmap.Width()) * size_t(bitmap.Height()));
  if (ExactColors(bitmap, maxColors, skip, out)) return out;
  // The failed exact pass left its colours here; the indexes it wrote are all overwritten below.
  out.Palette.clear();
  std::vector<TBin> bins(kBins);
  size_t i = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x, ++i) {
      if (Skipped(skip, i)) continue;
      uint32_t p = bitmap.GetPixel(x, y);
      TBin& bin = bins[size_t(BinOf(Rgb(p)))];
      ++bin.Count;
      bin.Sum[0] += (p >> 16) & 0xFF;
      bin.Sum[1] += (p >> 8) & 0xFF;
      bin.Sum[2] += p & 0xFF;
    }
  out.Palette = MedianCut(bins, maxColors);
  // Filled on demand, so Nearest runs once per bin in use; 16 bits leave room for -1 beside the
  // indexes 0 to 255.
  std::vector<int16_t> lut(kBins, -1);
  i = 0;
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x, ++i) {
      if (Skipped(skip, i)) {
        out.Indexes[i] = uint8_t(maxColors);
        continue;
      }
      int bin = BinOf(Rgb(bitmap.GetPixel(x, y)));
      if (lut[size_t(bin)] < 0) {
        // The bin's centre stands for every colour in it.
        int r = (ChannelOf(bin, 0) << 3) | 4, g = (ChannelOf(bin, 1) << 3) | 4, b = (ChannelOf(bin, 2) << 3) | 4;
        lut[size_t(bin)] = Nearest(out.Palette, r, g, b);
      }
      out.Indexes[i] = uint8_t(lut[size_t(bin)]);
    }
  return out;
}

}  // namespace scalora
