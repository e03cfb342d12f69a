/*
 * Keeps one process-wide flag, clear at start, that a signal handler may set and other threads
 * poll.
 */
#include "engine/Termination.h"

#include <atomic>

namespace scalora {

namespace {
std::atomic<bool> terminating{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the flag is set from a signal handler");
}  // namespace

void SetApplicationTerminating(bool on) { terminating.store(on); }
bool ApplicationTerminating() { return terminating.load(); }

}  // namespace scalora
