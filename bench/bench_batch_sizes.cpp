// Whole runs in one process over the photos in $SCALORA_PHOTOS (default
// /tmp/scalora-bench-photos, see run-batch.sh): Lanczos3 to JPEG, one task
// (800 px wide) or a task list of three sizes (1600, 800 and 200 px wide),
// each file decoded once for all of its tasks. Reported as files per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/clResizer.h"

namespace {

using namespace scalora;

std::vector<std::string> Photos() {
  const char* dir = std::getenv("SCALORA_PHOTOS");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir ? dir : "/tmp/scalora-bench-photos"))
    if (entry.path().extension() == ".jpg") files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

void Batch(benchmark::State& state) {
  const int threads = int(state.range(0));
  const bool threeSizes = state.range(1) == 3;
  const bool fast = state.range(2) == 1;
  const std::vector<std::string> files = Photos();
  const std::string out = (std::filesystem::temp_directory_path() / "scalora-bench-sizes/").string();
  std::filesystem::create_directories(out);
  for (auto _ : state) {
    TResizer run(files, out, threads, 50 * 1048576LL, true);
    run.FastJpegDecoding = fast;
    for (int width : threeSizes ? std::vector<int>{1600, 800, 200} : std::vector<int>{800}) {
      TJob& job = run.Tasks.Add();
      job.Width = uint16_t(width);
      job.ResamplingFilter = sfLanczos3;
      job.Extension = ".jpg";
      job.Suffix.assign(1, '_').append(std::to_string(width));
      job.UseSuffix = true;
    }
    run.Start();
    while (!run.IsFinished()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (run.Errors().Count() > 0) state.SkipWithError("the run reported errors");
  }
  std::filesystem::remove_all(out);
  state.SetLabel(std::string(threeSizes ? "3 sizes" : "1 size") + (fast ? ", fast JPEG" : ""));
  state.counters["files/s"] =
      benchmark::Counter(double(files.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// threads, sizes, fast JPEG decoding
BENCHMARK(Batch)
    ->Args({1, 1, 0})
    ->Args({2, 1, 0})
    ->Args({2, 3, 0})
    ->Args({2, 1, 1})
    ->Args({2, 3, 1})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
