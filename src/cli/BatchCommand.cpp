#include "cli/BatchCommand.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>

#include "box/clRezizaz.h"
#include "engine/RunTexts.h"
#include "engine/Termination.h"
#include "engine/WideText.h"
#include "engine/clResizer.h"
#include "imaging/FormatRegistry.h"
#include "imaging/qlmWaterMartDrawer.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

constexpr double kRefreshSeconds = 0.25;

const std::map<std::string, TStretchFilter> kFilters = {
    {"box", sfBox},       {"triangle", sfTriangle}, {"hermite", sfHermite}, {"bell", sfBell},
    {"spline", sfSpline}, {"lanczos3", sfLanczos3}, {"mitchell", sfMitchell}, {"none", sfNone},
};

bool ParseNumber(const std::string& text, long min, long max, long& value) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), digit)) return false;
  value = std::stol(text);
  return value >= min && value <= max;
}

bool ParseSize(const std::string& text, uint16_t& value) {
  long number = 0;
  if (!ParseNumber(text, 1, 65535, number)) return false;
  value = static_cast<uint16_t>(number);
  return true;
}

bool ParseWxH(const std::string& text, uint16_t& width, uint16_t& height) {
  size_t x = text.find_first_of("xX");
  return x != std::string::npos && ParseSize(text.substr(0, x), width) && ParseSize(text.substr(x + 1), height);
}

std::string NormalizedFormat(const std::string& text) {
  std::string ext = LowerCase(text);
  return ext.empty() || ext[0] == '.' ? ext : "." + ext;
}

bool IsWritableFormat(const std::string& ext) {
  for (const TOutputFormat& format : OutputFormats())
    if (!format.Extension.empty() && LowerCase(format.Extension) == ext) return true;
  return false;
}

// "white", "black" or RRGGBB in hex ('#' allowed before it), as a settings colour (red low).
std::optional<TColor> ParseColor(const std::string& text) {
  const std::string t = LowerCase(text);
  if (t == "white" || t == "black") return t == "white" ? 0xFFFFFFu : 0u;
  const std::string hex = t.starts_with('#') ? t.substr(1) : t;
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
  const uint32_t rgb = uint32_t(std::stoul(hex, nullptr, 16));
  return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16);
}

// Applies one option that takes a value; false with Error when the value is bad.
bool ApplyValueOption(const std::string& name, const std::string& value, TBatchOptions& o, std::string& error) {
  long number = 0;
  auto sizeRule = [&](TSizeOption rule, bool ok) {
    if (o.SizeOption) error = "give only one of --percent, --width, --height and --size";
    else if (!ok) error = "bad value for " + name + ": " + value;
    o.SizeOption = rule;
    return error.empty();
  };
  if (name == "--tasks") o.TasksFile = value;
  else if (name == "--percent") return sizeRule(soPercentage, ParseSize(value, o.SizeValue));
  else if (name == "--width") return sizeRule(soFixedWidth, ParseSize(value, o.SizeValue));
  else if (name == "--height") return sizeRule(soFixedHeight, ParseSize(value, o.SizeValue));
  else if (name == "--size") return sizeRule(soCustom, ParseWxH(value, o.CustomWidth, o.CustomHeight));
  else if (name == "--filter") {
    auto it = kFilters.find(LowerCase(value));
    if (it == kFilters.end()) error = "unknown filter: " + value;
    else o.Filter = it->second;
  } else if (name == "--format") {
    o.Format = NormalizedFormat(value);
    if (!IsWritableFormat(o.Format)) error = "unknown or read-only output format: " + value;
  } else if (name == "--prefix") o.Prefix = value;
  else if (name == "--suffix") o.Suffix = value;
  else if (name == "--watermark") o.Watermark = value;
  else if (name == "--background") {
    o.Background = ParseColor(value);
    if (!o.Background) error = "--background takes white, black or a colour as RRGGBB";
  } else if (name == "--output") o.OutputFolder = value;
  else if (name == "--threads") {
    if (!ParseNumber(value, 1, TResizer::kMaxThreads, number)) error = "--threads takes a number from 1 to 20";
    o.Threads = static_cast<int>(number);
  } else if (name == "--buffer") {
    if (!ParseNumber(value, 1, 1 << 20, number)) error = "--buffer takes a size in MB from 1 on";
    o.BufferMB = static_cast<int>(number);
  }
  return error.empty();
}

