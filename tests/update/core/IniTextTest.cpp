/*
 * Pins how INI text is read, edited and stored. Reads take keys from literal text without
 * unquoting or unescaping, writes change that same text while keeping the lines they do not touch,
 * and the file helpers carry it to disk and back under a size limit. The first two tests work
 * purely in memory, and the last one goes through a scratch folder.
 */
#include "update/IniText.h"

#include <gtest/gtest.h>

#include "common/TestUtil.h"

namespace scalora {
namespace {

TEST(TIniText, ReadsValuesLiterally) {
  const TIniText ini(
      "\xEF\xBB\xBFtop=ignored\r\n"
      "; newversion=9.9.9.9\r\n"
      "[Other]\r\nnewversion=1.0.0.0\r\n"
      "[ UPDATE ]\r\n"
      "  NewVersion  =  2.5.0.0  \r\n"
      "updateurl=https://example.org/a?b=c;d\r\n"
      "quoted=\"kept\" \\n too\r\n"
      "no equals sign here\r\n"
      "empty=\r\n"
      "stray=x\r\r\n"
      "newversion=3.0.0.0\r\n"
      "[update]\nlocalversion=second section is never read\n");
  const struct {
    const char* Key;
    const char* Value;
  } cases[] = {
      {"newversion", "2.5.0.0"},
      {"UPDATEURL", "https://example.org/a?b=c;d"},
      {"quoted", "\"kept\" \\n too"},
      {"empty", ""},
      {"stray", "x"},
      {"localversion", "(missing)"},
      {"top", "(missing)"},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.ReadString("update", c.Key, "(missing)"), c.Value) << c.Key;
  EXPECT_EQ(ini.ReadString("other", "newversion"), "1.0.0.0");
  EXPECT_EQ(ini.ReadString("absent", "newversion", "na"), "na");
}

TEST(TIniText, WritesKeysInPlaceAndKeepsTheRest) {
  TIniText ini("[update]\nready=0\nnote=kept\n[extra]\na=b\n");
  ini.WriteString("UPDATE", "Ready", "1");
  ini.WriteString("update", "installed", "0");
  ini.WriteString("new", "signature", "line\r\nbreak=1");
  // An existing key keeps its spelling and place, a new one goes below the section's last line,
  // and a new section goes at the end. The two line-break characters become two spaces, so break=1
  // cannot become a key.
  EXPECT_EQ(ini.Text(), "[update]\nready=1\nnote=kept\ninstalled=0\n\n[extra]\na=b\n\n[new]\nsignature=line  break=1\n");
  EXPECT_EQ(TIniText(ini.Text()).ReadString("new", "break", "none"), "none");
}

TEST(IniFile, RoundTripsAndRefusesOversizedFiles) {
  testing::TTempDir dir;
  TIniText ini;
  ini.WriteString("update", "ready", "1");
  ASSERT_TRUE(SaveIniFile(dir / "marker.nfo", ini));
  TIniText loaded;
  ASSERT_TRUE(LoadIniFile(dir / "marker.nfo", loaded));
  EXPECT_EQ(loaded.ReadString("update", "ready"), "1");
  // A limit of 5 bytes is less than the saved text, so loading fails.
  EXPECT_FALSE(LoadIniFile(dir / "marker.nfo", loaded, 5));
  EXPECT_FALSE(LoadIniFile(dir / "missing.nfo", loaded));
  EXPECT_FALSE(SaveIniFile(dir / "no/such/folder.nfo", ini));
}

}  // namespace
}  // namespace scalora
