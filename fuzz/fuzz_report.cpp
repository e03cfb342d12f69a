// Reports come from other machines' runs to be merged: any line must be read
// or refused cleanly, and a line read must write back to what reads the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "cli/Report.h"

namespace {

bool Same(const scalora::TTaskOutcome& a, const scalora::TTaskOutcome& b) {
  return a.Source == b.Source && a.TaskCaption == b.TaskCaption && a.OutputPath == b.OutputPath &&
         a.Width == b.Width && a.Height == b.Height && a.Bytes == b.Bytes && a.Status == b.Status &&
         a.Error == b.Error && a.Milliseconds == b.Milliseconds;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string line(reinterpret_cast<const char*>(data), size);
  scalora::TTaskOutcome outcome;
  std::string error;
  if (!scalora::ParseOutcomeJson(line, outcome, error)) return 0;
  scalora::TTaskOutcome again;
  if (!scalora::ParseOutcomeJson(scalora::OutcomeJson(outcome), again, error) || !Same(outcome, again))
    __builtin_trap();
  return 0;
}