const std::map<std::string, std::string> kShortNames = {
    {"-t", "--tasks"}, {"-o", "--output"}, {"-r", "--recursive"}, {"-j", "--threads"}, {"-q", "--quiet"},
    {"-h", "--help"},
};
const char* const kValueOptions[] = {"--tasks",  "--percent", "--width",  "--height",    "--size",
                                     "--filter", "--format",  "--prefix", "--suffix",    "--watermark",
                                     "--output", "--threads", "--buffer", "--background"};

bool ApplyFlag(const std::string& name, TBatchOptions& o) {
  const std::map<std::string, std::function<void()>> flags = {
      {"--recursive", [&] { o.Recursive = true; }}, {"--no-overwrite", [&] { o.Overwrite = false; }},
      {"--quiet", [&] { o.Quiet = true; }},         {"--help", [&] { o.Help = true; }},
      {"--version", [&] { o.Version = true; }},     {"--fast-jpeg", [&] { o.FastJpeg = true; }},
      {"--in-place", [&] { o.InPlace = true; }},
  };
  auto it = flags.find(name);
  if (it == flags.end()) return false;
  it->second();
  return true;
}

bool CheckCombination(const TBatchOptions& o, std::string& error) {
  if (o.Help || o.Version) return true;
  bool commandLineTask = o.SizeOption || o.Filter != sfLanczos3 || !o.Format.empty() || !o.Prefix.empty() ||
                         !o.Suffix.empty() || !o.Watermark.empty() || o.Background;
  if (!o.TasksFile.empty() && commandLineTask)
    error = "--tasks cannot be combined with the options of a command-line task";
  else if (o.TasksFile.empty() && !o.SizeOption)
    error = "no task: give --tasks FILE or one of --percent, --width, --height, --size";
  else if (o.Paths.empty())
    error = "no image files or folders given";
  return error.empty();
}

// Extensions are the registry's: lower case, without the dot.
bool IsReadable(const std::string& name, const std::vector<std::string>& extensions) {
  std::string ext = LowerCase(ExtractFileExt(name));
  return ext.size() > 1 && std::find(extensions.begin(), extensions.end(), ext.substr(1)) != extensions.end();
}

void AddCommandLineTask(const TBatchOptions& o, TResizeTasks& tasks) {
  TJob& job = tasks.Add();
  job.Caption = "scalora-batch";
  job.SizeOption = *o.SizeOption;
  job.Percentage = o.SizeValue;
  job.Width = o.SizeValue;
  job.Height = o.SizeValue;
  job.CustomWidth = o.CustomWidth;
  job.CustomHeight = o.CustomHeight;
  job.ResamplingFilter = o.Filter;
  job.Extension = o.Format;
  job.Prefix = o.Prefix;
  job.UsePrefix = !o.Prefix.empty();
  job.Suffix = o.Suffix;
  job.UseSuffix = !o.Suffix.empty();
  job.BackgroundColor = o.Background;
  if (o.Watermark.empty()) return;
  TqlmWaterMarkDrawer defaults;
  defaults.SaveToKey(job.WaterMarkData.get());
  job.WaterMarkData->WriteWideString("WaterMarkFileName", Utf8ToUtf16(o.Watermark));
  job.UseWaterMark = true;
}

// Prints each finished file on its own line (for output that is not a terminal).
class TFileLinePrinter {
 public:
  TFileLinePrinter(std::ostream& out, int total) : out_(out), total_(total) {}
  void Print(const std::string& fileName) {
    std::lock_guard guard(lock_);
    out_ << "[" << ++done_ << "/" << total_ << "] " << fileName << '\n' << std::flush;
  }

 private:
  std::mutex lock_;
  std::ostream& out_;
  const int total_;
  int done_ = 0;
};

