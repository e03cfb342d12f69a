/*
 * Runs the batch command from argument list to exit status. RunBatchCommand has the arguments
 * parsed and checked, then RunBatch builds the tasks, gathers the files and either plans the
 * outputs or lets a TResizer write them. Helpers give failure as false plus a text in an error
 * string, which the caller prints and turns into a status. A signal only sets the termination
 * flag, which is looked at after the files are gathered and after the run. InstallInterruptHandler
 * has to be called separately for signals to act this way.
 */
#include "cli/BatchCommand.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>

#include "cli/BatchInputs.h"
#include "cli/FileList.h"
#include "cli/RunRecord.h"
#include "cli/TaskListFile.h"
#include "engine/OutputFile.h"
#include "engine/RunTexts.h"
#include "engine/Termination.h"
#include "engine/clResizedFileData.h"
#include "engine/clResizer.h"
#include "imaging/FormatRegistry.h"
#include "support/AtomicFile.h"
#include "support/FileUtils.h"

namespace scalora {

namespace {

// A volatile sig_atomic_t may be written from a signal handler. Starting as SIGINT, it gives the
// ordinary interrupted status when termination was set without a signal.
volatile sig_atomic_t gStopSignal = SIGINT;

// The number is stored before the flag is set, so code that sees the flag finds the signal that
// caused it. Nothing else happens here, because little is allowed inside a handler.
extern "C" void OnInterrupt(int signal) {
  gStopSignal = signal;
  SetApplicationTerminating();
}

// The status of a run that was stopped: 128 + the signal, as a shell reports it.
int InterruptedStatus() { return gStopSignal == SIGTERM ? 128 + SIGTERM : beInterrupted; }

// Shortest time between two redraws of the live line. WaitForRun polls at 25 ms, so roughly one
// poll in ten redraws.
constexpr double kRefreshSeconds = 0.25;
// Stands among the refusals for a kept picture on a file system without output marks.
constexpr const char* kNoMarksHere = "no output marks";
constexpr const char* kProgram = "scalora-batch";

// Text for the terminal: control characters of file names (an escape sequence, a
// line break) are shown as '?', so a name cannot drive the terminal or fake a line.
std::string Shown(std::string text) {
  // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there,
  // fall below 0x20 and turn into '?'.
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return text;
}

// The line break is added after Shown has run, which would otherwise replace it. A message that
// itself holds line breaks comes out as one line with '?' in their place.
std::string Diagnostic(const std::string& text) { return std::string(kProgram) + ": " + Shown(text) + "\n"; }

// Lines of "  OPTION  help", the help (its lines split at '\n') starting at one column.
std::string OptionLine(const std::string& option, const std::string& help) {
  // Help text starts after 30 columns. "  -j, --threads N" has 17 characters and gets 13 spaces;
  // an option that would leave fewer than two spaces puts its help on the next line instead.
  const std::string indent(30, ' ');
  std::string line = "  " + option;
  line += line.size() + 2 <= indent.size() ? std::string(indent.size() - line.size(), ' ') : "\n" + indent;
  for (char c : help) line += c == '\n' ? "\n" + indent : std::string(1, c);
  return line + "\n";
}

// Built from the same key table that ParseBatchOptions registers its options from, so a new task
// key shows up in the help without a change here.
std::string TaskKeyLines() {
  std::string text;
  for (const TTaskKey& key : TaskKeys())
    text += OptionLine("--" + std::string(key.Name) + (IsSwitch(key) ? "" : " " + std::string(key.Value)), key.Help);
  return text;
}

// Binds each option to a field of o, which must therefore outlive the parse. A field whose option
// is not given keeps the value it had before. The caller sets the option defaults beforehand, as
// CLI11 applies them only to options added later.
void AddRunOptions(CLI::App& app, TBatchOptions& o) {
  app.add_option("-t,--tasks", o.TasksFile);
  app.add_option("--save-tasks", o.SaveTasksFile);
  app.add_option("-o,--output", o.OutputFolder);
  app.add_flag("-r,--recursive", o.Recursive);
  app.add_flag("--hidden", o.Hidden);
  app.add_flag("--keep-tree", o.KeepTree);
  app.add_flag("-n,--dry-run", o.DryRun);
  app.add_option("-j,--threads", o.Threads)->check(CLI::Range(1, TResizer::kMaxThreads));
  app.add_option("--buffer", o.BufferMB)->check(CLI::Range(1, 1 << 20));
  // The leading '!' makes this a negative flag: giving --no-overwrite stores false in Overwrite.
  app.add_flag("!--no-overwrite", o.Overwrite);
  app.add_flag("--fast-jpeg", o.FastJpeg);
  app.add_flag("--in-place", o.InPlace);
  app.add_flag("-q,--quiet", o.Quiet);
  // An ordinary flag, possible because ParseBatchOptions has removed CLI11's own help flag. Help
  // then goes through RunBatchCommand like other requests.
  app.add_flag("-h,--help", o.Help);
  app.add_flag("--version", o.Version);
  app.add_flag("--list-formats", o.ListFormats);
  // Each use takes exactly one value and the uses add up. In "--files-from a.txt photos/" the
  // folder thus stays a path instead of becoming a second list.
  app.add_option("--files-from", o.FilesFrom)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_flag("-0,--null", o.Nul);
  app.add_option("--shard", o.ShardText);
  app.add_option("--report", o.ReportFile);
  app.add_option("--failed-list", o.FailedList);
  app.add_option("--merge-reports", o.MergeTarget);
}

// Checks the values now, so bad usage stops before anything is read.
bool CheckTaskValues(const TBatchOptions& o, std::string& error) {
  // Mirrors BuildCommandLineTasks: the shared options go into one draft, and each --task is tried
  // on its own copy, so the keys of one task cannot affect the next. Without any --task only the
  // shared options are tested.
  TTaskDraft draft;
  if (!ApplyTaskKeys(o.TaskOptions, draft, error)) return false;
  return std::all_of(o.Tasks.begin(), o.Tasks.end(), [&](const TKeyValues& task) {
    TTaskDraft copy = draft;
    return ApplyTaskKeys(task, copy, error);
  });
}

// A report or list named like a picture is a slip, such as a shell pattern that
// gave a source as the file's name: writing it would destroy that picture.
bool NamedLikePicture(const std::string& path) {
  // The extension comes with its dot and is compared without it, in lower case. The size test lets
  // an empty extension and a lone dot pass, so substr(1) has something to give.
  const std::string extension = LowerCase(ExtractFileExt(path));
  const std::vector<std::string> readable = ReadableExtensions();
  return extension.size() > 1 && std::find(readable.begin(), readable.end(), extension.substr(1)) != readable.end();
}

// Two of the files a run writes under one name: the later would replace the earlier.
// Devices and pipes (such as /dev/stdout) are written into, so they may be shared.
bool SameWrittenFile(const std::string& a, const std::string& b) {
  // Options that were not given have empty names and cannot clash.
  if (a.empty() || b.empty() || IsStreamTarget(a)) return false;
  namespace fs = std::filesystem;
  std::error_code ea, eb;
  // This can only match files that exist. For outputs yet to be created the resolved paths are
  // compared below, so "r.txt" and "./r.txt" are still found to be one file.
  if (fs::equivalent(a, b, ea)) return true;  // also hard links and names a file system folds together
  const fs::path x = fs::weakly_canonical(fs::absolute(a, ea), ea), y = fs::weakly_canonical(fs::absolute(b, eb), eb);
  return !ea && !eb && x == y;
}

// Needs an empty error on entry, as the result is read from whether a text was set. Unset options
// take part with an empty name. If several names look like pictures, the last one in the table is
// reported.
bool CheckWrittenFiles(const TBatchOptions& o, std::string& error) {
  const std::pair<const char*, const std::string*> written[] = {{"--report", &o.ReportFile},
                                                                {"--failed-list", &o.FailedList},
                                                                {"--save-tasks", &o.SaveTasksFile},
                                                                {"--merge-reports", &o.MergeTarget}};
  for (const auto& [option, file] : written)
    if (NamedLikePicture(*file)) error = std::string(option) + " " + *file + ": a picture's name; give the file another name";
  // Starting j after i compares each pair once, six pairs for the four files. The outer loop stops
  // as soon as an error is set.
  for (size_t i = 0; i < std::size(written) && error.empty(); ++i)
    for (size_t j = i + 1; j < std::size(written); ++j)
      if (SameWrittenFile(*written[i].second, *written[j].second))
        error = std::string(written[i].first) + " and " + written[j].first + " name the same file " +
                *written[j].second + "; give each its own";
  return error.empty();
}

// Tests the options against each other and parses the shard text into o.Shard, which is why o is
// not const. Error must be empty on entry, since an empty text at the end means success.
bool CheckCombination(TBatchOptions& o, std::string& error) {
  // Requests for information succeed whatever else is on the line, so --help works beside an
  // incomplete command.
  if (o.Help || o.Version || o.ListFormats) return true;
  if (!CheckWrittenFiles(o, error)) return false;
  // For a merge the paths are reports, not pictures, so the demands for a task and the shard
  // parsing below do not apply.
  if (!o.MergeTarget.empty()) {
    if (o.Paths.empty()) error = "--merge-reports needs the reports to merge";
    else if (o.DryRun) error = "--dry-run writes nothing: it cannot be combined with --merge-reports";
    return error.empty();
  }
  if (o.KeepTree && o.OutputFolder.empty()) {
    error = "--keep-tree needs an output folder (-o): outputs beside their sources keep their folders anyway";
    return false;
  }
  if (!o.ShardText.empty() && !ParseShard(o.ShardText, o.Shard, error)) return false;
  // The first condition that holds gives the message. Missing inputs are accepted when
  // --save-tasks is given, because saving the list is then the whole job. Task values are tested
  // only if no conflict was found.
  const bool commandLineTasks = !o.TaskOptions.empty() || !o.Tasks.empty();
  if (!o.TasksFile.empty() && commandLineTasks)
    error = "--tasks cannot be combined with --task or the options of a task";
  else if (o.TasksFile.empty() && !commandLineTasks)
    error = "no task: give a size (--width, --height, --percent, --size), --format, --task or --tasks FILE";
  else if (o.Paths.empty() && o.FilesFrom.empty() && o.SaveTasksFile.empty())
    error = "no image files or folders given";
  else if (o.DryRun && (!o.ReportFile.empty() || !o.FailedList.empty() || !o.SaveTasksFile.empty()))
    error = "--dry-run writes nothing: it cannot be combined with --report, --failed-list or --save-tasks";
  return error.empty() && CheckTaskValues(o, error);
}

// A watermark image that cannot be read stops the run before it starts; it is
// read the way sources are, so a huge file is refused before it takes memory.
bool CheckWatermarks(const std::vector<std::string>& images, std::string& error) {
  // An image named by several tasks is read once for each of them. The decoded picture serves as
  // proof only and is dropped at the end of its pass.
  for (const std::string& image : images) {
    if (image.empty()) {
      error = "a task stamps a watermark but names no image";
      return false;
    }
    TResizerFile file(image, 0);
    std::string reason;
    TGraphicPtr graphic;
    if (file.LoadData(reason) && LoadGraphicFromStream(file.Data, ExtractFileExt(image), graphic, reason, image))
      continue;
    error = "watermark " + image + ": " + reason;
    return false;
  }
  return true;
}

// Turns the options into jobs appended to tasks. On failure tasks may already hold some jobs,
// including a half-filled one, so the caller has to discard the list.
bool BuildCommandLineTasks(const TBatchOptions& o, TResizeTasks& tasks, std::string& error) {
  // Without --task a single empty specification stands in, so that options given on their own
  // still make one task.
  const std::vector<TKeyValues> specs = o.Tasks.empty() ? std::vector<TKeyValues>{{}} : o.Tasks;
  std::vector<std::string> watermarks;
  for (size_t i = 0; i < specs.size(); ++i) {
    TTaskDraft draft;
    // A fresh draft for each task takes the shared options first and the task's own keys after
    // them. The order has to match CheckTaskValues, or values would be tested differently from how
    // they are used.
    if (!ApplyTaskKeys(o.TaskOptions, draft, error) || !ApplyTaskKeys(specs[i], draft, error)) return false;
    // A single task is captioned "scalora-batch"; two become "scalora-batch 1" and "scalora-batch
    // 2".
    const std::string caption = specs.size() == 1 ? kProgram : kProgram + (" " + std::to_string(i + 1));
    if (!DraftToJob(draft, caption, tasks.Add(), error)) return false;
    if (!draft.Watermark.empty()) watermarks.push_back(draft.Watermark);
  }
  return CheckWatermarks(watermarks, error);
}

// Prints each finished file on its own line (for output that is not a terminal).
class TFileLinePrinter {
 public:
  // Keeps a reference to the stream, which must outlive the printer.
  TFileLinePrinter(std::ostream& out, int total) : out_(out), total_(total) {}
  void Print(const std::string& fileName) {
    // Counting and writing happen under one lock, so calls from several threads give whole lines
    // with rising numbers.
    std::lock_guard guard(lock_);
    out_ << "[" << ++done_ << "/" << total_ << "] " << Shown(fileName) << '\n' << std::flush;
  }

