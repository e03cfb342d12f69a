#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace scalora {

/// Memory for big buffers (whole files, whole pictures). From kBigBlockBytes
/// on, blocks are mapped on their own and asked for huge pages: filling them
/// then costs one page fault every 2 MiB instead of one every 4 KiB, which is
/// most of the time of reading a big file where faults are dear (virtual
/// machines). Smaller blocks come from operator new.
constexpr size_t kBigBlockBytes = size_t(4) << 20;
void* AllocateBigBlock(size_t bytes);
void FreeBigBlock(void* block, size_t bytes) noexcept;

/// An allocator giving such blocks.
template <typename T>
struct TBigBlockAllocator {
  using value_type = T;
  TBigBlockAllocator() = default;
  template <typename U>
  TBigBlockAllocator(const TBigBlockAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(AllocateBigBlock(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { FreeBigBlock(p, n * sizeof(T)); }

  template <typename U>
  bool operator==(const TBigBlockAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace scalora
