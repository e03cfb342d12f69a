#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "support/BigBlocks.h"

namespace scalora {

/// Leaves new elements uninitialised: a file's bytes are read over them at once,
/// so zeroing them first would only cost time.
template <typename T>
struct TUninitializedAllocator : TBigBlockAllocator<T> {
  template <typename U>
  struct rebind {
    using other = TUninitializedAllocator<U>;
  };
  TUninitializedAllocator() = default;
  template <typename U>
  TUninitializedAllocator(const TUninitializedAllocator<U>&) noexcept {}

  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... TArgs>
  void construct(U* p, TArgs&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<TArgs>(args)...);
  }
};

/// A whole file in memory, handed from the reader to the graphic that keeps it.
using TFileBytes = std::vector<uint8_t, TUninitializedAllocator<uint8_t>>;

}  // namespace scalora
