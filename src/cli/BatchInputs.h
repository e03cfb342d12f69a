#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/OutputPlan.h"

namespace scalora {

class TResizeTasks;

/// How the folders given to scalora-batch become input files.
struct TInputRules {
  bool Recursive = false;    // sub-folders too
  bool Hidden = false;       // files and folders whose names start with '.' too
  std::string OutputFolder;  // never searched; empty: outputs go beside their sources
  bool KeepTree = false;     // outputs of files found in folders keep their sub-folders
};

/// An input file and the folder it was found under (empty: named on its own).
/// A path named as ROOT/./SUB/NAME, as failed lists write the files found in
/// folders when the tree is kept, stands for ROOT/SUB/NAME found under ROOT.
struct TBatchInput {
  std::string Path;
  std::string Root;
  bool Named = false;  // named on the command line or in a list, not found in a folder
};

/// The sub-folders the outputs of files found in folders go to when the folder tree is kept.
TSubFolders InputSubFolders(const std::vector<TBatchInput>& inputs);

/// The folder each input was found under, by path (inputs named on their own have none).
using TInputRoots = std::unordered_map<std::string, std::string>;
TInputRoots InputRoots(const std::vector<TBatchInput>& inputs);

/// How a list names Path so that a later run given the list puts its outputs
/// into the same sub-folder: ROOT/./REST when it was found under ROOT.
std::string ListEntry(const std::string& path, const TInputRoots& roots);

/// Paths with every folder replaced by its readable image files, each folder's
/// files sorted by name without regard to case. Files found in folders are left
/// out when they lie in the output folder or are what Tasks would write from
/// another input (so a second run makes no outputs of outputs). Files named
/// on their own are always kept. Of the files left out as outputs, those this
/// program did not write (the user's own pictures under such a name, or in the
/// output folder) are added to Kept: the run must not replace them. The folders
/// that could not be read go to Unreadable ("path: why").
std::vector<TBatchInput> ExpandBatchInputs(const std::vector<std::string>& paths, const TInputRules& rules,
                                           const TResizeTasks& tasks, std::vector<std::string>* kept = nullptr,
                                           std::vector<std::string>* unreadable = nullptr);

}  // namespace scalora
