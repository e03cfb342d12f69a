#include "update/qlmDadoDarudo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "EventLoop.h"
#include "FetchHooks.h"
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
  // The installer comes first, as Genuine() signs the file lying in the server's root. "other" is
  // a file that can be fetched but does not match that manifest.
  void SetUp() override {
    testing::WriteStandInInstaller(server_.Root() / "wupdatesfx", ran_);
    testing::WriteFileText(server_.Root() / "other", "some other file");
    WriteControlFile(Genuine());
  }

  TUpdateManifest Genuine(const std::string& version = "65535.0.0.0") {
    return testing::SignedManifest(server_.Root() / "wupdatesfx", version);
  }
  void WriteControlFile(const TUpdateManifest& manifest) {
    testing::WriteFileText(server_.Root() / "update.inf", testing::ControlFileText(manifest, InstallerUrl()));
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

  // Members are built in this order and destroyed in reverse: trust_ refers to server_, while
  // setup_ and ran_ are derived from dir_.
  TLoopbackServer server_;
  testing::TTrustLoopbackServer trust_{server_};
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
  // Eight upper-case hex digits and ".inf", such as 0A1B2C3D.inf: 12 characters, the first one
  // outside the hex set being the dot at index 8.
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

  // Destroying the checker removes its scratch file but not the pending update, which
  // ApplyPendingUpdate finds through setup_ alone. ran_ is looked at before that call to show that
  // downloading does not start the installer.
  checker.reset();
  EXPECT_FALSE(FileExists(scratch));
  EXPECT_FALSE(FileExists(ran_));
  EXPECT_TRUE(ApplyPendingUpdate(setup_));
  EXPECT_TRUE(testing::WaitForFile(ran_));
}

TEST_F(DadoDarudoTest, ChecksThatFindNothingNewSayWhy) {
  // Three parts as in 2.5.0 count as not newer without an error, while 2.x.0.0 is reported with
  // the part at fault. The control file's URL reaches the callback in both cases and is empty only
  // when the file could not be fetched.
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
    // Left unsigned, yet no row expects a signature error: a version that is not newer ends the
    // check before the signature matters.
    TUpdateManifest manifest;
    manifest.Version = c.NewVersion;
    WriteControlFile(manifest);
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
  // A plain file in the folder's place makes creation fail whatever rights the user has, root
  // included.
  testing::WriteFileText(dir_ / "blocked", "a file where the cache folder would go");
  setenv("XDG_CACHE_HOME", (dir_ / "blocked").c_str(), 1);
  std::unique_ptr<TqlmDadoDarudo> checker;
  // NewChecker sets the error handler after construction, so the constructor may not throw and the
  // failure has to be reported later, by the check.
  EXPECT_NO_THROW(checker = NewChecker(setup_));
  const TCheckResult check = Check(*checker, "/files/update.inf");
  setenv("XDG_CACHE_HOME", cacheHome.c_str(), 1);
  EXPECT_TRUE(check.Done);
  EXPECT_FALSE(check.NewVersion);
  EXPECT_EQ(errors_, std::vector<std::string>{"Can not create Folder " + dir_ / "blocked/" + ": a file of that name is in the way"});
}

TEST_F(DadoDarudoTest, OversizedControlFilesAreRefused) {
  // The filler is an INI comment, so only the size is wrong: 10 + 65536 + 1 = 65547 bytes, 11 over
  // the limit.
  testing::WriteFileText(server_.Root() / "big.inf", "[update]\n;" + std::string(kMaxControlFileSize, 'x') + "\n");
  // Over the plain path the response itself exceeds the limit. The run of x shrinks far below it
  // when compressed, so there the limit has to be applied to the decoded data.
  const struct {
    const char* Path;
    std::string Error;
  } cases[] = {
      {"/files/big.inf", "Response larger than 65536 bytes"},
      {"/gzip/big.inf", "Decoded data larger than 65536 bytes"},
      {"/gzip-zeros?size=10000000", "Decoded data larger than 65536 bytes"},
  };
  for (const auto& c : cases) {
    errors_.clear();
    auto checker = NewChecker(setup_);
    const TCheckResult check = Check(*checker, c.Path);
    EXPECT_FALSE(check.NewVersion) << c.Path;
    EXPECT_EQ(errors_, std::vector<std::string>{c.Error}) << c.Path;
    // Looked at while the checker still exists, so its destructor cannot be what removed the file.
    EXPECT_FALSE(FileExists(checker->ScratchFile())) << c.Path;
  }
}

