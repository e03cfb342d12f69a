#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace scalora {

class TJob;
class TResizeTasks;

/// The text of the error for an output that would replace one of the run's sources.
inline constexpr const char* kReplacesSource = "Output would replace its source file";

/// The output path of Task for the source FileName: in OutputFolder, or beside the
/// source when it is empty. Extension receives the extension it is written with.
std::string TaskOutputPath(const TJob& task, const std::string& outputFolder, const std::string& fileName,
                           std::string& extension);

/// Decides, before anything is written, which (file, task) outputs of a run are
/// refused: one that would replace a source file of the run (unless InPlace), and
/// every claimant of an output name after the first in (file, task) order, so the
/// winner does not depend on which worker is faster. Files and names are compared
/// by device and inode, not by spelling.
class TOutputPlan {
 public:
  explicit TOutputPlan(std::vector<std::string> files);

  /// Weighs the claims of the files of Whole too, of which the run's files are a
  /// subsequence (a shard of it); throws std::invalid_argument when they are not.
  void SetWholeList(std::vector<std::string> whole);

  /// Decides every refusal and clears stale temporary files from the output
  /// folders. Call once, before the first file of the run is handed to a worker.
  void Prepare(const TResizeTasks& tasks, const std::string& outputFolder, bool inPlace);
  /// Empty when the output of the task for the file may be written, else the error text.
  std::string Refusal(int fileIndex, int taskIndex) const;

 private:
  using TClaimant = std::pair<int, int>;  // file index, task index

  std::string Describe(TClaimant who, TClaimant other, const TResizeTasks& tasks) const;

  std::vector<std::string> files_;  // the files weighed: the run's, or the whole list
  std::vector<int> runToPlan_;      // a run file's index in files_
  std::map<TClaimant, std::string> refusals_;
};

}  // namespace scalora
