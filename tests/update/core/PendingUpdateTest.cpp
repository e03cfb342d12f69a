/*
 * Follows a downloaded update from its signed manifest to the launch of its installer. The first
 * tests pin the pieces: the signature check, strict base64, the installer check and the marker
 * file that records the state between runs. The fixture then builds an installer script and a
 * marker signed for it, and drives the two entry points, ApplyPendingUpdate and
 * LaunchInstallerOnExit, through launches, clean-up and refusals. The installer must be written
 * before its marker, because the manifest is signed over the file as it stands at that moment.
 */
#include "update/PendingUpdate.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>

#include "UpdateTestUtil.h"
#include "support/FileUtils.h"
#include "support/MessageSink.h"
#include "update/UpdateSignature.h"

namespace scalora {
namespace {

using testing::TTempDir;

// Collects the messages shown while it is in scope. The sink is one program-wide pointer, so two
// recorders must not overlap: the destructor sets the pointer to null and does not restore an
// earlier sink.
class TRecordingSink : public IMessageSink {
 public:
  TRecordingSink() { SetMessageSink(this); }
  ~TRecordingSink() override { SetMessageSink(nullptr); }
  void ShowMessage(TMessageKind, const std::string& text) override { Messages.push_back(text); }
  std::vector<std::string> Messages;
};

TEST(VerifyUpdateSignature, AcceptsOnlyTheSignedBytesUnderTheKey) {
  const std::string key = testing::TestPublicKey();
  const std::string good = testing::SignWithTestKey("installer bytes");
  const std::string otherSignature = testing::SignWithTestKey("other bytes");
  // The damaged values stay close to well-formed ones. Dropping four characters removes one whole
  // base64 group, so the text still decodes but is three bytes short, and the altered key keeps
  // its first 40 characters and its padding. A missing key gets a message of its own, apart from
  // the failed check.
  const struct {
    std::string Data, Signature, Key;
    const char* Message;
  } cases[] = {
      {"installer bytes", good, key, ""},
      {"installer bytes", otherSignature, key, "Update signature check failed"},
      {"other bytes", good, key, "Update signature check failed"},
      {"installer bytes", "", key, "Update signature check failed"},
      {"installer bytes", good.substr(4), key, "Update signature check failed"},
      {"installer bytes", " " + good.substr(1), key, "Update signature check failed"},
      {"installer bytes", good, key.substr(0, 40) + "AAA=", "Update signature check failed"},
      {"installer bytes", good, good, "Update signature check failed"},
      {"installer bytes", good, "", "No update signing key is configured"},
  };
  for (const auto& c : cases) {
    std::string message;
    // An empty expected message doubles as the expected success, so a row cannot ask for a pass
    // and a message at once.
    EXPECT_EQ(VerifyUpdateSignature(c.Data, c.Signature, c.Key, message), *c.Message == 0) << c.Message;
    EXPECT_EQ(message, c.Message);
  }
}

// Four characters carry three bytes, and padding shortens the last group: QUJD gives three bytes,
// QUI= gives two.
TEST(DecodeBase64, IsStrict) {
  std::vector<unsigned char> bytes;
  EXPECT_TRUE(DecodeBase64("QUI=", bytes));
  EXPECT_EQ(bytes, (std::vector<unsigned char>{'A', 'B'}));
  EXPECT_TRUE(DecodeBase64("QUJD", bytes));
  EXPECT_EQ(bytes.size(), 3u);
  // The refused texts are empty, not a multiple of four long, broken by a space or line break,
  // padded in the wrong place or too much, or contain a character outside the alphabet. None of
  // these may be skipped over or repaired.
  for (const char* bad : {"", "QUI", "QU I", "QUI=\n", "Q===", "QU=I", "QUJD====", "QU*="})
    EXPECT_FALSE(DecodeBase64(bad, bytes)) << bad;
}

// The signature vouches for product, version, size and hash together: changing
// any one of them, or the bytes, is refused; so is an update that is not newer.
TEST(CheckInstaller, HoldsOnlyForTheSignedNewerInstallerOfThisProduct) {
  TTempDir dir;
  testing::WriteFileText(dir / "installer", "installer bytes");
  const TUpdateManifest good = testing::SignedManifest(dir / "installer", "2.0.0.0");
  // Edits a copy and leaves the old signature on it, so the manifest text no longer matches what
  // was signed.
  const auto changed = [&good](auto change) {
    TUpdateManifest manifest = good;
    change(manifest);
    return manifest;
  };
  // Signs again after the edit. The signature then holds, and the case reaches the checks on
  // product, version, size and hash that a stale signature would hide.
  const auto resigned = [&changed](auto change) {
    return changed([&change](TUpdateManifest& m) {
      change(m);
      m.Signature = testing::SignWithTestKey(ManifestText(m));
    });
  };
  const std::string notNewer = "The update's version \"2.0.0.0\" is not newer than this program's 2.0.0.0";
  const std::string mismatch = "The installer does not match the size and SHA-256 its signature vouches for";
  // The rows also show which complaint comes first. A size of 16 under the old signature is a
  // signature failure, while the same size signed again is a mismatch with the 15 bytes present.
  // The altered installer text is also 15 bytes long, so only its hash gives it away. A version
  // with three parts counts as not newer, even against 1.0.0.0.
  const struct {
    const char* Name;
    TUpdateManifest Manifest;
    std::string Installer;
    TFileVersion Running;
    std::string Message;
  } cases[] = {
      {"genuine", good, "installer bytes", {1, 9, 9, 999}, ""},
      {"other bytes", good, "installer bytez", {1, 0, 0, 0}, mismatch},
      {"same version", good, "installer bytes", {2, 0, 0, 0}, notNewer},
      {"older than running", good, "installer bytes", {2, 0, 0, 1},
       "The update's version \"2.0.0.0\" is not newer than this program's 2.0.0.1"},
      {"version raised", changed([](TUpdateManifest& m) { m.Version = "65535.0.0.0"; }), "installer bytes",
       {1, 0, 0, 0}, "Update signature check failed"},
      {"size changed", changed([](TUpdateManifest& m) { m.Size = "16"; }), "installer bytes", {1, 0, 0, 0},
       "Update signature check failed"},
      {"hash changed", changed([](TUpdateManifest& m) { m.Sha256[0] ^= 1; }), "installer bytes", {1, 0, 0, 0},
       "Update signature check failed"},
      {"other product", resigned([](TUpdateManifest& m) { m.Product = "Other"; }), "installer bytes", {1, 0, 0, 0},
       "The update is for another product: \"Other\""},
      {"bad version", resigned([](TUpdateManifest& m) { m.Version = "2.0.0"; }), "installer bytes", {1, 0, 0, 0},
       "The update's version \"2.0.0\" is not newer than this program's 1.0.0.0"},
      {"signed wrong size", resigned([](TUpdateManifest& m) { m.Size = "16"; }), "installer bytes", {1, 0, 0, 0},
       mismatch},
  };
  for (const auto& c : cases) {
    std::string message;
    EXPECT_EQ(CheckInstaller(c.Installer, c.Manifest, testing::TestPublicKey(), c.Running, message), c.Message.empty())
        << c.Name;
    // The text is compared as well as the result, because a case refused for the wrong reason
    // would otherwise pass.
    EXPECT_EQ(message, c.Message) << c.Name;
  }
}

TEST(PendingMarker, KeepsTheManifestAndWhateverElseItHolds) {
  TTempDir dir;
  // A missing file reads like a missing key: both give "na", which differs from the stored states
  // "0" and "1".
  EXPECT_EQ(ReadPendingMarker(dir / "none.nfo").Ready, "na");
  testing::WriteFileText(dir / "m.nfo", "[update]\ninstalled=1\nother=kept\n");
  const TPendingMarker marker = ReadPendingMarker(dir / "m.nfo");
  EXPECT_EQ(marker.Ready, "na");
  EXPECT_EQ(marker.Installed, "1");
  // Writing over an existing marker changes installed where it stands and adds the new keys after
  // other=kept, so keys the marker does not know survive.
  ASSERT_TRUE(WritePendingMarker(dir / "m.nfo", {"1", "0", {"Scalora", "2.0.0.0", "15", "ab", "c2ln"}}));
  EXPECT_EQ(testing::ReadFileText(dir / "m.nfo"),
            "[update]\ninstalled=0\nother=kept\nready=1\nproduct=Scalora\nversion=2.0.0.0\nsize=15\nsha256=ab\n"
            "signature=c2ln\n");
  const TPendingMarker read = ReadPendingMarker(dir / "m.nfo");
  // The manifest text leaves the signature out, since it is the very text that gets signed. The
  // signature is therefore compared separately below.
  EXPECT_EQ(ManifestText(read.Manifest), "product=Scalora\nversion=2.0.0.0\nsize=15\nsha256=ab\n");
  EXPECT_EQ(read.Manifest.Signature, "c2ln");
}

// Update files in a scratch folder: a stand-in installer that leaves "ran"
// behind, holding the path it was run from.
class PendingUpdateTest : public ::testing::Test {
 protected:
  // The install-on-exit flag belongs to the whole program, not to the fixture. Clearing it before
  // and after keeps a test that sets it from changing the next one.
  void SetUp() override { SetInstallOnExit(false); }
  void TearDown() override { SetInstallOnExit(false); }

