#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace scalora {

class TContainer;

/// Base of the items a TContainer queues.
class TContainerItem {
 public:
  virtual ~TContainerItem() = default;

  TContainer* Owner = nullptr;     // the container the item was last pushed into
  TContainerItem* Prev = nullptr;  // kept none: the queue links forward only
  TContainerItem* Next = nullptr;
};

/// A first-in first-out queue that owns its items while they are in it. The
/// hook runs with the queue's lock held and must not take another lock.
class TContainer {
 public:
  TContainer() = default;
  virtual ~TContainer();
  TContainer(const TContainer&) = delete;
  TContainer& operator=(const TContainer&) = delete;

  void Push(std::unique_ptr<TContainerItem> item);
  /// The oldest item, now owned by the caller; nullptr when the queue is empty.
  std::unique_ptr<TContainerItem> Pop();
  /// Frees every item.
  void Clear();
  int32_t Count() const { return count_.load(); }

 protected:
  /// Called after Item was linked in.
  virtual void ItemAdded(TContainerItem& item) { (void)item; }

 private:
  std::mutex queueLock_;
  std::atomic<TContainerItem*> head_{nullptr};
  TContainerItem* tail_ = nullptr;
  std::atomic<int32_t> count_{0};
};

}  // namespace scalora
