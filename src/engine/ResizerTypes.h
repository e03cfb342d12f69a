#pragma once

#include <cstdint>

#include "imaging/Resampler.h"

namespace scalora {

/// Which size rule a task applies; the values are the stored ones.
enum TSizeOption : uint8_t {
  soPercentage = 0,
  soFixedWidth = 1,
  soFixedHeight = 2,
  soCustom = 3,
  soFitInside = 4,  // within CustomWidth x CustomHeight, keeping the aspect
  soLongEdge = 5,   // the longer side becomes EdgeLength, keeping the aspect
  soShortEdge = 6,  // the shorter side becomes EdgeLength, keeping the aspect
};

/// The value stored under "resamplingFilter": the index for sfBox..sfMitchell, -1 for sfNone.
uint32_t FilterToStored(TStretchFilter filter);
/// A stored "resamplingFilter": 0..6 give that filter, anything else sfNone.
TStretchFilter FilterFromStored(uint32_t stored);

}  // namespace scalora
