#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "engine/Termination.h"

namespace scalora {

/// The thread of a loader or worker. Declare it as the owner's last member so
/// that it is stopped and joined before the owner's other members go.
class TRunThread {
 public:
  TRunThread() = default;
  ~TRunThread() {
    Terminate();
    WaitFor();
  }
  TRunThread(const TRunThread&) = delete;
  TRunThread& operator=(const TRunThread&) = delete;

  void Start(std::function<void()> body) { thread_ = std::thread(std::move(body)); }
  /// Asks the body to stop at its next check.
  void Terminate() { terminated_.store(true); }
  void WaitFor() {
    if (thread_.joinable()) thread_.join();
  }
  /// True when the body should stop: told to, or the application is ending.
  bool Stopping() const { return terminated_.load() || ApplicationTerminating(); }

 private:
  std::atomic<bool> terminated_{false};
  std::thread thread_;
};

}  // namespace scalora
