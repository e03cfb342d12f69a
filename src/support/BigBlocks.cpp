/*
 * Hands out and frees memory blocks, with the size choosing between operator new and an anonymous
 * mapping.
 */
#include "support/BigBlocks.h"

#include <sys/mman.h>

namespace scalora {

void* AllocateBigBlock(size_t bytes) {
  if (bytes < kBigBlockBytes) return ::operator new(bytes);
  void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(block, bytes, MADV_HUGEPAGE);  // a hint: without it the block still works
#endif
  return block;
}

void FreeBigBlock(void* block, size_t bytes) noexcept {
  if (!block) return;
  // Bytes must equal the allocated size: it alone tells which way the block came.
  if (bytes < kBigBlockBytes)
    ::operator delete(block);
  else
    munmap(block, bytes);
}

}  // namespace scalora
