#include "update/PendingUpdate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>


#include "UpdateTestUtil.h"
#include "support/FileUtils.h"
#include "support/MessageSink.h"
#include "update/UpdateSignature.h"

namespace scalora {
namespace {

using testing::TTempDir;

class TRecordingSink : public IMessageSink {
 public:
  TRecordingSink() { SetMessageSink(this); }
  ~TRecordingSink() override { SetMessageSink(nullptr); }
  void ShowMessage(TMessageKind, const std::string& text) override { Messages.push_back(text); }
  std::vector<std::string> Messages;
};

TEST(VerifyUpdateSignature, AcceptsOnlyTheSignedBytesUnderTheKey) {
  TTempDir dir;
  testing::WriteFileText(dir / "installer", "installer bytes");
  testing::WriteFileText(dir / "other", "other bytes");
  const std::string key = testing::TestPublicKey();
  const std::string good = testing::SignWithTestKey(dir / "installer");
  const std::string otherSignature = testing::SignWithTestKey(dir / "other");
  const struct {
    std::string File, Signature, Key;
    const char* Message;
  } cases[] = {
      {dir / "installer", good, key, ""},
      {dir / "installer", otherSignature, key, "Update signature check failed"},
      {dir / "other", good, key, "Update signature check failed"},
      {dir / "installer", "", key, "Update signature check failed"},
      {dir / "installer", good.substr(4), key, "Update signature check failed"},
      {dir / "installer", " " + good.substr(1), key, "Update signature check failed"},
      {dir / "installer", good, key.substr(0, 40) + "AAA=", "Update signature check failed"},
      {dir / "installer", good, good, "Update signature check failed"},
      {dir / "missing", good, key, "Update signature check failed"},
      {dir / "installer", good, "", "No update signing key is configured"},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_EQ(VerifyUpdateSignature(c.File, c.Signature, c.Key, message), *c.Message == 0) << c.Message;
    EXPECT_EQ(message, c.Message);
  }
}

TEST(DecodeBase64, IsStrict) {
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(DecodeBase64("QUI=", bytes));
  EXPECT_EQ(bytes, (std::vector<unsigned char>{'A', 'B'}));
  EXPECT_TRUE(DecodeBase64("QUJD", bytes));
  EXPECT_EQ(bytes.size(), 3u);
  for (const char* bad : {"", "QUI", "QU I", "QUI=\n", "Q===", "QU=I", "QUJD====", "QU*="})
    EXPECT_FALSE(DecodeBase64(bad, bytes)) << bad;
}

TEST(PendingMarker, MissingKeysReadAsNa) {
  TTempDir dir;
  EXPECT_EQ(ReadPendingMarker(dir / "none.nfo").Ready, "na");
  testing::WriteFileText(dir / "m.nfo", "[update]\ninstalled=1\nother=kept\n");
  const TPendingMarker marker = ReadPendingMarker(dir / "m.nfo");
  EXPECT_EQ(marker.Ready, "na");
  EXPECT_EQ(marker.Installed, "1");
  ASSERT_TRUE(WritePendingMarker(dir / "m.nfo", {"1", "0", "c2ln"}));
  EXPECT_EQ(testing::ReadFileText(dir / "m.nfo"), "[update]\ninstalled=0\nother=kept\nready=1\nsignature=c2ln\n");
}

// Update files in a scratch folder: a stand-in installer that leaves "ran" behind when run.
class PendingUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override { SetInstallOnExit(false); }
  void TearDown() override { SetInstallOnExit(false); }

  void WriteInstaller() { testing::WriteStandInInstaller(setup_.InstallerPath, ran_); }
  void WriteMarker(const std::string& ready, const std::string& installed, bool genuine = true) {
    const std::string signature = genuine ? testing::SignWithTestKey(setup_.InstallerPath) : bogus_;
    ASSERT_TRUE(WritePendingMarker(setup_.PendingInfoPath, {ready, installed, signature}));
  }
  bool Ran() const { return FileExists(ran_); }

