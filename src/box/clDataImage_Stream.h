#pragma once

#include <cstdint>

#include "box/BoxStream.h"
#include "box/clFastList.h"

namespace scalora {

/// The value block: one memory area divided into numbered slots without gaps.
class TDataImage {
 public:
  static constexpr uint8_t dfWritable = 1;
  static constexpr uint8_t dfResizable = 2;

  /// Allocates Size bytes (4 when Size <= 0), writable, resizable, owning its memory.
  explicit TDataImage(int32_t size);
  /// Wraps Memory of Size bytes. With OwnsMemory the block frees it (it must come from malloc).
  TDataImage(uint8_t* memory, int32_t size, uint8_t flags, bool ownsMemory);
  ~TDataImage();
  TDataImage(const TDataImage&) = delete;
  TDataImage& operator=(const TDataImage&) = delete;

  int32_t AllocSlot(int32_t size);
  /// Allocates a slot of Size bytes and copies Buffer into it.
  int32_t AddSlot(const void* buffer, int32_t size);
  /// Ignored when Slot does not exist; the last slot is dropped, others become free.
  void FreeSlot(int32_t slot);
  void ResizeSlot(int32_t slot, int32_t newSize);
  int32_t SlotSize(int32_t slot) const;
  /// Valid until the next write to the block (the memory may move).
  uint8_t* SlotPointer(int32_t slot);
  bool WriteSlot(int32_t slot, int32_t offset, int32_t size, const void* buffer);
  /// Copies Size bytes from the slot's start + Offset; raises when that passes the slot's end.
  void ReadSlot(int32_t slot, int32_t offset, int32_t size, void* buffer) const;

  void Clear();
  void SaveToStream(box::TByteWriter& out) const;
  void LoadFromStream(box::TByteReader& in);

  int32_t SlotCount() const { return offsets_.Count(); }
  bool IsFreeSlot(int32_t slot) const;
  const TSimpleList& Offsets() const { return offsets_; }
  const TSortedList& FreeSlots() const { return freeSlots_; }
  uint8_t Flags() const { return flags_; }
  int32_t MemorySize() const { return memorySize_; }
  int32_t UsedSize() const { return usedSize_; }

 private:
  void CheckSlot(int32_t slot) const;
  void CheckWritable(const char* text) const;
  void GrowUsed(int32_t n);
  void Reallocate(int32_t size);
  void ShiftLaterSlots(int32_t slot, int32_t delta);
  void CheckStoredLayout() const;

  uint8_t flags_ = dfWritable | dfResizable;
  uint8_t* memory_ = nullptr;
  TSimpleList offsets_;
  TSortedList freeSlots_;
  bool ownsMemory_ = true;
  int32_t memorySize_ = 0;
  int32_t usedSize_ = 0;
};

}  // namespace scalora