// A manifest that does not hold (unsigned, no key, a downgrade, a replay) offers no
// update at all; an installer that is not the one signed is refused once downloaded.
// Neither leaves anything to run.
TEST_F(DadoDarudoTest, RefusedUpdatesLeaveNothingToRun) {
  const TUpdateManifest genuine = Genuine();
  TUpdateManifest raised = Genuine("1.0.0.0");  // an old installer, genuinely signed, offered as the newest
  raised.Version = "65535.0.0.0";
  const TUpdateManifest unsigned_ = [&] {
    TUpdateManifest m = genuine;
    m.Signature.clear();
    return m;
  }();
  const struct {
    const char* Name;
    TUpdateManifest Manifest;
    bool Key;
    TFileVersion Running;
    std::string Url;  // empty: refused by the check, before any download
    std::string Error;
  } cases[] = {
      {"for another file", testing::SignedManifest(server_.Root() / "other"), true, {0, 0, 0, 1}, InstallerUrl(),
       "The installer does not match the size and SHA-256 its signature vouches for"},
      {"unsigned", unsigned_, true, {0, 0, 0, 1}, "", "Update signature check failed"},
      {"no key", genuine, false, {0, 0, 0, 1}, "", "No update signing key is configured"},
      {"other file served", genuine, true, {0, 0, 0, 1}, server_.Url("/files/other"),
       "The installer does not match the size and SHA-256 its signature vouches for"},
      {"missing", genuine, true, {0, 0, 0, 1}, server_.Url("/files/gone"), "HTTP/1.0 404 Not Found"},
      {"downgrade", raised, true, {0, 0, 0, 1}, "", "Update signature check failed"},
      {"replayed", genuine, true, {65535, 0, 0, 0}, "",
       "The update's version \"65535.0.0.0\" is not newer than this program's 65535.0.0.0"},
  };
  for (const auto& c : cases) {
    WriteControlFile(c.Manifest);
    errors_.clear();
    TUpdateSetup setup = setup_;
    if (!c.Key) setup.PublicKey.clear();
    setup.RunningVersion = c.Running;
    auto checker = NewChecker(setup);
    // An empty Url means the check itself must refuse. Otherwise the check passes, even with a
    // manifest genuinely signed for another file, and the download has to fail.
    EXPECT_EQ(Check(*checker, "/files/update.inf").NewVersion, !c.Url.empty()) << c.Name;
    if (!c.Url.empty()) {
      EXPECT_FALSE(Download(*checker, c.Url).Success) << c.Name;
    }
    EXPECT_EQ(errors_, std::vector<std::string>{c.Error}) << c.Name;
    EXPECT_FALSE(FileExists(setup.InstallerPath)) << c.Name;
    EXPECT_FALSE(FileExists(setup.PendingInfoPath)) << c.Name;
    // Counting the directory's entries also catches partial downloads left under some other name.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), {}), 0) << c.Name;
    EXPECT_FALSE(ApplyPendingUpdate(setup));
  }
  EXPECT_FALSE(FileExists(ran_));
}

// A later download that fails its check leaves the verified pending update as it was.
TEST_F(DadoDarudoTest, AFailedDownloadKeepsTheVerifiedPendingUpdate) {
  auto checker = NewChecker(setup_);
  ASSERT_TRUE(Check(*checker, "/files/update.inf").NewVersion);
  ASSERT_TRUE(Download(*checker, InstallerUrl()).Success);
  const std::string marker = testing::ReadFileText(setup_.PendingInfoPath);
  EXPECT_FALSE(Download(*checker, server_.Url("/files/other")).Success);
  // Contents are compared, not mere existence: writing the second download straight over
  // InstallerPath would leave the text of "other" there.
  EXPECT_EQ(testing::ReadFileText(setup_.InstallerPath), testing::ReadFileText(server_.Root() / "wupdatesfx"));
  EXPECT_EQ(testing::ReadFileText(setup_.PendingInfoPath), marker);
}

TEST_F(DadoDarudoTest, RefusesToDownloadIntoAFolderOthersCanWrite) {
  chmod(dir_.Path().c_str(), 0777);
  auto checker = NewChecker(setup_);
  ASSERT_TRUE(Check(*checker, "/files/update.inf").NewVersion);
  const bool success = Download(*checker, InstallerUrl()).Success;
  chmod(dir_.Path().c_str(), 0700);
  EXPECT_FALSE(success);
  EXPECT_EQ(errors_, std::vector<std::string>{"The folder " + dir_.Path() + " can be written by other users"});
  EXPECT_FALSE(FileExists(setup_.InstallerPath));
}

}  // namespace
}  // namespace scalora
