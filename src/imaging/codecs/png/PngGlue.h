#pragma once

// libpng behind plain functions: libpng reports fatal errors by longjmp, so
// every call into it runs inside PngGuarded, whose frame holds nothing with a
// destructor.

#include <png.h>

#include <cstddef>
#include <cstdint>

namespace scalora {

struct TPngSession {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  const uint8_t* Data = nullptr;  // reading: the whole file
  size_t Size = 0;
  size_t Position = 0;
  void* Sink = nullptr;  // writing: a std::vector<uint8_t>*
  char Error[200] = {};
};

/// Creates the read or write structures with our error, warning and I/O callbacks.
bool PngOpenRead(TPngSession& s);
bool PngOpenWrite(TPngSession& s);
void PngClose(TPngSession& s, bool writing);

/// Runs Step(S, Arg) under the library's error jump; false when libpng failed (S.Error says why).
bool PngGuarded(TPngSession& s, void (*step)(TPngSession&, void*), void* arg);

}  // namespace scalora
