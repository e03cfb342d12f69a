#include "engine/OutputPlan.h"

#include <limits.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <tuple>

#include "engine/OutputFile.h"
#include "engine/clResizeTasks.h"
#include "imaging/ImageLimits.h"
#include "support/AtomicFile.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

using TFileId = std::pair<dev_t, ino_t>;
// An output name: its folder's identity and the name in it; the spelled path
// when the folder does not exist (then no other spelling can reach it either).
using TNameId = std::tuple<dev_t, ino_t, std::string>;

bool IdOf(const std::string& path, TFileId& id) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  id = {st.st_dev, st.st_ino};
  return true;
}

// Folders are looked up once each: a long list has many outputs per folder.
TNameId NameIdOf(const std::string& path, std::map<std::string, std::optional<TFileId>>& folderIds) {
  std::string folderPath = ExtractFilePath(path);
  auto [it, fresh] = folderIds.try_emplace(folderPath);
  TFileId folder;
  if (fresh && IdOf(folderPath.empty() ? "." : folderPath, folder)) it->second = folder;
  if (!it->second) return {0, 0, path};
  return {it->second->first, it->second->second, ExtractFileName(path)};
}

// The identity of each listed file; none for names that are not files (they
// will be reported as missing and claim no output).
std::vector<std::optional<TFileId>> FileIds(const std::vector<std::string>& files) {
  std::vector<std::optional<TFileId>> ids(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    struct stat st {};
    if (stat(files[i].c_str(), &st) == 0 && S_ISREG(st.st_mode)) ids[i] = TFileId{st.st_dev, st.st_ino};
  }
  return ids;
}

std::set<TFileId> IdSet(const std::vector<std::optional<TFileId>>& ids) {
  std::set<TFileId> set;
  for (const std::optional<TFileId>& id : ids)
    if (id) set.insert(*id);
  return set;
}

}  // namespace

std::string NothingToWrite(int width, int height) {
  return "New size " + std::to_string(width) + " x " + std::to_string(height) + ": nothing to write";
}

std::string OutputSizeProblem(int width, int height) {
  if (width <= 0 || height <= 0) return NothingToWrite(width, height);
  std::string message;
  if (CheckImageSize(width, height, message)) return "";
  return "New size " + std::to_string(width) + " x " + std::to_string(height) + " is above the limit of " +
         std::to_string(MaxImagePixels()) + " pixels";
}

std::string RelativeSubFolder(const std::string& file, const std::string& root) {
  namespace fs = std::filesystem;
  // Lexically normal paths hold no "." and no ".." below the root, so the
  // result cannot lead out of the output folder.
  const fs::path relative = fs::path(file).lexically_normal().lexically_relative(fs::path(root).lexically_normal());
  const fs::path folder = relative.parent_path();
  if (relative.empty() || folder.empty() || *relative.begin() == "..") return "";
  return folder.string() + "/";
}

std::string TaskOutputPath(const TJob& task, const std::string& outputFolder, const std::string& fileName,
                           std::string& extension, const std::string& subFolder) {
  extension = task.Extension.empty() ? ExtractFileExt(fileName) : task.Extension;
  std::string folder = outputFolder.empty() ? ExtractFilePath(fileName) : IncludeTrailingSlash(outputFolder) + subFolder;
  return task.BuildOutputPath(folder, ExtractBaseName(fileName), extension);
}

TOutputPlan::TOutputPlan(std::vector<std::string> files) : files_(std::move(files)), runToPlan_(files_.size()) {
  for (size_t i = 0; i < runToPlan_.size(); ++i) runToPlan_[i] = int(i);
}

void TOutputPlan::SetWholeList(std::vector<std::string> whole) {
  size_t next = 0;
  for (size_t i = 0; i < runToPlan_.size(); ++i) {
    while (next < whole.size() && whole[next] != files_[i]) ++next;
    if (next == whole.size()) throw std::invalid_argument("the run's files are not part of the whole list: " + files_[i]);
    runToPlan_[i] = int(next++);
  }
  files_ = std::move(whole);
}

