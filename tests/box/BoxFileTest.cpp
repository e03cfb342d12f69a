// Box files: the version-4 layout, the older readers, damaged and hostile input, safe saving.
#include <gtest/gtest.h>

#include <filesystem>

#include "box/BoxCodec.h"
#include "box/BoxTestUtil.h"
#include "box/clRezizaz.h"
#include "common/TestUtil.h"

namespace scalora {
namespace {

using testing::FillSample;
using testing::TBytes;
using testing::TMessageCapture;
using testing::TTempDir;

// Builds a version-4 file by hand. Raw gives the size and digest, Stored the bytes that follow the
// header; they differ only when the data is compressed or enciphered. The fixed fields take 27
// bytes: flags at 8 to 10, key count at 11, value count at 15, the two sizes at 19 and 23. The
// password digest is written even for an empty password.
std::vector<uint8_t> Header4(const std::vector<uint8_t>& raw, const std::vector<uint8_t>& stored, uint8_t compressed,
                             uint8_t encrypted = 0, const std::string& password = "") {
  TBytes b;
  b.I32(4).I32(91).U8(encrypted).U8(compressed).U8(0).I32(0).I32(0).I32(int32_t(raw.size()));
  b.I32(int32_t(stored.size())).Str(DigestString(raw.data(), raw.size()));
  b.Str(DigestString(password.data(), password.size())).Str("SCOP").Raw(stored);
  return b.bytes;
}

/// A version-4 box around a hand-made raw data part, with a valid digest.
std::vector<uint8_t> Wrap4(const std::vector<uint8_t>& raw) { return Header4(raw, raw, 0); }

/// A raw data part: one name "N" (identifier Id), the structure block, a value block of slot sizes.
std::vector<uint8_t> RawPart(const std::vector<uint8_t>& structure, const std::vector<int32_t>& slotSizes,
                             int32_t id = 0) {
  TBytes b;
  b.I32(1).I32(id).I32(1).Str("N");
  b.I32(int32_t(structure.size())).Raw(structure);
  int32_t used = 0;
  // The value block needs its total size before the offsets, hence a first pass over the sizes.
  // With sizes {2} it holds a total of 2, one slot, offset 0 and two bytes.
  for (int32_t s : slotSizes) used += s;
  b.I32(0).I32(used).I32(int32_t(slotSizes.size()));
  int32_t offset = 0;
  for (int32_t s : slotSizes) {
    b.I32(offset);
    offset += s;
  }
  // Only byte 0 gets a value kind, so just the slot that starts there holds a proper value. A
  // single slot of size 0 writes no bytes at all.
  for (int32_t i = 0; i < used; ++i) b.U8(i == 0 ? vkByte : 7);
  return b.bytes;
}

/// Loads Bytes; gives the error text, "true" or "false".
std::string LoadResult(TRezizaz& box, const std::vector<uint8_t>& bytes) {
  // Keeps the ways a load can end apart: "false" for a refusal without an exception, the message
  // for damaged data. Other exception types pass through and fail the test.
  try {
    return box.LoadFromMemory(bytes.data(), bytes.size()) ? "true" : "false";
  } catch (const EBoxError& e) {
    return e.what();
  }
}

// Turns a whole tree into one string, so a single comparison covers names, nesting and values.
std::string IniOf(const TKey& key) {
  std::string text;
  key.WriteIniSection("", text);
  return text;
}

// Pins the exact bytes. The data part of an empty box is seven 32-bit numbers, which gives the 28
// in both size fields; they are equal because nothing is compressed.
TEST(BoxFile, EmptyBoxBytes) {
  TRezizaz box;
  TBytes expected;
  expected.I32(4).I32(91).U8(0).U8(0).U8(0).I32(0).I32(0).I32(28).I32(28);
  expected.Str("q2lpPLzY7+ehwjC30tiPww==").Str("1B2M2Y8AsgTpgAmY7PhCfg==").Str("SCOP");
  expected.I32(0).I32(8).I32(0).I32(0).I32(0).I32(0).I32(0);
  EXPECT_EQ(box.SaveToMemory(), expected.bytes);
}

TEST(BoxFile, HeaderCountsKeysBelowTheRootAndAllValues) {
  TRezizaz box;
  // Opening the path creates two keys, A and B. The root is not counted as a key, but its value r
  // is, so both totals are 2.
  box.OpenKey("A\\B", true)->WriteInteger("x", 1);
  box.WriteInteger("r", 2);
  std::vector<uint8_t> bytes = box.SaveToMemory();
  EXPECT_EQ(box::GetInt32LE(&bytes[11]), 2);
  EXPECT_EQ(box::GetInt32LE(&bytes[15]), 2);
}

TEST(BoxFile, RoundTripKeepsTreeNamesAndSettings) {
  for (uint8_t level : {0, 1, 2, 3}) {
    TRezizaz box;
    FillSample(box).SetCompressionLevel(level);
    // Gives the root a name other than the default. Version 4 does not store it, which is why the
    // loaded tree below is headed Rezizaz and not Tasks.
    box.RenameKey("Tasks");
    std::vector<uint8_t> bytes = box.SaveToMemory();
    // Byte 9 is the compressed flag: it tells only whether the data is compressed, not at which
    // level.
    EXPECT_EQ(bytes[9], level != 0 ? 1 : 0);
    TRezizaz back;
    ASSERT_EQ(LoadResult(back, bytes), "true");
    EXPECT_EQ(IniOf(back), "[Rezizaz]\r\nRootValue=42\r\n\r\n[Rezizaz\\Jobs]\r\n\r\n[Rezizaz\\Jobs\\0000]\r\n"
                           "Caption=5400680075006D0062007300\r\nWidthAndHeight.Width=640\r\n\r\n"
                           "[Rezizaz\\Jobs\\0000\\WaterMarkData]\r\nOffset=-3,9\r\n\r\n");
    EXPECT_EQ(back.Compressed(), level != 0);
    back.SetCompressionLevel(level);  // the level itself is not stored
    EXPECT_EQ(back.SaveToMemory(), bytes);
  }
}

TEST(BoxFile, DamagedDataPartShowsTheChecksumDialog) {
  TRezizaz box;
  std::vector<uint8_t> bytes = FillSample(box).SaveToMemory();
  TTempDir dir;
  std::string path = dir / "jobs.box";

  std::vector<uint8_t> flipped = bytes;
  // Byte 100 lies in the data part, past the 27 bytes of fixed fields and the three short strings,
  // so the flipped bit breaks the digest and not the header.
  flipped[100] ^= 0x20;
  testing::WriteFileBytes(path, flipped);
  TMessageCapture messages;
  TRezizaz damaged;
  EXPECT_FALSE(damaged.LoadFromFile(path));
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "Rezizaz Load FromStream CheckSum Error.\r\nThe DataPart of the file is corrupted\r\n"
                               "\r\nFilename : \"" + path + "\"");
  // A refused load must leave no keys behind.
  EXPECT_EQ(damaged.KeyCount(true), 0);

