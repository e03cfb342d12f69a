#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "box/clRezizaz.h"
#include "support/MessageSink.h"

namespace scalora::testing {

/// Builds little-endian byte layouts for hand-made boxes.
class TBytes {
 public:
  TBytes& I32(int32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  TBytes& U8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  TBytes& Raw(const std::vector<uint8_t>& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
  }
  /// An int32 length, then the characters.
  TBytes& Str(const std::string& s) {
    I32(int32_t(s.size()));
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  std::vector<uint8_t> bytes;
};

/// A key of the nested layout of versions 1 to 3: one int32 value, one child at most.
std::vector<uint8_t> NestedKey(const std::string& valueName, int32_t value, const std::string& childName = {},
                               const std::vector<uint8_t>& child = {});

/// Fills a box with a root value and a task-like key with a few value kinds.
TRezizaz& FillSample(TRezizaz& box);

/// Collects the messages the box shows while it lives.
class TMessageCapture : public IMessageSink {
 public:
  TMessageCapture() { SetMessageSink(this); }
  ~TMessageCapture() override { SetMessageSink(nullptr); }
  void ShowMessage(TMessageKind kind, const std::string& text) override {
    kinds.push_back(kind);
    texts.push_back(text);
  }
  std::vector<TMessageKind> kinds;
  std::vector<std::string> texts;
};

}  // namespace scalora::testing
