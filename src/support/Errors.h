#pragma once

#include <stdexcept>

namespace scalora {

/// Base of the project's exceptions; what() is the fixed, user-facing text.
class EScaloraError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace scalora
