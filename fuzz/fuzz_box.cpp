// Loads a box from the input, and a version-4 box whose data part is the input
// under a valid digest (so the data-part parser is reached past the checksum).
// A loaded box must also print, change, save and load again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "box/BoxCodec.h"
#include "box/clRezizaz.h"
#include "support/MessageSink.h"

namespace {

class TQuietSink : public scalora::IMessageSink {
 public:
  void ShowMessage(scalora::TMessageKind, const std::string&) override {}
};

std::vector<uint8_t> WithHeader(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes;
  scalora::box::TByteWriter out(bytes);
  out.WriteInt32(4);
  out.WriteInt32(91);
  for (int i = 0; i < 3; ++i) out.WriteByte(0);
  out.WriteInt32(0);
  out.WriteInt32(0);
  out.WriteInt32(static_cast<int32_t>(size));
  out.WriteInt32(static_cast<int32_t>(size));
  out.WriteString(scalora::DigestString(data, size));
  out.WriteString(scalora::DigestString("", 0));
  out.WriteString("SCOP");
  out.WriteBytes(data, size);
  return bytes;
}

void Exercise(const uint8_t* data, size_t size) {
  scalora::TRezizaz box;
  try {
    if (!box.LoadFromMemory(data, size)) return;
    std::string text;
    box.WriteIniSection("", text);
    box.WriteInteger("Fuzz", 1);
    box.OpenKey("Copy", true)->CopyFrom(box.SubKeys(0));
    std::vector<uint8_t> saved = box.SaveToMemory();
    scalora::TRezizaz again;
    again.LoadFromMemory(saved.data(), saved.size());
  } catch (const scalora::EScaloraError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TQuietSink sink;
  scalora::SetMessageSink(&sink);
  Exercise(data, size);
  std::vector<uint8_t> wrapped = WithHeader(data, size);
  Exercise(wrapped.data(), wrapped.size());
  return 0;
}