 private:
  std::mutex lock_;
  std::ostream& out_;
  const int total_;
  int done_ = 0;
};

// Blocks until the run has finished, redrawing the progress line meanwhile if liveLine is set.
// After a stop request it still waits, as outputs in work are completed first.
void WaitForRun(TResizer& run, std::ostream& out, bool liveLine) {
  auto start = std::chrono::steady_clock::now();
  auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  // One interval before zero, so the first poll already draws: 0 - (-0.25) reaches the limit.
  double lastShown = -kRefreshSeconds;
  while (!run.WaitUntilFinished(std::chrono::milliseconds(25))) {
    if (liveLine && elapsed() - lastShown >= kRefreshSeconds) {
      lastShown = elapsed();
      // Carriage return plus the escape sequence that erases to the end of the line, so a shorter
      // text leaves no remains of a longer one.
      out << "\r\33[K" << BatchProgressLine(run, lastShown) << std::flush;
    }
  }
  // Also wipes a "^C" the terminal echoed into the line.
  if (liveLine) out << "\r\33[K" << std::flush;
}

std::string Seconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", seconds);
  return text;
}

// Lists damaged sources, skipped outputs and failures, then the summary; gives the number of failures.
int PrintReport(TResizer& run, double seconds, std::ostream& out, std::ostream& err, bool quiet) {
  // Warnings are printed but not counted, so a damaged source whose outputs were written does not
  // make the run fail.
  for (int i = 0; i < run.Warnings().Count(); ++i) {
    TErrorMessage entry = run.Warnings().Get(i);
    err << Diagnostic(entry.FileName + ": " + entry.Message);
  }
  TErrorMessages& errors = run.Errors();
  int skipped = 0;
  // A set, so a refusal met by a thousand files brings its hint once.
  std::set<std::string> refusals;
  for (int i = 0; i < errors.Count(); ++i) {
    TErrorMessage entry = errors.Get(i);
    // The run records an existing output that must be kept as an error entry. Here it becomes a
    // skip, which goes to the normal output and is silenced by --quiet, while real failures are
    // printed in either case.
    if (entry.Message == kFileAlreadyExists) {
      ++skipped;
      if (!quiet) out << Diagnostic(entry.FileName + ": skipped, it already exists");
    } else {
      err << Diagnostic(entry.FileName + ": " + entry.Message);
      refusals.insert(entry.Message);
      // Adds a second reason of this function's own making, so that both hints appear: how to
      // avoid the refusal, and why earlier outputs were not recognised.
      if (entry.Message == kReplacesKeptPicture && !KeepsOutputMarks(entry.FileName)) refusals.insert(kNoMarksHere);
    }
  }
  // One hint for each kind of refused output met.
  const std::pair<const char*, const char*> hints[] = {
      {kReplacesSource,
       "to keep the sources, give the outputs a --suffix or --prefix, or a folder with -o; --in-place replaces them"},
      {kReplacesOtherSource,
       "an output replaces only its own source, and only with --in-place; give the outputs a --suffix or --prefix, "
       "or a folder with -o"},
      {kReplacesKeptPicture,
       "pictures found in the folders are kept when this program did not write them, even if named like its "
       "outputs; choose another --suffix or --prefix, or a folder with -o; --in-place replaces them"},
      {kNoMarksHere,
       "some of those folders are on a file system that keeps no extended attributes, where this program cannot "
       "mark its outputs: there its earlier outputs are kept too"}};
  for (const auto& [refusal, hint] : hints)
    if (refusals.count(refusal)) err << Diagnostic(hint);
  // With five error entries, two of them existing outputs, this gives three.
  const int failed = errors.Count() - skipped;
  if (!quiet) {
    out << (ApplicationTerminating() ? "Stopped after " : "Completed ") << run.FilesHandled() << " of "
        << run.FileCount << " files in " << Seconds(seconds) << ": " << run.OutputsWritten() << " written, "
        << skipped << " skipped, " << failed << " failed\n";
  }
  return failed;
}

// The files of the run (of its shard) and the whole list they were taken from.
struct TRunFiles {
  // The files this run works on: the entries of Whole that belong to the shard, in the same order.
  // Without sharding both lists are equal.
  std::vector<std::string> Files;
  std::vector<std::string> Whole;
  TSubFolders SubFolders;  // of the whole list
  TInputRoots Roots;       // with the tree kept: where each file was found, for the failed list
  std::vector<std::string> Kept;  // pictures named like outputs that the run must not replace
  std::vector<std::string> Unreadable;  // folders that could not be searched, "path: why"
};

// A run set up as the command line says, not started.
std::unique_ptr<TResizer> MakeRun(const TBatchOptions& o, const TRunFiles& files, const TResizeTasks& tasks) {
  // int64_t makes the multiplication 64 bits wide. The largest --buffer, 1048576 MB, is 2 to the
  // power of 40 bytes and would overflow an int.
  auto run = std::make_unique<TResizer>(files.Files, o.OutputFolder, o.Threads, int64_t{o.BufferMB} * 1048576,
                                        o.Overwrite);
  // Only a sharded run needs the list of the complete batch besides its own files.
  if (o.Shard.Count > 1) run->WholeFileList = files.Whole;
  run->SubFolders = files.SubFolders;
  run->KeptFiles = files.Kept;
  // The run gets its own job entries, leaving the caller's list as it is.
  for (int i = 0; i < tasks.Count(); ++i) run->Tasks.Add().Assign(tasks.Items(i));
  run->FastJpegDecoding = o.FastJpeg;
  run->InPlace = o.InPlace;
  return run;
}

std::string DimensionsText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// A line per file and task: source, its size, the output's size and path, and why it would not be written.
int DryRunFiles(const TBatchOptions& o, const TRunFiles& files, const TResizeTasks& tasks, std::ostream& out,
                std::ostream& err) {
  // The run is set up exactly as for real work but never started; DryRun passes each planned
  // output to the callback instead.
  std::unique_ptr<TResizer> run = MakeRun(o, files, tasks);
  const int unreadable = run->DryRun([&out](const TPlannedOutput& planned) {
    out << Shown(planned.Source) << '\t' << DimensionsText(planned.SourceWidth, planned.SourceHeight) << '\t'
        << DimensionsText(planned.Width, planned.Height) << '\t' << Shown(planned.OutputPath)
        << (planned.Refusal.empty() ? "" : "\t(not written: " + planned.Refusal + ")") << '\n';
  });
  for (int i = 0; i < run->Errors().Count(); ++i) {
    TErrorMessage entry = run->Errors().Get(i);
    err << Diagnostic(entry.FileName + ": " + entry.Message);
  }
  // An interruption decides the status before anything else. Otherwise only unreadable files
  // count: an output marked as not written leaves the status at success.
  if (ApplicationTerminating()) return InterruptedStatus();
  return unreadable > 0 ? beErrors : beSuccess;
}

int RunFiles(const TBatchOptions& o, const TRunFiles& files, const TResizeTasks& tasks, std::ostream& out,
             std::ostream& err, bool terminal) {
  // The report and the failed list are opened before the run exists, so an unusable path ends the
  // command before any picture is processed.
  TRunRecord record;
  std::string error;
  if (!record.Open(o.ReportFile, o.FailedList, o.Nul, error)) {
    err << Diagnostic(error);
    return beUsage;
  }
  std::unique_ptr<TResizer> owner = MakeRun(o, files, tasks);
  TResizer& run = *owner;
  // The callbacks must be in place before Start. They refer to record and printer on this stack
  // frame, which is sound because WaitForRun returns only after the run has finished.
  run.OnOutcome = [&record](const TTaskOutcome& outcome) { record.Add(outcome); };
  TFileLinePrinter printer(out, run.FileCount);
  // One line per file is meant for logs and pipes; on a terminal the live line of WaitForRun takes
  // its place.
  if (!o.Quiet && !terminal) run.OnFileDone = [&printer](const std::string& name) { printer.Print(name); };
  auto start = std::chrono::steady_clock::now();
  run.Start();
  WaitForRun(run, out, terminal && !o.Quiet);
  int failed = PrintReport(
      run, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), out, err, o.Quiet);
  // Finishing the record comes after the run, when all outcomes are in. A report that cannot be
  // completed counts as one more failure, so the status is not success even if every picture was
  // written.
  if (!record.Finish(files.Files, files.Roots, error)) {
    err << Diagnostic(error);
    ++failed;
  }
  // Interruption outranks failures, so a stopped run does not look like one that merely had
  // errors.
  if (ApplicationTerminating()) return InterruptedStatus();
  return failed > 0 ? beErrors : beSuccess;
}

