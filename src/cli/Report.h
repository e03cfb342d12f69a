#pragma once

#include <cstdio>
#include <iosfwd>
#include <mutex>
#include <string>
#include <vector>

#include "engine/TaskOutcome.h"

namespace scalora {

/// "written", "skipped" or "failed".
const char* StatusName(TOutcomeStatus status);

/// One report line (without its line break): a JSON object with the keys source,
/// task, output, width, height, bytes, status, error and milliseconds.
std::string OutcomeJson(const TTaskOutcome& outcome);

/// Reads a line OutcomeJson wrote; false with Error for anything else.
bool ParseOutcomeJson(const std::string& line, TTaskOutcome& outcome, std::string& error);

/// A run's report: lines go to FILE.part as they come, flushed one by one so the
/// run can be watched; Finish puts the whole file in place under its own name.
class TReportWriter {
 public:
  TReportWriter() = default;
  ~TReportWriter();
  TReportWriter(const TReportWriter&) = delete;
  TReportWriter& operator=(const TReportWriter&) = delete;

  bool Open(const std::string& file, std::string& error);
  /// May be called from any thread.
  void Add(const TTaskOutcome& outcome);
  bool Finish(std::string& error);

 private:
  std::mutex lock_;
  std::FILE* stream_ = nullptr;
  std::string file_;
  bool writeFailed_ = false;
  bool direct_ = false;  // written straight into a device or pipe
};

/// Joins the reports of the shards of a batch into Target (atomically, in the given
/// order) and prints the totals; gives the batch's exit status: 0 every output
/// written or skipped, 1 some failed or an output name was written twice, 2 a
/// report that cannot be read or has a bad line (then nothing is written).
int MergeReports(const std::string& target, const std::vector<std::string>& reports, std::ostream& out,
                 std::ostream& err);

}  // namespace scalora
