/*
 * Reads and writes the lists of paths that runs hand to each other, one path an entry, ended by a
 * line feed or a NUL byte. Both directions use the same separators, so a list written with one
 * setting reads back with the same one. Failures come back as false with a message in Error.
 */
#include "cli/FileList.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>

#include "support/AtomicFile.h"

namespace scalora {

namespace {

// False when an entry holds a NUL byte, which no path can.
bool ReadEntries(std::istream& input, char separator, std::vector<std::string>& paths) {
  std::string entry;
  // The last entry counts even when no separator ends it. With NUL as the separator the check
  // below finds nothing, as getline has already taken those bytes out.
  while (std::getline(input, entry, separator)) {
    if (entry.find('\0') != std::string::npos) return false;
    // A list saved on Windows ends its lines with CR LF; no file name of a line list ends with CR.
    if (separator == '\n' && entry.ends_with('\r')) entry.pop_back();
    if (!entry.empty()) paths.push_back(entry);
  }
  return true;
}

bool ReadEntriesOf(const std::string& file, std::istream& input, char separator, std::vector<std::string>& paths,
                   std::string& error) {
  if (!ReadEntries(input, separator, paths)) {
    error = "the file list " + file + " holds NUL bytes: give -0 to read a NUL-separated list (or save the list "
            "as UTF-8 text)";
    return false;
  }
  // Only bad() tells a failed read from the plain end of the list, which sets the eof and fail
  // bits too.
  if (input.bad()) error = "cannot read the file list " + file + ": read error";
  return !input.bad();
}

}  // namespace

bool ReadFileList(const std::string& file, bool nul, std::istream& input, std::vector<std::string>& paths,
                  std::string& error) {
  const char separator = nul ? '\0' : '\n';
  if (file == "-") return ReadEntriesOf("on standard input", input, separator, paths, error);
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    error = "cannot read the file list " + file + ": " + std::strerror(errno);
    return false;
  }
  return ReadEntriesOf(file, stream, separator, paths, error);
}

// Error must come in empty: any text in it makes the result false, even when the write succeeds.
bool WriteFileList(const std::string& file, bool nul, const std::vector<std::string>& paths, std::string& error) {
  std::string text;
  for (const std::string& path : paths) {
    if (!nul && path.find('\n') != std::string::npos) {
      error += (error.empty() ? "" : "; ") + path + " has a line break: left out of " + file + " (use -0)";
      continue;
    }
    text += path;
    text += nul ? '\0' : '\n';
  }
  const int code = WriteFileOrStream(file, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  // A failed write replaces the notes about left-out paths.
  if (code != 0) error = "cannot write " + file + ": " + WriteErrorText(code);
  return code == 0 && error.empty();
}

}  // namespace scalora
