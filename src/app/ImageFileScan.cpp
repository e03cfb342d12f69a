/*
 * Collects the image files below a folder and tidies such lists. FindImagesBelow has
 * scalora::FindFiles walk the tree, converting paths to the core's form and back, and then filters
 * by extension; WithoutOutputs and SortPathsIgnoringCase work on the path texts alone.
 */
#include "ImageFileScan.h"

#include <QDir>
#include <algorithm>
#include <string>
#include <vector>

#include "app/CorePath.h"
#include "support/FileUtils.h"

bool IsPseudoFolder(const QString& folder) { return scalora::IsPseudoFolder(ToCorePath(folder)); }

QString LowerExtension(const QString& path) {
  const int slash = int(path.lastIndexOf('/'));
  const int dot = int(path.lastIndexOf('.'));
  // A dot in a folder name does not count: "/a.b/c" has its last slash at 4 and its dot at 2,
  // which gives "".
  return dot > slash ? path.mid(dot + 1).toLower() : QString();
}

QStringList FindImagesBelow(const QString& folder, const QSet<QString>& extensions, const std::atomic<bool>* stop,
                            QStringList* unreadable) {
  std::string root = ToCorePath(folder);
  if (root.empty() || root.back() != '/') root += '/';
  std::vector<std::string> files, problems;
  scalora::FindFiles(files, root, "*", true, stop, &problems);
  if (unreadable)
    for (const std::string& problem : problems) unreadable->append(FromCorePath(problem));
  QStringList found;
  for (const std::string& file : files) {
    const QString path = FromCorePath(root + file);
    if (extensions.contains(LowerExtension(path))) found.append(path);
  }
  return found;
}

namespace {

// Both paths clean and absolute.
bool IsBelow(const QString& path, const QString& folder) {
  // The closing slash keeps "/a/bc" from counting as below "/a/b"; a folder is not below itself
  // either.
  return path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

}  // namespace

QStringList WithoutOutputs(QStringList found, const QString& folder, const TProgramOutputs& outputs) {
  const QString outputFolder = outputs.OutputFolder.isEmpty() ? QString() : QDir::cleanPath(outputs.OutputFolder);
  // An output folder that is the searched one, or holds it, is left to the list
  // of written files: the sources may lie there too.
  const bool skipOutputFolder = !outputFolder.isEmpty() && IsBelow(outputFolder, QDir::cleanPath(folder));
  found.removeIf([&](const QString& file) {
    const QString path = QDir::cleanPath(file);
    return outputs.Written.contains(path) || (skipOutputFolder && IsBelow(path, outputFolder));
  });
  return found;
}

void SortPathsIgnoringCase(QStringList& paths) {
  std::sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    // The exact comparison on a tie puts identical paths side by side, which std::unique needs to
    // drop them.
    return c != 0 ? c < 0 : a < b;
  });
  paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
}
