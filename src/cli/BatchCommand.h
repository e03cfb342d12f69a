#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "engine/ResizerTypes.h"

namespace scalora {

class TResizer;
class TResizeTasks;

/// Exit statuses of scalora-batch.
enum TBatchExit : int {
  beSuccess = 0,
  beErrors = 1,  // the run recorded at least one error entry
  beUsage = 2,
  beInterrupted = 130,
};

/// The command line of scalora-batch.
struct TBatchOptions {
  std::vector<std::string> Paths;
  std::string TasksFile;
  std::optional<TSizeOption> SizeOption;  // set by --percent, --width, --height or --size
  uint16_t SizeValue = 0;                 // the percent, width or height
  uint16_t CustomWidth = 0;
  uint16_t CustomHeight = 0;
  TStretchFilter Filter = sfLanczos3;
  std::string Format;  // with the dot, lower case; empty keeps the source's
  std::string Prefix;
  std::string Suffix;
  std::string Watermark;
  std::optional<TColor> Background;  // --background
  std::string OutputFolder;
  bool Recursive = false;
  int Threads = 4;
  int BufferMB = 50;
  bool Overwrite = true;
  bool FastJpeg = false;
  bool InPlace = false;  // outputs may replace their own source files
  bool Quiet = false;
  bool Help = false;
  bool Version = false;
};

/// The usage text printed by --help.
std::string BatchUsage();

/// Parses Args (without the program name); false with Error for bad usage.
bool ParseBatchOptions(const std::vector<std::string>& args, TBatchOptions& options, std::string& error);

/// The tasks of the run: the ticked tasks of TasksFile, or the one task the
/// options define. False with Error when there is none or the file cannot be read.
bool BuildBatchTasks(const TBatchOptions& options, TResizeTasks& tasks, std::string& error);

/// Paths with every folder replaced by its readable image files (sub-folders
/// too with Recursive), each folder's files sorted by name without regard to case.
std::vector<std::string> ExpandBatchPaths(const std::vector<std::string>& paths, bool recursive);

/// The live progress line: files done of total, percent, elapsed time, read-buffer fill, current file.
std::string BatchProgressLine(const TResizer& run, double elapsedSeconds);

/// The whole command: parses, runs and reports. Terminal tells whether Out is a
/// terminal (a live line) or not (a line per finished file).
int RunBatchCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool terminal);

/// Makes SIGINT mark the application as terminating (a second one ends the process).
void InstallInterruptHandler();

}  // namespace scalora
