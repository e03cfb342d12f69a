// The file page with big lists: adding 10,000 files, turning a ticked folder
// of 10,000 images into the list, and how long the event loop goes unanswered
// while the preview decodes a 50-megapixel image.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "EventLoopGap.h"
#include "app/FileSelectPage.h"
#include "app/FolderTreeModel.h"
#include "app/qlmSystemTreeView.h"

namespace {

constexpr int kFiles = 10000;

// One folder for the whole process, deleted with its contents when the static is destroyed at
// exit.
QTemporaryDir& Scratch() {
  static QTemporaryDir dir;
  return dir;
}

// kFiles empty files named like photos: the list never decodes them.
const QStringList& ManyFiles() {
  static QStringList paths = [] {
    const QString folder = Scratch().path() + "/many";
    QDir().mkpath(folder);
    QStringList made;
    for (int i = 0; i < kFiles; ++i) {
      // Pads the number to five digits and makes every third file an upper-case PNG: 0 gives
      // Photo_00000.PNG, 1 gives Photo_00001.jpg.
      made.append(folder + QString("/Photo_%1.%2").arg(i, 5, 10, QChar('0')).arg(i % 3 ? "jpg" : "PNG"));
      QFile(made.last()).open(QIODevice::WriteOnly);
    }
    return made;
  }();
  return paths;
}

QString BigImage() {
  static QString path = [] {
    QImage image(8192, 6144, QImage::Format_RGB32);  // 50.3 megapixels
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) row[x] = qRgb(x & 255, y & 255, (x ^ y) & 255);
    }
    // Lies beside the "many" folder, not in it, so ticking that folder still yields exactly kFiles
    // files.
    const QString file = Scratch().path() + "/big.jpg";
    image.save(file, "JPG", 90);
    return file;
  }();
  return path;
}

void AddTenThousandFiles(benchmark::State& state) {
  const QStringList& paths = ManyFiles();
  for (auto _ : state) {
    state.PauseTiming();
    auto page = std::make_unique<TFileSelectPage>();
    state.ResumeTiming();
    page->AddPaths(paths);
    state.PauseTiming();
    if (page->FileList().size() != kFiles) state.SkipWithError("files missing");
    // Destroyed here while the clock is paused; left to the end of the scope, the teardown of
    // 10,000 entries would be timed.
    page.reset();
    state.ResumeTiming();
  }
}

// Leaves the page in the folder view with "many" ticked. The files must exist already, so callers
// run ManyFiles() first.
std::unique_ptr<TFileSelectPage> PageWithTickedFolder() {
  auto page = std::make_unique<TFileSelectPage>();
  page->FolderTree()->SetRoots({Scratch().path()});
  page->FirstActivation();
  page->ShowFolderView();
  TFolderTreeModel* model = page->FolderTree()->Model();
  // Sets the check state through the model, with no mouse click to simulate.
  model->setData(page->FolderTree()->FindNode(Scratch().path() + "/many"), int(Qt::Checked), Qt::CheckStateRole);
  return page;
}

void SyncTickedFolder(benchmark::State& state) {
  ManyFiles();
  for (auto _ : state) {
    state.PauseTiming();
    auto page = PageWithTickedFolder();
    state.ResumeTiming();
    // The only timed step: leaving the folder view turns the tick into list entries.
    page->ShowListView();
    state.PauseTiming();
    if (page->FileList().size() != kFiles) state.SkipWithError("files missing");
    page.reset();
    state.ResumeTiming();
  }
}

void ReturnToFolderView(benchmark::State& state) {
  ManyFiles();
  for (auto _ : state) {
    state.PauseTiming();
    auto page = PageWithTickedFolder();
    // Fills the list untimed, so what is measured is the way back with 10,000 files already
    // listed.
    page->ShowListView();
    state.ResumeTiming();
    page->ShowFolderView();
    state.PauseTiming();
    page.reset();
    state.ResumeTiming();
  }
}

// From selecting the big image until its preview shows; the same loop left
// idle for a second gives the machine's own noise.
void EventLoopDuringPreview(benchmark::State& state) {
  // Made before the loop, so generating and saving the image falls outside the measured gaps.
  const QString big = BigImage();
  double busyGap = 0;
  double idleGap = 0;
  double shownAfter = 0;
  for (auto _ : state) {
    TFileSelectPage page;
    page.resize(600, 400);
    page.show();
    page.AddPaths({big});
    // The condition is never true, so this runs for the full second.
    idleGap = std::max(idleGap, WorstTickGap([] { return false; }, 1000));  // also lets the page paint
    auto* list = page.findChild<QTreeWidget*>("ListView1");
    auto* box = page.findChild<QLabel*>("cxImage1");
    QElapsedTimer clock;
    // Started before the selection, so preview_ms includes the call that makes it.
    clock.start();
    list->setCurrentItem(list->topLevelItem(0));
    // The pixmap is looked at on each 5 ms tick, so the wait ends at the first tick after it
    // appears, or after a minute without one.
    busyGap = std::max(busyGap, WorstTickGap([box] { return !box->pixmap().isNull(); }, 60000));
    shownAfter = double(clock.elapsed());
  }
  // Both gaps are the worst over all iterations, while preview_ms is from the last one.
  state.counters["worst_gap_ms"] = busyGap;
  state.counters["idle_worst_gap_ms"] = idleGap;
  state.counters["preview_ms"] = shownAfter;
}

}  // namespace

BENCHMARK(AddTenThousandFiles)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SyncTickedFolder)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ReturnToFolderView)->Unit(benchmark::kMillisecond)->Iterations(5);
// The reported time includes the idle second and building the page; the counters hold the result.
BENCHMARK(EventLoopDuringPreview)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform plugin when constructed. Offscreen
  // needs no display, and a platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