// A plain file or an unreadable folder sets ec and gives false. The answer only shapes a hint in
// GatherFiles, so that is enough.
bool HasSubFolder(const std::string& path) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_directory(ec)) return true;
  return false;
}

// The inputs of the command line and of --files-from, split into the run's shard.
bool GatherFiles(const TBatchOptions& o, const TResizeTasks& tasks, std::istream& in, TRunFiles& files,
                 std::string& error) {
  // Paths from the lists are appended to those of the command line and expanded together with
  // them. A list that cannot be read ends the gathering with its error.
  std::vector<std::string> paths = o.Paths;
  for (const std::string& list : o.FilesFrom)
    if (!ReadFileList(list, o.Nul, in, paths, error)) return false;
  // Expansion covers the whole input before the shard is taken, so Whole, Kept and Unreadable
  // describe the complete batch and not just this part.
  const std::vector<TBatchInput> inputs =
      ExpandBatchInputs(paths, {o.Recursive, o.Hidden, o.OutputFolder, o.KeepTree}, tasks, &files.Kept,
                        &files.Unreadable);
  for (const TBatchInput& input : inputs) {
    if (InShard(input, o.Shard)) files.Files.push_back(input.Path);
    files.Whole.push_back(input.Path);
  }
  if (o.KeepTree && !o.OutputFolder.empty()) {
    // Taken from all inputs as well, not only from those of the shard.
    files.SubFolders = InputSubFolders(inputs);
    files.Roots = InputRoots(inputs);
  }
  // Empty lists alone are nothing to do, as when a retry's failed list is empty.
  if (!files.Whole.empty() || paths.empty()) return true;
  // Reached when paths were given but none led to a picture. A shard that happens to take nothing
  // from a list with pictures has already returned true, and its run simply has no files.
  error = "no supported image files found";
  if (!o.Recursive && std::any_of(paths.begin(), paths.end(), HasSubFolder)) error += "; -r also takes sub-folders";
  return false;
}

