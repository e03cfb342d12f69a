/*
 * Keeps the log as two parallel vectors, file names and messages, which one lock guards together
 * so that an index refers to both halves of the same entry.
 */
#include "engine/clResizerErrors.h"

namespace scalora {

void TErrorMessages::AddError(const std::string& fileName, const std::string& message) {
  std::lock_guard guard(lock_);
  fileNames_.push_back(fileName);
  messages_.push_back(message);
}

void TErrorMessages::Clear() {
  std::lock_guard guard(lock_);
  fileNames_.clear();
  messages_.clear();
}

int TErrorMessages::Count() const {
  std::lock_guard guard(lock_);
  return static_cast<int>(fileNames_.size());
}

TErrorMessage TErrorMessages::Get(int index) const {
  std::lock_guard guard(lock_);
  // A negative index turns into a huge size_t, so at() throws for it too.
  return {fileNames_.at(static_cast<size_t>(index)), messages_.at(static_cast<size_t>(index))};
}

}  // namespace scalora
