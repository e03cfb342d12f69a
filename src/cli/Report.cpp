/*
 * Turns the outcome of each file and task into one line of JSON, reads such lines back, and joins
 * several reports into one. The writer appends lines as outcomes arrive, to a side file that takes
 * the report's name only in Finish, or straight to a device or pipe. Call Open first, go on only
 * if it succeeds, then Add as often as needed, then Finish once. Merging parses each line to check
 * and count it, but copies its text unchanged.
 */
#include "cli/Report.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>

#include "cli/BatchCommand.h"
#include "support/AtomicFile.h"

namespace scalora {

namespace {

// Indexed by the value of TOutcomeStatus, so the order here must follow that enum; StatusOf casts
// the index back.
constexpr const char* kStatusNames[] = {"written", "skipped", "failed"};
constexpr unsigned kEscapedByte = 0xDC00;

// The length of the well-formed UTF-8 sequence at Text[At]; 0 when the bytes there are not one.
size_t Utf8Length(const std::string& text, size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // of the second byte: no overlong forms, surrogates or values past U+10FFFF
  if (c >= 0xC2 && c <= 0xDF) {
    length = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    length = 3;
    // E0 9F BF is refused, as 9F is below A0: it would spell U+07FF in three bytes instead of two.
    // ED A0 80 is refused, as A0 is above 9F: it would spell the surrogate U+D800.
    low = c == 0xE0 ? 0xA0 : 0x80;
    high = c == 0xED ? 0x9F : 0xBF;
  } else if (c >= 0xF0 && c <= 0xF4) {
    length = 4;
    low = c == 0xF0 ? 0x90 : 0x80;
    high = c == 0xF4 ? 0x8F : 0xBF;
  }
  // Length is still 0 for a stray continuation byte (80 to BF) and for C0, C1 and F5 upwards,
  // which start no valid sequence. The second test catches a sequence cut off by the end of the
  // text and keeps the loop below within bounds.
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i) {
    const auto d = static_cast<unsigned char>(text[at + i]);
    if (d < (i == 1 ? low : 0x80) || d > (i == 1 ? high : 0xBF)) return 0;
  }
  return length;
}

// Code must fit four hex digits: the backslash, the u, four digits and the closing NUL take 7 of
// the 8 bytes.
void AddEscape(std::string& json, unsigned code) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", code);
  json += escape;
}

// File names are bytes: one that is not UTF-8 is written as the lone surrogate
// U+DC80 + byte (as Python's "surrogateescape" reads it), so every line stays JSON.
std::string Quoted(const std::string& text) {
  std::string json = "\"";
  for (size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    const size_t length = c < 0x20 || c == '"' || c == '\\' ? 1 : Utf8Length(text, at);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += char(c);
    } else if (c < 0x20 || length == 0) {
      AddEscape(json, c < 0x20 ? c : kEscapedByte + c);
    } else {
      json.append(text, at, length);
    }
    // A byte that starts no sequence has length 0 but was written as one escape, so step over it;
    // without the minimum of 1 the loop would never end.
    at += std::max<size_t>(length, 1);
  }
  return json + '"';
}

// Just what OutcomeJson writes: an object of strings and whole numbers.
class TLineReader {
 public:
  explicit TLineReader(const std::string& line) : text_(line) {}

  // Accepts a single flat object that fills the whole line. A comma is required before every
  // member but the first, and one before the closing brace fails, because a key must follow it.
  bool Read(std::map<std::string, std::string>& strings, std::map<std::string, int64_t>& numbers) {
    if (!Take('{')) return false;
    for (bool first = true; !Take('}'); first = false) {
      std::string key;
      if ((!first && !Take(',')) || !String(key) || !Take(':')) return false;
      Space();
      // A value that does not open with a quote must be a whole number, so true, null, arrays and
      // nested objects make the line unreadable.
      if (pos_ < text_.size() && text_[pos_] == '"' ? !String(strings[key]) : !Number(numbers[key])) return false;
    }
    Space();
    return pos_ == text_.size();
  }

