/*
 * Converts a stretch filter to its stored number and back, with a fixed fallback past sfMitchell.
 */
#include "engine/ResizerTypes.h"

namespace scalora {

uint32_t FilterToStored(TStretchFilter filter) {
  return filter <= sfMitchell ? static_cast<uint32_t>(filter) : 0xFFFFFFFFu;
}

TStretchFilter FilterFromStored(uint32_t stored) {
  return stored <= sfMitchell ? static_cast<TStretchFilter>(stored) : sfNone;
}

}  // namespace scalora
