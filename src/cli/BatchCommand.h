#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "cli/Shard.h"
#include "cli/TaskKeys.h"

namespace scalora {

class TResizer;
class TResizeTasks;

/// Exit statuses of scalora-batch.
enum TBatchExit : int {
  beSuccess = 0,
  beErrors = 1,  // an output failed (outputs skipped because they exist do not count)
  beUsage = 2,   // bad usage, or a task list or watermark that cannot be read: nothing was done
  beInterrupted = 130,  // by SIGINT; SIGTERM gives 143, as 128 + the signal
};

/// The command line of scalora-batch.
struct TBatchOptions {
  std::vector<std::string> Paths;
  std::string TasksFile;
  std::string SaveTasksFile;
  TKeyValues TaskOptions;          // per-task options given on their own, in the table's order
  std::vector<TKeyValues> Tasks;   // one per --task
  std::string OutputFolder;
  bool Recursive = false;
  bool Hidden = false;
  bool KeepTree = false;  // outputs of files found in folders keep their sub-folders below OutputFolder
  bool DryRun = false;    // print what would be written, write nothing
  int Threads = 4;
  int BufferMB = 50;
  bool Overwrite = true;
  bool FastJpeg = false;
  bool InPlace = false;  // outputs may replace their own source files
  bool Quiet = false;
  bool Help = false;
  bool Version = false;
  bool ListFormats = false;
  std::vector<std::string> FilesFrom;  // lists of inputs ("-": standard input)
  bool Nul = false;          // lists are NUL-separated, not lines
  std::string ShardText;     // K/N, read into Shard
  TShard Shard;
  std::string ReportFile;    // JSON lines, one per file and task
  std::string FailedList;    // the sources that failed, for --files-from
  std::string MergeTarget;   // --merge-reports: the Paths are reports to join into it
};

/// The usage text printed by --help.
std::string BatchUsage();

/// What is read and written, printed by --list-formats.
std::string FormatListText();

/// Parses Args (without the program name) the getopt way; false with Error for bad usage.
bool ParseBatchOptions(const std::vector<std::string>& args, TBatchOptions& options, std::string& error);

/// The tasks of the run: the ticked tasks of TasksFile, or those the options
/// define (each --task over the options given on their own). False with Error
/// when the task list or a watermark image cannot be read.
bool BuildBatchTasks(const TBatchOptions& options, TResizeTasks& tasks, std::string& error);

/// The live progress line: files done of total, percent, elapsed time, read-buffer fill, current file.
std::string BatchProgressLine(const TResizer& run, double elapsedSeconds);

/// The whole command: parses, runs and reports. Terminal tells whether Out is a
/// terminal (a live line) or not (a line per finished file).
int RunBatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal);

/// RunBatchCommand with a standard input for "--files-from -".
int RunBatchCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
                    bool terminal);

/// Makes SIGINT and SIGTERM mark the application as terminating (a second one ends the process).
void InstallInterruptHandler();

}  // namespace scalora
