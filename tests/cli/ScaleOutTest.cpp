// Shards, reports and file lists of scalora-batch: one batch split over many runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "cli/BatchCommand.h"
#include "cli/FileList.h"
#include "cli/Report.h"
#include "cli/Shard.h"
#include "common/TestImages.h"
#include "common/TestUtil.h"
#include "engine/clResizeTasks.h"

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::TTempDir;

// Runs the tool inside the test process: Input stands in for standard input, which is where
// "--files-from -" reads its list. Both output streams are dropped, so a caller learns only the
// exit status and checks the rest through the files written.
int RunBatch(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  return RunBatchCommand(args, in, out, err, false);
}

// Relative path -> shard, for the files found under Roots.
std::map<std::string, int> Split(const std::vector<std::string>& roots, int count) {
  // Puts every input to each shard in turn, as separate runs would. A file that no shard takes is
  // missing from the map, so callers must compare its size with the number of files.
  std::map<std::string, int> shards;
  for (const TBatchInput& input : ExpandBatchInputs(roots, {true, false, ""}, TResizeTasks())) {
    for (int k = 0; k < count; ++k)
      if (InShard(input, {k, count})) {
        // emplace gives false for a key already in the map, so a file claimed by two shards fails
        // here. It also means the roots given must not yield the same relative path twice.
        EXPECT_TRUE(shards.emplace(ShardKey(input), k).second) << input.Path;
      }
  }
  return shards;
}

// Every file of a folder tree with its bytes, by path below the folder.
std::map<std::string, std::vector<uint8_t>> TreeBytes(const std::string& folder) {
  // The keys leave out the folder itself, so two trees in different places compare equal when
  // their names and bytes agree.
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), folder).string()] = testing::ReadFileBytes(entry.path().string());
  return files;
}

TEST(Shard, SplitsOfATreeAreDisjointCompleteAndStable) {
  TTempDir dir;
  for (int i = 0; i < 40; ++i) {
    // Mixes depths: p1 goes to sub/, p3 into the root, p0 to deep/er/ and p5 to sub/deep/er/. The
    // number in each name is unique, so no two files share a key even when the halves are split on
    // their own.
    const std::string folder = dir / ("tree/" + std::string(i % 3 ? "sub/" : "") + (i % 5 ? "" : "deep/er/"));
    fs::create_directories(folder);
    testing::WriteFileText(folder + "p" + std::to_string(i) + ".png", "");
  }
  fs::create_directory_symlink(dir / "tree", dir / "elsewhere");
  for (int count : {1, 2, 3, 7}) {
    SCOPED_TRACE(count);
    const std::map<std::string, int> split = Split({dir / "tree"}, count);
    EXPECT_EQ(split.size(), 40u);  // each file in exactly one shard (Split checks "at most one")
    // The same tree reached under another mount point, and its halves listed in the other order.
    EXPECT_EQ(Split({dir / "elsewhere/"}, count), split);
    // Keys are relative to the root they were found under, so the order of the roots must not move
    // a file to another shard.
    std::map<std::string, int> halves;
    for (const auto& [key, shard] : Split({dir / "tree/sub", dir / "tree/deep"}, count)) halves[key] = shard;
    for (const auto& [key, shard] : Split({dir / "tree/deep", dir / "tree/sub"}, count)) EXPECT_EQ(halves[key], shard);
  }
}

TEST(Shard, FixedHashAndFairParts) {
  // Pinned: a shard must mean the same files on every machine and in every version.
  EXPECT_EQ(StableHash(""), 0xecba3df2c3383c52ull);
  EXPECT_EQ(StableHash("sub/p1.png"), 0x1288484edccc7136ull);
  // The hash is fixed, so these counts are the same on each run and the tolerance cannot make the
  // test flaky. It demands that each of the three parts gets between 900 and 1100 of the 3000
  // names.
  int counts[3] = {};
  for (int i = 0; i < 3000; ++i) ++counts[StableHash("photos/" + std::to_string(i) + ".jpg") % 3];
  for (int count : counts) EXPECT_NEAR(count, 1000, 100);
}

TEST(Shard, ParsesKOfN) {
  // K counts from zero and must stay below N: "2/3" is the last of three shards and "3/3" is
  // already outside. Text left over after the number, as in "1/2x", spoils the whole value.
  const std::vector<std::pair<std::string, bool>> cases = {{"0/1", true},  {"2/3", true},  {"3/3", false},
                                                           {"-1/2", false}, {"1", false},  {"a/b", false},
                                                           {"0/0", false},  {"1/2x", false}, {"/2", false}};
  for (const auto& [text, good] : cases) {
    TShard shard;
    std::string error;
    EXPECT_EQ(ParseShard(text, shard, error), good) << text;
    if (!good) {
      // The message has to name the option, so that the user can tell which argument was bad.
      EXPECT_NE(error.find("--shard"), std::string::npos);
    }
  }
  TShard shard;
  std::string error;
  ASSERT_TRUE(ParseShard("2/3", shard, error));
  EXPECT_EQ(shard.Index, 2);
  EXPECT_EQ(shard.Count, 3);
}

