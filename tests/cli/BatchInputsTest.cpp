// Which files the folders given to scalora-batch contribute.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cli/BatchInputs.h"
#include "common/TestUtil.h"
#include "engine/clResizeTasks.h"

namespace scalora {
namespace {

using testing::TTempDir;

// Checks which pictures a list of files and folders turns into before a batch run. Each test
// builds a small tree in its own temporary folder, passes paths and rules through Expand, and
// compares the paths that come back. Expand sets up a single task, because the name that task
// would give an output decides which files count as earlier outputs. Tests that pass {} for the
// rules run on the defaults of TInputRules, while Rules sets the fields that a test depends on.
TInputRules Rules(bool recursive, bool hidden = false, const std::string& outputFolder = "") {
  TInputRules rules;
  rules.Recursive = recursive;
  rules.Hidden = hidden;
  rules.OutputFolder = outputFolder;
  return rules;
}

// An empty suffix also switches UseSuffix off. The format goes in as an extension with its dot,
// such as ".jpg"; left empty, the task names none.
std::vector<std::string> Expand(const std::vector<std::string>& paths, const TInputRules& rules,
                                const std::string& suffix = "_t", const std::string& format = "") {
  TResizeTasks tasks;
  TJob& job = tasks.Add();
  job.Suffix = suffix;
  job.UseSuffix = !suffix.empty();
  job.Extension = format;
  std::vector<std::string> files;
  for (const TBatchInput& input : ExpandBatchInputs(paths, rules, tasks)) files.push_back(input.Path);
  return files;
}

TEST(BatchInputs, FoldersExpandToSortedPictures) {
  TTempDir dir;
  std::filesystem::create_directories(dir / "pics/sub");
  for (const char* name : {"pics/b.JPG", "pics/A.png", "pics/notes.txt", "pics/sub/c.bmp"})
    testing::WriteFileText(dir / name, "x");
  // one.jpg is never written to disk, yet it stays in the list: a path that is not a folder is
  // passed on as given, after the contents of the folder named before it.
  EXPECT_EQ(Expand({dir / "pics", dir / "one.jpg"}, {}),
            (std::vector<std::string>{dir / "pics/A.png", dir / "pics/b.JPG", dir / "one.jpg"}));
  EXPECT_EQ(Expand({dir / "pics"}, Rules(true)).size(), 3u);
  EXPECT_EQ(Expand({""}, {}), (std::vector<std::string>{""})) << "left to the run to report";
}

TEST(BatchInputs, AFileGivenTwiceIsOneSource) {
  TTempDir dir;
  std::filesystem::create_directories(dir / "pics");
  testing::WriteFileText(dir / "pics/a.png", "x");
  // The link gives a second path to both entries, same/a.png and same/latest.png. The five
  // arguments below still yield two results, each in the spelling met first.
  std::filesystem::create_directory_symlink(dir / "pics", dir / "same");
  std::filesystem::create_symlink(dir / "pics/a.png", dir / "pics/latest.png");
  // Named twice, in two spellings, and through a linked folder: one a.png. A
  // link of another name stays, as its outputs take that name.
  EXPECT_EQ(Expand({dir / "pics/a.png", dir / "pics/../pics/a.png", dir / "pics", dir / "same", dir / "pics"}, {}),
            (std::vector<std::string>{dir / "pics/a.png", dir / "pics/latest.png"}));
}

TEST(BatchInputs, HiddenFilesAndFoldersOnlyWhenAsked) {
  TTempDir dir;
  std::filesystem::create_directories(dir / "in/.cache/sub");
  for (const char* name : {"in/a.png", "in/.b.png", "in/.cache/c.png", "in/.cache/sub/d.png"})
    testing::WriteFileText(dir / name, "x");
  // d.png has a plain name but lies below .cache, so a hidden folder hides everything under it.
  EXPECT_EQ(Expand({dir / "in"}, Rules(true)), (std::vector<std::string>{dir / "in/a.png"}));
  EXPECT_EQ(Expand({dir / "in"}, Rules(true, true)).size(), 4u);
  EXPECT_EQ(Expand({dir / "in/.b.png"}, {}), (std::vector<std::string>{dir / "in/.b.png"})) << "named on its own";
}

TEST(BatchInputs, OutputFolderAndEarlierOutputsAreNotSources) {
  TTempDir dir;
  std::filesystem::create_directories(dir / "in/out");
  std::filesystem::create_directories(dir / "in/sub");
  // With outputs beside the sources, x.jpg makes x_t.jpg and sub/z.png makes sub/z_t.png, so those
  // two drop out. out/x_t.jpg stays, as out holds no x.jpg.
  for (const char* name : {"in/x.jpg", "in/x_t.jpg", "in/y_t.jpg", "in/out/x_t.jpg", "in/sub/z.png", "in/sub/z_t.png"})
    testing::WriteFileText(dir / name, "x");
  struct TCase {
    std::string output;  // relative to dir; empty: beside the sources
    std::vector<std::string> want;
  };
  const TCase cases[] = {
      // y_t.jpg has no source named y.jpg, so it is a picture of its own.
      {"", {dir / "in/x.jpg", dir / "in/y_t.jpg", dir / "in/out/x_t.jpg", dir / "in/sub/z.png"}},
      {"in/out", {dir / "in/x.jpg", dir / "in/x_t.jpg", dir / "in/y_t.jpg", dir / "in/sub/z.png",
                  dir / "in/sub/z_t.png"}},
      // Writing into the searched folder itself: the earlier outputs there are left out.
      {"in", {dir / "in/x.jpg", dir / "in/y_t.jpg", dir / "in/out/x_t.jpg", dir / "in/sub/z.png",
              dir / "in/sub/z_t.png"}},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> got = Expand({dir / "in"}, Rules(true, false, c.output.empty() ? "" : dir / c.output));
    // Both lists are sorted, so these cases compare which files are found and not their order.
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = c.want;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want) << "output folder '" << c.output << "'";
  }
  EXPECT_EQ(Expand({dir / "in/x.jpg", dir / "in/x_t.jpg"}, {}).size(), 2u) << "files named on their own stay";
  // A format change is followed: a.png makes a_t.jpg.
  std::filesystem::create_directories(dir / "conv");
  testing::WriteFileText(dir / "conv/a.png", "x");
  testing::WriteFileText(dir / "conv/a_t.jpg", "x");
  // The task's .jpg extension is what ties a_t.jpg to a.png; the source's own extension would lead
  // to a_t.png.
  EXPECT_EQ(Expand({dir / "conv"}, {}, "_t", ".jpg"), (std::vector<std::string>{dir / "conv/a.png"}));
}

}  // namespace
}  // namespace scalora