std::string TOutputPlan::OutputPath(const TJob& task, const std::string& outputFolder, const std::string& fileName,
                                    std::string& extension) const {
  auto it = subFolders_.find(fileName);
  return TaskOutputPath(task, outputFolder, fileName, extension, it == subFolders_.end() ? "" : it->second);
}

void TOutputPlan::Prepare(const TResizeTasks& tasks, const std::string& outputFolder, bool inPlace) {
  const std::vector<std::optional<TFileId>> sourceIds = FileIds(files_);
  const std::set<TFileId> sources = IdSet(sourceIds), kept = IdSet(FileIds(kept_));
  std::map<TNameId, TClaimant> firstClaimant;
  std::map<std::string, std::optional<TFileId>> folderIds;
  for (int file = 0; file < int(files_.size()); ++file) {
    if (!sourceIds[size_t(file)]) continue;
    const TFileId own = *sourceIds[size_t(file)];
    for (int task = 0; task < tasks.Count(); ++task) {
      if (!tasks.Items(task).Enabled) continue;
      if (tasks.Items(task).NameLeavesFolder()) {
        refusals_[{file, task}] = kNameLeavesFolder;
        continue;
      }
      std::string extension;
      std::string path = OutputPath(tasks.Items(task), outputFolder, files_[size_t(file)], extension);
      // Decided now, so a dry run foresees it and no picture is decoded in vain.
      // The temporary file beside it needs room in the path too.
      if (ExtractFileName(path).size() > NAME_MAX || ExtractFilePath(path).size() + kTempNameBytes >= PATH_MAX) {
        refusals_[{file, task}] = std::strerror(ENAMETOOLONG);
        continue;
      }
      folders_.insert(ExtractFilePath(path));
      TFileId existing;
      const bool exists = IdOf(path, existing);
      // Even in place, an output replaces only its own source, and claims nothing when refused.
      if (exists && existing != own && sources.count(existing)) {
        refusals_[{file, task}] = kReplacesOtherSource;
        continue;
      }
      // Names that lead to one existing file (a link and its target) are one output.
      const TNameId name = exists ? TNameId{existing.first, existing.second, ""} : NameIdOf(path, folderIds);
      auto [claim, first] = firstClaimant.emplace(name, TClaimant{file, task});
      if (!first)
        refusals_[{file, task}] = "Output name taken by " + Describe(claim->second, {file, task}, tasks) + ", so " +
                                  Describe({file, task}, claim->second, tasks) + " was not written";
      else if (!inPlace && exists && (existing == own || kept.count(existing)))
        refusals_[{file, task}] = existing == own ? kReplacesSource : kReplacesKeptPicture;
      else if (!exists)
        freeNames_.insert({file, task});
    }
  }
}

void TOutputPlan::RemoveStaleTempFiles() const {
  for (const std::string& folder : folders_) scalora::RemoveStaleTempFiles(folder);
}

std::string TOutputPlan::Refusal(int fileIndex, int taskIndex, const std::string& outputPath, bool overwrite) const {
  auto it = refusals_.find({runToPlan_.at(size_t(fileIndex)), taskIndex});
  if (it != refusals_.end()) return it->second;
  // With overwriting, a name taken since Prepare is refused when the output is renamed into place.
  if (overwrite || !FileExists(outputPath)) return "";
  return NameWasFree(fileIndex, taskIndex) ? kNameTakenDuringRun : kFileAlreadyExists;
}

// The source, and the task too when the other claimant's task is a different one.
std::string TOutputPlan::Describe(TClaimant who, TClaimant other, const TResizeTasks& tasks) const {
  std::string text = files_[size_t(who.first)];
  if (who.second != other.second) text += " (task \"" + tasks.Items(who.second).Caption + "\")";
  return text;
}

}  // namespace scalora
