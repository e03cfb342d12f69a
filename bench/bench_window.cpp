// The whole window: how long the event loop goes unanswered while a
// two-worker run goes on and when a run ends with many errors, and what an
// idle window costs in CPU.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include "EventLoopGap.h"
#include "app/ProcessingPage.h"
#include "app/fScalora.h"

namespace {

QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}

// A private home, so the bench never touches the user's tasks or settings.
void IsolateHome() {
  for (const char* variable : {"SCALORA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
    const QString path = Scratch().path() + "/" + variable;
    QDir().mkpath(path);
    qputenv(variable, path.toLocal8Bit());
  }
}

// Photo-sized pictures: 16 JPEGs of 4000 x 3000.
QStringList Photos() {
  static QStringList paths = [] {
    QImage image(4000, 3000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) row[x] = qRgb(x & 255, y & 255, (x * y) & 255);
    }
    QStringList made;
    for (int i = 0; i < 16; ++i) {
      made << Scratch().path() + QString("/photo_%1.jpg").arg(i);
      image.save(made.last(), "JPG", 90);
    }
    return made;
  }();
  return paths;
}

std::unique_ptr<TScaloraForm> ActivatedWindow() {
  auto window = std::make_unique<TScaloraForm>();
  window->FadeIn();
  QElapsedTimer clock;
  clock.start();
  while (!window->Activated() && clock.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
  return window;
}

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The longest the event loop goes unanswered from Finish to the end of a run over Files on two workers.
void WorstGapOfRuns(benchmark::State& state, const QStringList& files) {
  double worst = 0;
  for (auto _ : state) {
    auto window = ActivatedWindow();
    window->AddPaths(files);
    window->findChild<QSpinBox*>("cxSpinEdit7")->setValue(2);
    window->findChild<QLineEdit*>("JvDirectoryEdit1")->setText(Scratch().path() + "/out");
    auto* processing = window->findChild<TProcessingPage*>("tsProcessing");
    window->findChild<QAbstractButton*>("AdvGlowButton4")->click();
    if (!processing->Running()) state.SkipWithError("the run did not start");
    worst = std::max(worst, WorstTickGap([processing] { return !processing->Running(); }, 300000));
  }
  state.counters["worst_gap_ms"] = worst;
}

void EventLoopDuringRun(benchmark::State& state) { WorstGapOfRuns(state, Photos()); }

// Damaged files: the run is quick, and its end fills the error log with a line each.
QStringList DamagedFiles(int count) {
  QStringList made;
  QDir().mkpath(Scratch().path() + "/damaged");
  for (int i = 0; i < count; ++i) {
    made << Scratch().path() + QString("/damaged/d%1.png").arg(i);
    QFile file(made.last());
    if (file.open(QIODevice::WriteOnly)) file.write("not a picture");
  }
  return made;
}

void EventLoopAtTheEndOfARunWithManyErrors(benchmark::State& state) { WorstGapOfRuns(state, DamagedFiles(20000)); }

void IdleWindowCpu(benchmark::State& state) {
  double perSecond = 0;
  for (auto _ : state) {
    auto window = ActivatedWindow();
    WorstTickGap([] { return false; }, 500);  // let it settle and paint
    const double before = ProcessCpuMs();
    QEventLoop idle;
    QTimer::singleShot(5000, &idle, &QEventLoop::quit);
    idle.exec();
    perSecond = (ProcessCpuMs() - before) / 5;
  }
  state.counters["cpu_ms_per_s"] = perSecond;
}

}  // namespace

BENCHMARK(EventLoopDuringRun)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(EventLoopAtTheEndOfARunWithManyErrors)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(IdleWindowCpu)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  IsolateHome();
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
