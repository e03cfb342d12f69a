/*
 * Keeps values in a single memory area cut into numbered slots that lie back to back. Only the
 * start of each slot is recorded; its end is the start of the next slot, or the end of the used
 * area for the last one. Changing a slot's size therefore moves the bytes behind it and corrects
 * the later offsets, while slot numbers stay the same for their holders. Freed numbers wait in a
 * sorted list for reuse. The save and load methods must handle the parts in the same order: free
 * slots, used size, offsets, bytes.
 */
#include "box/clDataImage_Stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace scalora {

using box::TByteReader;
using box::TByteWriter;
using box::ThrowReadError;

namespace {

constexpr int32_t kGrowStep = 131072;
constexpr int32_t kMaxOffsetGrowth = 50000;
const std::string kClass = "TDataImage";

// capacity * 0.3 rounded to nearest, halves to even, in integers.
int32_t OffsetGrowth(int32_t capacity) {
  // 64-bit, since three times a large capacity overflows int32. A capacity of 5 gives 15, so q = 1
  // and r = 5; q is odd and becomes 2. A capacity of 15 gives 45, so q = 4 stays, being even.
  int64_t tenths = int64_t(capacity) * 3;
  int64_t q = tenths / 10;
  int64_t r = tenths % 10;
  if (r > 5 || (r == 5 && (q & 1))) ++q;
  // The lower bound of 1 matters for a capacity of 1, which rounds to 0 and would leave a full
  // list without growth.
  return static_cast<int32_t>(std::clamp<int64_t>(q, 1, kMaxOffsetGrowth));
}

}  // namespace

TDataImage::TDataImage(int32_t size) { Reallocate(size <= 0 ? 4 : size); }

// usedSize_ stays 0, so wrapped memory starts without slots whatever it contains.
TDataImage::TDataImage(uint8_t* memory, int32_t size, uint8_t flags, bool ownsMemory)
    : flags_(flags), memory_(memory), ownsMemory_(ownsMemory), memorySize_(std::max(size, 0)) {}

TDataImage::~TDataImage() {
  if (ownsMemory_) std::free(memory_);
}

void TDataImage::CheckSlot(int32_t slot) const {
  // A freed slot still passes this check, because it keeps its entry in the offsets.
  if (slot < 0 || slot >= SlotCount())
    throw EBoxError(kClass + " : slot " + std::to_string(slot) + " does not exist");
}

void TDataImage::CheckWritable(const char* text) const {
  if (!(flags_ & dfWritable)) throw EBoxError(text);
}

bool TDataImage::IsFreeSlot(int32_t slot) const {
  int32_t index = 0;
  return freeSlots_.Find(slot, index);
}

void TDataImage::Reallocate(int32_t size) {
  // The pointer test lets a request for 0 bytes through after Clear, so that memory_ is not left
  // null.
  if (size == memorySize_ && memory_) return;
  // At least one byte is requested because realloc with size 0 has no portable result. memory_ is
  // replaced only after the null test, so a failed call keeps the old area.
  void* p = std::realloc(memory_, size_t(std::max(size, 1)));
  if (!p) throw std::bad_alloc();
  memory_ = static_cast<uint8_t*>(p);
  memorySize_ = size;
}

// Extends the used area by n bytes and may move memory_, so callers must form their pointers
// afterwards. usedSize_ changes last; when this throws, the block is as before.
void TDataImage::GrowUsed(int32_t n) {
  int64_t needed = int64_t(usedSize_) + n;
  if (needed > memorySize_) {
    if (!(flags_ & dfResizable)) throw EBoxError(kClass + " the memory is not resizeable");
    // Up to 131072 the size is exact, above it goes to the next multiple: 200000 becomes 262144,
    // and 262144 itself becomes 393216. The limit below is tested on the rounded size.
    if (needed > kGrowStep) needed = (needed / kGrowStep + 1) * kGrowStep;
    if (needed > INT32_MAX) throw EBoxError(kClass + " : the value block can not grow beyond 2 GB");
    if (!ownsMemory_) {
      // Memory we do not own is never handed to realloc: copy it into our own.
      auto* own = static_cast<uint8_t*>(std::malloc(size_t(needed)));
      if (!own) throw std::bad_alloc();
      if (usedSize_ > 0) std::memcpy(own, memory_, size_t(usedSize_));
      memory_ = own;
      ownsMemory_ = true;
      memorySize_ = static_cast<int32_t>(needed);
    } else {
      Reallocate(static_cast<int32_t>(needed));
    }
  }
  usedSize_ += n;
}

