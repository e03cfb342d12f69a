// The scalora-box tool, and the files kept beside the fuzz target.
#include <gtest/gtest.h>

#include <filesystem>

#include "box/BoxTestUtil.h"
#include "box/clRezizaz.h"
#include "common/TestUtil.h"
#include "support/FileUtils.h"

namespace scalora {
namespace {

using testing::TBytes;
using testing::TTempDir;

std::string Tool() { return testing::BinDir() + "scalora-box"; }

TEST(BoxTool, DumpAndResave) {
  TTempDir dir;
  // The root needs its own name in front, because NestedKey writes just a key's contents; a
  // child's name is written by its parent.
  std::vector<uint8_t> root = TBytes().Str("Old").Raw(testing::NestedKey("Width", 320)).bytes;
  testing::WriteFileBytes(dir / "v1.box", TBytes().I32(1).U8(0).U8(0).Raw(root).bytes);
  std::string output;
  ASSERT_EQ(testing::RunProgram({Tool(), "dump", dir / "v1.box"}, output), 0) << output;
  EXPECT_EQ(output, "[Old]\r\nWidth=320\r\n\r\n");

  ASSERT_EQ(testing::RunProgram({Tool(), "resave", dir / "v1.box", dir / "out/v4.box"}, output), 0) << output;
  TRezizaz box;
  ASSERT_TRUE(box.LoadFromFile(dir / "out/v4.box"));
  // The version is a little-endian int32 at the start of the file, so byte 0 is 4 when resave has
  // written version 4 from the version 1 input.
  EXPECT_EQ(testing::ReadFileBytes(dir / "out/v4.box")[0], 4);
  EXPECT_EQ(box.ReadInteger("Width"), 320);
}

TEST(BoxTool, FailuresExitNonZeroWithTheMessage) {
  TTempDir dir;
  testing::WriteFileBytes(dir / "v9.box", TBytes().I32(9).bytes);
  // The version number is accepted, but the single int32 behind it is all there is, so reading
  // stops for lack of data.
  testing::WriteFileBytes(dir / "cut.box", TBytes().I32(4).I32(91).bytes);
  struct Case {
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {{"dump", dir / "v9.box"}, "scalora-box: " + dir / "v9.box is not a box file\n"},
      {{"resave", dir / "cut.box", dir / "out.box"}, "the data ends early"},
      {{"dump", dir / "missing.box"}, "scalora-box: " + dir / "missing.box: No such file or directory\n"},
      {{"frobnicate"}, "Usage:"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{Tool()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string output;
    EXPECT_NE(testing::RunProgram(argv, output), 0) << c.text;
    // The program's text is matched in part, so a case may give just the telling piece of a longer
    // message.
    EXPECT_NE(output.find(c.text), std::string::npos) << output;
  }
  // The refused resave of cut.box must not leave an output behind.
  EXPECT_FALSE(FileExists(dir / "out.box"));
  std::string help;
  EXPECT_EQ(testing::RunProgram({Tool(), "--help"}, help), 0);
  EXPECT_NE(help.find("scalora-box dump FILE"), std::string::npos);
}

// The seeds must load; inputs that once broke the reader must now fail or load cleanly.
TEST(BoxFuzzFiles, SeedsLoadAndRegressionsFailCleanly) {
  // Being the message sink until the test ends, it collects what the box would otherwise show.
  testing::TMessageCapture quiet;
  std::string source = SCALORA_SOURCE_DIR;
  for (const auto& entry : std::filesystem::directory_iterator(source + "/fuzz/corpus/box")) {
    if (entry.path().extension() != ".box") continue;
    TRezizaz box;
    EXPECT_TRUE(box.LoadFromFile(entry.path().string())) << entry.path();
    // An empty tree could load too, so at least one value must exist at some depth.
    EXPECT_GT(box.ValueCount(true), 0) << entry.path();
  }
  std::string regressions = source + "/tests/box/regressions";
  // The folder may be absent; then the seeds alone are tested.
  if (!std::filesystem::exists(regressions)) return;
  for (const auto& entry : std::filesystem::directory_iterator(regressions)) {
    TRezizaz box;
    // The result is ignored on purpose: true, false and EScaloraError all pass, while another
    // exception type or a crash fails the test.
    try {
      box.LoadFromFile(entry.path().string());
    } catch (const EScaloraError&) {
    }
  }
}

}  // namespace
}  // namespace scalora
