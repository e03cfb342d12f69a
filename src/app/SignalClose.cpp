/*
 * Turns SIGINT, SIGTERM and SIGHUP into an ordinary close of the window: the handler writes a byte
 * to a pipe, and a notifier in the event loop reads it and calls close().
 */
#include "app/SignalClose.h"

#include <fcntl.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <csignal>

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int number) {
  const char byte = char(number);
  // Nothing but a write is safe here; a full pipe already carries a close request.
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

}  // namespace

void CloseOnSignals(QWidget* window) {
  if (signalPipe[0] < 0) {
    if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
  }
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
  QPointer<QWidget> target(window);
  QObject::connect(notifier, &QSocketNotifier::activated, window, [target] {
    // Empties the pipe, so several signals waiting together cause one close. The read end is
    // non-blocking, so the loop ends when nothing is left.
    char buffer[16];
    while (read(signalPipe[0], buffer, sizeof buffer) > 0) {
    }
    if (target) target->close();
  });
}