  std::vector<uint8_t> counted = bytes;
  counted[11] ^= 0x40;  // KeyCount is not used when reading
  EXPECT_EQ(LoadResult(damaged, counted), "true");
  // The three keys are Jobs, 0000 and WaterMarkData. The digest covers the data part alone, so the
  // altered count in the header does not upset it.
  EXPECT_EQ(damaged.KeyCount(true), 3);
}

TEST(BoxFile, UnsupportedVersionAndMissingFile) {
  TTempDir dir;
  std::string path = dir / "v5.box";
  testing::WriteFileBytes(path, TBytes().I32(5).I32(0).bytes);
  TMessageCapture messages;
  TRezizaz box;
  EXPECT_FALSE(box.LoadFromFile(path));
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "Rezizaz File Version 5 is not supported by this tool, maybe you should look for an "
                               "update.\r\nFileName : \"" + path + "\"");
  // A missing file gives false without a message, so the count stays at the one from the version
  // error.
  EXPECT_FALSE(box.LoadFromFile(dir / "missing.box"));
  EXPECT_EQ(messages.texts.size(), 1u);
}

TEST(BoxFile, OlderVersionsLoadTheirTree) {
  std::vector<uint8_t> leaf = testing::NestedKey("Inner", -7);
  // The older versions store the tree as nested keys: the root name, then its values, then each
  // child with its own block. Here the root holds Outer = 11 and a child named Child, which holds
  // Inner = -7.
  std::vector<uint8_t> root = TBytes().Str("OldBox").Raw(testing::NestedKey("Outer", 11, "Child", leaf)).bytes;
  std::vector<uint8_t> packed = Deflate(root.data(), root.size(), 2);
  std::vector<uint8_t> trailer = TBytes().Str("1B2M2Y8AsgTpgAmY7PhCfg==").Str("x").Str("SCOP").bytes;
  // The version-3 header is 4 + 1 + 1 + 4 + 4 = 14 bytes, so the data starts at 14 and ends at 14
  // plus its size, where the trailing strings begin.
  auto v3 = [&](const std::vector<uint8_t>& part, uint8_t compressed) {
    int32_t end = 14 + int32_t(part.size());
    return TBytes().I32(3).U8(0).U8(compressed).I32(14).I32(end).Raw(part).Raw(trailer).bytes;
  };
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"v1", TBytes().I32(1).U8(0).U8(0).Raw(root).bytes},
      {"v2", TBytes().I32(2).U8(0).U8(0).I32(0).Raw(root).bytes},
      {"v2 compressed", TBytes().I32(2).U8(0).U8(1).I32(0).Raw(packed).bytes},
      {"v3", v3(root, 0)},
      {"v3 compressed", v3(packed, 1)},
  };
  for (const Case& c : cases) {
    TRezizaz box;
    std::vector<int32_t> progress;
    // Size must be that of the whole file, compressed or not; of the positions, only the number of
    // reports is checked.
    box.OnProgress = [&](int32_t position, int32_t size) {
      EXPECT_EQ(size, int32_t(c.bytes.size()));
      progress.push_back(position);
    };
    ASSERT_EQ(LoadResult(box, c.bytes), "true") << c.name;
    EXPECT_EQ(box.BoxName(), "OldBox") << c.name;
    // The value was stored as "Outer", so this also shows that names are found regardless of case.
    EXPECT_EQ(box.ReadInteger("outer"), 11) << c.name;
    EXPECT_EQ(box.OpenKey("Child", false)->ReadInteger("Inner"), -7) << c.name;
    EXPECT_EQ(progress.size(), 2u) << c.name;
    TRezizaz again;  // and it saves as version 4, which keeps no root name
    EXPECT_EQ(LoadResult(again, box.SaveToMemory()), "true");
    // Saving dropped the name OldBox, so the first box takes the name of the second; otherwise the
    // two texts would differ in every section heading.
    box.RenameKey(again.BoxName());
    EXPECT_EQ(IniOf(again), IniOf(box));
  }
}

