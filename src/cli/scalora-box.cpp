// scalora-box: prints a box file as INI text or a task list in words, or saves a box again in the current format.
#include <cstdio>
#include <string>

#include "box/clRezizaz.h"
#include "cli/TaskListFile.h"
#include "engine/clResizeTasks.h"

namespace {

constexpr const char* kUsage =
    "Usage: scalora-box dump FILE        print the box as INI text\n"
    "       scalora-box tasks FILE       list the tasks of a task list, one a line\n"
    "       scalora-box resave IN OUT    load a box of version 1 to 4 and save it as version 4\n"
    "       scalora-box --help           show this text\n";

void Fail(const std::string& text) { std::fprintf(stderr, "scalora-box: %s\n", text.c_str()); }

// Loads FileName into Box; false after saying why.
bool Load(scalora::TRezizaz& box, const std::string& fileName) {
  std::string error;
  // The second argument is the noun in the error text, as in "x.txt is not a box file".
  if (scalora::ReadBoxFile(fileName, "box file", box, error)) return true;
  Fail(error);
  return false;
}

int ListTasks(const std::string& fileName) {
  scalora::TResizeTasks tasks;
  std::string error;
  // The list is read in full before the first line is printed, so a damaged file gives an error
  // and no partial list.
  if (!scalora::ReadTaskListFile(fileName, tasks, error)) {
    Fail(error);
    return 1;
  }
  for (int i = 0; i < tasks.Count(); ++i) std::printf("%s\n", scalora::DescribeTask(tasks.Items(i)).c_str());
  return 0;
}

int Run(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "--help" || command == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Handled before the box below is made, since ReadTaskListFile loads into a box of its own.
  if (command == "tasks" && argc == 3) return ListTasks(argv[2]);
  scalora::TRezizaz box;
  if (command == "dump" && argc == 3) {
    if (!Load(box, argv[2])) return 1;
    std::string text;
    box.WriteIniSection("", text);
    // Written by length, so a NUL inside the text does not cut the output short.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (command == "resave" && argc == 4) {
    if (!Load(box, argv[2])) return 1;
    box.SaveToFile(argv[3]);
    return 0;
  }
  // Reached by an unknown command and by a wrong number of arguments, such as "dump" without a
  // file. Status 2 sets these apart from the 1 of a failed load.
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // Exceptions that leave Run, for instance from saving, end as one error line and status 1
    // instead of terminating the program.
    return Run(argc, argv);
  } catch (const std::exception& e) {
    Fail(e.what());
    return 1;
  }
}
