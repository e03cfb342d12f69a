/*
 * Keeps a run's report and the set of its failed sources. Open stores the settings, Add feeds both
 * records as outcomes arrive, and Finish writes them out. Finish reads the set without the lock,
 * so it must come after the last Add.
 */
#include "cli/RunRecord.h"

#include "cli/FileList.h"

namespace scalora {

bool TRunRecord::Open(const std::string& reportFile, const std::string& failedListFile, bool nul,
                      std::string& error) {
  failedListFile_ = failedListFile;
  nul_ = nul;
  reporting_ = !reportFile.empty();
  return !reporting_ || report_.Open(reportFile, error);
}

void TRunRecord::Add(const TTaskOutcome& outcome) {
  if (reporting_) report_.Add(outcome);
  if (outcome.Status != TOutcomeStatus::osFailed) return;
  std::lock_guard guard(lock_);
  failed_.insert(outcome.Source);
}

bool TRunRecord::Finish(const std::vector<std::string>& files, const TInputRoots& roots, std::string& error) {
  bool ok = !reporting_ || report_.Finish(error);
  if (failedListFile_.empty()) return ok;
  std::vector<std::string> failed;
  std::set<std::string> listed;
  // Walking files instead of the set gives input order, and insert's result drops a file named
  // twice.
  for (const std::string& file : files)
    if (failed_.count(file) && listed.insert(file).second) failed.push_back(ListEntry(file, roots));
  std::string listError;
  if (!WriteFileList(failedListFile_, nul_, failed, listError)) {
    error += (error.empty() ? "" : "; ") + listError;
    ok = false;
  }
  return ok;
}

}  // namespace scalora
