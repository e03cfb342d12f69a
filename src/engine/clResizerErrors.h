#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace scalora {

/// One entry of a run's error log.
struct TErrorMessage {
  std::string FileName;
  std::string Message;
};

/// A run's error log, in the order the entries were added. AddError and Clear
/// may be called from any thread; Count and Get once the run has finished.
class TErrorMessages {
 public:
  void AddError(const std::string& fileName, const std::string& message);
  void Clear();
  int Count() const;
  /// Entry Index (0-based); throws std::out_of_range for a bad index.
  TErrorMessage Get(int index) const;

 private:
  mutable std::mutex lock_;
  std::vector<std::string> fileNames_;
  std::vector<std::string> messages_;
};

}  // namespace scalora