// Goes through the steps in order of cost: tasks with their watermarks, the optional task list
// file, the search for files, then the run. Errors in the first step stop the command before
// anything is written.
int RunBatch(const TBatchOptions& o, std::istream& in, std::ostream& out, std::ostream& err, bool terminal) {
  TResizeTasks tasks;
  std::string error;
  if (!BuildBatchTasks(o, tasks, error)) {
    err << Diagnostic(error);
    return beUsage;
  }
  // Only tasks that passed BuildBatchTasks are saved. The local catch gives a message naming the
  // file, which the general one in RunBatchCommand could not.
  if (!o.SaveTasksFile.empty()) {
    try {
      SaveTaskListFile(o.SaveTasksFile, tasks, 0);
    } catch (const std::exception& e) {
      err << Diagnostic("cannot save the task list " + o.SaveTasksFile + ": " + e.what());
      return beErrors;
    }
  }
  // CheckCombination lets missing inputs through only with --save-tasks, so the work is done by
  // now.
  if (o.Paths.empty() && o.FilesFrom.empty()) return beSuccess;
  TRunFiles files;
  // The result is kept and judged after the termination test, so a search cut short by a signal is
  // not reported as bad usage.
  const bool gathered = GatherFiles(o, tasks, in, files, error);
  // Stopped while the list was read or the folders searched: nothing was written yet.
  if (ApplicationTerminating()) return InterruptedStatus();
  // Printed before the result is judged, so a message that no files were found is preceded by the
  // folders that could not be searched.
  for (const std::string& folder : files.Unreadable) err << Diagnostic(folder + " (its pictures are left out)");
  if (!gathered) {
    err << Diagnostic(error);
    return beUsage;
  }
  const int status = o.DryRun ? DryRunFiles(o, files, tasks, out, err) : RunFiles(o, files, tasks, out, err, terminal);
  // Folders left out turn a success into beErrors. Any other status, such as that of an
  // interruption, passes unchanged.
  return status == beSuccess && !files.Unreadable.empty() ? beErrors : status;
}

}  // namespace

