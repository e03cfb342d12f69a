/*
 * Checks how version texts become numbers and how a downloaded control file leads to the answer
 * "there is a newer build". Splitting comes first, then parsing into four parts, then the
 * comparison. That comparison uses the version embedded in a named local file or, where that file
 * cannot be used, the version of the running program. The fixture lays out an application folder
 * with a marked binary, a file without a marker and links that lead out of the folder.
 */
#include "update/UpdateVersion.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/TestUtil.h"
#include "support/Version.h"

namespace scalora {
namespace {

using namespace std::string_literals;

// Just one trailing empty piece is dropped: "2.5.0.0." gives four pieces, but "2.5.0.0.." gives
// five, the last one empty. Empty text still gives one empty piece.
TEST(SplitVersion, KeepsInnerEmptyPiecesAndDropsATrailingOne) {
  const struct {
    const char* Text;
    std::vector<std::string> Pieces;
  } cases[] = {
      {"2.5.0.0", {"2", "5", "0", "0"}},
      {"2.5.0.0.", {"2", "5", "0", "0"}},
      {"2..0.0", {"2", "", "0", "0"}},
      {".5.0.0", {"", "5", "0", "0"}},
      {"2.5.0.0..", {"2", "5", "0", "0", ""}},
      {"2.5.0", {"2", "5", "0"}},
      {"", {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitVersion(c.Text), c.Pieces) << c.Text;
}

// The number of pieces is judged before their content. A piece may hold digits alone, so signs,
// spaces and letters are refused, while leading zeros are allowed and 007 reads as 7. The bad
// piece is handed back as written and may itself be empty, as in "2..0.0", so only the result
// tells success from failure.
TEST(ParseVersion, NeedsFourNumbersUpTo65535) {
  const struct {
    const char* Text;
    TVersionParse Result;
    TFileVersion Version;
    const char* BadPiece;
  } cases[] = {
      {"2.5.0.1", TVersionParse::vpValid, {2, 5, 0, 1}, ""},
      {"65535.0.007.65535.", TVersionParse::vpValid, {65535, 0, 7, 65535}, ""},
      {"2.5.0", TVersionParse::vpWrongPieceCount, {}, ""},
      {"1.2.3.4.5", TVersionParse::vpWrongPieceCount, {}, ""},
      {"2.65536.0.0", TVersionParse::vpBadPiece, {}, "65536"},
      {"2..0.0", TVersionParse::vpBadPiece, {}, ""},
      {"2.-1.0.0", TVersionParse::vpBadPiece, {}, "-1"},
      {"2.+1.0.0", TVersionParse::vpBadPiece, {}, "+1"},
      {"2. 1.0.0", TVersionParse::vpBadPiece, {}, " 1"},
      {"2.5b.0.0", TVersionParse::vpBadPiece, {}, "5b"},
      {"99999999999999999999.0.0.0", TVersionParse::vpBadPiece, {}, "99999999999999999999"},
  };
  for (const auto& c : cases) {
    TFileVersion version{};
    std::string badPiece;
    EXPECT_EQ(ParseVersion(c.Text, version, badPiece), c.Result) << c.Text;
    EXPECT_EQ(badPiece, c.BadPiece) << c.Text;
    // The version is compared after success only; what a failed parse leaves in it is not part of
    // the contract.
    if (c.Result == TVersionParse::vpValid) {
      EXPECT_EQ(version, c.Version) << c.Text;
    }
  }
}

TEST(RunningVersion, IsTheVersionThisProgramWasBuiltAs) {
  TFileVersion built{};
  std::string badPiece;
  // Reads the version from the embedded what-string, so the test follows the build's version
  // without a number to maintain.
  ASSERT_EQ(ParseVersion(FindWhatVersion(WhatString()), built, badPiece), TVersionParse::vpValid);
  EXPECT_EQ(RunningVersion(), built);
}

class EvaluateControlFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_ / "app/bin");
    // The literal is split after \x7f because E is a hex digit and would be taken into the escape.
    // The s suffix keeps the text beyond the zero bytes, which would otherwise end it.
    testing::WriteFileText(dir_ / "app/bin/scalora", "\x7f" "ELF\0junk@(#)Scalora 2.4.9.999\0tail"s);
    testing::WriteFileText(dir_ / "app/plain.txt", "no marker here");
    testing::WriteFileText(dir_ / "outside", "@(#)Scalora 1.0.0.0");
    std::filesystem::create_symlink("../outside", dir_ / "app/link-out");
    // Leads from app/bin back to app, so that going up from it lands outside the application
    // folder.
    std::filesystem::create_symlink(dir_ / "app", dir_ / "app/bin/back-in");
  }
  TCheckOutcome Evaluate(const std::string& text) { return EvaluateControlFile(TIniText(text), dir_ / "app/"); }

