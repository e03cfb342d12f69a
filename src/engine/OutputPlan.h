#pragma once

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace scalora {

class TJob;
class TResizeTasks;

/// The text of the error for an output that would replace one of the run's sources.
inline constexpr const char* kReplacesSource = "Output would replace its source file";

/// The text of the error for an output that would replace another source of the run, even in place.
inline constexpr const char* kReplacesOtherSource = "Output would replace another source file of the run";

/// The text of the error for an output that would replace a picture the run keeps (see SetKeptFiles).
inline constexpr const char* kReplacesKeptPicture =
    "Output would replace a picture that looks like an output but was not written by this program";

/// The text of the error for an output of a task whose prefix, suffix or format holds a "/" (or a NUL).
inline constexpr const char* kNameLeavesFolder =
    "The task's prefix, suffix or format holds a \"/\" or a NUL, which would put the output in another folder";

/// The text of the error for a task whose size rule gives an empty picture.
std::string NothingToWrite(int width, int height);

/// Empty when a Width x Height output can be made; else why not: an empty side
/// (NothingToWrite), or more pixels than the program reads (MaxImagePixels),
/// which would also take gigabytes of memory to make.
std::string OutputSizeProblem(int width, int height);

/// The sub-folders below the output folder of the sources that keep their folder
/// tree, by source path ("x/y/"); other sources go straight into the output folder.
using TSubFolders = std::unordered_map<std::string, std::string>;

/// The folder of File below Root, compared lexically ("x/y/"; "" for a file
/// directly in Root, and for one that does not lie below Root).
std::string RelativeSubFolder(const std::string& file, const std::string& root);

/// The output path of Task for the source FileName: in OutputFolder (in its
/// SubFolder), or beside the source when OutputFolder is empty. Extension
/// receives the extension it is written with.
std::string TaskOutputPath(const TJob& task, const std::string& outputFolder, const std::string& fileName,
                           std::string& extension, const std::string& subFolder = {});

/// Decides, before anything is written, which (file, task) outputs of a run are
/// refused: those of a task whose name parts lead out of the folder
/// (kNameLeavesFolder), one that would replace its own source (unless InPlace) or
/// another source of the run (kReplacesOtherSource), and every claimant of an
/// output name after the first in (file, task) order, so the winner does not
/// depend on which worker is faster. Files and names are compared by device and
/// inode, not by spelling; names leading to one existing file are one name.
class TOutputPlan {
 public:
  explicit TOutputPlan(std::vector<std::string> files);

  /// Weighs the claims of the files of Whole too, of which the run's files are a
  /// subsequence (a shard of it); throws std::invalid_argument when they are not.
  void SetWholeList(std::vector<std::string> whole);

  /// Files that are not sources of the run but must not be replaced either, unless
  /// InPlace: such an output is refused with kReplacesKeptPicture (set before Prepare).
  void SetKeptFiles(std::vector<std::string> kept) { kept_ = std::move(kept); }
  /// Where the outputs of the listed sources go below the output folder (set before Prepare).
  void SetSubFolders(TSubFolders subFolders) { subFolders_ = std::move(subFolders); }
  /// TaskOutputPath with the source's sub-folder.
  std::string OutputPath(const TJob& task, const std::string& outputFolder, const std::string& fileName,
                         std::string& extension) const;
  /// True when the source's outputs go into a sub-folder of the output folder.
  bool HasSubFolder(const std::string& fileName) const { return subFolders_.count(fileName) > 0; }

  /// Decides every refusal. Call once, before the first file of the run is handed to a worker.
  void Prepare(const TResizeTasks& tasks, const std::string& outputFolder, bool inPlace);
  /// Clears stale temporary files from the output folders Prepare found.
  void RemoveStaleTempFiles() const;
  /// Empty when the output of the task for the file may be written at OutputPath,
  /// else the error text: kFileAlreadyExists for an existing one without Overwrite,
  /// kNameTakenDuringRun for one that did not exist when Prepare looked (with
  /// Overwrite, writing it refuses that).
  std::string Refusal(int fileIndex, int taskIndex, const std::string& outputPath, bool overwrite) const;
  /// True when nothing was at the output's path when Prepare looked: a file there
  /// later came from elsewhere (another program, or on a file system that ignores
  /// case another output of the run) and is not to be replaced.
  bool NameWasFree(int fileIndex, int taskIndex) const {
    return freeNames_.count({runToPlan_.at(size_t(fileIndex)), taskIndex}) > 0;
  }

 private:
  using TClaimant = std::pair<int, int>;  // file index, task index

  std::string Describe(TClaimant who, TClaimant other, const TResizeTasks& tasks) const;

  std::vector<std::string> files_;  // the files weighed: the run's, or the whole list
  std::vector<int> runToPlan_;      // a run file's index in files_
  std::map<TClaimant, std::string> refusals_;
  std::set<TClaimant> freeNames_;
  TSubFolders subFolders_;
  std::vector<std::string> kept_;
  std::set<std::string> folders_;  // of every output claimed
};

}  // namespace scalora
