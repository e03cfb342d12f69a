/*
 * Makes folder chains, searches folder trees, cuts paths into parts, starts the desktop's opener
 * and keeps marks in extended attributes. Making a chain and predicting whether that would work
 * walk the same cleaned list of prefixes, so both name a failing level in the same wording. The
 * search works through a queue of folder paths that end in '/', so that names can be appended
 * directly. The path helpers work on the text alone and never ask the file system.
 */
#include "support/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <deque>
#include <set>
#include <thread>
#include <utility>

#include "support/Errors.h"
#include "support/Version.h"

extern char** environ;

namespace scalora {

namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits at every '/'; empty segments between two slashes are kept, a
// trailing slash adds nothing.
std::vector<std::string> SplitSegments(const std::string& path) {
  // A leading '/' gives an empty first segment, which stands for the root: "/a/b/" becomes "",
  // "a", "b".
  std::vector<std::string> segments;
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '/') {
      segments.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < path.size()) segments.push_back(path.substr(start));
  return segments;
}

// Cancels each ".." against the segment before it, by text alone, so symbolic links are not
// considered: a, b, .., c becomes a, c.
void RemoveParentSegments(std::vector<std::string>& segments) {
  for (size_t i = 0; i < segments.size();) {
    if (segments[i] != "..") {
      ++i;
      continue;
    }
    // A ".." that has nothing before it to cancel (a relative start) stays;
    // one right after the root is dropped, as the system does.
    if (i == 0 || segments[i - 1] == "..") {
      ++i;
      continue;
    }
    bool afterRoot = i == 1 && segments[0].empty();
    if (afterRoot) {
      segments.erase(segments.begin() + 1);
      i = 1;
    } else {
      segments.erase(segments.begin() + static_cast<long>(i) - 1, segments.begin() + static_cast<long>(i) + 1);
      // Both erased segments lay at i-1 and i, so stepping back to i-2 skips nothing. In a, b, ..,
      // .., c the first ".." removes b, and the scan resumes at a.
      i = i >= 2 ? i - 2 : 0;
    }
  }
}