  testing::TTempDir dir_;
};

TEST_F(EvaluateControlFileTest, ComparesWithTheNamedLocalFile) {
  const struct {
    const char* NewVersion;
    const char* UpdateUrl;
    bool NewBuild;
  } cases[] = {
      {"2.5.0.0", "https://u/x", true},   {"2.4.9.999", "https://u/x", false}, {"2.4.9.1000", "https://u/x", true},
      {"2.4.10.0", "https://u/x", true},  {"2.3.65535.65535", "https://u/x", false},
      {"2.5.0", "https://u/x", false},    {"2.5.0.0.", "https://u/x", true},   {"2.5.0.0", "", false},
      {"", "https://u/x", false},         {"  2.5.0.0 ", " https://u/x ", true},
  };
  for (const auto& c : cases) {
    const TCheckOutcome outcome = Evaluate(std::string("[update]\nnewversion=") + c.NewVersion +
                                           "\nlocalversion=bin/scalora\nupdateurl=" + c.UpdateUrl + "\n");
    EXPECT_EQ(outcome.NewVersion, c.NewBuild) << c.NewVersion;
    // The address is reported whether or not the build is new, with the surrounding spaces
    // removed.
    EXPECT_EQ(outcome.UpdateUrl, std::string(c.UpdateUrl).find("u/x") != std::string::npos ? "https://u/x" : "");
    EXPECT_EQ(outcome.Error, "");
  }
}

TEST_F(EvaluateControlFileTest, OtherwiseUsesTheRunningProgram) {
  // The test program carries the project's what-string; a file without one counts as 0.0.0.0.
  const std::string running = FindWhatVersion(WhatString());
  ASSERT_FALSE(running.empty());
  const struct {
    const char* LocalLine;
    std::string NewVersion;
    bool NewBuild;
  } cases[] = {
      {"", running, false},
      {"", "65535.0.0.0", true},
      {"localversion=\n", running, false},
      {"localversion=missing.exe\n", running, false},
      {"localversion=../outside\n", running, false},
      {"localversion=/etc/hostname\n", running, false},
      {"localversion=link-out\n", running, false},
      {"localversion=bin/back-in/../outside\n", running, false},
      {"localversion=bin\n", running, false},
      {"localversion=plain.txt\n", "0.0.0.0", false},
      {"localversion=plain.txt\n", "0.0.0.1", true},
  };
  for (const auto& c : cases) {
    const TCheckOutcome outcome =
        Evaluate("[update]\nnewversion=" + c.NewVersion + "\n" + c.LocalLine + "updateurl=https://u/x\n");
    EXPECT_EQ(outcome.NewVersion, c.NewBuild) << c.LocalLine << c.NewVersion;
  }
}

// Four pieces with a bad one among them produce an error, unlike a wrong number of pieces, which
// passes silently. The error quotes both the piece and the whole text, and the address is still
// reported.
TEST_F(EvaluateControlFileTest, NamesAPieceThatIsNotANumber) {
  const struct {
    const char* NewVersion;
    const char* Error;
  } cases[] = {
      {"2.x.0.0", "Invalid version number \"x\" in newversion \"2.x.0.0\""},
      {"2.5.0.70000", "Invalid version number \"70000\" in newversion \"2.5.0.70000\""},
      {"2..0.0", "Invalid version number \"\" in newversion \"2..0.0\""},
  };
  for (const auto& c : cases) {
    const TCheckOutcome outcome =
        Evaluate(std::string("[update]\nnewversion=") + c.NewVersion + "\nupdateurl=https://u/x\n");
    EXPECT_FALSE(outcome.NewVersion);
    EXPECT_EQ(outcome.Error, c.Error);
    EXPECT_EQ(outcome.UpdateUrl, "https://u/x");
  }
}

}  // namespace
}  // namespace scalora