// Two sources that claim one output name, each in a shard of its own: "cN.jpg" and "cN.png".
std::string CollidingName(const std::string& root) {
  // The search has no upper bound, but names are spread over three shards, so a pair that parts
  // turns up after a few tries. Comparing membership of shard 0 is enough: if it differs, one file
  // is in shard 0 and the other in shard 1 or 2. Root must end in "/", since the name is appended
  // directly.
  for (int i = 0;; ++i) {
    const std::string base = root + "c" + std::to_string(i);
    if (InShard({base + ".jpg", root}, {0, 3}) != InShard({base + ".png", root}, {0, 3})) return base;
  }
}

TEST(Shard, ShardsWriteWhatOneWholeRunWrites) {
  TTempDir dir;
  const std::string in = dir / "in/";
  fs::create_directories(in + "sub");
  // Odd numbers go to sub/. Without --keep-tree all outputs land in one folder, and the distinct
  // numbers keep these nine from clashing there.
  for (int i = 0; i < 9; ++i) testing::WriteTestImage(in + (i % 2 ? "sub/" : "") + "p" + std::to_string(i) + ".png", 30 + i, 20);
  const std::string collision = CollidingName(in);
  // The shapes differ on purpose: at width 16 the .jpg becomes 16 x 12 and the .png about 16 x 21.
  // If a shard let the wrong source win, the byte comparison below would show it.
  testing::WriteTestImage(collision + ".jpg", 40, 30);
  testing::WriteTestImage(collision + ".png", 30, 40);
  const std::vector<std::string> task = {"-rq", "--width", "16", "--format", "png", in};
  std::vector<std::string> whole = task;
  // This run has to come first, because the shards take their width and format from the task list
  // it saves.
  whole.insert(whole.end(), {"-o", dir / "whole", "--save-tasks", dir / "tasks.box"});
  EXPECT_EQ(RunBatch(whole), beErrors);  // the second claimant of the name is refused
  std::vector<std::string> reports;
  for (int k = 0; k < 3; ++k) {
    reports.push_back(dir / ("r" + std::to_string(k) + ".jsonl"));
    const std::vector<std::string> shard = {"-rq", "--tasks", dir / "tasks.box", in, "-o", dir / "shards",
                                            "--shard", std::to_string(k) + "/3", "--report", reports.back()};
    // The status is not checked here, as it may differ between shards: the refused source belongs
    // to just one of them. The merged report below accounts for the failure instead.
    RunBatch(shard);
  }
  const auto written = TreeBytes(dir / "whole");
  // Eleven sources give ten files: nine numbered pictures and one for the contested name.
  EXPECT_EQ(written.size(), 10u);
  EXPECT_EQ(TreeBytes(dir / "shards"), written);

  std::vector<std::string> merge = {"--merge-reports", dir / "all.jsonl"};
  merge.insert(merge.end(), reports.begin(), reports.end());
  // One failed line among the shards is enough to make the merge return beErrors, as the whole run
  // did.
  EXPECT_EQ(RunBatch(merge), beErrors);
  std::set<std::string> reported;
  std::istringstream lines(testing::ReadFileText(dir / "all.jsonl"));
  int failed = 0;
  for (std::string line; std::getline(lines, line);) {
    TTaskOutcome outcome;
    std::string error;
    ASSERT_TRUE(ParseOutcomeJson(line, outcome, error)) << line;
    if (outcome.Status != TOutcomeStatus::osWritten) {
      // The loser is refused although its rival is in another shard, and the message still names
      // that rival. A shard therefore has to settle output names over the full list of sources,
      // not just over its own part.
      ++failed;
      EXPECT_EQ(outcome.Source, collision + ".png");
      EXPECT_NE(outcome.Error.find("Output name taken by " + collision + ".jpg"), std::string::npos);
      continue;
    }
    int width = 0, height = 0;
    ASSERT_TRUE(testing::ReadImageSize(outcome.OutputPath, width, height)) << outcome.OutputPath;
    EXPECT_EQ(std::pair(width, height), std::pair(outcome.Width, outcome.Height));
    EXPECT_EQ(int64_t(fs::file_size(outcome.OutputPath)), outcome.Bytes);
    EXPECT_EQ(outcome.TaskCaption, "scalora-batch");
    // Made relative to the shards' folder so that the set can be compared with the names from the
    // whole run.
    reported.insert(fs::relative(outcome.OutputPath, dir / "shards").string());
  }
  EXPECT_EQ(failed, 1);
  std::set<std::string> files;
  for (const auto& [name, bytes] : written) files.insert(name);
  EXPECT_EQ(reported, files);
}

