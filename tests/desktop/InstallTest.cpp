/*
 * Installs the build tree into a temporary prefix, then checks the laid-out files and runs the
 * installed programs, the shell and outside validators on them. The install runs once for the
 * whole fixture, and a failed one stops each of its tests in SetUp. Since the prefix is shared,
 * what one test adds to it stays there for the tests that run after it. The last two tests need no
 * install and run the probe from other places.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/TestUtil.h"
#include "support/FileUtils.h"

namespace scalora {
namespace {

namespace fs = std::filesystem;
using testing::RunProgram;
using testing::TTempDir;

// One install into a temporary prefix, shared by the tests below.
class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = new TTempDir;
    // Only the status is kept here; SetUp asserts it, so the install's output shows up with each
    // test that could not run.
    installStatus_ = RunProgram({SCALORA_CMAKE_COMMAND, "--install", SCALORA_BUILD_DIR, "--prefix", Prefix()},
                                installOutput_);
  }
  static void TearDownTestSuite() {
    delete prefix_;
    prefix_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(installStatus_, 0) << installOutput_; }

  static std::string Prefix() { return prefix_->Path(); }
  // Uses EXPECT because ASSERT cannot stand in a function that returns a value; after a wrong
  // status the output is still handed back.
  static std::string Run(const std::vector<std::string>& argv, int expectedStatus = 0) {
    std::string output;
    EXPECT_EQ(RunProgram(argv, output), expectedStatus) << argv[0] << ": " << output;
    return output;
  }

  static inline TTempDir* prefix_ = nullptr;
  static inline int installStatus_ = -1;
  static inline std::string installOutput_;
};

TEST_F(InstallTest, LaysOutProgramsRunTimeFilesAndDesktopData) {
  std::vector<std::string> expected = {
      "bin/scalora-batch",
      "bin/scalora-box",
      "share/scalora/samples/hills.jpg",
      "share/scalora/docs/help/index.html",
      "share/scalora/docs/help/help.css",
      "share/scalora/data/lang",
      "share/applications/scalora.desktop",
      "share/metainfo/com.quillmere.Scalora.metainfo.xml",
      "share/icons/hicolor/scalable/apps/scalora.svg",
  };
  for (const char* size : {"16", "24", "32", "48", "64", "128", "256"})
    expected.push_back(std::string("share/icons/hicolor/") + size + "x" + size + "/apps/scalora.png");
  // The window program is asked for only when the build folder has it, so a build without it
  // passes too.
  if (FileExists(testing::BinDir() + "scalora")) expected.push_back("bin/scalora");
  for (const std::string& path : expected) EXPECT_TRUE(FileExists(Prefix() + path)) << path;
}

TEST_F(InstallTest, BatchToolHasAManualPageAndCompletion) {
  const std::string page = Prefix() + "share/man/man1/scalora-batch.1";
  ASSERT_TRUE(FileExists(page));
  // The order of the redirections matters: errors go to the captured stream first, then the page
  // itself is thrown away, so only warnings are left to compare with "". The path arrives as $0
  // and needs no quoting inside the script.
  EXPECT_EQ(Run({"/bin/sh", "-c", "MANWIDTH=80 man --warnings -l \"$0\" 2>&1 >/dev/null", page}), "");
  const std::string text = Run({"/bin/sh", "-c", "MANWIDTH=80 man -l \"$0\" 2>/dev/null", page});
  EXPECT_NE(text.find("scalora-batch - resize, convert and watermark"), std::string::npos) << text;
  EXPECT_NE(text.find("Scalora " SCALORA_PROJECT_VERSION), std::string::npos) << text;
  const std::string completion = Prefix() + "share/bash-completion/completions/scalora-batch";
  ASSERT_TRUE(FileExists(completion));
  // Sourcing the file in a fresh bash and printing the registration shows that it loads and names
  // its function.
  EXPECT_EQ(Run({"/bin/bash", "-c", "source \"$0\" && complete -p scalora-batch", completion}),
            "complete -F _scalora_batch scalora-batch\n");
}

TEST_F(InstallTest, LeavesNoPlaceholderFiles) {
  for (const auto& entry : fs::recursive_directory_iterator(Prefix()))
    EXPECT_NE(entry.path().filename(), ".keep") << entry.path();
}

TEST_F(InstallTest, DesktopEntryAndMetainfoPassTheirValidators) {
  // The exit status checked in Run is the verdict; the output only explains a failure.
  Run({"/usr/bin/desktop-file-validate", Prefix() + "share/applications/scalora.desktop"});
  Run({"/usr/bin/appstreamcli", "validate", "--no-net", Prefix() + "share/metainfo/com.quillmere.Scalora.metainfo.xml"});
}

TEST_F(InstallTest, MetainfoNamesTheProjectVersion) {
  const std::string text = testing::ReadFileText(Prefix() + "share/metainfo/com.quillmere.Scalora.metainfo.xml");
  EXPECT_NE(text.find("<release version=\"" SCALORA_PROJECT_VERSION "\""), std::string::npos);
}

TEST_F(InstallTest, InstalledProgramFindsItsFilesBelowThePrefix) {
  // The probe has to lie in bin, because the folder it prints depends on where the program itself
  // is.
  const std::string probe = Prefix() + "bin/program-folder-probe";
  fs::copy_file(SCALORA_PROBE, probe);
  EXPECT_EQ(Run({probe}), Prefix() + "share/scalora/\n");
}

TEST_F(InstallTest, InstalledBatchToolResizesASample) {
  // This folder does not exist yet, so the tool has to make it.
  const std::string out = Prefix() + "out/";
  Run({Prefix() + "bin/scalora-batch", "-q", "--width", "16", "-o", out,
       Prefix() + "share/scalora/samples/hills.jpg"});
  EXPECT_TRUE(FileExists(out + "hills.jpg"));
}

// Where the programs look without an install beside them, and in the build tree.
TEST(ProgramFolderTest, FallsBackToTheConfiguredPrefix) {
  // Nothing lies beside the probe here, so it must print the data folder set at configure time.
  TTempDir bare;
  const std::string probe = bare / "program-folder-probe";
  fs::copy_file(SCALORA_PROBE, probe);
  std::string output;
  ASSERT_EQ(RunProgram({probe}, output), 0);
  EXPECT_EQ(output, SCALORA_EXPECTED_DATADIR "\n");
}

TEST(ProgramFolderTest, BuildTreeIsItsOwnProgramFolder) {
  std::string output;
  ASSERT_EQ(RunProgram({SCALORA_PROBE}, output), 0);
  EXPECT_EQ(output, testing::BinDir() + "\n");
}

}  // namespace
}  // namespace scalora
