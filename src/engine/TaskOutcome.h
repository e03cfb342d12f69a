#pragma once

#include <cstdint>
#include <string>

namespace scalora {

/// How one task ended for one source file.
enum class TOutcomeStatus { osWritten, osSkipped, osFailed };

/// One line of a run's results: a task of a file, or a file no task could start on
/// (unreadable or undecodable; then TaskCaption and OutputPath are empty).
struct TTaskOutcome {
  std::string Source;
  std::string TaskCaption;
  std::string OutputPath;
  int32_t Width = 0;  // of the output; 0 when nothing was made
  int32_t Height = 0;
  int64_t Bytes = 0;  // written
  TOutcomeStatus Status = TOutcomeStatus::osFailed;
  std::string Error;
  int64_t Milliseconds = 0;  // since a worker took up the file (reading time not counted)
};

/// The line of a file that failed before any task started on it.
inline TTaskOutcome FailedFile(const std::string& source, const std::string& error, int64_t milliseconds = 0) {
  TTaskOutcome outcome;
  outcome.Source = source;
  outcome.Error = error;
  outcome.Milliseconds = milliseconds;
  return outcome;
}

}  // namespace scalora
