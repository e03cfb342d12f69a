/*
 * Tests the support helpers for folders, file search, output marks, padding and parsing, version
 * strings, paths and messages. Most tests build a small tree in a scratch folder, call one helper
 * and compare exact results, including order and error text. Some change state the whole process
 * shares, such as environment variables, the current folder or the installed message sink, so the
 * order of steps inside them matters.
 */
#include "support/FileUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "common/DeepFolders.h"
#include "common/TestUtil.h"
#include "support/Errors.h"
#include "support/Folders.h"
#include "support/MessageSink.h"
#include "support/Version.h"

namespace scalora {
namespace {

using testing::TTempDir;

TEST(ForceFolders, CreatesChainAndResolvesParentSegments) {
  TTempDir dir;
  // The ".." is resolved in the text before anything is made, so "out/a/../b" becomes "out/b" and
  // out/a never appears. Making the folders segment by segment would leave it behind.
  EXPECT_TRUE(ForceFolders(dir / "out/a/../b"));
  EXPECT_TRUE(FileExists(dir / "out/b"));
  EXPECT_FALSE(FileExists(dir / "out/a"));
  EXPECT_TRUE(ForceFolders(dir / "x//y/"));  // empty segments are harmless
  EXPECT_TRUE(FileExists(dir / "x/y"));
}

TEST(ForceFolders, ReportsTheFailingPrefixAndWhy) {
  TTempDir dir;
  testing::WriteFileText(dir / "file", "x");
  ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
  const std::pair<std::string, std::string> cases[] = {{"file", "a file of that name is in the way"},
                                                       {"dangling", "a symbolic link to nothing is in the way"}};
  for (const auto& [blocker, why] : cases) {
    try {
      ForceFolders(dir / (blocker + "/sub/deeper"));
      ADD_FAILURE() << "no error for " << blocker;
    } catch (const EScaloraError& e) {
      // The message names the shortest prefix that fails, with its slash, and not the whole path:
      // for "file/sub/deeper" it ends at "file/".
      EXPECT_EQ(std::string(e.what()), "Can not create Folder " + (dir / (blocker + "/")) + ": " + why);
    }
  }
}

TEST(EnsureFolder, CreatesOnlyTheLastLevel) {
  TTempDir dir;
  // With false a missing folder is only reported. With true it is made, but not its parent, so
  // "a/b" fails where ForceFolders would build both.
  EXPECT_FALSE(EnsureFolder(dir / "new", false));
  EXPECT_TRUE(EnsureFolder(dir / "new", true));
  EXPECT_FALSE(EnsureFolder(dir / "a/b", true));
}

TEST(FindFiles, BreadthFirstWithExactExtensionFilter) {
  TTempDir dir;
  ForceFolders(dir / "sub/deep");
  for (const char* name : {"x.jpg", "z.jpga", "B.JPG", "sub/y.png", "sub/w.jpg", "sub/deep/v.jpg", "noext"})
    testing::WriteFileText(dir / name, "");
  std::vector<std::string> all;
  FindFiles(all, dir.Path(), "*.*", true);
  // The files of one level come before those of the next, sorted by byte value within a folder,
  // which puts "B.JPG" ahead of "noext". Paths are relative to the searched folder, and "*.*" also
  // takes names without a dot.
  EXPECT_EQ(all, (std::vector<std::string>{"B.JPG", "noext", "x.jpg", "z.jpga", "sub/w.jpg", "sub/y.png",
                                           "sub/deep/v.jpg"}));
  std::vector<std::string> jpgs;
  FindFiles(jpgs, dir.Path(), "*.jpg", false);
  // Case does not matter but the whole extension must match, so "B.JPG" passes and "z.jpga" does
  // not. The false keeps the search out of sub.
  EXPECT_EQ(jpgs, (std::vector<std::string>{"B.JPG", "x.jpg"}));
  std::vector<std::string> missing;
  FindFiles(missing, dir / "nothere", "*.*", true);
  EXPECT_TRUE(missing.empty());
}

TEST(FindFiles, SurvivesSymbolicLinkLoops) {
  TTempDir dir;
  ForceFolders(dir / "a");
  testing::WriteFileText(dir / "a/f.png", "");
  // The link leads back to the top, so following it would list the same file again as
  // a/loop/a/f.png, and so on.
  ASSERT_EQ(symlink(dir.Path().c_str(), (dir / "a/loop").c_str()), 0);
  std::vector<std::string> files;
  FindFiles(files, dir.Path(), "*.png", true);
  EXPECT_EQ(files, std::vector<std::string>{"a/f.png"});
}

// What the search cannot read is named with the reason, never left out unsaid.
TEST(FindFiles, NamesFoldersItCannotRead) {
  TTempDir dir;
  testing::WriteFileText(dir / "top.png", "");
  ASSERT_FALSE(testing::MakeDeepFolders(dir.Path(), 22).empty());
  ForceFolders(dir / "locked");
  testing::WriteFileText(dir / "locked/in.png", "");
  chmod((dir / "locked").c_str(), 0);
  std::vector<std::string> files, unreadable;
  FindFiles(files, dir.Path(), "*", true, nullptr, &unreadable);
  // Restored before any check can end the test, since a folder with mode 0 would get in the way of
  // clearing the scratch folder.
  chmod((dir / "locked").c_str(), 0755);
  EXPECT_EQ(files.front(), "top.png");
  ASSERT_FALSE(unreadable.empty());
  EXPECT_NE(unreadable.front().find(": File name too long"), std::string::npos) << unreadable.front();
  if (access((dir / "locked").c_str(), R_OK) == 0 && geteuid() == 0) return;  // root reads every folder
  EXPECT_NE(std::find(unreadable.begin(), unreadable.end(), dir / "locked/: Permission denied"), unreadable.end());
}

TEST(FindFiles, NeverEntersPseudoFoldersAndStopsWhenAsked) {
  std::vector<std::string> files;
  FindFiles(files, "/proc/", "*", true);
  FindFiles(files, "/sys", "*", true);
  EXPECT_TRUE(files.empty());

  TTempDir dir;
  testing::WriteFileText(dir / "a.png", "x");
  // Set before the search starts, so not even a.png may be listed.
  const std::atomic<bool> stop{true};
  FindFiles(files, dir.Path(), "*", true, &stop);
  EXPECT_TRUE(files.empty());
}

TEST(OutputMarks, AreKeptWhereTheFileSystemCanAndKnownMissingElsewhere) {
  TTempDir dir;
  testing::WriteFileText(dir / "out.png", "x");
  EXPECT_FALSE(MarkedAsOutput(dir / "out.png"));
  MarkAsOutput(dir / "out.png");
  // The scratch folder's file system may not take the mark, which the test accepts; only where it
  // held must KeepsOutputMarks agree.
  if (MarkedAsOutput(dir / "out.png")) {
    EXPECT_TRUE(KeepsOutputMarks(dir / "out.png"));
  }
  EXPECT_FALSE(KeepsOutputMarks("/proc/version")) << "the kernel's files keep no extended attributes";
}

TEST(PadLeft, TextAndNumberForms) {
  EXPECT_EQ(PadLeft(0, '0', 4), "0000");
  EXPECT_EQ(PadLeft(12, '0', 4), "0012");
  // The width is a minimum: longer values stay whole and are not cut.
  EXPECT_EQ(PadLeft(12345, '0', 4), "12345");
  EXPECT_EQ(PadLeft(7, '0', 2), "07");
  EXPECT_EQ(PadLeft("123", '0', 2), "123");
  EXPECT_EQ(PadLeft("ab", ' ', 4), "  ab");
}

TEST(ParseDigits, Table) {
  // Characters other than digits are skipped, so " 80a80" gives 8080, and a minus counts only at
  // the very front: "x-1" is 1 and "1-2" is 12. One past INT32_MAX gives 0, while INT32_MIN still
  // fits.
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"8080", 8080},      {" 80a80", 8080}, {"-12", -12},          {"", 0},
               {"-", 0},            {"x-1", 1},       {"2147483647", 2147483647}, {"2147483648", 0},
               {"-2147483648", INT32_MIN}, {"1-2", 12}};
  for (const Case& c : cases) EXPECT_EQ(ParseDigits(c.text), c.value) << '"' << c.text << '"';
}

