#pragma once
// Measuring how long the window's event loop goes unanswered.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QObject>
#include <QTimer>
#include <algorithm>

/// The longest pause between 5 ms ticks of a timer while the event loop runs
/// until Done() or for at most LimitMs.
template <typename Done>
double WorstTickGap(Done done, int limitMs) {
  double worst = 0;
  QElapsedTimer sinceTick;
  QTimer ticker;
  QEventLoop loop;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    worst = std::max(worst, double(sinceTick.restart()));
    if (done()) loop.quit();
  });
  QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
  ticker.start(5);
  sinceTick.start();
  loop.exec();
  return worst;
}