// Joins fixed text with the task lines made from the key table. Figures such as the thread range,
// the defaults and the exit statuses are typed in by hand here and do not follow the option
// definitions, so they have to be changed together with them.
std::string BatchUsage() {
  return std::string(
             "Usage: scalora-batch [OPTION]... PATH...\n"
             "Resize, convert and watermark the pictures PATH names (files, or folders of pictures).\n"
             "\n"
             "Outputs go beside each source file, or into the folder of -o; each is named\n"
             "PREFIX + source name + SUFFIX + extension. An output that would replace a source,\n"
             "or a picture in a folder given that scalora-batch did not write, is refused unless\n"
             "--in-place is given; earlier outputs are replaced unless --no-overwrite is given.\n"
             "\n"
             "Options of a task (given on their own they make one task):\n") +
         TaskKeyLines() +
         "\n"
         "Several tasks from one reading of each picture:\n" +
         OptionLine("--task KEY=VALUE,...",
                    "one task; the keys are the task options above without\ntheir dashes (\\, for a comma in a "
                    "value);\noptions given on their own apply to every --task") +
         OptionLine("-t, --tasks FILE", "run the ticked tasks of a task list saved by the window") +
         OptionLine("--save-tasks FILE", "also save the tasks as a task list (no PATH: only save)") +
         "\nRun options:\n" + OptionLine("-o, --output DIR", "write the outputs into DIR (made as outputs are written)") +
         OptionLine("-r, --recursive",
                    "take the pictures of sub-folders too; the output folder and\nearlier outputs of the run are "
                    "never taken") +
         OptionLine("--hidden", "take hidden files and folders (names starting with '.') too") +
         OptionLine("--keep-tree", "with -o: the outputs of pictures found in a folder go into\nthe same "
                                   "sub-folders below DIR (made as needed); a path named\nas ROOT/./SUB/NAME "
                                   "goes into SUB, as failed lists name them") +
         OptionLine("-n, --dry-run", "print each file and task as SOURCE, its size, the output's\nsize and "
                                     "OUTPUT (tab-separated); write nothing") +
         OptionLine("-j, --threads N", "worker threads, 1..20 (default 4)") +
         OptionLine("--buffer MB", "read-buffer limit in MB (default 50)") +
         OptionLine("--no-overwrite", "keep existing outputs; they are reported as skipped") +
         OptionLine("--in-place", "let outputs replace sources, and pictures found under their names") +
         OptionLine("--fast-jpeg", "decode JPEGs shrunk at least twice at a reduced DCT scale (faster)") +
         OptionLine("-q, --quiet", "print only errors") +
         OptionLine("--list-formats", "list the formats read and written") +
         OptionLine("-h, --help", "print this help; --version prints the version") +
         "\nLarge batches (see also the cluster guide):\n" +
         OptionLine("--files-from FILE", "also take the paths listed in FILE, one a line ('-': read\n"
                                             "standard input); may be given more than once") +
         OptionLine("-0, --null", "lists (--files-from, --failed-list) are NUL-separated") +
         OptionLine("--shard K/N", "run only part K of N (0 <= K < N); the part of a file depends\n"
                                       "only on its path below the folder given") +
         OptionLine("--report FILE", "write a JSON line per file and task to FILE") +
         OptionLine("--failed-list FILE", "write the sources that failed to FILE, for --files-from") +
         OptionLine("--merge-reports OUT", "join the reports given as PATHs into OUT; exit status\n"
                                               "as for the whole batch") +
         "\n"
         "Options take their value as '-j4', '-j 4', '--threads=4' or '--threads 4'; a value\n"
         "starting with '-' needs '=' (--watermark-offset=-10,5). '--' ends the options.\n"
         "\n"
         "Examples:\n"
         "  scalora-batch --size 1600x1600 -o web/ photos/      fit inside 1600 x 1600, into web/\n"
         "  scalora-batch -r --width 800 --suffix _s photos/    photos/**/x.jpg -> x_s.jpg beside it\n"
         "  scalora-batch --format png scans/                   convert only, keeping the size\n"
         "  scalora-batch --task width=1600,suffix=_l --task 'size=200x200,suffix=_t,format=webp' *.jpg\n"
         "  scalora-batch --width 400 --watermark logo.png --watermark-scale 25 \\\n"
         "                --watermark-position bottom-left --suffix _w photos/\n"
         "  scalora-batch --task width=1600,suffix=_l --task percent=10,suffix=_t --save-tasks mine.box\n"
         "  scalora-batch --tasks mine.box photos/\n"
         "  scalora-batch --tasks mine.box --shard 2/8 --report r2.jsonl -o /shared/out /shared/photos/\n"
         "\n"
         "Exit status: 0 every output written or skipped, 1 some failed, 2 bad usage or an\n"
         "unreadable task list or watermark (nothing done), 130 interrupted (143 by SIGTERM:\n"
         "the outputs in work are finished, the others of the files begun are reported as\n"
         "failed); with --dry-run, 1 when some file cannot be read.\n";
}

