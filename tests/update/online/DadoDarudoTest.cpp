#include "update/qlmDadoDarudo.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "EventLoop.h"
#include "LoopbackServer.h"
#include "UpdateTestUtil.h"
#include "support/FileUtils.h"
#include "support/Folders.h"

namespace scalora {
namespace {

using testing::TLoopbackServer;
using testing::TTempDir;

struct TCheckResult {
  bool Done = false;
  bool NewVersion = false;
  std::string UpdateUrl;
};

struct TDownloadResult {
  bool Done = false;
  bool Success = false;
};

// A server offering a signed stand-in installer; the checker keeps its files in Dir.
class DadoDarudoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::WriteStandInInstaller(server_.Root() / "wupdatesfx", ran_);
    testing::WriteFileText(server_.Root() / "other", "some other file");
    WriteControlFile("65535.0.0.0", testing::SignWithTestKey(server_.Root() / "wupdatesfx"));
  }

  void WriteControlFile(const std::string& newVersion, const std::string& signature) {
    testing::WriteFileText(server_.Root() / "update.inf", "[update]\nnewversion=" + newVersion + "\nupdateurl=" +
                                                              InstallerUrl() + "\nsignature=" + signature + "\n");
  }
  std::string InstallerUrl() const { return server_.Url("/files/wupdatesfx"); }

  std::unique_ptr<TqlmDadoDarudo> NewChecker(const TUpdateSetup& setup) {
    auto checker = std::make_unique<TqlmDadoDarudo>(setup);
    checker->SetOnError([this](TAsyncUrl&, const std::string& message) { errors_.push_back(message); });
    return checker;
  }

  TCheckResult Check(TqlmDadoDarudo& checker, const std::string& path) {
    TCheckResult result;
    checker.CheckForUpdate(server_.Url(path), [&result](TqlmDadoDarudo&, bool newVersion, const std::string& url) {
      result = {true, newVersion, url};
    });
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return result.Done; }));
    return result;
  }

  TDownloadResult Download(TqlmDadoDarudo& checker, const std::string& url) {
    TDownloadResult result;
    checker.DownloadUpdate(url, [&result](TqlmDadoDarudo&, bool success) { result = {true, success}; });
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return result.Done; }));
    return result;
  }

  TLoopbackServer server_;
  TTempDir dir_;
  TUpdateSetup setup_ = testing::TestUpdateSetup(dir_);
  std::string ran_ = dir_ / "ran";
  std::vector<std::string> errors_;
};

TEST_F(DadoDarudoTest, CheckAndDownloadLeaveASignedInstallerReadyToRun) {
  auto checker = NewChecker(setup_);
  const std::string scratch = checker->ScratchFile();
  const std::string name = scratch.substr(CacheFolder().size());
  EXPECT_EQ(scratch.rfind(CacheFolder(), 0), 0u) << scratch;
  EXPECT_TRUE(name.size() == 12 && name.find_first_not_of("0123456789ABCDEF") == 8 && name.ends_with(".inf")) << name;

  const TCheckResult check = Check(*checker, "/gzip/update.inf?fields=name");
  EXPECT_TRUE(check.NewVersion);
  EXPECT_EQ(check.UpdateUrl, InstallerUrl());
  EXPECT_TRUE(FileExists(scratch));

  EXPECT_TRUE(Download(*checker, check.UpdateUrl).Success);
  EXPECT_EQ(errors_, std::vector<std::string>{});
  EXPECT_EQ(testing::ReadFileText(setup_.InstallerPath), testing::ReadFileText(server_.Root() / "wupdatesfx"));
  const TPendingMarker marker = ReadPendingMarker(setup_.PendingInfoPath);
  EXPECT_EQ(marker.Ready, "1");
  EXPECT_EQ(marker.Installed, "0");

  checker.reset();
  EXPECT_FALSE(FileExists(scratch));
  EXPECT_FALSE(FileExists(ran_));
  EXPECT_TRUE(ApplyPendingUpdate(setup_));
  EXPECT_TRUE(testing::WaitForFile(ran_));
}

TEST_F(DadoDarudoTest, ChecksThatFindNothingNewSayWhy) {
  const struct {
    const char* NewVersion;
    const char* Path;
    bool NewBuild;
    bool UrlGiven;
    std::vector<std::string> Errors;
  } cases[] = {
      {"0.0.0.0", "/files/update.inf", false, true, {}},
      {"2.x.0.0", "/files/update.inf", false, true, {"Invalid version number \"x\" in newversion \"2.x.0.0\""}},
      {"2.5.0", "/files/update.inf", false, true, {}},
      {"65535.0.0.0", "/files/none.inf", false, false, {"HTTP/1.0 404 Not Found"}},
  };
  for (const auto& c : cases) {
    WriteControlFile(c.NewVersion, "");
    errors_.clear();
    auto checker = NewChecker(setup_);
    const TCheckResult check = Check(*checker, c.Path);
    EXPECT_EQ(check.NewVersion, c.NewBuild) << c.NewVersion;
    EXPECT_EQ(check.UpdateUrl, c.UrlGiven ? InstallerUrl() : "") << c.NewVersion;
    EXPECT_EQ(errors_, c.Errors) << c.NewVersion;
  }
}

TEST_F(DadoDarudoTest, ACacheFolderThatCannotBeMadeIsReportedAsAnError) {
  const std::string cacheHome = std::getenv("XDG_CACHE_HOME");
  testing::WriteFileText(dir_ / "blocked", "a file where the cache folder would go");
  setenv("XDG_CACHE_HOME", (dir_ / "blocked").c_str(), 1);
  std::unique_ptr<TqlmDadoDarudo> checker;
  EXPECT_NO_THROW(checker = NewChecker(setup_));
  const TCheckResult check = Check(*checker, "/files/update.inf");
  setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
  EXPECT_TRUE(check.Done);
  EXPECT_FALSE(check.NewVersion);
  EXPECT_EQ(errors_, std::vector<std::string>{"Can not create Folder " + dir_ / "blocked/"});
}

TEST_F(DadoDarudoTest, RefusedDownloadsLeaveNothingToRun) {
  const std::string genuine = testing::SignWithTestKey(server_.Root() / "wupdatesfx");
  const std::string forOther = testing::SignWithTestKey(server_.Root() / "other");
  const struct {
    std::string Signature;
    bool Key;
    std::string Url;
    std::string Error;
  } cases[] = {
      {forOther, true, InstallerUrl(), "Update signature check failed"},
      {"", true, InstallerUrl(), "Update signature check failed"},
      {genuine, false, InstallerUrl(), "No update signing key is configured"},
      {genuine, true, server_.Url("/files/other"), "Update signature check failed"},
      {genuine, true, server_.Url("/files/gone"), "HTTP/1.0 404 Not Found"},
  };
  for (const auto& c : cases) {
    WriteControlFile("65535.0.0.0", c.Signature);
    errors_.clear();
    TUpdateSetup setup = setup_;
    if (!c.Key) setup.PublicKey.clear();
    auto checker = NewChecker(setup);
    ASSERT_TRUE(Check(*checker, "/files/update.inf").NewVersion);
    EXPECT_FALSE(Download(*checker, c.Url).Success) << c.Error;
    EXPECT_EQ(errors_, std::vector<std::string>{c.Error});
    EXPECT_FALSE(FileExists(setup.InstallerPath)) << c.Error;
    EXPECT_FALSE(FileExists(setup.PendingInfoPath)) << c.Error;
    EXPECT_FALSE(ApplyPendingUpdate(setup));
  }
  EXPECT_FALSE(FileExists(ran_));
}

}  // namespace
}  // namespace scalora
