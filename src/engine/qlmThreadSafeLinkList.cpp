/*
 * Links items through their own Next pointers, with raw ownership between Push and Pop. One lock
 * guards the links, while the atomic head and count can also be read without it.
 */
#include "engine/qlmThreadSafeLinkList.h"

namespace scalora {

TContainer::~TContainer() { Clear(); }

void TContainer::Push(std::unique_ptr<TContainerItem> item) {
  std::lock_guard guard(queueLock_);
  TContainerItem* raw = item.release();
  raw->Owner = this;
  raw->Next = nullptr;
  raw->Prev = nullptr;
  if (tail_) tail_->Next = raw;
  tail_ = raw;
  if (!head_.load()) head_.store(raw);
  count_.fetch_add(1);
  // Still under the lock, so no Pop can take the item before the hook returns.
  ItemAdded(*raw);
}

std::unique_ptr<TContainerItem> TContainer::Pop() {
  if (!head_.load()) return nullptr;  // cheap test without the lock for polling callers
  std::lock_guard guard(queueLock_);
  TContainerItem* item = head_.load();
  // Another thread may have taken the last item since the unlocked test.
  if (!item) return nullptr;
  head_.store(item->Next);
  // Otherwise the next Push would link onto an item already handed out.
  if (tail_ == item) tail_ = nullptr;
  item->Next = nullptr;
  count_.fetch_sub(1);
  return std::unique_ptr<TContainerItem>(item);
}

void TContainer::Clear() {
  std::lock_guard guard(queueLock_);
  for (TContainerItem* item = head_.load(); item;) {
    TContainerItem* next = item->Next;
    delete item;
    item = next;
  }
  head_.store(nullptr);
  tail_ = nullptr;
  count_.store(0);
}

}  // namespace scalora