TEST(Report, LinesReadBackAsWritten) {
  // Each odd string goes into the source, caption, output path and error, so escaping is tried in
  // all the text fields.
  for (const std::string& odd : {std::string("plain.jpg"), std::string("quote\" back\\slash/"),
                                 std::string("line\nbreak\ttab\x01"), std::string("caf\xc3\xa9 \xe2\x82\xac.png"),
                                 // Not UTF-8: Latin-1, a cut sequence, an overlong form, a surrogate, a last byte.
                                 std::string("caf\xe9.png"), std::string("x\xc3.png"), std::string("\xc0\xaf"),
                                 std::string("\xed\xa0\x80"), std::string("end\xf0\x9f\x98")}) {
    TTaskOutcome outcome;
    outcome.Source = odd;
    outcome.TaskCaption = odd;
    outcome.OutputPath = "out/" + odd;
    outcome.Width = 1600;
    outcome.Height = 1;
    // Above 4,294,967,295, so the size survives only if it is written and read as more than 32
    // bits.
    outcome.Bytes = 5'000'000'000;
    outcome.Status = TOutcomeStatus::osSkipped;
    outcome.Error = odd;
    outcome.Milliseconds = 12;
    const std::string line = OutcomeJson(outcome);
    // A report is split at line breaks when it is read, so one inside a file name must be escaped
    // or it would cut the record in two.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(line.find('\xe9'), std::string::npos) << "bytes that are not UTF-8 are escaped";
    TTaskOutcome read;
    std::string error;
    ASSERT_TRUE(ParseOutcomeJson(line, read, error)) << line;
    // Writing the parsed outcome again compares all the fields at once. The source is also checked
    // against the original, since a loss in the writer would look the same in both lines.
    EXPECT_EQ(OutcomeJson(read), line);
    EXPECT_EQ(read.Source, odd);
  }
  TTaskOutcome latin;
  latin.Source = "caf\xe9.png";
  // A byte that is not part of valid UTF-8 becomes a lone low surrogate: 0xDC00 + 0xE9 = 0xDCE9.
  // Valid UTF-8 cannot encode such a code point, so the reader can turn it back into the raw byte
  // without mistaking it for real text.
  EXPECT_NE(OutcomeJson(latin).find("\"caf\\udce9.png\""), std::string::npos) << OutcomeJson(latin);
  // A line needs a source and a known status, and must be one complete object. A line cut short,
  // as by a run that was stopped, lacks its closing brace and is refused, and so is text after the
  // brace.
  for (const std::string bad : {"", "{}", "{\"source\":\"a\"}", "{\"source\":\"a\",\"status\":\"lost\"}",
                                "{\"source\":\"a\",\"status\":\"failed\"", "{\"source\":\"a\\q\",\"status\":\"failed\"}",
                                "{\"source\":\"a\",\"status\":\"failed\"} x", "[1]"}) {
    TTaskOutcome read;
    std::string error;
    EXPECT_FALSE(ParseOutcomeJson(bad, read, error)) << bad;
  }
}

TEST(Report, MergeRefusesMissingAndBadReportsAndCountsNamesWrittenTwice) {
  TTempDir dir;
  TTaskOutcome outcome;
  outcome.Source = "a.png";
  outcome.OutputPath = "out/a.png";
  outcome.Status = TOutcomeStatus::osWritten;
  testing::WriteFileText(dir / "one.jsonl", OutcomeJson(outcome) + "\n");
  testing::WriteFileText(dir / "bad.jsonl", OutcomeJson(outcome) + "\nnot json\n");
  std::ostringstream out, err;
  EXPECT_EQ(MergeReports(dir / "all", {dir / "one.jsonl", dir / "gone.jsonl"}, out, err), beUsage);
  EXPECT_NE(err.str().find("gone.jsonl"), std::string::npos);
  EXPECT_EQ(MergeReports(dir / "all", {dir / "bad.jsonl"}, out, err), beUsage);
  EXPECT_NE(err.str().find("bad.jsonl:2: not a report line"), std::string::npos);
  // Checked after both refusals: a merge that cannot use all its inputs must not leave a partial
  // result that looks whole.
  EXPECT_FALSE(fs::exists(dir / "all"));
  EXPECT_EQ(MergeReports(dir / "all", {dir / "one.jsonl"}, out, err), beSuccess);
  // Drops the summary of the merge before, so that the text checked below comes from the last one.
  out.str("");
  EXPECT_EQ(MergeReports(dir / "all", {dir / "one.jsonl", dir / "one.jsonl"}, out, err), beErrors);
  EXPECT_NE(err.str().find("out/a.png: written more than once"), std::string::npos);
  // The counts add up to the lines; the names written twice are told apart.
  EXPECT_NE(out.str().find(": 2 lines, 2 written, 0 skipped, 0 failed; 1 of the written ones were written more "
                           "than once\n"),
            std::string::npos)
      << out.str();
}