TEST(BoxFile, Version3OffsetsAndPasswords) {
  TRezizaz box;
  // A start of 0 would lie inside the 14-byte header, and in the next case an end of 900 lies
  // beyond the data. Both are refused with an exception, not a dialog.
  EXPECT_EQ(LoadResult(box, TBytes().I32(3).U8(0).U8(0).I32(0).I32(30).bytes),
            "Rezizaz File read ERROR : DataStart(0) or DataEnd(30) Offset ERROR");
  EXPECT_NE(LoadResult(box, TBytes().I32(3).U8(0).U8(0).I32(14).I32(900).bytes).find("do not lie inside"),
            std::string::npos);

  std::string digest = DigestString("secret", 6);
  // Start and end are both 14, so the data part is empty and the strings follow the header
  // directly: the password digest first, the cipher name third.
  std::vector<uint8_t> enciphered =
      TBytes().I32(3).U8(1).U8(0).I32(14).I32(14).Str(digest).Str("x").Str("Twofish").bytes;
  TMessageCapture messages;
  EXPECT_EQ(LoadResult(box, enciphered), "false");  // no password handler: a silent false
  EXPECT_TRUE(messages.texts.empty());
  int asked = 0;
  // Returning true offers the password for checking. Two wrong answers are asked for again without
  // a message; the third is right, and the load then stops at the cipher with the only message.
  box.OnPassword = [&](TRezizaz&, std::string& password) {
    password = ++asked < 3 ? "wrong" : "secret";
    return true;
  };
  EXPECT_EQ(LoadResult(box, enciphered), "false");
  EXPECT_EQ(asked, 3);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_NE(messages.texts[0].find("\"Twofish\""), std::string::npos);
}

