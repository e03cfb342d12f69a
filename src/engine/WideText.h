#pragma once

#include <string>

namespace scalora {

/// UTF-8 to UTF-16 and back, for the box's wide strings; invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(const std::string& text);
std::string Utf16ToUtf8(const std::u16string& text);

}  // namespace scalora