void WaitForRun(TResizer& run, std::ostream& out, bool liveLine) {
  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  double lastShown = -kRefreshSeconds;
  while (!run.IsFinished()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    if (liveLine && elapsed() - lastShown >= kRefreshSeconds) {
      lastShown = elapsed();
      out << "\r\33[K" << BatchProgressLine(run, lastShown) << std::flush;
    }
  }
  if (liveLine) out << "\r\33[K" << std::flush;
}

void PrintReport(TResizer& run, double seconds, std::ostream& out, std::ostream& err, bool quiet) {
  TErrorMessages& errors = run.Errors();
  if (!quiet) {
    out << (ApplicationTerminating() ? "Stopped" : "Completed") << ": " << run.FilesDone() << " of "
        << run.FileCount << " files in " << ElapsedText(seconds) << ", " << errors.Count()
        << (errors.Count() == 1 ? " error" : " errors") << '\n';
  }
  for (int i = 0; i < errors.Count(); ++i) {
    TErrorMessage entry = errors.Get(i);
    err << entry.FileName << " - " << entry.Message << '\n';
  }
}

int RunBatch(const TBatchOptions& o, std::ostream& out, std::ostream& err, bool terminal) {
  std::vector<std::string> files = ExpandBatchPaths(o.Paths, o.Recursive);
  if (files.empty()) {
    err << "scalora-batch: no supported image files found\n";
    return beUsage;
  }
  TResizer run(files, o.OutputFolder, o.Threads, int64_t{o.BufferMB} * 1048576, o.Overwrite);
  std::string error;
  run.FastJpegDecoding = o.FastJpeg;
  run.InPlace = o.InPlace;
  if (!BuildBatchTasks(o, run.Tasks, error)) {
    err << "scalora-batch: " << error << '\n';
    return beUsage;
  }
  if (!o.OutputFolder.empty()) ForceFolders(IncludeTrailingSlash(o.OutputFolder));
  TFileLinePrinter printer(out, run.FileCount);
  if (!o.Quiet && !terminal) run.OnFileDone = [&printer](const std::string& name) { printer.Print(name); };
  auto start = std::chrono::steady_clock::now();
  run.Start();
  WaitForRun(run, out, terminal && !o.Quiet);
  PrintReport(run, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), out, err,
              o.Quiet);
  if (ApplicationTerminating()) return beInterrupted;
  return run.Errors().Count() > 0 ? beErrors : beSuccess;
}

extern "C" void OnInterrupt(int) { SetApplicationTerminating(); }

}  // namespace

std::string BatchUsage() {
  return "usage: scalora-batch [options] PATH...          PATH: image files or folders\n"
         "  -t, --tasks FILE        run the ticked (Enabled) tasks of a task-list box file\n"
         "  --percent P | --width W | --height H | --size WxH\n"
         "                          or define one task on the command line (size rule)\n"
         "  --filter NAME           box, triangle, hermite, bell, spline, lanczos3, mitchell, none (default lanczos3)\n"
         "  --format EXT            output extension such as .jpg or png (default: keep the source's)\n"
         "  --prefix TEXT, --suffix TEXT\n"
         "  --watermark IMAGE       stamp IMAGE with the drawer's default settings\n"
         "  --background COLOR      flatten transparency onto white, black or RRGGBB for outputs without\n"
         "                          alpha (default: drop alpha)\n"
         "  -o, --output DIR        output folder (default: next to each source file)\n"
         "  -r, --recursive         take the supported files of folders and their sub-folders\n"
         "  -j, --threads N         worker threads, 1..20 (default 4)\n"
         "  --buffer MB             read-buffer limit in MB (default 50)\n"
         "  --no-overwrite          keep existing output files (\"File already Exists\")\n"
         "  --in-place              let outputs replace their own source files (refused otherwise)\n"
         "  --fast-jpeg             decode JPEG sources reduced at least twice at a reduced DCT scale\n"
         "                          (faster, approximate)\n"
         "  -q, --quiet\n"
         "  -h, --help              usage; --version prints the version\n"
         "Exit status: 0 all files done, 1 some failed, 2 bad usage, 130 interrupted.\n";
}

