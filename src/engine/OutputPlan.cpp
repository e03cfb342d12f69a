#include "engine/OutputPlan.h"

#include <sys/stat.h>

#include <tuple>

#include "engine/clResizeTasks.h"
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

TNameId NameIdOf(const std::string& path) {
  TFileId folder;
  std::string folderPath = ExtractFilePath(path);
  if (!IdOf(folderPath.empty() ? "." : folderPath, folder)) return {0, 0, path};
  return {folder.first, folder.second, ExtractFileName(path)};
}

// The identities of the listed files; Present tells which are files at all
// (the others will be reported as missing and claim no output).
std::set<TFileId> SourceIds(const std::vector<std::string>& files, std::vector<bool>& present) {
  std::set<TFileId> ids;
  present.assign(files.size(), false);
  for (size_t i = 0; i < files.size(); ++i) {
    struct stat st {};
    present[i] = stat(files[i].c_str(), &st) == 0 && S_ISREG(st.st_mode);
    if (present[i]) ids.insert({st.st_dev, st.st_ino});
  }
  return ids;
}

}  // namespace

std::string TaskOutputPath(const TJob& task, const std::string& outputFolder, const std::string& fileName,
                           std::string& extension) {
  extension = task.Extension.empty() ? ExtractFileExt(fileName) : task.Extension;
  std::string folder = outputFolder.empty() ? ExtractFilePath(fileName) : outputFolder;
  return task.BuildOutputPath(folder, ExtractBaseName(fileName), extension);
}

void TOutputPlan::Prepare(const TResizeTasks& tasks, const std::string& outputFolder, bool inPlace) {
  std::vector<bool> present;
  const std::set<TFileId> sources = SourceIds(files_, present);
  std::map<TNameId, TClaimant> firstClaimant;
  std::set<std::string> folders;
  for (int file = 0; file < int(files_.size()); ++file) {
    for (int task = 0; task < tasks.Count(); ++task) {
      if (!present[size_t(file)] || !tasks.Items(task).Enabled) continue;
      std::string extension;
      std::string path = TaskOutputPath(tasks.Items(task), outputFolder, files_[size_t(file)], extension);
      folders.insert(ExtractFilePath(path));
      TFileId existing;
      auto [claim, first] = firstClaimant.emplace(NameIdOf(path), TClaimant{file, task});
      if (!first)
        refusals_[{file, task}] = "Output name taken by " + Describe(claim->second, {file, task}, tasks) + ", so " +
                                  Describe({file, task}, claim->second, tasks) + " was not written";
      else if (!inPlace && IdOf(path, existing) && sources.count(existing))
        refusals_[{file, task}] = kReplacesSource;
    }
  }
  for (const std::string& folder : folders) RemoveStaleTempFiles(folder);
}

std::string TOutputPlan::Refusal(int fileIndex, int taskIndex) const {
  auto it = refusals_.find({fileIndex, taskIndex});
  return it == refusals_.end() ? std::string() : it->second;
}

// The source, and the task too when the other claimant's task is a different one.
std::string TOutputPlan::Describe(TClaimant who, TClaimant other, const TResizeTasks& tasks) const {
  std::string text = files_[size_t(who.first)];
  if (who.second != other.second) text += " (task \"" + tasks.Items(who.second).Caption + "\")";
  return text;
}

}  // namespace scalora