TEST(BoxFile, Version4PasswordCheckThenMissingCipher) {
  std::vector<uint8_t> raw = RawPart(TBytes().I32(0).I32(0).bytes, {});
  // The flag says enciphered but the data is left plain, which does not matter because loading
  // stops before it would be deciphered.
  std::vector<uint8_t> bytes = Header4(raw, raw, 0, 1, "pw");
  TTempDir dir;
  testing::WriteFileBytes(dir / "secret.box", bytes);
  TMessageCapture messages;
  TRezizaz box;
  // With neither a password nor a handler set, version 4 reports "Password Incorrect", unlike the
  // silent refusal of version 3 above.
  EXPECT_FALSE(box.LoadFromFile(dir / "secret.box"));
  // From here the right password is available both ways, so the digest check passes and the second
  // message is about the cipher instead.
  box.SetPassword("pw");
  box.OnPassword = [](TRezizaz&, std::string& password) {
    password = "pw";
    return true;
  };
  EXPECT_FALSE(box.LoadFromFile(dir / "secret.box"));
  ASSERT_EQ(messages.texts.size(), 2u);
  EXPECT_EQ(messages.texts[0], "Password Incorrect");
  EXPECT_NE(messages.texts[1].find("\"SCOP\""), std::string::npos);
  EXPECT_NE(messages.texts[1].find(dir / "secret.box"), std::string::npos);
}

TEST(BoxFile, HolesInIdentifiersAndSlotsSurviveSaveAndLoad) {
  TRezizaz box;
  for (int i = 0; i < 6; ++i) box.OpenKey("K" + std::to_string(i), true)->WriteInteger("V" + std::to_string(i), i);
  // Values V0 to V5 took slots and identifiers 0 to 5, so clearing these two keys leaves holes at
  // 1 and 3 with used entries after them.
  box.OpenKey("K1", false)->Clear();
  box.OpenKey("K3", false)->Clear();
  TRezizaz back;
  ASSERT_EQ(LoadResult(back, box.SaveToMemory()), "true");
  for (int i : {0, 2, 4, 5}) EXPECT_EQ(back.OpenKey("K" + std::to_string(i), false)->ReadInteger("V" + std::to_string(i)), i);
  // The holes must be saved as holes. Closing them up would shift the later slots and identifiers
  // that the keys refer to.
  EXPECT_EQ(back.Data().FreeSlots().Count(), 2);
  back.WriteInteger("New", 99);  // reuses the lowest free slot and identifier
  EXPECT_EQ(back.Names().FindID("New"), 1);
  EXPECT_FALSE(back.Data().IsFreeSlot(1));
  EXPECT_EQ(back.ReadInteger("New"), 99);
  // Filling hole 1 must not disturb the values stored behind it.
  EXPECT_EQ(back.OpenKey("K5", false)->ReadInteger("V5"), 5);
}