bool ParseBatchOptions(const std::vector<std::string>& args, TBatchOptions& options, std::string& error) {
  bool optionsEnd = false;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
      options.Paths.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnd = true;
      continue;
    }
    std::string value;
    bool inlineValue = false;
    if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      value = arg.substr(eq + 1);
      arg.resize(eq);
      inlineValue = true;
    }
    if (auto it = kShortNames.find(arg); it != kShortNames.end()) arg = it->second;
    bool takesValue = std::find(std::begin(kValueOptions), std::end(kValueOptions), arg) != std::end(kValueOptions);
    if (!takesValue) {
      if (inlineValue || !ApplyFlag(arg, options)) {
        error = "unknown option: " + args[i];
        return false;
      }
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) {
        error = arg + " needs a value";
        return false;
      }
      value = args[++i];
    }
    if (!ApplyValueOption(arg, value, options, error)) return false;
  }
  return CheckCombination(options, error);
}

bool BuildBatchTasks(const TBatchOptions& options, TResizeTasks& tasks, std::string& error) {
  if (options.TasksFile.empty()) {
    AddCommandLineTask(options, tasks);
    return true;
  }
  TResizeTasks stored;
  try {
    LoadTaskListFile(options.TasksFile, stored);
  } catch (const std::exception& e) {
    error = "cannot read the task list " + options.TasksFile + ": " + e.what();
    return false;
  }
  for (int i = 0; i < stored.Count(); ++i)
    if (stored.Items(i).Enabled) tasks.Add().Assign(stored.Items(i));
  if (tasks.Count() == 0) error = "the task list " + options.TasksFile + " has no ticked task";
  return tasks.Count() > 0;
}

std::vector<std::string> ExpandBatchPaths(const std::vector<std::string>& paths, bool recursive) {
  std::vector<std::string> files;
  std::vector<std::string> extensions = ReadableExtensions();
  for (const std::string& path : paths) {
    if (!EnsureFolder(path, false)) {
      files.push_back(path);  // a missing file is reported by the run
      continue;
    }
    std::vector<std::string> found;
    FindFiles(found, path, "*", recursive);
    std::erase_if(found, [&](const std::string& name) { return !IsReadable(name, extensions); });
    std::sort(found.begin(), found.end(),
              [](const std::string& a, const std::string& b) { return CompareTextNoCase(a, b) < 0; });
    for (const std::string& name : found) files.push_back(IncludeTrailingSlash(path) + name);
  }
  return files;
}

std::string BatchProgressLine(const TResizer& run, double elapsedSeconds) {
  int64_t limit = std::max<int64_t>(1, run.ReadBufferLimit());
  int64_t buffered = run.BufferedBytes();
  int64_t fill = std::min<int64_t>(100, buffered * 100 / limit);
  std::string current = ExtractFileName(run.CurrentFile());
  return std::to_string(run.FilesDone()) + "/" + std::to_string(run.FileCount) + " files  " +
         std::to_string(run.ProgressPercent()) + "%  " + ElapsedText(elapsedSeconds) + "  buffer " +
         std::to_string(fill) + "% (" + SizeText(buffered) + ")" + (current.empty() ? "" : "  " + current);
}

int RunBatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal) {
  TBatchOptions options;
  std::string error;
  if (!ParseBatchOptions(args, options, error)) {
    err << "scalora-batch: " << error << "\nTry 'scalora-batch --help'.\n";
    return beUsage;
  }
  if (options.Help) {
    out << BatchUsage();
    return beSuccess;
  }
  if (options.Version) {
    out << "scalora-batch" << VersionText() << '\n';
    return beSuccess;
  }
  try {
    return RunBatch(options, out, err, terminal);
  } catch (const std::exception& e) {
    err << "scalora-batch: " << e.what() << '\n';
    return beErrors;
  }
}

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND | SA_RESTART;  // a second Ctrl-C ends the process at once
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace scalora
