#pragma once

#include <string>

namespace scalora {

class TJob;
class TResizeTasks;
class TRezizaz;

/// Loads the box file FileName into Box. False with Error naming the file and
/// the reason: missing, unreadable, a folder, "is not a WHAT" or damaged.
/// Nothing else is printed.
bool ReadBoxFile(const std::string& fileName, const std::string& what, TRezizaz& box, std::string& error);

/// Appends the tasks of the task-list box FileName to Tasks. False with Error
/// naming the file and the reason: missing, unreadable, a folder, not a
/// task-list file, or damaged. Nothing else is printed.
bool ReadTaskListFile(const std::string& fileName, TResizeTasks& tasks, std::string& error);

/// One task in words on one line: ticked, caption, size rule, filter, names, format, watermark.
std::string DescribeTask(const TJob& job);

}  // namespace scalora