TEST(BoxFile, StoredNamesWithBackslashesOpenPathsAndEmptyNamesBecomeNewKey) {
  // A key is a pair count, a slot and identifier for each value, a child count, then for each
  // child a null-terminated name and its own block. Here the root has no values and two empty
  // children, one named a\b and one with an empty name.
  std::vector<uint8_t> structure = TBytes().I32(0).I32(2).Raw({'a', '\\', 'b', 0}).I32(0).I32(0).U8(0).I32(0).I32(0).bytes;
  TRezizaz box;
  ASSERT_EQ(LoadResult(box, Wrap4(RawPart(structure, {}))), "true");
  EXPECT_TRUE(box.KeyExists("a\\b"));
  EXPECT_TRUE(box.KeyExists("New Key"));
}

TEST(BoxFile, HostileDataPartsRaiseClearErrors) {
  // One value and no children; slot and identifier can be pointed at something RawPart did not
  // create, as it writes just one name.
  auto oneValue = [](int32_t slot, int32_t id) { return TBytes().I32(1).I32(slot).I32(id).I32(0).bytes; };
  // The root and its child c both refer to slot 0, though a slot may belong to one value only.
  std::vector<uint8_t> twoUsers = TBytes().I32(1).I32(0).I32(0).I32(1).Raw({'c', 0}).Raw(oneValue(0, 0)).bytes;
  // One child whose name is 600 backslashes. As names are opened as paths, a single name can ask
  // for more levels than the limit of 512.
  std::vector<uint8_t> deep = TBytes().I32(0).I32(1).bytes;
  for (int i = 0; i < 600; ++i) deep.push_back('\\');
  deep.push_back(0);
  TBytes deep3;  // nested keys, one per level
  deep3.I32(3).U8(0).U8(0).I32(14).I32(0);
  std::vector<uint8_t> chain = TBytes().I32(0).I32(0).bytes;
  // Wraps the tree from the inside out, 600 times, so the nested format passes the same limit
  // through real keys, one per level.
  for (int i = 0; i < 600; ++i) chain = TBytes().I32(0).I32(1).Str("k").Raw(chain).bytes;
  std::vector<uint8_t> v1Deep = TBytes().I32(1).U8(0).U8(0).Str("B").Raw(chain).bytes;
  // Ten stored bytes claim to unpack to INT32_MAX. The digests are filler, so getting the size
  // error shows that the size is refused before the digest is compared.
  std::vector<uint8_t> bomb = TBytes().I32(4).I32(91).U8(0).U8(1).U8(0).I32(0).I32(0).I32(INT32_MAX).I32(10)
                                  .Str(std::string(24, 'A')).Str(std::string(24, 'A')).Str("SCOP").I32(0).I32(0).U8(0).U8(0).bytes;
  // Each case breaks one rule and names a part of the expected message. A slot of size 0 counts as
  // missing, a pair count of 99999 cannot fit an 8-byte block, and the children "k" and "K" clash
  // because names ignore case.
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string error;
  } cases[] = {
      {"slot past the block", Wrap4(RawPart(oneValue(5, 0), {2})), "refers to the missing slot 5"},
      {"empty slot", Wrap4(RawPart(oneValue(0, 0), {0})), "refers to the missing slot 0"},
      {"unknown name", Wrap4(RawPart(oneValue(0, 3), {2})), "refers to the missing name 3"},
      {"shared slot", Wrap4(RawPart(twoUsers, {2})), "used by two values"},
      {"structure past the part", Wrap4(TBytes().I32(0).I32(1000).I32(0).bytes), "StructureSize 1000"},
      {"pair count past the block", Wrap4(RawPart(TBytes().I32(99999).I32(0).bytes, {})), "pair count 99999"},
      {"deep path", Wrap4(RawPart(deep, {})), "nested deeper than 512"},
      {"deep nested keys", v1Deep, "nested deeper than 512"},
      {"twin children", TBytes().I32(1).U8(0).U8(0).Str("B").I32(0).I32(2).Str("k").I32(0).I32(0).Str("K").I32(0).I32(0).bytes,
       "holds two children named \"K\""},
      {"value size", TBytes().I32(1).U8(0).U8(0).Str("B").I32(1).Str("v").I32(1 << 30).I32(1).bytes, "claims"},
      {"truncated header", TBytes().I32(4).I32(91).U8(0).bytes, "the data ends early"},
      {"huge RawSize", bomb, "is far too large"},
      {"broken zlib", TBytes().I32(2).U8(0).U8(1).I32(0).I32(-1).I32(-1).bytes, "compressed data is broken"},
  };
  for (const Case& c : cases) {
    TRezizaz box;
    std::string result = LoadResult(box, c.bytes);
    EXPECT_NE(result.find(c.error), std::string::npos) << c.name << ": " << result;
    // No case may leave a partly built tree, even if the error came up deep inside it.
    EXPECT_EQ(box.KeyCount(true), 0) << c.name;
  }
}

