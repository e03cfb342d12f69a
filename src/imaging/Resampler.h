#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/Bitmap.h"
#include "imaging/Graphic.h"

namespace scalora {

/// Resampling filters; the values are the stored ones.
enum TStretchFilter : uint8_t {
  sfBox = 0,
  sfTriangle = 1,
  sfHermite = 2,
  sfBell = 3,
  sfSpline = 4,
  sfLanczos3 = 5,
  sfMitchell = 6,
  sfNone = 7,
};

/// Display names indexed by filter value ("Box" ... "NONE").
extern const char* const kFilterNames[8];

/// The kernel of a filter (0..6) at X, in single precision.
float FilterKernel(TStretchFilter filter, float x);
/// The default support radius of a filter (0..6).
float DefaultFilterRadius(TStretchFilter filter);

/// One tap: the weight in 1/256 units and the mirrored source index.
struct TContributorItem {
  int32_t Weight = 0;
  int32_t Pixel = 0;
  bool operator==(const TContributorItem&) const = default;
};

/// The taps of one destination column or row; only the first Count are used
/// (Contributors is as long as the span from the first to the last tap).
struct TContributorEntry {
  int32_t Count = 0;
  std::vector<TContributorItem> Contributors;
};

using TContributorList = std::vector<TContributorEntry>;

/// The scale of one axis: Dst / Src for a 1-pixel source, else (Dst - 1) / (Src - 1).
float AxisScale(int srcExtent, int dstExtent);

/// The taps of Count destination indices over a source of Extent pixels.
/// Mirrored indices are not folded further, so they may lie outside the
/// source. Throws std::domain_error for a zero scale when reducing and
/// std::length_error for a tap span that cannot be held.
TContributorList BuildContributors(float scale, int count, int extent, TStretchFilter filter, float radius);

/// The instruction sets the passes of the filtered path can use. The bytes
/// are the same on every path; tests compare them all.
enum TResamplerPath : uint8_t { rpScalar = 0, rpSse2 = 1, rpAvx2 = 2 };

/// The paths this build has on this processor, best first: AVX2 where the
/// processor has it, SSE2 on every x86-64 one (unless built with
/// SCALORA_SIMD off), plain C++ always.
const std::vector<TResamplerPath>& AvailableResamplerPaths();
/// Makes every thread take Path from now on (the best one when this build has
/// not got it). The best path is the default.
void UseResamplerPath(TResamplerPath path);

/// The filtered path alone (filters 0..6); throws on any failure.
void FilteredStretch(int newWidth, int newHeight, TStretchFilter filter, float radius, const TGraphic& source,
                     TBitmap& target);
/// FilteredStretch with the bitmap as source and target.
void FilteredStretchInPlace(int newWidth, int newHeight, TStretchFilter filter, float radius, TBitmap& bitmap);

/// The filtered path for a picture that arrives row by row, top to bottom, as
/// 24-bit or 32-bit pixels: the same bytes as FilteredStretchBitmap, holding
/// only as many intermediate rows as the vertical filter spans. The
/// constructor sizes Target (32 bits) and throws wherever the filtered path
/// fails, before any row is taken. Opaque tells (asked only where some weights
/// cancel out) whether every fourth byte of the source is 255, as in 24-bit rows.
/// From the first row with alpha below 255 on, colours are weighed by alpha
/// and divided back, so invisible pixels lend no colour to visible ones; where
/// no alpha is left the colour is the one weighed without alpha. Opaque
/// sources take the plain sums alone.
class TRowResampler {
 public:
  TRowResampler(int srcWidth, int srcHeight, const std::function<bool()>& opaque, int newWidth, int newHeight,
                TStretchFilter filter, float radius, TBitmap& target);
  ~TRowResampler();
  TRowResampler(const TRowResampler&) = delete;
  TRowResampler& operator=(const TRowResampler&) = delete;

  /// How the rows given to AddRow are laid out.
  enum TRowLayout : uint8_t {
    rlBgr24,     // 3 bytes a pixel (opaque)
    rlBgra32,    // 4 bytes a pixel, the fourth alpha
    rlOpaque32,  // 4 bytes a pixel, every fourth byte known to be 255 (no need to look)
  };
  /// The next source row (srcWidth pixels); rows beyond srcHeight are ignored.
  void AddRow(const uint8_t* row, TRowLayout layout);
  /// Every row of Source (24 bits or a 32-bit layout, srcWidth x srcHeight).
  void AddBitmapRows(const TBitmap& source);
  /// True once every target row is made.
  bool Complete() const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

/// Source itself when it is 24 bits or a 32-bit layout, else Scratch holding
/// it drawn onto 32 bits: the rows the filtered path reads.
const TBitmap& ResampleSource(const TBitmap& source, TBitmap& scratch);
/// True when the fourth byte of every pixel of a resample source counts as 255.
bool IsOpaqueSource(const TBitmap& source);

/// The filtered path from a raster bitmap of any pixel format (the working
/// copy of FilteredStretch); throws on any failure.
void FilteredStretchBitmap(int newWidth, int newHeight, TStretchFilter filter, float radius, const TBitmap& source,
                           TBitmap& target);

}  // namespace scalora
