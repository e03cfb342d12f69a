// Gzip bodies come from the network: any bytes must give a result or an error,
// and never more output than the cap allows.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>

#include "update/GzipDecoder.h"

namespace {

// Counts what it is given and keeps none of it.
class TCountingBuffer : public std::streambuf {
 public:
  size_t Count = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize count) override {
    Count += static_cast<size_t>(count);
    return count;
  }
  int_type overflow(int_type c) override {
    ++Count;
    return traits_type::not_eof(c);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  TCountingBuffer counter;
  std::ostream out(&counter);
  std::string error;
  constexpr size_t kCap = 64 * 1024;
  if (!scalora::GunzipStream(in, out, error, {kCap, {}}) && error.empty()) __builtin_trap();
  if (counter.Count > kCap) __builtin_trap();
  return 0;
}