TEST(Version, WhatStringIsFoundInTheRunningProgram) {
  EXPECT_EQ(FindWhatVersion("xx@(#)Scalora 1.2.3.4\0yy"), "1.2.3.4");
  // Text taken from a bare literal ends at its first zero byte, so this call sees a marker without
  // a version. The next one passes the length, 12 + 1 + 12 + 7 characters and the closing zero, 33
  // in all, and must go on to the second marker.
  EXPECT_EQ(FindWhatVersion("@(#)Scalora \0@(#)Scalora 5.6.7.8"), "");
  EXPECT_EQ(FindWhatVersion(std::string_view("@(#)Scalora \0@(#)Scalora 5.6.7.8", 33)), "5.6.7.8");
  std::string text = VersionText();
  ASSERT_EQ(text.rfind(" v", 0), 0u) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '.'), 3);
  EXPECT_EQ(std::string(WhatString()), "@(#)Scalora" + text.substr(1).replace(0, 1, " "));
}

// A file is read a megabyte at a time: the marker and its version are found
// wherever the chunks cut them, and only a marker with a version counts.
TEST(Version, FileVersionReadsAcrossChunks) {
  constexpr size_t kMiB = size_t(1) << 20;
  const std::string marked = std::string("@(#)Scalora ") + '\0' + "@(#)Scalora 12.34.5.6";
  TTempDir dir;
  // The version starts 25 bytes into the marked text and is 9 long. At kMiB - 30 it has 5 bytes
  // before the chunk's end and 4 after it; at kMiB - 5 the cut falls inside the first, empty
  // marker.
  for (size_t offset : {size_t(0), kMiB - 70, kMiB - 64, kMiB - 30, kMiB - 5, kMiB, 3 * kMiB - 40}) {
    std::string bytes(offset, 'x');
    bytes += marked;
    bytes += std::string(100, '\0');
    testing::WriteFileText(dir / "program", bytes);
    EXPECT_EQ(FileVersion(dir / "program"), "12.34.5.6") << offset;
  }
  // The file ends right after a marker, so there is no version to read and the result is empty.
  testing::WriteFileText(dir / "program", std::string(2 * kMiB, 'x') + "@(#)Scalora ");
  EXPECT_EQ(FileVersion(dir / "program"), "");
  EXPECT_EQ(FileVersion(dir / "missing"), "");
}

