/*
 * Checks WriteFileAtomically, WriteFileOrStream and RemoveStaleTempFiles against real files in a
 * scratch folder made anew for each test. The writers return 0 or an error code, either an errno
 * value or one of the library's own such as kNotRegularFile, so most tests compare that code and
 * then read the disk back. Counting the folder's entries afterwards shows whether a temporary file
 * stayed beside the target.
 */
#include "support/AtomicFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "common/TestUtil.h"
#include "support/FileUtils.h"

namespace scalora {
namespace {

using testing::TTempDir;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Counts one level only, as directory_iterator does not descend; links, pipes and folders count as
// well, while "." and ".." do not.
size_t EntriesIn(const std::string& folder) {
  return size_t(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

TEST(WriteFileAtomically, ReplacesOrKeepsAndLeavesNothingBehind) {
  TTempDir dir;
  std::string path = dir / "out.bin";
  EXPECT_EQ(WriteFileAtomically(path, Bytes("first")), 0);
  EXPECT_EQ(WriteFileAtomically(path, Bytes("second"), TReplaceMode::rmKeepExisting, TSyncMode::smNoSync), EEXIST);
  // Read between the two modes, because the overwrite below would hide a first file already lost
  // here.
  EXPECT_EQ(testing::ReadFileText(path), "first");
  EXPECT_EQ(WriteFileAtomically(path, Bytes("third"), TReplaceMode::rmOverwrite, TSyncMode::smNoSync), 0);
  EXPECT_EQ(testing::ReadFileText(path), "third");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);  // no temporary file is left
}

TEST(WriteFileAtomically, FailureKeepsTheOldFile) {
  TTempDir dir;
  std::filesystem::create_directory(dir / "target");  // a folder cannot be replaced by a file
  // Any error will do for the folder, while the missing parent below must give exactly ENOENT.
  EXPECT_NE(WriteFileAtomically(dir / "target", Bytes("x")), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "target"));
  EXPECT_EQ(WriteFileAtomically(dir / "missing/out.bin", Bytes("x")), ENOENT);
  // The one entry is "target": neither failure may leave a temporary file or create "missing".
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(WriteFileAtomically, NamesUpToTheFileSystemLimit) {
  TTempDir dir;
  // 255 bytes is the longest name common Linux file systems take, so a temporary name made by
  // adding a suffix to the target's would be too long.
  std::string path = dir / std::string(255, 'x');
  EXPECT_EQ(WriteFileAtomically(path, Bytes("long"), TReplaceMode::rmOverwrite, TSyncMode::smNoSync), 0);
  EXPECT_EQ(testing::ReadFileText(path), "long");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(WriteFileAtomically, NewFilesFollowTheUmaskReplacedOnesKeepTheirBits) {
  TTempDir dir;
  // The umask belongs to the whole process, so it is put back right after the one write it is
  // meant for. A file asked for with 0666 under 027 ends up as 0640.
  mode_t old = umask(027);
  EXPECT_EQ(WriteFileAtomically(dir / "new.bin", Bytes("a")), 0);
  umask(old);
  EXPECT_EQ(std::filesystem::status(dir / "new.bin").permissions(), std::filesystem::perms(0640));
  testing::WriteFileText(dir / "old.bin", "a");
  // Neither 0600 nor the common umasks 022 and 027 lead to 0604, so finding it after the write
  // shows that the old bits were carried over.
  chmod((dir / "old.bin").c_str(), 0604);
  EXPECT_EQ(WriteFileAtomically(dir / "old.bin", Bytes("b")), 0);
  EXPECT_EQ(std::filesystem::status(dir / "old.bin").permissions(), std::filesystem::perms(0604));
}

TEST(WriteFileAtomically, WritesThroughSymbolicLinks) {
  TTempDir dir;
  namespace fs = std::filesystem;
  fs::create_directories(dir / "real");
  testing::WriteFileText(dir / "real/target.bin", "old");
  fs::create_symlink("target.bin", dir / "real/near");  // relative to the link's own folder
  // Two hops: far leads to real/near, whose text "target.bin" then means real/target.bin. Read
  // against the top folder, it would name a file that does not exist.
  fs::create_symlink("real/near", dir / "far");
  fs::create_symlink("real/missing.bin", dir / "dangling");
  fs::create_symlink("loop", dir / "loop");

  EXPECT_EQ(WriteFileAtomically(dir / "far", Bytes("new"), TReplaceMode::rmOverwrite, TSyncMode::smNoSync), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "far") && fs::is_symlink(dir / "real/near"));
  EXPECT_EQ(testing::ReadFileText(dir / "real/target.bin"), "new");
  EXPECT_EQ(WriteFileAtomically(dir / "far", Bytes("x"), TReplaceMode::rmKeepExisting, TSyncMode::smNoSync), EEXIST);
  EXPECT_EQ(WriteFileAtomically(dir / "dangling", Bytes("made")), 0);
  EXPECT_EQ(testing::ReadFileText(dir / "real/missing.bin"), "made");
  EXPECT_EQ(WriteFileAtomically(dir / "loop", Bytes("x")), ELOOP);
  // The three are target.bin, near and missing.bin; a temporary file left beside them would make
  // four.
  EXPECT_EQ(EntriesIn(dir / "real"), 3u);
}

// A device, pipe or socket at the end of the path is never renamed over, and a link
// someone else put in the folder does not steer the write.
TEST(WriteFileAtomically, NeverReplacesDevicesPipesOrWhatOtherUsersLinksName) {
  TTempDir dir;
  namespace fs = std::filesystem;
  ASSERT_EQ(mkfifo((dir / "pipe.jpg").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir / "null.jpg");
  for (const char* name : {"pipe.jpg", "null.jpg"}) {
    // A plain open of a pipe for writing waits for a reader, so a writer that opened it that way
    // would hang here instead of failing.
    EXPECT_EQ(WriteFileAtomically(dir / name, Bytes("x")), kNotRegularFile) << name;
    EXPECT_NE(WriteErrorText(kNotRegularFile).find("regular"), std::string::npos);
  }
  EXPECT_TRUE(fs::is_fifo(dir / "pipe.jpg"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(EntriesIn(dir.Path()), 2u);

  // Reports and lists go straight into such targets.
  EXPECT_EQ(WriteFileOrStream(dir / "null.jpg", Bytes("report")), 0);
  EXPECT_TRUE(fs::is_symlink(dir / "null.jpg") && fs::is_character_file("/dev/null"));
  EXPECT_EQ(WriteFileOrStream(dir / "plain.txt", Bytes("list")), 0);
  EXPECT_EQ(testing::ReadFileText(dir / "plain.txt"), "list");

  testing::WriteFileText(dir / "victim.txt", "mine");
  fs::create_symlink("victim.txt", dir / "planted.jpg");
  // lchown changes the owner of the link itself and not of victim.txt. Without the right to do so
  // the test ends as skipped, after the checks above have run.
  if (lchown((dir / "planted.jpg").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "needs the right to give a link away";
  EXPECT_EQ(WriteFileAtomically(dir / "planted.jpg", Bytes("x")), kForeignLink);
  EXPECT_EQ(testing::ReadFileText(dir / "victim.txt"), "mine");
}

TEST(RemoveStaleTempFiles, RemovesOnlyOldFilesOfGoneWriters) {
  TTempDir dir;
  namespace fs = std::filesystem;
  const std::string prefix = kTempFilePrefix;
  // The test's own process is sure to be running, while the numbers near 999999999 lie far above
  // Linux's highest process id, 4194304, so they cannot name a live writer.
  const std::string alive = std::to_string(getpid());
  // Only the first row has a well-formed name, enough age and a writer that is gone. Each other
  // row breaks one of these conditions, so a lost check shows up under its own name.
  const struct {
    std::string Name;
    bool Old;
    bool Removed;
  } cases[] = {
      {prefix + "999999999-abcdef.tmp", true, true},
      {prefix + "999999999-abcdef.tmp.keep", true, false},  // not a name of ours
      {prefix + "999999998-abcdef.tmp", false, false},      // may still be written
      {prefix + alive + "-abcdef.tmp", true, false},        // its writer runs
      {prefix + "x-abcdef.tmp", true, false},
      {prefix + "999999997-abc.tmp", true, false},
      {"out.png", true, false},
  };
  for (const auto& c : cases) {
    testing::WriteFileText(dir / c.Name, "partial");
    // Set after the write, which itself moves the time to now.
    if (c.Old) fs::last_write_time(dir / c.Name, fs::file_time_type::clock::now() - std::chrono::minutes(2));
  }
  const std::string folder = dir / (prefix + "999999996-folder.tmp");  // only files are removed
  fs::create_directory(folder);
  // Name and age would both qualify, so being a folder is all that spares it.
  fs::last_write_time(folder, fs::file_time_type::clock::now() - std::chrono::minutes(2));
  EXPECT_EQ(RemoveStaleTempFiles(dir.Path()), 1);
  for (const auto& c : cases) EXPECT_EQ(FileExists(dir / c.Name), !c.Removed) << c.Name;
  EXPECT_TRUE(FileExists(folder));
}

}  // namespace
}  // namespace scalora