  TTempDir dir_;
  TUpdateSetup setup_ = testing::TestUpdateSetup(dir_);
  std::string ran_ = dir_ / "ran";
  std::string bogus_ = std::string(86, 'A') + "==";
};

TEST_F(PendingUpdateTest, LaunchesADownloadedInstallerAndEndsTheProgram) {
  WriteInstaller();
  WriteMarker("1", "0");
  EXPECT_TRUE(ApplyPendingUpdate(setup_));
  EXPECT_TRUE(testing::WaitForFile(ran_));
  EXPECT_EQ(ReadPendingMarker(setup_.PendingInfoPath).Installed, "1");
  struct stat info {};
  ASSERT_EQ(stat(setup_.InstallerPath.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(PendingUpdateTest, RemovesAnInstallerThatHasAlreadyRun) {
  WriteInstaller();
  WriteMarker("1", "1");
  EXPECT_FALSE(ApplyPendingUpdate(setup_));
  EXPECT_FALSE(FileExists(setup_.InstallerPath));
  EXPECT_FALSE(FileExists(setup_.PendingInfoPath));
  EXPECT_FALSE(Ran());
}

TEST_F(PendingUpdateTest, LeavesOtherStatesAlone) {
  const struct {
    bool Installer;
    const char* Marker;
  } cases[] = {
      {false, "[update]\nready=1\ninstalled=0\n"},
      {true, "[update]\ninstalled=0\n"},
      {true, "[update]\nready=1\n"},
      {true, "[update]\nready=0\ninstalled=0\n"},
      {true, "[update]\nready=1\ninstalled=2\n"},
      {true, ""},
  };
  for (const auto& c : cases) {
    std::remove(setup_.InstallerPath.c_str());
    if (c.Installer) WriteInstaller();
    testing::WriteFileText(setup_.PendingInfoPath, c.Marker);
    EXPECT_FALSE(ApplyPendingUpdate(setup_)) << c.Marker;
    EXPECT_EQ(FileExists(setup_.InstallerPath), c.Installer);
    EXPECT_EQ(testing::ReadFileText(setup_.PendingInfoPath), c.Marker);
  }
  EXPECT_FALSE(Ran());
}

TEST_F(PendingUpdateTest, NeverRunsAnInstallerWhoseSignatureFails) {
  const struct {
    bool GenuineSignature;
    bool Key;
    const char* Message;
  } cases[] = {
      {false, true, "Update signature check failed"},
      {true, false, "No update signing key is configured"},
  };
  for (const auto& c : cases) {
    WriteInstaller();
    WriteMarker("1", "0", c.GenuineSignature);
    TUpdateSetup setup = setup_;
    if (!c.Key) setup.PublicKey.clear();
    TRecordingSink sink;
    EXPECT_FALSE(ApplyPendingUpdate(setup));
    EXPECT_FALSE(FileExists(setup_.InstallerPath));
    EXPECT_FALSE(FileExists(setup_.PendingInfoPath));
    EXPECT_EQ(sink.Messages, std::vector<std::string>{c.Message});
  }
  EXPECT_FALSE(Ran());
}

TEST_F(PendingUpdateTest, LaunchesAtExitOnlyWhenAsked) {
  WriteInstaller();
  WriteMarker("1", "0");
  LaunchInstallerOnExit(setup_);
  EXPECT_EQ(ReadPendingMarker(setup_.PendingInfoPath).Installed, "0");

  SetInstallOnExit(true);
  LaunchInstallerOnExit(setup_);
  EXPECT_TRUE(testing::WaitForFile(ran_));
  EXPECT_EQ(ReadPendingMarker(setup_.PendingInfoPath).Installed, "1");
}

TEST_F(PendingUpdateTest, RefusesATamperedInstallerAtExit) {
  WriteInstaller();
  WriteMarker("1", "0");
  testing::WriteFileText(setup_.InstallerPath, "#!/bin/sh\necho tampered > '" + ran_ + "'\n");
  SetInstallOnExit(true);
  TRecordingSink sink;
  LaunchInstallerOnExit(setup_);
  EXPECT_FALSE(FileExists(setup_.InstallerPath));
  EXPECT_FALSE(FileExists(setup_.PendingInfoPath));
  EXPECT_EQ(sink.Messages, std::vector<std::string>{"Update signature check failed"});
  EXPECT_FALSE(Ran());
}

}  // namespace
}  // namespace scalora
