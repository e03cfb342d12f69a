#include "ImageFileScan.h"

#include <QFile>
#include <algorithm>
#include <deque>
#include <dirent.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <utility>

namespace {

bool IsPseudoPath(const std::string& folder) {
  static const char* const pseudo[] = {"/proc", "/sys", "/dev"};
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return std::any_of(std::begin(pseudo), std::end(pseudo), [&](const char* p) { return trimmed == p; });
}

std::string LowerAsciiExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
  return ext;
}

// Folder entries as (name, is folder), following links; stat only when the
// directory entry does not say what it is.
std::vector<std::pair<std::string, bool>> ReadEntries(const std::string& folder) {
  std::vector<std::pair<std::string, bool>> entries;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return entries;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      isFolder = stat((folder + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.emplace_back(name, isFolder);
  }
  closedir(dir);
  return entries;
}

}  // namespace

bool IsPseudoFolder(const QString& folder) { return IsPseudoPath(QFile::encodeName(folder).toStdString()); }

QString LowerExtension(const QString& path) {
  const int slash = int(path.lastIndexOf('/'));
  const int dot = int(path.lastIndexOf('.'));
  return dot > slash ? path.mid(dot + 1).toLower() : QString();
}

QStringList FindImagesBelow(const QString& folder, const QSet<QString>& extensions, const std::atomic<bool>* stop) {
  std::set<std::string> wanted;
  for (const QString& ext : extensions) wanted.insert(ext.toLower().toStdString());
  std::string root = QFile::encodeName(folder).toStdString();
  if (root.empty() || root.back() != '/') root += '/';
  QStringList found;
  std::deque<std::string> queue{root};
  std::set<std::pair<dev_t, ino_t>> visited;  // a link back up the tree is entered once
  while (!queue.empty() && !(stop && stop->load())) {
    const std::string current = queue.front();
    queue.pop_front();
    struct stat st {};
    if (IsPseudoPath(current) || stat(current.c_str(), &st) != 0 || !visited.insert({st.st_dev, st.st_ino}).second)
      continue;
    for (const auto& [name, isFolder] : ReadEntries(current)) {
      if (isFolder)
        queue.push_back(current + name + '/');
      else if (wanted.count(LowerAsciiExtension(name)))
        found.append(QFile::decodeName(QByteArray::fromStdString(current + name)));
    }
  }
  return found;
}

void SortPathsIgnoringCase(QStringList& paths) {
  std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
}