bool MaskMatches(const std::string& mask, const std::string& name) {
  // fnmatch would demand a dot for "*.*"; here that mask also takes names without one.
  if (mask == "*" || mask == "*.*") return true;
  return fnmatch(mask.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

// The names in Folder, sorted; 0 or the errno of a folder that cannot be read whole.
int SortedEntries(const std::string& folder, std::vector<std::string>& names) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return errno;
  // readdir returns null both at the end and on failure, and only errno tells them apart, so it is
  // cleared first and saved before closedir can change it. Names read before a failure are still
  // handed back.
  errno = 0;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  const int error = errno;
  closedir(dir);
  std::sort(names.begin(), names.end());
  return error;
}

void NoteUnreadable(std::vector<std::string>* unreadable, const std::string& path, int error) {
  if (unreadable) unreadable->push_back(path + ": " + std::strerror(error));
}

// Linux lets ordinary processes set attributes of their own choosing only under the "user."
// prefix.
constexpr const char* kOutputMark = "user.scalora.output";

std::string WithoutTrailingSlashes(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();  // "file/" does not stat as the file
  return folder;
}

// What stands where Folder should be and keeps it from being used; "" when nothing does.
std::string ObstacleAt(const std::string& folder) {
  struct stat st {};
  // Callers come here after EnsureFolder has refused the path, so a folder that does exist must
  // lack search permission.
  if (stat(folder.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? std::strerror(EACCES) : "a file of that name is in the way";
  if (lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return "a symbolic link to nothing is in the way";
  return "";
}

// Why Folder could not be made or entered, for the error that names it.
std::string FolderProblem(const std::string& path) {
  const std::string folder = WithoutTrailingSlashes(path);
  const std::string obstacle = ObstacleAt(folder);
  if (!obstacle.empty()) return obstacle;
  // mkdir is tried again just to obtain its errno. Should it succeed this time, the folder exists
  // although the caller still reports a failure.
  return mkdir(folder.c_str(), 0777) != 0 ? std::strerror(errno) : "it was made only now";
}

std::string CannotCreate(const std::string& prefix, const std::string& why) {
  return "Can not create Folder " + prefix + ": " + why;
}

// The folders of Path from the top, as ForceFolders makes them ("a/", "a/b/"), the root left out.
std::vector<std::string> FolderPrefixes(const std::string& path) {
  std::vector<std::string> segments = SplitSegments(path);
  RemoveParentSegments(segments);
  std::vector<std::string> prefixes;
  std::string prefix;
  for (size_t i = 0; i < segments.size(); ++i) {
    prefix += segments[i];
    // An empty segment adds no second slash, so "a//b" gives "a/", "a/", "a/b/"; the repeat is
    // harmless, as the folder then exists.
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    if (i > 0 || !segments[i].empty()) prefixes.push_back(prefix);
  }
  return prefixes;
}

}  // namespace

bool EnsureFolder(const std::string& folder, bool create) {
  if (folder.empty()) return false;
  if (IsFolder(folder)) return access(folder.c_str(), X_OK) == 0;
  if (!create) return false;
  // EEXIST is no failure, because another process may have made the folder since the check above.
  // The name may also belong to a file, hence the second IsFolder.
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
  return IsFolder(folder) && access(folder.c_str(), X_OK) == 0;
}

bool ForceFolders(const std::string& path) {
  // Settles the common case, where at most the last level is missing, with one call. Otherwise the
  // levels are made from the top, and those already made stay when a later one throws.
  if (EnsureFolder(path, true)) return true;
  for (const std::string& prefix : FolderPrefixes(path))
    if (!EnsureFolder(prefix, true)) throw EScaloraError(CannotCreate(prefix, FolderProblem(prefix)));
  return true;
}

std::string FolderCannotBeMade(const std::string& path) {
  if (EnsureFolder(path, false)) return "";
  std::string parent = path.starts_with('/') ? "/" : ".";
  for (const std::string& prefix : FolderPrefixes(path)) {
    if (EnsureFolder(prefix, false)) {
      // Ends up as the deepest existing level. For "/data/out/x" with only "/data" present,
      // "/data/" is the parent and "/data/out/" the level judged; deeper ones would lie in a
      // folder the run makes itself.
      parent = prefix;
      continue;
    }
    // The first level that is not there yet: made when its parent takes new entries.
    const std::string obstacle = ObstacleAt(WithoutTrailingSlashes(prefix));
    if (!obstacle.empty()) return CannotCreate(prefix, obstacle);
    return access(parent.c_str(), W_OK | X_OK) == 0 ? "" : CannotCreate(prefix, std::strerror(errno));
  }
  // Reached when every cleaned prefix exists although Path as written does not, as with
  // "a/gone/../b", or when Path is empty.
  return "";
}

bool IsPseudoFolder(const std::string& folder) {
  static const char* const pseudo[] = {"/proc", "/sys", "/dev"};
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return std::any_of(std::begin(pseudo), std::end(pseudo), [&](const char* p) { return trimmed == p; });
}

void FindFiles(std::vector<std::string>& list, const std::string& folder, const std::string& mask,
               bool recursive, const std::atomic<bool>* stop, std::vector<std::string>* unreadable) {
  std::string ext = LowerCase(ExtractFileExt(mask));
  // "*.png" turns the extension test on; "*.*" and "*" leave it off.
  bool filter = !ext.empty() && ext.find('*') == std::string::npos;
  // An empty Folder stays empty, so stat fails with ENOENT and nothing is found; it does not mean
  // the current folder.
  std::string root = IncludeTrailingSlash(folder);
  std::deque<std::string> queue{root};
  std::set<std::pair<dev_t, ino_t>> visited;  // guards against symbolic-link loops
  // Stop is looked at between folders, so a folder already begun is still listed to its end.
  while (!queue.empty() && !(stop && stop->load())) {
    std::string current = queue.front();
    queue.pop_front();
    struct stat st {};
    if (IsPseudoFolder(current)) continue;
    if (stat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) NoteUnreadable(unreadable, current, errno);  // a folder gone meanwhile is no loss
      continue;
    }
    // stat follows links, so a folder reached by two routes has one identity and is searched once.
    // The device belongs to the key because inode numbers are unique only within a file system.
    if (!visited.insert({st.st_dev, st.st_ino}).second) continue;
    std::vector<std::string> names, subFolders;
    if (int error = SortedEntries(current, names)) NoteUnreadable(unreadable, current, error);
    for (const std::string& name : names) {
      std::string full = current + name;
      // PATH_MAX counts the terminating null, so a path of exactly that many characters is already
      // too long for the system calls.
      if (full.size() >= PATH_MAX) {
        NoteUnreadable(unreadable, full, ENAMETOOLONG);
        continue;
      }
      // Tested before the mask, so the mask never decides which sub-folders are entered.
      if (IsFolder(full)) {
        if (recursive) subFolders.push_back(full + '/');
        continue;
      }
      if (!MaskMatches(mask, name)) continue;
      if (filter && LowerCase(ExtractFileExt(name)) != ext) continue;
      // Cuts off the root, slash included: "/pics/a/b.png" under "/pics/" is listed as "a/b.png".
      list.push_back(full.substr(root.size()));
    }
    // Joining at the back makes the search breadth first; taking from the front keeps sub-folders
    // in name order.
    queue.insert(queue.end(), subFolders.begin(), subFolders.end());
  }
}

void OpenWithShell(const std::string& fileName, const std::string& parameters, const std::string& directory) {
  (void)parameters;  // xdg-open takes the one document; there is no way to hand it more
  std::string workDir = directory.empty() ? ExtractFilePath(fileName) : directory;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!workDir.empty() && IsFolder(workDir)) posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
  std::string program = "xdg-open";
  // argv needs writable char pointers, so the texts are held in local strings that outlive the
  // spawn call.
  std::string argument = fileName;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) {
    // The pid is captured by value because the thread outlives this function's locals.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();  // reap without blocking the caller
  }
}

