#pragma once

// libjpeg-turbo behind plain functions. libjpeg reports fatal errors by
// longjmp: each guarded call keeps its setjmp in a frame with no destructors.

#include <cstddef>
#include <cstdio>
#include <csetjmp>

#include <jpeglib.h>

namespace scalora {

struct TJpegErrorState {
  jpeg_error_mgr Base;  // first: libjpeg sees this struct as its error manager
  jmp_buf Jump;
  int Warnings = 0;
  bool PrematureEnd = false;
  char Message[JMSG_LENGTH_MAX] = {};
};

/// Installs our error manager (errors jump, warnings are counted) on Common.
void JpegInstallErrors(jpeg_common_struct& common, TJpegErrorState& state);

/// Runs Step(Info, Arg) guarded; false with State.Message set when libjpeg failed.
bool JpegGuarded(jpeg_decompress_struct& info, TJpegErrorState& state, void (*step)(jpeg_decompress_struct&, void*),
                 void* arg);
bool JpegGuarded(jpeg_compress_struct& info, TJpegErrorState& state, void (*step)(jpeg_compress_struct&, void*),
                 void* arg);

}  // namespace scalora
