/*
 * Connects libpng to memory: reads copy from the session's bytes and writes append to its vector,
 * with the TPngSession pointer given to libpng as both error and I/O context. A session goes
 * through PngOpenRead or PngOpenWrite, then PngGuarded steps, then PngClose. A fatal error fills
 * Error and jumps back into PngGuarded, which returns false.
 */
#include "imaging/codecs/png/PngGlue.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

namespace scalora {

namespace {

void OnError(png_structp png, png_const_charp text) {
  auto* s = static_cast<TPngSession*>(png_get_error_ptr(png));
  std::snprintf(s->Error, sizeof(s->Error), "PNG error: %s", text);
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

void OnRead(png_structp png, png_bytep out, size_t length) {
  auto* s = static_cast<TPngSession*>(png_get_io_ptr(png));
  if (length > s->Size - s->Position) png_error(png, "the file is truncated");
  std::memcpy(out, s->Data + s->Position, length);
  s->Position += length;
}

void OnWrite(png_structp png, png_bytep data, size_t length) {
  auto* s = static_cast<TPngSession*>(png_get_io_ptr(png));
  auto* sink = static_cast<std::vector<uint8_t>*>(s->Sink);
  // The failure is only noted in the handler and raised after it: png_error jumps, and a jump out
  // of the catch block would skip the release of the exception.
  bool stored = true;
  try {
    sink->insert(sink->end(), data, data + length);
  } catch (...) {
    stored = false;
  }
  if (!stored) png_error(png, "out of memory");
}

void OnFlush(png_structp) {}

}  // namespace

bool PngOpenRead(TPngSession& s) {
  s.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
  if (!s.Png) return false;
  s.Info = png_create_info_struct(s.Png);
  png_set_read_fn(s.Png, &s, OnRead);
  // On false Png may still be set, so PngClose has to run even then.
  return s.Info != nullptr;
}

bool PngOpenWrite(TPngSession& s) {
  s.Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &s, OnError, OnWarning);
  if (!s.Png) return false;
  s.Info = png_create_info_struct(s.Png);
  png_set_write_fn(s.Png, &s, OnWrite, OnFlush);
  return s.Info != nullptr;
}

void PngClose(TPngSession& s, bool writing) {
  if (writing)
    png_destroy_write_struct(&s.Png, &s.Info);
  else
    png_destroy_read_struct(&s.Png, &s.Info, nullptr);
}

bool PngGuarded(TPngSession& s, void (*step)(TPngSession&, void*), void* arg) {
  if (setjmp(png_jmpbuf(s.Png))) return false;
  step(s, arg);
  return true;
}

}  // namespace scalora