int32_t TDataImage::SlotSize(int32_t slot) const {
  CheckSlot(slot);
  // With offsets 0, 5, 5 and 9 used bytes the slots have 5, 0 and 4 bytes.
  int32_t end = slot + 1 < SlotCount() ? offsets_.Items(slot + 1) : usedSize_;
  return end - offsets_.Items(slot);
}

uint8_t* TDataImage::SlotPointer(int32_t slot) {
  CheckSlot(slot);
  return memory_ + offsets_.Items(slot);
}

int32_t TDataImage::AllocSlot(int32_t size) {
  CheckWritable("TDataImage DataImage is read only");
  size = std::max(size, 0);
  // The list is ascending, so the lowest free number is reused first. FreeSlot left that slot with
  // size 0, and ResizeSlot opens room for it in the middle of the block.
  if (freeSlots_.Count() > 0) {
    int32_t slot = freeSlots_.Items(0);
    freeSlots_.Delete(0);
    ResizeSlot(slot, size);
    return slot;
  }
  int32_t slot = offsets_.Count();
  // Add alone would grow a full list by one item each time. Growing here by about 30 percent, such
  // as from 100 to 130, makes resizing rare.
  if (slot == offsets_.Capacity() && slot != 0) offsets_.SetCapacity(slot + OffsetGrowth(slot));
  // The new slot starts at the old end of the used area, so the offset is taken before GrowUsed
  // advances it. The offset is added after GrowUsed, so that a failed growth leaves no slot entry.
  int32_t offset = usedSize_;
  if (size > 0) GrowUsed(size);
  offsets_.Add(offset);
  if (size > 0) std::memset(memory_ + offset, 0, size_t(size));
  return slot;
}

int32_t TDataImage::AddSlot(const void* buffer, int32_t size) {
  // Buffer must not point into this block, because the allocation may move the memory before the
  // copy.
  int32_t slot = AllocSlot(size);
  WriteSlot(slot, 0, size, buffer);
  return slot;
}

void TDataImage::ShiftLaterSlots(int32_t slot, int32_t delta) {
  // Free slots are shifted as well, which keeps the offsets ascending.
  for (int32_t i = slot + 1; i < SlotCount(); ++i) offsets_.SetItems(i, offsets_.Items(i) + delta);
}

// Example: offsets 0, 4, 6 with 10 used bytes, slot 1 growing from 2 to 5. Then end = 6, tail = 4
// and d = 3: four bytes move from 6 to 9, bytes 6 to 8 become zero, the offsets become 0, 4, 9 and
// 13 bytes are used.
void TDataImage::ResizeSlot(int32_t slot, int32_t newSize) {
  int32_t old = SlotSize(slot);
  newSize = std::max(newSize, 0);
  if (newSize == old) return;
  int32_t end = offsets_.Items(slot) + old;
  // Must be computed before GrowUsed, which changes usedSize_.
  int32_t tail = usedSize_ - end;
  if (newSize > old) {
    int32_t d = newSize - old;
    GrowUsed(d);
    std::memmove(memory_ + end + d, memory_ + end, size_t(tail));
    std::memset(memory_ + end, 0, size_t(d));
    ShiftLaterSlots(slot, d);
  } else {
    int32_t d = old - newSize;
    // The ranges can overlap, hence memmove. Shrinking lowers only usedSize_; the allocated memory
    // stays for later growth.
    std::memmove(memory_ + end - d, memory_ + end, size_t(tail));
    ShiftLaterSlots(slot, -d);
    usedSize_ -= d;
  }
}

void TDataImage::FreeSlot(int32_t slot) {
  if (slot < 0 || slot >= SlotCount() || IsFreeSlot(slot)) return;
  ResizeSlot(slot, 0);
  // Removing an entry from the middle would renumber all later slots, whose numbers are held
  // elsewhere, so only the last one is removed.
  if (slot == SlotCount() - 1)
    offsets_.Delete(slot);
  else
    freeSlots_.Add(slot);
}

