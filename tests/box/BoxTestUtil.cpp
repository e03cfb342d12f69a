/*
 * Supplies test data for boxes in two ways: hand-built bytes of a nested key, where a child's
 * finished bytes are embedded in its parent's, and a sample tree filled through the key-writing
 * calls.
 */
#include "box/BoxTestUtil.h"

namespace scalora::testing {

std::vector<uint8_t> NestedKey(const std::string& valueName, int32_t value, const std::string& childName,
                               const std::vector<uint8_t>& child) {
  TBytes b;
  b.I32(1).Str(valueName).I32(4).I32(1 /* vkInteger */).I32(value);
  // An empty child gives a child count of 0, and childName is then ignored.
  if (child.empty()) return b.I32(0).bytes;
  return b.I32(1).Str(childName).Raw(child).bytes;
}

TRezizaz& FillSample(TRezizaz& box) {
  box.WriteInteger("RootValue", 42);
  TKey* job = box.OpenKey("Jobs\\0000", true);
  job->WriteWideString("Caption", u"Thumbs");
  job->WriteDWord("WidthAndHeight.Width", 640);
  job->OpenKey("WaterMarkData", true)->WritePoint("Offset", {-3, 9});
  return box;
}

}  // namespace scalora::testing