std::string FormatListText() {
  std::string text = "Reads:";
  for (const std::string& ext : ReadableExtensions()) text += " " + ext;
  text += "\nWrites:\n";
  // A format without an extension of its own is left out, as there would be nothing to give to
  // --format.
  for (const TOutputFormat& format : OutputFormats())
    if (!format.Extension.empty()) text += OptionLine(format.Extension, format.Text);
  return text;
}

namespace {

// "--suffix=" gives an empty value: CLI11 would take the next argument instead,
// and a script's empty variable would swallow the option after it.
std::vector<std::string> SplitEmptyValues(const std::vector<std::string>& args) {
  // "--suffix=" becomes the two arguments "--suffix" and "", which CLI11 takes as option and
  // value.
  std::vector<std::string> split;
  bool options = true;
  for (const std::string& arg : args) {
    // Once "--" has been seen this stays false, so later arguments, such as a file named "--x=",
    // pass through untouched. The "--" itself is passed on too.
    options = options && arg != "--";
    if (options && arg.size() > 3 && arg.starts_with("--") && arg.ends_with('=')) {
      split.push_back(arg.substr(0, arg.size() - 1));
      split.emplace_back();
    } else {
      split.push_back(arg);
    }
  }
  return split;
}

}  // namespace

// Fills options from the arguments and ends with CheckCombination, so true means the options also
// fit together. Error must be empty on entry, and options should be freshly made, since values not
// given are left as they are.
bool ParseBatchOptions(const std::vector<std::string>& args, TBatchOptions& options, std::string& error) {
  CLI::App app(kProgram);
  app.set_help_flag();
  // Has to come before any option is added. A repeated option then takes its last value: "--width
  // 100 --width 200" gives 200.
  app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  AddRunOptions(app, options);
  // Sized once and never grown, because the options below keep references to its elements.
  std::vector<std::string> taskValues(TaskKeys().size());
  for (size_t i = 0; i < TaskKeys().size(); ++i) {
    const std::string name = "--" + std::string(TaskKeys()[i].Name);
    if (IsSwitch(TaskKeys()[i])) {
      // The flag has no variable; whether it was given is asked by name after the parse.
      app.add_flag(name);
      taskValues[i] = "yes";  // kept only when the switch is given
    } else {
      app.add_option(name, taskValues[i]);
    }
  }
  std::vector<std::string> taskSpecs;
  app.add_option("--task", taskSpecs)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  app.add_option("paths", options.Paths)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  const std::vector<std::string> given = SplitEmptyValues(args);
  // CLI11 reads an argument vector from its back, so the first argument has to stand last.
  std::vector<std::string> reversed(given.rbegin(), given.rend());  // the order CLI11 takes them in
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    error = e.what();
    if (!error.empty()) error[0] = char(std::tolower(static_cast<unsigned char>(error[0])));  // our messages' style
    return false;
  }
  // Asking for the count, not for a non-empty value, keeps an option given as "--suffix=" apart
  // from one not given at all. The pairs end up in the order of the key table, not of the command
  // line.
  for (size_t i = 0; i < TaskKeys().size(); ++i)
    if (app.count("--" + std::string(TaskKeys()[i].Name)) > 0) options.TaskOptions.emplace_back(TaskKeys()[i].Name, taskValues[i]);
  // Each specification is split straight into its own new entry of Tasks, so their order is that
  // of the --task options.
  for (const std::string& spec : taskSpecs)
    if (!SplitTaskSpec(spec, options.Tasks.emplace_back(), error)) return false;
  return CheckCombination(options, error);
}