bool TDataImage::WriteSlot(int32_t slot, int32_t offset, int32_t size, const void* buffer) {
  CheckWritable("TDataImage is read only");
  int32_t slotSize = SlotSize(slot);
  // A write never enlarges a slot; callers resize first. The sum is 64-bit so that a large offset
  // plus size can not wrap around and pass.
  if (offset < 0 || size < 0 || int64_t(offset) + size > slotSize)
    throw EBoxError(kClass + " : Size of written Data is greater then the current assigned values size");
  if (size > 0) std::memcpy(memory_ + offsets_.Items(slot) + offset, buffer, size_t(size));
  return true;
}

void TDataImage::ReadSlot(int32_t slot, int32_t offset, int32_t size, void* buffer) const {
  int32_t slotSize = SlotSize(slot);
  if (offset < 0 || size < 0 || int64_t(offset) + size > slotSize)
    throw EBoxError(kClass + " : Size of read Data is greater then the current assigned values size");
  if (size > 0) std::memcpy(buffer, memory_ + offsets_.Items(slot) + offset, size_t(size));
}

void TDataImage::Clear() {
  // Wrapped memory is kept with its size, so the block can be filled again from the start.
  if (ownsMemory_ && memory_) {
    std::free(memory_);
    memory_ = nullptr;
    memorySize_ = 0;
  }
  usedSize_ = 0;
  offsets_.Clear();
  freeSlots_.Clear();
}

void TDataImage::SaveToStream(TByteWriter& out) const {
  freeSlots_.SaveToStream(out);
  out.WriteInt32(usedSize_);
  offsets_.SaveToStream(out);
  // Only the used bytes are stored, not the spare room behind them.
  out.WriteBytes(memory_, size_t(usedSize_));
}

void TDataImage::LoadFromStream(TByteReader& in) {
  CheckWritable("TDataImage.LoadFromStream Memory is readOnly");
  Clear();
  freeSlots_.LoadFromStream(in);
  int32_t stored = in.ReadCount(1, "value block size");
  if (stored > memorySize_ && !(flags_ & dfResizable))
    throw EBoxError(kClass +
                    ".SaveToStream, the stored data is greater then the MemorySize. Memory is set to NOT resizeable");
  if ((flags_ & dfResizable) && (stored != memorySize_ || !memory_)) {
    // Memory of the caller must not reach realloc, so the pointer is dropped without freeing it
    // and Reallocate allocates anew.
    if (!ownsMemory_) {
      memory_ = nullptr;
      ownsMemory_ = true;
    }
    Reallocate(stored);
  }
  offsets_.LoadFromStream(in);
  const uint8_t* bytes = in.ReadBytes(size_t(stored));
  if (stored > 0) std::memcpy(memory_, bytes, size_t(stored));
  // Must precede CheckStoredLayout, which compares the offsets with usedSize_.
  usedSize_ = stored;
  try {
    CheckStoredLayout();
  } catch (...) {
    // A bad layout leaves an empty block, not offsets that later calls would follow.
    Clear();
    throw;
  }
}

// Slots must lie in order inside the used area, free slots must exist: every
// later slot operation relies on both.
void TDataImage::CheckStoredLayout() const {
  int32_t previous = 0;
  for (int32_t i = 0; i < SlotCount(); ++i) {
    int32_t offset = offsets_.Items(i);
    // Equal neighbours are valid, since they mean an empty slot, and so is an offset equal to
    // usedSize_. With 9 used bytes 0, 5, 5 passes and 0, 5, 3 fails at slot 2.
    if (offset < previous || offset > usedSize_)
      ThrowReadError("slot " + std::to_string(i) + " of the value block has the bad offset " + std::to_string(offset));
    previous = offset;
  }
  for (int32_t i = 0; i < freeSlots_.Count(); ++i) {
    int32_t slot = freeSlots_.Items(i);
    // Comparing with the previous entry is enough to find duplicates, because the sorted list
    // refused any other order while loading.
    if (slot < 0 || slot >= SlotCount() || (i > 0 && slot == freeSlots_.Items(i - 1)))
      ThrowReadError("the free slot " + std::to_string(slot) + " of the value block does not exist");
  }
}

}  // namespace scalora
