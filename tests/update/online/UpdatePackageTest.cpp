/*
 * Takes one update through its whole course: a shell script packs and signs a program folder, the
 * checker finds and downloads the package from a loopback server, and the exit step installs it
 * over an older program folder and starts the new build. Each stage uses what the one before left
 * behind, so their order is fixed and a failing ASSERT ends the test. The fake program leaves a
 * file named "started" beside itself, which shows that the installed copy was the one that ran.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "EventLoop.h"
#include "FetchHooks.h"
#include "LoopbackServer.h"
#include "UpdateTestUtil.h"
#include "support/FileUtils.h"
#include "update/qlmDadoDarudo.h"

namespace scalora {
namespace {

using testing::TTempDir;

// A program folder whose "scalora" carries Version and, when run, says so beside itself.
void WriteProgramFolder(const std::string& folder, const std::string& version) {
  // Folder must end in a slash, as file names are appended to it directly.
  std::filesystem::create_directories(folder);
  testing::WriteFileText(folder + "scalora", "#!/bin/sh\n# @(#)Scalora " + version +
                                                 "\necho started > \"$(dirname \"$0\")/started\"\n");
  std::filesystem::permissions(folder + "scalora", std::filesystem::perms::owner_all);
}

bool CheckFindsNewVersion(TqlmDadoDarudo& checker, const std::string& url) {
  bool done = false, newVersion = false;
  checker.CheckForUpdate(url, [&](TqlmDadoDarudo&, bool found, const std::string&) { done = true, newVersion = found; });
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return done; }));
  return newVersion;
}

// The published package, served on loopback: found, downloaded, checked,
// installed into the program folder at exit, and the new build started.
TEST(UpdatePackageTest, PublishedUpdateInstallsIntoTheProgramFolderAndStartsIt) {
  testing::TLoopbackServer server;
  testing::TTrustLoopbackServer trust(server);
  TTempDir dir;
  const std::string version = VersionText().substr(2);  // " v1.2.3.4"
  WriteProgramFolder(dir / "new/", version);
  testing::WriteFileText(dir / "new/readme", "new build");
  const TUpdateSetup setup = testing::TestUpdateSetup(dir);
  WriteProgramFolder(setup.AppFolder, "0.0.0.1");

  std::string output;
  ASSERT_EQ(testing::RunProgram({"/bin/bash", std::string(SCALORA_SOURCE_DIR) + "/scripts/make-update-package.sh", "--key",
                                 std::string(SCALORA_UPDATE_TEST_DIR) + "/test-signing-key.pem", "--installer-url",
                                 server.Url("/files/wupdatesfx"), "--bin", dir / "new", "--out", server.Root().Path()},
                                output),
            0)
      << output;
  const std::string control = testing::ReadFileText(server.Root() / "update.inf");
  EXPECT_NE(control.find("newversion=" + version + "\n"), std::string::npos) << control;
  EXPECT_NE(control.find("sha256=" + Sha256Hex(testing::ReadFileText(server.Root() / "wupdatesfx")) + "\n"),
            std::string::npos) << control;

  auto checker = std::make_unique<TqlmDadoDarudo>(setup);
  ASSERT_TRUE(CheckFindsNewVersion(*checker, server.Url("/files/update.inf")));
  bool done = false, success = false;
  checker->DownloadUpdate(server.Url("/files/wupdatesfx"), [&](TqlmDadoDarudo&, bool ok) { done = true, success = ok; });
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return done; }));
  ASSERT_TRUE(success);

  // The flag lives outside the setup and affects the whole process, so it is raised only around
  // the call that takes the place of a real exit.
  SetInstallOnExit(true);
  LaunchInstallerOnExit(setup);
  SetInstallOnExit(false);
  // The new build is started after the files are in place, so once "started" exists the readme can
  // be compared without waiting.
  ASSERT_TRUE(testing::WaitForFile(setup.AppFolder + "started"));
  EXPECT_EQ(testing::ReadFileText(setup.AppFolder + "readme"), "new build");
  // The same control file offers nothing once its version is installed.
  EXPECT_FALSE(CheckFindsNewVersion(*checker, server.Url("/files/update.inf")));
}

}  // namespace
}  // namespace scalora