 private:
  // The carriage return is skipped as well, so a line that ends in CR LF still passes the end
  // check in Read.
  void Space() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\r')) ++pos_;
  }
  bool Take(char c) {
    Space();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  // Numbers beyond 64 bits fail here. Of 1.5 only the 1 is taken, and Read then fails on the
  // point, which is neither a comma nor a closing brace.
  bool Number(int64_t& value) {
    auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + text_.size(), value);
    if (ec != std::errc()) return false;
    pos_ = size_t(end - text_.data());
    return true;
  }
  // Called with pos_ on the character after the backslash, which String has checked to exist.
  bool Escape(std::string& value) {
    static const std::string kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
    const char c = text_[pos_++];
    if (size_t at = kFrom.find(c); at != std::string::npos) {
      value += kTo[at];
      return true;
    }
    unsigned code = 0;
    if (c != 'u' || pos_ + 4 > text_.size()) return false;
    auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, code, 16);
    // Only controls are escaped, and bytes that are not UTF-8 (see Quoted).
    const bool escapedByte = code >= kEscapedByte + 0x80 && code <= kEscapedByte + 0xFF;
    if (ec != std::errc() || end != text_.data() + pos_ + 4 || (code >= 0x80 && !escapedByte)) return false;
    pos_ += 4;
    value += char(escapedByte ? code - kEscapedByte : code);
    return true;
  }
  bool String(std::string& value) {
    if (!Take('"')) return false;
    while (pos_ < text_.size() && text_[pos_] != '"') {
      if (text_[pos_] != '\\') value += text_[pos_++];
      else if (++pos_ >= text_.size() || !Escape(value)) return false;
    }
    return Take('"');
  }

  // Only a reference: the line must outlive the reader.
  const std::string& text_;
  size_t pos_ = 0;
};

// An unknown name leaves Status as it was, and the comparison at the end then fails, since no
// status has that name.
bool StatusOf(const std::string& name, TOutcomeStatus& status) {
  for (int i = 0; i < 3; ++i)
    if (name == kStatusNames[i]) status = TOutcomeStatus(i);
  return name == StatusName(status);
}

struct TTotals {
  int64_t Lines = 0;
  int64_t Counts[3] = {};
  int64_t Collisions = 0;
};

// Adds the lines of one report to Text and Totals; false with Error naming the file and line.
bool AddReport(const std::string& report, std::string& text, TTotals& totals, std::set<std::string>& written,
               std::ostream& err, std::string& error) {
  std::ifstream stream(report, std::ios::binary);
  if (!stream) {
    error = "cannot read the report " + report + ": " + std::strerror(errno);
    return false;
  }
  std::string line;
  // An empty line is not an object either, so it fails the whole report.
  for (int number = 1; std::getline(stream, line); ++number) {
    TTaskOutcome outcome;
    if (!ParseOutcomeJson(line, outcome, error)) {
      error = report + ":" + std::to_string(number) + ": " + error;
      return false;
    }
    ++totals.Lines;
    ++totals.Counts[int(outcome.Status)];
    // Written is shared by all the reports of a merge, so the same output from two shards is
    // found. Paths are compared as text. An output written three times counts as two collisions,
    // as the first insertion succeeds.
    if (outcome.Status == TOutcomeStatus::osWritten && !written.insert(outcome.OutputPath).second) {
      ++totals.Collisions;
      err << "scalora-batch: " << outcome.OutputPath << ": written more than once (" << outcome.Source << ")\n";
    }
    // Ends the last line too when its report did not, so the next report starts on a line of its
    // own.
    text += line + '\n';
  }
  return true;
}

}  // namespace

const char* StatusName(TOutcomeStatus status) { return kStatusNames[int(status)]; }

std::string OutcomeJson(const TTaskOutcome& o) {
  return "{\"source\":" + Quoted(o.Source) + ",\"task\":" + Quoted(o.TaskCaption) + ",\"output\":" +
         Quoted(o.OutputPath) + ",\"width\":" + std::to_string(o.Width) + ",\"height\":" + std::to_string(o.Height) +
         ",\"bytes\":" + std::to_string(o.Bytes) + ",\"status\":" + Quoted(StatusName(o.Status)) +
         ",\"error\":" + Quoted(o.Error) + ",\"milliseconds\":" + std::to_string(o.Milliseconds) + "}";
}