TEST(BoxFile, EveryTruncationFailsCleanly) {
  // Level 0 cuts through the plain tree and level 1 through compressed data, which fail in
  // different places.
  for (uint8_t level : {0, 1}) {
    TRezizaz source;
    FillSample(source).SetCompressionLevel(level);
    std::vector<uint8_t> bytes = source.SaveToMemory();
    TMessageCapture quiet;
    // Tries every length from 0 to one byte short of the whole. A refusal by message or by
    // EBoxError is equally fine, while the capture takes the dialogs.
    for (size_t n = 0; n < bytes.size(); ++n) {
      TRezizaz box;
      std::vector<uint8_t> part(bytes.begin(), bytes.begin() + long(n));
      EXPECT_NE(LoadResult(box, part), "true") << n;
    }
  }
}

TEST(BoxFile, ErrorsNameTheFile) {
  TTempDir dir;
  testing::WriteFileBytes(dir / "cut.box", TBytes().I32(4).I32(91).bytes);
  TRezizaz box;
  // Caught by hand instead of with EXPECT_THROW, because the text has to be looked at; FAIL covers
  // the case that nothing is thrown.
  try {
    box.LoadFromFile(dir / "cut.box");
    FAIL() << "no error";
  } catch (const EBoxError& e) {
    EXPECT_NE(std::string(e.what()).find("FileName : \"" + (dir / "cut.box") + "\""), std::string::npos);
  }
  // The box remembers the file name even though the load failed.
  EXPECT_EQ(box.FileName(), dir / "cut.box");
}

TEST(BoxFile, SaveCreatesFoldersAndAFailedSaveKeepsTheOldFile) {
  TTempDir dir;
  std::string path = dir / "data/deeper/jobs.box";
  TRezizaz box;
  FillSample(box).SaveToFile(path);
  EXPECT_EQ(box.FileName(), path);
  std::vector<uint8_t> good = testing::ReadFileBytes(path);
  EXPECT_EQ(good, box.SaveToMemory());

  // The explicit length of 8 keeps the null inside the name: 3 characters, the null, 4 characters.
  // A plain literal would end after "bad". Names end at a null in the file, so this one cannot be
  // stored and the save has to throw.
  box.OpenKey("Jobs", false)->RenameKey(std::string("bad\0name", 8));
  EXPECT_THROW(box.SaveToFile(path), EBoxError);
  box.OpenKey("Jobs", true)->RenameKey(std::string(70000, 'x'));
  EXPECT_THROW(box.SaveToFile(path), EBoxError);
  // The file on disk must still be the earlier good save, byte for byte.
  EXPECT_EQ(testing::ReadFileBytes(path), good);
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "data/deeper")) files += entry.is_regular_file();
  EXPECT_EQ(files, 1u);  // no temporary file left behind

  // An ordinary file stands where a folder is needed, so creating the path below it must fail.
  testing::WriteFileText(dir / "blocker", "x");
  try {
    TRezizaz().SaveToFile(dir / "blocker/sub/jobs.box");
    FAIL() << "no error";
  } catch (const EScaloraError& e) {
    // rfind with position 0 tests whether the message starts with this text; the rest of it is
    // left open.
    EXPECT_EQ(std::string(e.what()).rfind("Can not create Folder ", 0), 0u);
  }
}

}  // namespace
}  // namespace scalora
