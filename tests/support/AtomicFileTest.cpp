#include "support/AtomicFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "common/TestUtil.h"

namespace scalora {
namespace {

using testing::TTempDir;

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

size_t EntriesIn(const std::string& folder) {
  return size_t(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()));
}

TEST(WriteFileAtomically, ReplacesOrKeepsAndLeavesNothingBehind) {
  TTempDir dir;
  std::string path = dir / "out.bin";
  EXPECT_EQ(WriteFileAtomically(path, Bytes("first")), 0);
  EXPECT_EQ(WriteFileAtomically(path, Bytes("second"), TReplaceMode::rmKeepExisting, TSyncMode::smNoSync), EEXIST);
  EXPECT_EQ(testing::ReadFileText(path), "first");
  EXPECT_EQ(WriteFileAtomically(path, Bytes("third"), TReplaceMode::rmOverwrite, TSyncMode::smNoSync), 0);
  EXPECT_EQ(testing::ReadFileText(path), "third");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);  // no temporary file is left
}

TEST(WriteFileAtomically, FailureKeepsTheOldFile) {
  TTempDir dir;
  std::filesystem::create_directory(dir / "target");  // a folder cannot be replaced by a file
  EXPECT_NE(WriteFileAtomically(dir / "target", Bytes("x")), 0);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "target"));
  EXPECT_EQ(WriteFileAtomically(dir / "missing/out.bin", Bytes("x")), ENOENT);
  EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

}  // namespace
}  // namespace scalora