TEST(FileLists, FailedSourcesComeBackForARetry) {
  TTempDir dir;
  testing::WriteTestImage(dir / "good.png", 20, 20);
  const std::string missing = dir / "missing\nname.png";
  for (bool nul : {false, true}) {
    SCOPED_TRACE(nul);
    const char end = nul ? '\0' : '\n';
    // The doubled separator makes an empty entry, which must be skipped rather than reported as a
    // failed source. The name with a line break is used only in the NUL form, as a list of lines
    // cannot hold it.
    const std::string list = dir / "good.png" + end + end + (nul ? missing : dir / "missing.png") + end;
    std::vector<std::string> args = {"--width", "8", "-o", dir / "out", "--files-from", "-", "--failed-list", dir / "failed"};
    if (nul) args.push_back("-0");
    EXPECT_EQ(RunBatch(args, list), beErrors);
    std::vector<std::string> failed;
    std::string error;
    // Reading the list back in the form the run was given shows that it can be fed straight to a
    // retry.
    ASSERT_TRUE(ReadFileList(dir / "failed", nul, std::cin, failed, error)) << error;
    EXPECT_EQ(failed, std::vector<std::string>{nul ? missing : dir / "missing.png"});
  }
  std::string error;
  EXPECT_FALSE(WriteFileList(dir / "lines", false, {"a.png", missing}, error));
  EXPECT_NE(error.find("line break"), std::string::npos);
  // The path that cannot be written as a line is left out and reported, while the others still
  // reach the file.
  EXPECT_EQ(testing::ReadFileText(dir / "lines"), "a.png\n");
  std::vector<std::string> paths;
  testing::WriteFileText(dir / "crlf", "a.png\r\n\r\nb c.png\r\nd.png");  // as a list saved on Windows
  ASSERT_TRUE(ReadFileList(dir / "crlf", false, std::cin, paths, error)) << error;
  // The carriage returns are gone, the blank line gives no entry, and the last path counts
  // although no line break follows it.
  EXPECT_EQ(paths, (std::vector<std::string>{"a.png", "b c.png", "d.png"}));
  // Read as lines, a NUL-separated list would name a file after one path and hold another's.
  testing::WriteFileBytes(dir / "nul", {'b', '.', 'p', 'n', 'g', 0, 'a', '.', 'j', 'p', 'g'});
  EXPECT_FALSE(ReadFileList(dir / "nul", false, std::cin, paths, error));
  EXPECT_NE(error.find("holds NUL bytes: give -0"), std::string::npos) << error;
  paths.clear();
  EXPECT_FALSE(ReadFileList(dir / "none", false, std::cin, paths, error));
  EXPECT_NE(error.find("cannot read the file list " + dir / "none"), std::string::npos);
}

