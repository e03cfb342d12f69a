#pragma once

#include <string>
#include <vector>

namespace scalora::testing {

/// A fresh folder (with a trailing '/') removed with everything in it when destroyed.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

/// The sample files written by other software that the tests read (tests/data/corpus), trailing '/'.
std::string CorpusDir();
/// The folder of the built programs, trailing '/'.
std::string BinDir();

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
std::string ReadFileText(const std::string& path);
void WriteFileText(const std::string& path, const std::string& text);

/// Runs a program (argument vector, no shell); gives its exit status and
/// fills Output with standard output and standard error.
int RunProgram(const std::vector<std::string>& argv, std::string& output);

}  // namespace scalora::testing
