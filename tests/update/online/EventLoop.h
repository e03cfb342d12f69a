#pragma once

#include <functional>

namespace scalora::testing {

/// Runs the Qt event loop of this test program until Done holds; false when it
/// still does not after several seconds.
bool ProcessEventsUntil(const std::function<bool()>& done);

/// True on the thread of the program's QCoreApplication.
bool OnMainThread();

}  // namespace scalora::testing
