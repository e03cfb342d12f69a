/*
 * Turns libjpeg's fatal errors into a false return and keeps a message for the caller.
 * JpegInstallErrors has to run before a guarded call, because the handlers find their state
 * through the installed error manager, and each JpegGuarded call sets the jump target anew for its
 * own step.
 */
#include "imaging/codecs/jpeg/JpegGlue.h"

#include <jerror.h>

namespace scalora {

namespace {

TJpegErrorState& StateOf(j_common_ptr common) { return *reinterpret_cast<TJpegErrorState*>(common->err); }

void OnErrorExit(j_common_ptr common) {
  TJpegErrorState& state = StateOf(common);
  common->err->format_message(common, state.Message);
  longjmp(state.Jump, 1);
}

// Level < 0 is a warning (corrupt or missing data); trace messages are ignored.
void OnEmitMessage(j_common_ptr common, int level) {
  if (level >= 0) return;
  TJpegErrorState& state = StateOf(common);
  if (state.Warnings++ == 0) common->err->format_message(common, state.Message);
  if (common->err->msg_code == JWRN_JPEG_EOF) {
    state.PrematureEnd = true;
    // Running out of data replaces the message of an earlier warning, so the text explains the
    // flag.
    common->err->format_message(common, state.Message);
  }
}

}  // namespace

void JpegInstallErrors(jpeg_common_struct& common, TJpegErrorState& state) {
  // This fills in the library's defaults, so the two handlers must be set after it.
  common.err = jpeg_std_error(&state.Base);
  state.Base.error_exit = OnErrorExit;
  state.Base.emit_message = OnEmitMessage;
}

bool JpegGuarded(jpeg_decompress_struct& info, TJpegErrorState& state, void (*step)(jpeg_decompress_struct&, void*),
                 void* arg) {
  if (setjmp(state.Jump)) return false;
  step(info, arg);
  return true;
}

bool JpegGuarded(jpeg_compress_struct& info, TJpegErrorState& state, void (*step)(jpeg_compress_struct&, void*),
                 void* arg) {
  if (setjmp(state.Jump)) return false;
  step(info, arg);
  return true;
}

}  // namespace scalora
