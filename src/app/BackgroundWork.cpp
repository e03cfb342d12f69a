/*
 * Runs a callable on a QThread, blocks the caller until it ends and offers Cancel once it outlasts
 * kQuietMs.
 */
#include "BackgroundWork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <memory>

namespace {

constexpr unsigned long kQuietMs = 250;  // work this short shows no dialog

}  // namespace

bool RunWithProgress(QWidget* parent, const QString& label,
                     const std::function<void(const std::atomic<bool>& stop)>& work) {
  std::atomic<bool> stop{false};
  // Capturing by reference holds because both ways out wait for the thread first.
  std::unique_ptr<QThread> thread(QThread::create([&] { work(stop); }));
  thread->start();
  if (thread->wait(kQuietMs)) return true;
  QProgressDialog progress(label, QCoreApplication::translate("RunWithProgress", "Cancel"), 0, 0, parent);
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(0);
  QEventLoop loop;
  QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
  // Cancel merely raises the flag; the loop goes on until the work notices it and returns.
  QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] { stop = true; });
  progress.show();
  if (!thread->isFinished()) loop.exec();  // a quit queued meanwhile still arrives
  thread->wait();
  return !stop;
}
