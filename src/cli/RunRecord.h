#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "cli/BatchInputs.h"
#include "cli/Report.h"

namespace scalora {

/// What a run leaves for later: its report (--report) and the list of its
/// sources that failed (--failed-list), ready for --files-from.
class TRunRecord {
 public:
  /// Empty names: that record is not kept. False with Error when the report cannot be opened.
  bool Open(const std::string& reportFile, const std::string& failedListFile, bool nul, std::string& error);
  /// May be called from any thread.
  void Add(const TTaskOutcome& outcome);
  /// Puts the report in place and writes the failed sources in the order of Files,
  /// those found under a folder in Roots as ListEntry names them.
  bool Finish(const std::vector<std::string>& files, const TInputRoots& roots, std::string& error);

 private:
  TReportWriter report_;
  bool reporting_ = false;
  std::string failedListFile_;
  bool nul_ = false;
  std::mutex lock_;
  std::set<std::string> failed_;
};

}  // namespace scalora
