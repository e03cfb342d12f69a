#pragma once

namespace scalora {

/// Marks the process as ending (or, with false, clears the mark): the threads
/// of a run stop at their next check. Safe to call from a signal handler.
void SetApplicationTerminating(bool on = true);
bool ApplicationTerminating();

}  // namespace scalora