// Fills tasks from the command line or from a task list file; CheckCombination has ruled out both
// at once. Tasks must be empty on entry, as its count at the end tells whether the file had a
// ticked task.
bool BuildBatchTasks(const TBatchOptions& options, TResizeTasks& tasks, std::string& error) {
  if (options.TasksFile.empty()) return BuildCommandLineTasks(options, tasks, error);
  TResizeTasks stored;
  if (!ReadTaskListFile(options.TasksFile, stored, error)) return false;
  std::vector<std::string> watermarks;
  for (int i = 0; i < stored.Count(); ++i) {
    const TJob& task = stored.Items(i);
    // Only ticked tasks are taken, and so only their watermark images are read and can stop the
    // run.
    if (!task.Enabled) continue;
    tasks.Add().Assign(task);
    if (task.UseWaterMark) watermarks.push_back(task.WaterMarkFileName());
  }
  if (tasks.Count() == 0) error = options.TasksFile + " has no ticked task";
  return tasks.Count() > 0 && CheckWatermarks(watermarks, error);
}

std::string BatchProgressLine(const TResizer& run, double elapsedSeconds) {
  // At least 1, so that the division below cannot be by zero.
  int64_t limit = std::max<int64_t>(1, run.ReadBufferLimit());
  int64_t buffered = run.BufferedBytes();
  // Capped, since the buffer may hold more than its limit: 60 MB with a limit of 50 would be 120%
  // and is shown as 100%.
  int64_t fill = std::min<int64_t>(100, buffered * 100 / limit);
  std::string current = Shown(ExtractFileName(run.CurrentFile()));
  return std::to_string(run.FilesHandled()) + "/" + std::to_string(run.FileCount) + " files  " +
         std::to_string(run.ProgressPercent()) + "%  " + ElapsedText(elapsedSeconds) + "  buffer " +
         std::to_string(fill) + "% (" + SizeText(buffered) + ")" + (current.empty() ? "" : "  " + current);
}