// A retry from the failed list of a run that kept the folder tree writes into the
// same sub-folders, so it cannot take the name of an output in another one;
// also when the folder was given with a "/./" of its own.
TEST(FileLists, ARetryOfAKeptTreeWritesWhereTheFirstRunWould) {
  TTempDir dir;
  for (const std::string& root : {dir / "in", dir / "in/", dir.Path() + "/./in"}) {
    SCOPED_TRACE(root);
    // The round before turned the broken files into real pictures, so each spelling of the root
    // starts from fresh folders.
    fs::remove_all(dir / "in");
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "in/sub");
    testing::WriteTestImage(dir / "in/b.png", 20, 20);
    // These two fail to decode in the first run and so enter the failed list, while in/b.png
    // succeeds and takes out/b.png.
    for (const char* name : {"in/sub/b.png", "in/top.png"}) testing::WriteFileText(dir / name, "not a picture yet");
    const std::vector<std::string> common = {"-q", "--width", "8", "--keep-tree", "-o", dir / "out"};
    std::vector<std::string> first = common;
    first.insert(first.end(), {"-r", "--failed-list", dir / "failed", root});
    EXPECT_EQ(RunBatch(first), beErrors);
    const std::vector<uint8_t> written = testing::ReadFileBytes(dir / "out/b.png");
    for (const char* name : {"in/sub/b.png", "in/top.png"}) testing::WriteTestImage(dir / name, 30, 20);
    std::vector<std::string> retry = common;
    // The retry is given neither the folder nor -r, so the sub-folder of each source has to be
    // recoverable from the list's own entries.
    retry.insert(retry.end(), {"--files-from", dir / "failed"});
    EXPECT_EQ(RunBatch(retry), beSuccess) << testing::ReadFileText(dir / "failed");
    // Had the retry lost the sub-folder, in/sub/b.png would have gone to out/b.png. Its 30 x 20
    // shape shrinks to a different height than the 20 x 20 picture there, so the bytes would
    // change.
    EXPECT_EQ(testing::ReadFileBytes(dir / "out/b.png"), written);
    EXPECT_TRUE(fs::exists(dir / "out/sub/b.png"));
    EXPECT_TRUE(fs::exists(dir / "out/top.png"));
  }
}

TEST(FileLists, EveryListGivenIsTaken) {
  TTempDir dir;
  for (const char* name : {"a", "b"}) {
    testing::WriteTestImage(dir / (name + std::string(".png")), 20, 20);
    testing::WriteFileText(dir / (name + std::string(".list")), dir / (name + std::string(".png\n")));
  }
  // Repeating the option adds to the inputs; a later list does not replace an earlier one.
  EXPECT_EQ(RunBatch({"--width", "8", "-o", dir / "out", "--files-from", dir / "a.list", "--files-from",
                      dir / "b.list"}),
            beSuccess);
  EXPECT_TRUE(fs::exists(dir / "out/a.png"));
  EXPECT_TRUE(fs::exists(dir / "out/b.png"));
  // An empty list is nothing to do, as for a retry after a run without failures.
  testing::WriteFileText(dir / "empty.list", "");
  EXPECT_EQ(RunBatch({"--width", "8", "--failed-list", dir / "failed", "--files-from", dir / "empty.list"}),
            beSuccess);
  EXPECT_EQ(testing::ReadFileText(dir / "failed"), "");
}

// Its outputs fail one by one (before their pictures are decoded), so the report
// and the failed list still tell the whole run.
TEST(FileLists, AnOutputFolderThatCannotBeMadeFailsItsOutputsOnTheRecord) {
  TTempDir dir;
  testing::WriteTestImage(dir / "a.png", 20, 20);
  testing::WriteTestImage(dir / "b.png", 20, 20);
  // a.png is a regular file, so no folder can be made below it. It is also a source, yet both
  // sources fail for the folder's sake and are listed in the order given.
  EXPECT_EQ(RunBatch({"--width", "8", "-o", dir / "a.png/out", "--report", dir / "report", "--failed-list",
                      dir / "failed", dir / "a.png", dir / "b.png"}),
            beErrors);
  EXPECT_EQ(testing::ReadFileText(dir / "failed"), dir / "a.png\n" + dir / "b.png\n");
  const std::string report = testing::ReadFileText(dir / "report");
  const std::string error = "Can not create Folder " + dir / "a.png/: a file of that name is in the way";
  size_t lines = 0;
  // Counts the message in the whole report: two, one for each output, rather than a single one for
  // the run.
  for (size_t at = report.find(error); at != std::string::npos; at = report.find(error, at + 1)) ++lines;
  EXPECT_EQ(lines, 2u) << report;
}

TEST(FileLists, LargeBatchOptionsAreDocumented) {
  // The pages are read from the source tree, so the test needs that tree in place when it runs.
  const std::string source = SCALORA_SOURCE_DIR;
  const std::string page = testing::ReadFileText(source + "/docs/scalora-batch.1.in");
  const std::string completion = testing::ReadFileText(source + "/desktop/bash-completion/scalora-batch");
  for (const std::string option : {"files-from", "null", "shard", "report", "failed-list", "merge-reports"}) {
    EXPECT_NE(BatchUsage().find("--" + option), std::string::npos) << option;
    std::string escaped;
    // The manual page spells a hyphen as "\-", so "files-from" is looked up as "\-\-files\-from".
    for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find("\\-\\-" + escaped), std::string::npos) << option;
    // --null takes no value, so the completion has no case of its own for it.
    if (option != "null") {
      EXPECT_NE(completion.find("--" + option), std::string::npos) << option;
    }
  }
}

}  // namespace
}  // namespace scalora
