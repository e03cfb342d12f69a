#include "EventLoop.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>

namespace scalora::testing {

namespace {

// Handlers of the fetch threads are delivered through the application's event loop.
class TQtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { application_ = new QCoreApplication(argc_, argv_); }
  void TearDown() override { delete application_; }

 private:
  int argc_ = 1;
  char name_[12] = "test_update";
  char* argv_[2] = {name_, nullptr};
  QCoreApplication* application_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace

bool ProcessEventsUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(10000);
  QTimer wake;  // so that the wait for events never outlasts the deadline
  wake.start(50);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  return done();
}

bool OnMainThread() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

}  // namespace scalora::testing