// Takes the program's standard input for "--files-from -"; the other overload lets the caller pass
// a stream of its own.
int RunBatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal) {
  return RunBatchCommand(args, std::cin, out, err, terminal);
}

int RunBatchCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                    bool terminal) {
  // A bare call is bad usage, so the help goes to the error stream with that status, whereas
  // --help prints it to the normal output and succeeds.
  if (args.empty()) {
    err << BatchUsage();
    return beUsage;
  }
  TBatchOptions options;
  std::string error;
  if (!ParseBatchOptions(args, options, error)) {
    err << Diagnostic(error) << "Try 'scalora-batch --help'.\n";
    return beUsage;
  }
  // The order sets which request wins if several are given: help, then version, formats, merging,
  // and last a real run.
  if (options.Help) out << BatchUsage();
  else if (options.Version) out << kProgram << VersionText() << '\n';
  else if (options.ListFormats) out << FormatListText();
  else if (!options.MergeTarget.empty()) return MergeReports(options.MergeTarget, options.Paths, out, err);
  else {
    // Exceptions from the tasks, the search or the run end here as a message and beErrors instead
    // of ending the process.
    try {
      return RunBatch(options, in, out, err, terminal);
    } catch (const std::exception& e) {
      err << Diagnostic(e.what());
      return beErrors;
    }
  }
  return beSuccess;
}

// Makes the first SIGINT or SIGTERM a request to stop. SA_RESETHAND resets each signal separately,
// so a SIGTERM after a Ctrl-C still reaches the handler once. SA_RESTART lets system calls that
// support it resume instead of failing with EINTR. Call it before the run starts, as earlier
// signals keep their default effect.
void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = SA_RESETHAND | SA_RESTART;  // a second Ctrl-C ends the process at once
  sigemptyset(&action.sa_mask);
  // Batch schedulers stop jobs with SIGTERM: it ends the run as cleanly as Ctrl-C.
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // Past a file size limit (ulimit -f) a write then fails with EFBIG and is reported, instead of killing the run.
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace scalora