std::string PadLeft(const std::string& text, char ch, int width) {
  // The negative test must come first: cast to size_t, -1 would become a huge width.
  if (width < 0 || static_cast<size_t>(width) < text.size()) return text;
  return std::string(static_cast<size_t>(width) - text.size(), ch) + text;
}

std::string PadLeft(long long number, char ch, int width) { return PadLeft(std::to_string(number), ch, width); }

std::string VersionText() {
  std::string version = FileVersion(ProgramFile());
  return version.empty() ? std::string() : " v" + version;
}

int32_t ParseDigits(const std::string& text) {
  // "-12a3" gives -123 and "12-3" gives 123, as a minus counts only in first place. A lone "-" is
  // refused by from_chars and gives 0.
  std::string digits;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool digit = std::isdigit(static_cast<unsigned char>(c)) != 0;
    if (digit || (i == 0 && c == '-')) digits += c;
  }
  if (digits.empty()) return 0;
  int32_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return value;
}

std::string IncludeTrailingSlash(const std::string& text) {
  if (text.empty() || text.back() == '/') return text;
  return text + '/';
}

std::string ExtractFilePath(const std::string& path) {
  size_t slash = path.rfind('/');
  // The slash is kept so that a name can be appended directly; "/x" gives "/", not "".
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExtractFileName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ExtractFileExt(const std::string& path) {
  // Taking the name first keeps a dot in a folder from counting: "v1.2/readme" has no extension.
  // "a.tar.gz" gives ".gz", and ".profile" is all extension with an empty base name.
  std::string name = ExtractFileName(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ExtractBaseName(const std::string& path) {
  std::string name = ExtractFileName(path);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string LowerCase(std::string text) {
  // tolower is undefined for negative values, which bytes above 127 would be where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int CompareTextNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // With a common start the shorter text comes first: "ab" against "ABC" gives -1.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link whose target is missing counts as not existing.
  return stat(path.c_str(), &st) == 0;
}

void MarkAsOutput(const std::string& path) { setxattr(path.c_str(), kOutputMark, "1", 1, 0); }

// A null buffer of size 0 asks only for the value's length, so the mark's presence counts, not its
// content.
bool MarkedAsOutput(const std::string& path) { return getxattr(path.c_str(), kOutputMark, nullptr, 0) >= 0; }

bool KeepsOutputMarks(const std::string& path) {
  // A missing mark fails with ENODATA, which still shows that marks are supported. Other errors,
  // such as a missing file, also give true.
  return getxattr(path.c_str(), kOutputMark, nullptr, 0) >= 0 || (errno != ENOTSUP && errno != EOPNOTSUPP);
}

}  // namespace scalora
