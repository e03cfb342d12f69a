/*
 * Reads box files from disk and turns the tasks in them into one-line descriptions. ReadBoxFile
 * checks the path and the first bytes, then loads the box while a temporary message sink catches
 * what the loader reports, so a failure comes back as one line of text. ReadTaskListFile builds on
 * it and also requires a "Jobs" key before it fills the task list. DescribeTask works on a loaded
 * task and joins the pieces made by the small text helpers.
 */
#include "cli/TaskListFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "box/clRezizaz.h"
#include "cli/TaskKeys.h"
#include "engine/WideText.h"
#include "engine/clResizeTasks.h"
#include "support/MessageSink.h"

namespace scalora {

namespace {

// Keeps what the box would show in a dialog, to say it once with the file's name.
class TMessageCollector final : public IMessageSink {
 public:
  // Installs itself for its own lifetime and puts the earlier sink back at the end, so collectors
  // must end in the reverse order of their creation.
  TMessageCollector() : previous_(CurrentMessageSink()) { SetMessageSink(this); }
  ~TMessageCollector() override { SetMessageSink(previous_); }
  TMessageCollector(const TMessageCollector&) = delete;
  TMessageCollector& operator=(const TMessageCollector&) = delete;
  void ShowMessage(TMessageKind, const std::string& text) override {
    // Keeps just the first line of the first non-empty message: "Rezizaz : bad\r\nmore" is stored
    // as "Rezizaz : bad", and Text() gives "bad". Without a line break the whole text stays.
    if (first_.empty()) first_ = text.substr(0, text.find_first_of("\r\n"));
  }
  // The first message without the box's own prefix.
  std::string Text() const { return first_.rfind("Rezizaz : ", 0) == 0 ? first_.substr(10) : first_; }

 private:
  IMessageSink* previous_;
  std::string first_;
};

// The first four bytes of every box are its version, 1 to 4.
bool StartsLikeABox(std::ifstream& in) {
  unsigned char head[4] = {};
  in.read(reinterpret_cast<char*>(head), 4);
  // Lowest byte first: 04 00 00 00 gives 4. The last byte is widened before the shift because 128
  // or more would not fit in a signed int.
  const uint32_t version = head[0] | head[1] << 8 | head[2] << 16 | uint32_t(head[3]) << 24;
  // The count matters because missing bytes stay zero: a file of the single byte 01 would
  // otherwise pass as version 1.
  return in.gcount() == 4 && version >= 1 && version <= 4;
}

std::string SizeRuleText(const TJob& job) {
  const std::string box = std::to_string(job.CustomWidth) + "x" + std::to_string(job.CustomHeight);
  switch (job.SizeOption) {
    case soPercentage: return "percent " + std::to_string(job.Percentage);
    case soFixedWidth: return "width " + std::to_string(job.Width);
    case soFixedHeight: return "height " + std::to_string(job.Height);
    // The "!" tells an exact 800x600 from a picture fitted inside 800x600.
    case soCustom: return "size " + box + "!";
    case soFitInside: return "size " + box;
    case soLongEdge: return "long-edge " + std::to_string(job.EdgeLength);
    case soShortEdge: return "short-edge " + std::to_string(job.EdgeLength);
  }
  return "size rule " + std::to_string(int(job.SizeOption));
}

std::string FilterText(TStretchFilter filter) {
  for (const auto& [name, value] : FilterNames())
    if (value == filter) return name;
  return "filter " + std::to_string(int(filter));
}

std::string MetadataText(const TJob& job) {
  static const char* const kModes[] = {"", "profile, copyright and author only, ", "no metadata, "};
  // Metadata is the index, so the order of kModes must match the enum's values, 0 to 2. Each
  // non-empty piece brings its own ", ", so the watermark text can follow directly.
  return kModes[job.Metadata] + std::string(job.ConvertToSRGB ? "sRGB, " : "");
}

std::string WatermarkText(const TJob& job) {
  if (!job.UseWaterMark) return "no watermark";
  if (!job.WaterMarkData->ValueExists("WaterMarkFileName")) return "watermark (no image)";
  return "watermark " + Utf16ToUtf8(job.WaterMarkData->ReadWideString("WaterMarkFileName"));
}

}  // namespace

// Error doubles as the failure flag between the steps, so it must be empty on entry; leftover text
// would end the call early.
bool ReadBoxFile(const std::string& fileName, const std::string& what, TRezizaz& box, std::string& error) {
  // Looked at before it is opened: opening a pipe would wait for a writer.
  struct stat st {};
  if (stat(fileName.c_str(), &st) != 0) error = fileName + ": " + std::strerror(errno);
  else if (S_ISDIR(st.st_mode)) error = fileName + " is a folder, not a " + what;
  else if (!S_ISREG(st.st_mode)) error = fileName + " is a pipe or device, not a " + what + " (give a file)";
  if (!error.empty()) return false;
  std::ifstream in(fileName, std::ios::binary);
  // A file that stat can see may still refuse to open, for example for lack of read permission.
  if (!in) error = fileName + ": " + std::strerror(errno);
  else if (!StartsLikeABox(in)) error = fileName + " is not a " + what;
  if (!error.empty()) return false;
  TMessageCollector messages;
  try {
    if (box.LoadFromFile(fileName)) return true;
    // The loader can fail without a message; the general text then stands in.
    error = fileName + ": " + (messages.Text().empty() ? "the " + what + " could not be read" : messages.Text());
  } catch (const std::exception& e) {
    error = fileName + ": damaged " + what + " (" + e.what() + ")";
  }
  return false;
}

bool ReadTaskListFile(const std::string& fileName, TResizeTasks& tasks, std::string& error) {
  const std::string what = "task-list file";
  TRezizaz box;
  if (!ReadBoxFile(fileName, what, box, error)) return false;
  // A valid box of another kind loads without trouble, so the key decides whether it holds a task
  // list.
  if (!box.KeyExists("Jobs")) {
    error = fileName + " is not a " + what;
    return false;
  }
  try {
    LoadTaskList(box, tasks);
  } catch (const std::exception& e) {
    error = fileName + ": damaged " + what + " (" + e.what() + ")";
    return false;
  }
  return true;
}

std::string DescribeTask(const TJob& job) {
  // A stored prefix or suffix counts only while its switch is on: "a_" with the suffix off shows
  // as "a_*".
  const std::string prefix = job.UsePrefix ? job.Prefix : "";
  const std::string suffix = job.UseSuffix ? job.Suffix : "";
  return std::string(job.Enabled ? "[x] " : "[ ] ") + "\"" + job.Caption + "\": " + SizeRuleText(job) +
         (job.OnlyShrink ? " (only shrink)" : "") + ", " + FilterText(job.ResamplingFilter) + ", names " + prefix +
         "*" + suffix + ", " + (job.Extension.empty() ? "source's format" : "format " + job.Extension) +
         (job.Quality != kDefaultQuality ? " at quality " + std::to_string(job.Quality) : "") + ", " +
         MetadataText(job) + WatermarkText(job);
}

}  // namespace scalora
