// Readers whose decoders are not written yet answer with a clear message.
#include "imaging/codecs/Codecs.h"

namespace scalora {

namespace {
bool NotYet(const char* format, std::string& message) {
  message = std::string(format) + " files are not supported yet";
  return false;
}
}  // namespace

bool DecodeGed(const TDecodeInput&, TGraphicPtr&, std::string& m) { return NotYet("Arts & Letters GED", m); }

}  // namespace scalora