  void WriteInstaller() { WriteScript(setup_.InstallerPath, ran_); }
  static void WriteScript(const std::string& path, const std::string& ranFile) {
    // Written whole, then renamed: a reader never sees it half done.
    testing::WriteFileText(path, "#!/bin/sh\necho \"$0\" > '" + ranFile + ".part'\nmv '" + ranFile + ".part' '" +
                                     ranFile + "'\n");
  }
  // Signs the installer as it is on disk now, so WriteInstaller must come first and a later change
  // to the file breaks the match. The default version has the highest first part that a version
  // can hold, which makes it newer than the running version of the test setup.
  void WriteMarker(const std::string& ready, const std::string& installed, const std::string& version = "65535.0.0.0") {
    ASSERT_TRUE(WritePendingMarker(setup_.PendingInfoPath,
                                   {ready, installed, testing::SignedManifest(setup_.InstallerPath, version)}));
  }
  bool Ran() const { return FileExists(ran_); }

  // The folder must be declared first: members are initialised in declaration order, and the two
  // below build their paths from it.
  TTempDir dir_;
  TUpdateSetup setup_ = testing::TestUpdateSetup(dir_);
  std::string ran_ = dir_ / "ran";
};

TEST_F(PendingUpdateTest, LaunchesAPrivateCopyOfTheCheckedInstallerAndEndsTheProgram) {
  WriteInstaller();
  WriteMarker("1", "0");
  EXPECT_TRUE(ApplyPendingUpdate(setup_));
  // The installer runs as a process of its own, so its trace can appear after the call has
  // returned.
  ASSERT_TRUE(testing::WaitForFile(ran_));
  std::string copy = testing::ReadFileText(ran_);
  // The script's echo ends the path with a line break, which would make the stat calls below fail.
  if (copy.ends_with('\n')) copy.pop_back();
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // The script must have run from a fresh folder under the launch folder, not from the download
  // path.
  EXPECT_EQ(copy.rfind(setup_.LaunchFolder + "update-", 0), 0u) << copy;
  struct stat info {};
  ASSERT_EQ(stat(copy.c_str(), &info), 0);
  // Mode 0700 on both the copy and its folder keeps other users from reading or replacing the file
  // between the check and the launch.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(stat(ExtractFilePath(copy).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  const TPendingMarker marker = ReadPendingMarker(setup_.PendingInfoPath);
  // The marker now says installed, which the next start takes as the cue to clean up instead of
  // launching again.
  EXPECT_EQ(marker.Installed, "1");
  EXPECT_EQ(marker.Manifest.Version, "65535.0.0.0");
}

// With installed=1 the start removes the installer, the marker and the old copies, and returns
// false so that the program carries on.
TEST_F(PendingUpdateTest, RemovesAnInstallerThatHasAlreadyRunWithItsCopies) {
  WriteInstaller();
  WriteMarker("1", "1");
  std::filesystem::create_directories(setup_.LaunchFolder + "update-AbC123");
  testing::WriteFileText(setup_.LaunchFolder + "update-AbC123/wupdatesfx-xyzXYZ", "ran before");
  // This name lacks the update- prefix, so the clean-up must leave it in place.
  testing::WriteFileText(setup_.LaunchFolder + "kept", "not ours");
  EXPECT_FALSE(ApplyPendingUpdate(setup_));
  EXPECT_FALSE(FileExists(setup_.InstallerPath));
  EXPECT_FALSE(FileExists(setup_.PendingInfoPath));
  EXPECT_FALSE(std::filesystem::exists(setup_.LaunchFolder + "update-AbC123"));
  EXPECT_TRUE(FileExists(setup_.LaunchFolder + "kept"));
  EXPECT_FALSE(Ran());
}

TEST_F(PendingUpdateTest, LeavesOtherStatesAlone) {
  // Each row lacks one thing that a launch or a clean-up needs: the installer file, ready=1, or an
  // installed value of 0 or 1. A value such as 2 is left alone, not rounded to a known state.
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
    // Clears the installer of the previous row, as the first row needs it absent.
    std::remove(setup_.InstallerPath.c_str());
    if (c.Installer) WriteInstaller();
    testing::WriteFileText(setup_.PendingInfoPath, c.Marker);
    EXPECT_FALSE(ApplyPendingUpdate(setup_)) << c.Marker;
    EXPECT_EQ(FileExists(setup_.InstallerPath), c.Installer);
    // Comparing the whole text shows that the marker is not even rewritten with the same meaning.
    EXPECT_EQ(testing::ReadFileText(setup_.PendingInfoPath), c.Marker);
  }
  EXPECT_FALSE(Ran());
}

// Each case spoils a genuine pending update in one way; none may run, and the
// files go with a message saying why.
TEST_F(PendingUpdateTest, NeverRunsAnInstallerThatFailsItsChecks) {
  const std::string installer = setup_.InstallerPath;
  const struct {
    const char* Name;
    // Receives a copy of the setup, so a cleared key or a changed running version ends with its
    // case. Changes to the files do reach the disk.
    std::function<void(TUpdateSetup&)> Spoil;
    std::string Message;
  } cases[] = {
      {"no key", [](TUpdateSetup& s) { s.PublicKey.clear(); }, "No update signing key is configured"},
      {"bogus signature",
       [](TUpdateSetup& s) {
         TPendingMarker m = ReadPendingMarker(s.PendingInfoPath);
         // 86 letters and two padding characters make 22 groups, or 64 bytes. The text decodes
         // properly, so the refusal comes from the signature itself and not from its form.
         m.Manifest.Signature = std::string(86, 'A') + "==";
         WritePendingMarker(s.PendingInfoPath, m);
       },
       "Update signature check failed"},
      {"version raised in the marker",
       [](TUpdateSetup& s) {
         TPendingMarker m = ReadPendingMarker(s.PendingInfoPath);
         // The marker is written back without signing again, so even a version that is one step
         // higher breaks the signature.
         m.Manifest.Version = "65535.0.0.1";
         WritePendingMarker(s.PendingInfoPath, m);
       },
       "Update signature check failed"},
      {"replayed after the update",
       [](TUpdateSetup& s) { s.RunningVersion = {65535, 0, 0, 0}; },
       "The update's version \"65535.0.0.0\" is not newer than this program's 65535.0.0.0"},
      {"other bytes", [](TUpdateSetup& s) { WriteScript(s.InstallerPath, s.AppFolder + "other"); },
       "The installer does not match the size and SHA-256 its signature vouches for"},
      {"symbolic link",
       [&](TUpdateSetup& s) {
         // The link leads to the genuine installer, whose bytes would pass. It is refused for
         // being a link, and the message ends in the system's own error text.
         std::rename(s.InstallerPath.c_str(), (s.InstallerPath + ".real").c_str());
         std::filesystem::create_symlink(s.InstallerPath + ".real", s.InstallerPath);
       },
       installer + ": Too many levels of symbolic links"},
      {"writable by others", [](TUpdateSetup& s) { chmod(s.InstallerPath.c_str(), 0666); },
       installer + ": can be written by other users"},
      {"a folder", [](TUpdateSetup& s) {
         std::remove(s.InstallerPath.c_str());
         std::filesystem::create_directory(s.InstallerPath);
       },
       installer + ": not a regular file"},
      {"too large", [](TUpdateSetup& s) { truncate(s.InstallerPath.c_str(), kMaxInstallerSize + 1); },
       installer + ": larger than 536870912 bytes"},
  };
  for (const auto& c : cases) {
    // The previous case may have left a link, a file with open permissions or a folder. A file
    // cannot be renamed over a folder, so the path is cleared before the installer is written
    // again.
    std::filesystem::remove_all(installer);
    WriteInstaller();
    WriteMarker("1", "0");
    TUpdateSetup setup = setup_;
    c.Spoil(setup);
    TRecordingSink sink;
    EXPECT_FALSE(ApplyPendingUpdate(setup)) << c.Name;
    EXPECT_FALSE(FileExists(setup_.PendingInfoPath)) << c.Name;
    // Exactly one message is expected: a refusal must neither be silent nor be reported by several
    // checks in turn.
    EXPECT_EQ(sink.Messages, std::vector<std::string>{c.Message}) << c.Name;
  }
  EXPECT_FALSE(Ran());
}

TEST_F(PendingUpdateTest, RefusesUpdateFilesInAFolderOthersCanWrite) {
  WriteInstaller();
  WriteMarker("1", "0");
  // Mode 0770 lets the group write to the folder, which is enough to swap the files in it whatever
  // their own permissions are.
  chmod(dir_.Path().c_str(), 0770);
  TRecordingSink sink;
  EXPECT_FALSE(ApplyPendingUpdate(setup_));
  SetInstallOnExit(true);
  LaunchInstallerOnExit(setup_);
  // Write access is taken back before the files are inspected. Both entry points have been refused
  // by now, hence the same message twice.
  chmod(dir_.Path().c_str(), 0700);
  const std::string message = "The folder " + dir_.Path() + " can be written by other users";
  EXPECT_EQ(sink.Messages, (std::vector<std::string>{message, message}));
  // Unlike a failed installer check, a shared folder does not cost the user the download: the
  // files stay and the marker still says not installed.
  EXPECT_TRUE(FileExists(setup_.InstallerPath));
  EXPECT_EQ(ReadPendingMarker(setup_.PendingInfoPath).Installed, "0");
  EXPECT_FALSE(Ran());
}

// Another program renames unsigned scripts over the installer as fast as it can
// while the update is checked and launched: only the checked bytes may ever run.
TEST_F(PendingUpdateTest, AFileSwappedInAfterTheCheckNeverRuns) {
  // The swapped scripts leave their trace under a different name, so a launch of the genuine
  // installer is not mistaken for one of theirs.
  const std::string swapped = dir_ / "swapped-ran";
  for (int round = 0; round < 10; ++round) {
    // Copies from the previous round go first, so that each round starts without a launch folder.
    std::filesystem::remove_all(setup_.LaunchFolder);
    WriteInstaller();
    WriteMarker("1", "0");
    std::atomic<bool> stop = false;
    std::thread swapper([&] {
      for (int i = 0; !stop; ++i) {
        // A new name per turn means the script is complete and executable before the rename puts
        // it in place in one step.
        const std::string next = dir_ / ("next" + std::to_string(i));
        WriteScript(next, swapped);
        chmod(next.c_str(), 0700);
        std::rename(next.c_str(), setup_.InstallerPath.c_str());
      }
    });
    TRecordingSink sink;
    // The result is deliberately not checked. Depending on when the swap lands, the update is
    // launched or refused, and both are fine. The exit path below then gives the swapper a second
    // chance.
    ApplyPendingUpdate(setup_);
    SetInstallOnExit(true);
    LaunchInstallerOnExit(setup_);
    // The thread uses stop by reference, so it has to be told to end and be joined before the
    // round's variables go away.
    stop = true;
    swapper.join();
  }
  // Waiting gives a script launched late the time to leave its trace, where an immediate look
  // could miss it.
  EXPECT_FALSE(testing::WaitForFile(swapped));
}

TEST_F(PendingUpdateTest, LaunchesAtExitOnlyWhenAsked) {
  WriteInstaller();
  WriteMarker("1", "0");
  // The flag is still off, so this call must change nothing, although the update is ready.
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
  // Written after the marker was signed, so the manifest still describes the earlier bytes. The
  // script would create the trace file if it ran.
  testing::WriteFileText(setup_.InstallerPath, "#!/bin/sh\necho tampered > '" + ran_ + "'\n");
  SetInstallOnExit(true);
  TRecordingSink sink;
  LaunchInstallerOnExit(setup_);
  // The exit path discards a failed update just as the start does, so it is not tried again at the
  // next start.
  EXPECT_FALSE(FileExists(setup_.InstallerPath));
  EXPECT_FALSE(FileExists(setup_.PendingInfoPath));
  EXPECT_EQ(sink.Messages,
            std::vector<std::string>{"The installer does not match the size and SHA-256 its signature vouches for"});
  EXPECT_FALSE(Ran());
}

}  // namespace
}  // namespace scalora
