#include "cli/BatchInputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <tuple>

#include "engine/clResizeTasks.h"
#include "imaging/FormatRegistry.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

namespace fs = std::filesystem;

// One spelling per file for comparisons; links are left as they are.
std::string Normal(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);  // fails for an empty path only
  std::string normal = ec ? path : absolute.lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

// Extensions are the registry's: lower case, without the dot.
bool IsReadable(const std::string& name, const std::vector<std::string>& extensions) {
  std::string ext = LowerCase(ExtractFileExt(name));
  return ext.size() > 1 && std::find(extensions.begin(), extensions.end(), ext.substr(1)) != extensions.end();
}

bool IsHidden(const std::string& relativeName) {
  return relativeName[0] == '.' || relativeName.find("/.") != std::string::npos;
}

bool IsInside(const std::string& normalPath, const std::string& normalFolder) {
  return !normalFolder.empty() && normalPath.rfind(normalFolder + "/", 0) == 0;
}

// The pictures of Folder; those in an output folder below it go to OutputFolderFiles instead.
std::vector<TBatchInput> FolderFiles(const std::string& folder, const TInputRules& rules,
                                     const std::vector<std::string>& extensions, const std::string& outputFolder,
                                     std::vector<std::string>& outputFolderFiles,
                                     std::vector<std::string>* unreadable) {
  std::vector<std::string> found;
  FindFiles(found, folder, "*", rules.Recursive, nullptr, unreadable);
  // An output folder below the searched one holds outputs, not sources; one that
  // is the searched folder (or holds it) is left to the check for earlier outputs.
  const bool outputBelow = IsInside(outputFolder, Normal(folder));
  std::erase_if(found, [&](const std::string& name) {
    if (!IsReadable(name, extensions) || (!rules.Hidden && IsHidden(name))) return true;
    const std::string path = IncludeTrailingSlash(folder) + name;
    if (!outputBelow || !IsInside(Normal(path), outputFolder)) return false;
    outputFolderFiles.push_back(path);
    return true;
  });
  std::sort(found.begin(), found.end(),
            [](const std::string& a, const std::string& b) { return CompareTextNoCase(a, b) < 0; });
  std::vector<TBatchInput> inputs;
  for (const std::string& name : found) inputs.push_back({IncludeTrailingSlash(folder) + name, folder});
  return inputs;
}

// Every output the tasks would write, with the input it comes from.
std::set<std::pair<std::string, std::string>> PlannedOutputs(const std::vector<TBatchInput>& inputs,
                                                             const TResizeTasks& tasks, const TInputRules& rules) {
  std::set<std::pair<std::string, std::string>> outputs;
  TOutputPlan plan({});
  if (rules.KeepTree) plan.SetSubFolders(InputSubFolders(inputs));
  for (const TBatchInput& input : inputs) {
    for (int i = 0; i < tasks.Count(); ++i) {
      std::string extension;
      outputs.emplace(Normal(plan.OutputPath(tasks.Items(i), rules.OutputFolder, input.Path, extension)),
                      Normal(input.Path));
    }
  }
  return outputs;
}

// A file given twice, or found through two spellings of its folder, is one
// source: its outputs would only clash with themselves. Links under other names
// stay, as their outputs take those names.
std::vector<TBatchInput> Distinct(std::vector<TBatchInput> files) {
  std::set<std::tuple<dev_t, ino_t, std::string>> seen;
  std::vector<TBatchInput> distinct;
  for (TBatchInput& file : files) {
    struct stat st {};
    if (stat(file.Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        !seen.emplace(st.st_dev, st.st_ino, ExtractFileName(file.Path)).second)
      continue;
    distinct.push_back(std::move(file));
  }
  return distinct;
}

// A named path; ROOT/./REST is REST found under ROOT. The last mark counts, as
// ROOT may hold one itself (a folder given as "photos/./2024"); REST, from a
// folder's listing, never does.
TBatchInput NamedInput(const std::string& path) {
  const size_t mark = path.rfind("/./");
  if (mark == std::string::npos) return {path, "", true};
  return {path.substr(0, mark + 1) + path.substr(mark + 3), mark == 0 ? "/" : path.substr(0, mark), true};
}

}  // namespace

std::string ListEntry(const std::string& path, const TInputRoots& roots) {
  auto it = roots.find(path);
  if (it == roots.end()) return path;
  const std::string root = IncludeTrailingSlash(it->second);
  return path.starts_with(root) ? root + "./" + path.substr(root.size()) : path;
}

TInputRoots InputRoots(const std::vector<TBatchInput>& inputs) {
  TInputRoots roots;
  for (const TBatchInput& input : inputs)
    if (!input.Root.empty()) roots[input.Path] = input.Root;
  return roots;
}

TSubFolders InputSubFolders(const std::vector<TBatchInput>& inputs) {
  TSubFolders subFolders;
  for (const TBatchInput& input : inputs) {
    std::string subFolder = input.Root.empty() ? "" : RelativeSubFolder(input.Path, input.Root);
    if (!subFolder.empty()) subFolders[input.Path] = std::move(subFolder);
  }
  return subFolders;
}

std::vector<TBatchInput> ExpandBatchInputs(const std::vector<std::string>& paths, const TInputRules& rules,
                                           const TResizeTasks& tasks, std::vector<std::string>* kept,
                                           std::vector<std::string>* unreadable) {
  const std::vector<std::string> extensions = ReadableExtensions();
  const std::string outputFolder = rules.OutputFolder.empty() ? "" : Normal(rules.OutputFolder);
  std::vector<TBatchInput> inputs;
  std::vector<std::string> outputFolderFiles;
  for (const std::string& path : paths) {
    if (!EnsureFolder(path, false)) {
      inputs.push_back(NamedInput(path));  // a missing file is reported by the run
      continue;
    }
    std::vector<TBatchInput> found =
        FolderFiles(path, rules, extensions, outputFolder, outputFolderFiles, unreadable);
    inputs.insert(inputs.end(), found.begin(), found.end());
  }
  // The user's own pictures in an output folder inside a searched one are kept like any others there.
  if (kept)
    std::copy_if(outputFolderFiles.begin(), outputFolderFiles.end(), std::back_inserter(*kept),
                 [](const std::string& path) { return !MarkedAsOutput(path); });
  inputs = Distinct(std::move(inputs));
  const auto outputs = PlannedOutputs(inputs, tasks, rules);
  std::vector<TBatchInput> files;
  for (const TBatchInput& input : inputs) {
    const std::string self = Normal(input.Path);
    auto it = outputs.lower_bound({self, ""});
    // An output of some other input, found by searching a folder: not a source.
    bool earlierOutput = false;
    for (; it != outputs.end() && it->first == self && !earlierOutput; ++it) earlierOutput = it->second != self;
    if (input.Named || !earlierOutput)
      files.push_back(input);
    else if (kept && !MarkedAsOutput(input.Path))
      kept->push_back(input.Path);
  }
  return files;
}

}  // namespace scalora