bool ParseOutcomeJson(const std::string& line, TTaskOutcome& outcome, std::string& error) {
  std::map<std::string, std::string> strings;
  std::map<std::string, int64_t> numbers;
  if (!TLineReader(line).Read(strings, numbers)) {
    error = "not a report line";
    return false;
  }
  // Filled apart from Outcome, which stays untouched when the line is refused. A missing key reads
  // as an empty string or 0; only the source and the status are required.
  TTaskOutcome read;
  read.Source = strings["source"];
  read.TaskCaption = strings["task"];
  read.OutputPath = strings["output"];
  read.Width = int32_t(numbers["width"]);
  read.Height = int32_t(numbers["height"]);
  read.Bytes = numbers["bytes"];
  read.Error = strings["error"];
  read.Milliseconds = numbers["milliseconds"];
  if (read.Source.empty() || !StatusOf(strings["status"], read.Status)) {
    error = "a report line needs a source and a status of written, skipped or failed";
    return false;
  }
  outcome = read;
  return true;
}

// Without Finish the lines stay in the side file, and a report already under the final name is
// left as it was.
TReportWriter::~TReportWriter() {
  if (stream_) std::fclose(stream_);
}

bool TReportWriter::Open(const std::string& file, std::string& error) {
  file_ = file;
  std::error_code ec;
  // Checked up front because the side file next to a folder would open without trouble, and the
  // failure would show only at the rename, after the whole run.
  if (std::filesystem::is_directory(file, ec)) {
    error = "cannot write the report " + file + ": " + std::strerror(EISDIR);
    return false;
  }
  // A device or pipe (/dev/stdout, a FIFO) takes the lines as they come; a file is replaced at the end.
  direct_ = IsStreamTarget(file);
  const std::string path = direct_ ? file : file + ".part";
  stream_ = std::fopen(path.c_str(), "w");
  if (!stream_) error = "cannot write the report " + path + ": " + std::strerror(errno);
  return stream_ != nullptr;
}

// The line is built before the lock is taken, then written and flushed in one go under it, so
// lines from several threads do not mix and finished ones are out even if the run is cut short. A
// failure is only remembered here; Finish reports it.
void TReportWriter::Add(const TTaskOutcome& outcome) {
  const std::string line = OutcomeJson(outcome) + '\n';
  std::lock_guard guard(lock_);
  if (std::fwrite(line.data(), 1, line.size(), stream_) != line.size() || std::fflush(stream_) != 0)
    writeFailed_ = true;
}

bool TReportWriter::Finish(std::string& error) {
  std::lock_guard guard(lock_);
  const std::string part = file_ + ".part";
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete report. Devices and pipes are not synced.
  bool ok = !writeFailed_ && (direct_ || fsync(fileno(stream_)) == 0);
  // fclose stands first so that the stream is closed even when an earlier step failed.
  ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  if (direct_) {
    if (!ok) error = "cannot write the report " + file_;
    return ok;
  }
  if (ok && std::rename(part.c_str(), file_.c_str()) == 0) return true;
  error = "cannot write the report " + file_ + ": " + std::strerror(errno) + " (the lines so far are in " + part + ")";
  return false;
}

int MergeReports(const std::string& target, const std::vector<std::string>& reports, std::ostream& out,
                 std::ostream& err) {
  // The whole result is gathered in memory before the target is opened, so an unreadable report
  // leaves the target alone, and the target may itself be one of the reports.
  std::string text;
  TTotals totals;
  std::set<std::string> written;
  std::string error;
  for (const std::string& report : reports) {
    if (!AddReport(report, text, totals, written, err, error)) {
      err << "scalora-batch: " << error << " (nothing merged)\n";
      return beUsage;
    }
  }
  if (int code = WriteFileOrStream(target, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))) {
    err << "scalora-batch: cannot write " << target << ": " << WriteErrorText(code) << '\n';
    return beErrors;
  }
  const int64_t failed = totals.Counts[int(TOutcomeStatus::osFailed)];
  out << "Merged " << reports.size() << " reports into " << target << ": " << totals.Lines << " lines, "
      << totals.Counts[int(TOutcomeStatus::osWritten)] << " written, " << totals.Counts[int(TOutcomeStatus::osSkipped)]
      << " skipped, " << failed << " failed";
  // Counted apart, so the counts add up to the lines.
  if (totals.Collisions > 0) out << "; " << totals.Collisions << " of the written ones were written more than once";
  out << '\n';
  // A merge that worked still gives beErrors when a line has failed or an output was written
  // twice, so scripts can tell from the exit status.
  return failed + totals.Collisions > 0 ? beErrors : beSuccess;
}

}  // namespace scalora