TEST(PathHelpers, SplitNames) {
  EXPECT_EQ(ExtractFilePath("/a/b/c.JPG"), "/a/b/");
  EXPECT_EQ(ExtractFileName("/a/b/c.JPG"), "c.JPG");
  EXPECT_EQ(ExtractFileExt("/a/b.d/c.JPG"), ".JPG");
  // The dot in the folder "b.d" must not be taken for the start of an extension.
  EXPECT_EQ(ExtractFileExt("/a/b.d/c"), "");
  EXPECT_EQ(ExtractBaseName("/a/b/c.tar.gz"), "c.tar");
  // An empty path stays empty, because a slash added to it would name the root folder.
  EXPECT_EQ(IncludeTrailingSlash(""), "");
  EXPECT_EQ(IncludeTrailingSlash("/x"), "/x/");
}

TEST(Folders, FollowTheEnvironment) {
  TTempDir dir;
  setenv("SCALORA_HOME", (dir / "home").c_str(), 1);
  EXPECT_EQ(UserDataFolder(), dir / "home/");
  EXPECT_EQ(DefaultOutputFolder(), dir / "home/OutPut/");
  setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  EXPECT_EQ(CacheFolder(), dir / "cache/Scalora/");
  struct stat st {};
  ASSERT_EQ(stat((dir / "cache/Scalora").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Has to go before the next check, which expects the fallback: XDG_DATA_HOME with "Scalora/"
  // added, whereas SCALORA_HOME is used without such a subfolder.
  unsetenv("SCALORA_HOME");
  setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
  EXPECT_EQ(UserDataFolder(), dir / "data/Scalora/");
}

// Paths kept in files outlive the current folder; folders holding what the
// program trusts are its own and closed to others.
TEST(Folders, UserDataFolderIsAbsoluteAndPrivate) {
  TTempDir dir;
  const char* const homeBefore = std::getenv("SCALORA_HOME");
  // Copied at once, because a later setenv may invalidate the text getenv points to.
  const std::string home = homeBefore ? homeBefore : "";
  const std::string cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  setenv("SCALORA_HOME", "rel/./home", 1);
  const std::string folder = UserDataFolder();
  // Put back before the comparison: the result must already be absolute, fixed when UserDataFolder
  // ran, with the "./" taken out.
  std::filesystem::current_path(cwd);
  EXPECT_EQ(folder, dir / "rel/home/");

  setenv("SCALORA_HOME", (dir / "rel/home").c_str(), 1);
  EXPECT_EQ(PrivateUserDataFolder("debug/"), folder + "debug/");
  struct stat st {};
  for (const std::string& made : {folder, folder + "debug/"}) {
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  // Folders an earlier version left open to the group are closed, not refused.
  chmod(folder.c_str(), 0775);
  chmod((folder + "debug").c_str(), 0720);
  EXPECT_EQ(PrivateUserDataFolder("debug/"), folder + "debug/");
  for (const std::string& made : {folder, folder + "debug/"}) {
    ASSERT_EQ(stat(made.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
  }
  // Giving a folder away needs special rights, so an ordinary user's run passes over this part.
  if (chown(folder.c_str(), 65534, 65534) == 0) {
    // The text is checked in an inner catch that throws again, so that EXPECT_THROW still sees the
    // exception and its type.
    EXPECT_THROW(
        try { PrivateUserDataFolder(); } catch (const EScaloraError& e) {
          EXPECT_EQ(std::string(e.what()), "The folder " + folder + " belongs to another user");
          throw;
        },
        EScaloraError);
  }
  // An unset variable and an empty one were both stored as empty text, so both end up unset.
  if (home.empty())
    unsetenv("SCALORA_HOME");
  else
    setenv("SCALORA_HOME", home.c_str(), 1);
}

class TCapturingSink : public IMessageSink {
 public:
  void ShowMessage(TMessageKind, const std::string& text) override { last = text; }
  std::string last;
};

TEST(MessageSink, RoutesToTheInstalledSink) {
  TCapturingSink sink;
  SetMessageSink(&sink);
  ShowMessage(TMessageKind::mkError, "hello");
  // The sink lives on this test's stack, so it is taken out before it goes away and leaves a
  // dangling pointer behind.
  SetMessageSink(nullptr);
  EXPECT_EQ(sink.last, "hello");
}

}  // namespace
}  // namespace scalora
