// Navigation, values, text forms and copies of the key tree.
#include <gtest/gtest.h>

#include <cstring>

#include <sstream>

#include "box/BoxTestUtil.h"
#include "box/clRezizaz.h"
#include "common/TestUtil.h"

namespace scalora {
namespace {

std::vector<std::string> ChildNames(const TKey* key) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < key->SubKeyCount(); ++i) names.push_back(key->SubKeyNames(i));
  return names;
}

TEST(KeyTree, PathsSplitOnEveryBackslash) {
  TRezizaz box;
  // The second argument asks for creation. Without it a missing path gives null, and an empty path
  // gives null even with it.
  EXPECT_EQ(box.OpenKey("Jobs\\0001", false), nullptr);
  EXPECT_EQ(box.OpenKey("", true), nullptr);
  TKey* job = box.OpenKey("Jobs\\0001", true);
  ASSERT_NE(job, nullptr);
  EXPECT_EQ(job->KeyName(), "0001");
  EXPECT_EQ(box.OpenKey("JOBS\\0001", false), job);
  // A trailing backslash adds no empty key, so both paths lead to Jobs.
  EXPECT_EQ(box.OpenKey("Jobs\\", false), box.OpenKey("Jobs", false));

  // The path holds two backslashes in a row. The empty part between them, unlike one at the end,
  // becomes a key with an empty name, so B lies one level deeper than it seems.
  TKey* b = box.OpenKey("A\\\\B", true);
  TKey* empty = box.OpenKey("A", false)->SubKeys(0);
  EXPECT_EQ(empty->KeyName(), "");
  EXPECT_EQ(b->Parent(), empty);
  // Counted are Jobs, 0001, A, the key with the empty name and B. The box itself, which is the
  // root key, is not included.
  EXPECT_EQ(box.KeyCount(true), 5);
  EXPECT_TRUE(box.KeyExists("a\\\\b"));
}

TEST(KeyTree, ChildrenListInCaseInsensitiveOrder) {
  TRezizaz box;
  for (const char* name : {"b", "A", "0010", "0002"}) box.OpenKey(name, true);
  EXPECT_EQ(ChildNames(&box), (std::vector<std::string>{"0002", "0010", "A", "b"}));
  // An index past the last child gives null, while a negative one throws.
  EXPECT_EQ(box.SubKeys(4), nullptr);
  EXPECT_THROW(box.SubKeys(-1), EBoxError);

  // Renaming must move the key within the sorted children: "00" is a prefix of "0002" and so comes
  // before it, where "b" was last.
  box.OpenKey("b", false)->RenameKey("00");
  EXPECT_EQ(ChildNames(&box), (std::vector<std::string>{"00", "0002", "0010", "A"}));
  // The sibling is named "A", so the clash is found without regard to case.
  EXPECT_THROW(box.OpenKey("00", false)->RenameKey("a"), EBoxError);  // a sibling has that name
  box.RenameKey("Tree");
  EXPECT_EQ(box.KeyName(), "Tree");
}

TEST(KeyTree, TypedValuesReadBackAndMissingOnesReadZero) {
  TRezizaz box;
  TKey* key = box.OpenKey("K", true);
  key->WriteInteger("X", -5);
  key->WriteDWord("D", 0xFFFFFFFFu);
  key->WriteBool("B", true);
  key->WriteByte("Y", 200);
  key->WritePoint("P", {3, -4});
  key->WriteWideString("W", u"Größe");
  // Written as "X" and read as "x": value names ignore case too.
  EXPECT_EQ(key->ReadInteger("x"), -5);
  EXPECT_EQ(key->ReadDWord("D"), 0xFFFFFFFFu);
  EXPECT_TRUE(key->ReadBool("B"));
  EXPECT_EQ(key->ReadByte("Y"), 200);
  EXPECT_EQ(key->ReadPoint("P"), (TPoint{3, -4}));
  EXPECT_EQ(key->ReadWideString("W"), u"Größe");

  EXPECT_EQ(key->ReadDWord("missing"), 0u);
  EXPECT_FALSE(key->ValueExists("missing"));
  EXPECT_EQ(key->ValueSize("missing"), 0);
  EXPECT_EQ(key->ReadPoint("missing"), (TPoint{0, 0}));
  EXPECT_EQ(key->ReadWideString("missing"), u"");

  // An empty string and a missing value read the same, so ValueExists is the only call here that
  // tells them apart.
  key->WriteWideString("S", u"");
  EXPECT_TRUE(key->ValueExists("S"));
  EXPECT_EQ(key->ReadWideString("S"), u"");
  // The six values written first plus "S" make 7. They all belong to K, so the count without
  // sub-keys is 0 for the box.
  EXPECT_EQ(box.ValueCount(true), 7);
  EXPECT_EQ(box.ValueCount(false), 0);
}

TEST(KeyTree, KindMismatchNamesBothKinds) {
  TRezizaz box;
  box.WriteInteger("X", 5);
  // Kind 19 appears in the messages below as vkRect and 20 as vkStringList. Kind 23 has no name,
  // so its message ends in an empty text.
  box.WriteValue("R", "abcd", TValueKindInfo(19), 4);
  struct Case {
    std::function<void()> read;
    std::string stored, requested;
  } cases[] = {
      {[&] { box.ReadBool("X"); }, "vkInteger", "vkBool"},
      {[&] { box.ReadWideString("X"); }, "vkInteger", "vkWideString"},
      {[&] {
         char b[4];
         box.ReadValue("R", b, TValueKindInfo(20), 4);
       },
       "vkRect", "vkStringList"},
      {[&] {
         char b[4];
         box.ReadValue("R", b, TValueKindInfo(23), 4);
       },
       "vkRect", ""},
  };
  for (const Case& c : cases) {
    try {
      c.read();
      ADD_FAILURE() << "no error";
    } catch (const EBoxError& e) {
      EXPECT_EQ(std::string(e.what()), "The ValuesKinds do not match.\r\nStored Value Kind =" + c.stored +
                                           "\r\nWriting Value Kind =" + c.requested);
    }
  }
  // The refused reads must leave the stored value as it was.
  EXPECT_EQ(box.ReadInteger("x"), 5);
}

TEST(KeyTree, RewritingResizesTheSlotAndReadsStayInsideTheValue) {
  TRezizaz box;
  // All four bytes are non-zero, so a leftover byte after the shorter rewrite would spoil the 9
  // expected below.
  box.WriteInteger("A", 0x01020304);
  box.WriteInteger("B", 77);
  box.WriteValue("A", "\x09", vkInteger, 1);  // same name, shorter data
  EXPECT_EQ(box.ValueSize("A"), 1);
  EXPECT_EQ(box.ReadInteger("B"), 77);
  EXPECT_EQ(box.ReadInteger("A"), 9);  // one stored byte, the rest reads as zero

  uint8_t wide[16];
  // The fill makes untouched bytes visible. B stores 4 bytes and 16 are asked for, so byte 15 must
  // be set to 0 and neither stay 0xEE nor come from a neighbouring value.
  std::memset(wide, 0xEE, sizeof wide);
  EXPECT_TRUE(box.ReadValue("B", wide, vkInteger, 16));
  EXPECT_EQ(wide[0], 77);
  EXPECT_EQ(wide[15], 0);

  // The three bytes are 'a', 0 and 'b'. The first two form one UTF-16 code unit and the third is
  // dropped.
  box.WriteValue("W", "a\0b", vkWideString, 3);  // an odd byte is not a code unit
  EXPECT_EQ(box.ReadWideString("W"), u"a");
}

TEST(KeyTree, ValueAsTextForms) {
  TRezizaz box;
  auto put = [&](const std::string& name, TValueKindInfo kind, const void* data, int32_t size) {
    box.WriteValue(name, data, kind, size);
  };
  int32_t minusOne = -1;
  uint32_t allBits = 0xFFFFFFFFu;
  // The byte 2 serves twice: as vkBool it must give "True", since it need not be exactly 1, and as
  // vkByte it gives "2".
  uint8_t two = 2, zero = 0;
  int32_t point[2] = {3, -4};
  // The first 8 bytes serve as the two-part vector and all 16 as the four-part one.
  float vec[4] = {1.5f, -2.25f, 0, 1234567.f};
  float single = 0.5f;
  double dbl = -12.34567;
  // The whole part counts days from 1899-12-30 and the fraction is the time of day, so .75 is
  // 18:00.
  double date = 45000.75;  // 2023-03-15 18:00
  // Before the start date the fraction still counts forwards: -1 is 1899-12-29, and .25 of that
  // day is 06:00, not 18:00 of the day before.
  double early = -1.25;    // 1899-12-29 06:00
  int64_t big = -5000000000LL;
  put("i", vkInteger, &minusOne, 4);
  put("u", vkDWORD, &allBits, 4);
  put("b", vkBool, &two, 1);
  put("f", vkBool, &zero, 1);
  put("p", vkPoint, point, 8);
  put("v2", vkVector2, vec, 8);
  put("v4", vkVector4, vec, 16);
  put("s", vkSingle, &single, 4);
  put("d", vkDouble, &dbl, 8);
  put("t", vkDateTime, &date, 8);
  put("e", vkDateTime, &early, 8);
  put("l", vkInt64, &big, 8);
  put("str", vkString, "hi there", 8);
  // This kind and vkWideString come out as the hex digits of their bytes, so "A" in UTF-16 below
  // gives "4100".
  put("hex", vkRect, "\x01\xAB", 2);
  put("y", vkByte, &two, 1);
  put("w", vkWideString, "A\0", 2);
  std::map<std::string, std::string> expected = {
      {"i", "-1"},
      {"u", "4294967295"},
      {"b", "True"},
      {"f", "False"},
      {"p", "3,-4"},
      {"v2", "x:1.5000 y:-2.2500"},
      {"v4", "x:1.5000 y:-2.2500 z:0.0000 w:1234567.0000"},
      {"s", "0.5000"},
      {"d", "-12.3457"},
      {"t", "2023-03-15 18:00:00"},
      {"e", "1899-12-29 06:00:00"},
      {"l", "-5000000000"},
      {"str", "hi there"},
      {"hex", "01AB"},
      {"y", "2"},
      {"w", "4100"},
  };
  // Comparing the counts first shows that no put was lost, as the loop only visits values that
  // exist.
  ASSERT_EQ(box.ValueCount(false), int32_t(expected.size()));
  for (int32_t i = 0; i < box.ValueCount(false); ++i)
    EXPECT_EQ(box.ValueAsText(i), expected[box.ValueNames(i)]) << box.ValueNames(i);
  EXPECT_THROW(box.ValueAsText(99), EBoxError);
}

TEST(KeyTree, ClearReleasesNamesAndSlots) {
  TRezizaz box;
  TKey* key = box.OpenKey("K\\L", true);
  key->WriteInteger("Only", 1);
  box.WriteInteger("Kept", 2);
  box.OpenKey("K", false)->Clear();
  EXPECT_EQ(box.KeyCount(true), 1);
  // Clearing K also removes L and its value. That was the last use of the name "Only", so its
  // identifier is gone as well.
  EXPECT_EQ(box.Names().FindID("Only"), -1);
  // "Only" was written first and took slot 0. The slot stays in the list as free because slot 1,
  // which belongs to "Kept", comes after it.
  EXPECT_TRUE(box.Data().IsFreeSlot(0));
  EXPECT_EQ(box.ReadInteger("Kept"), 2);
}

TEST(KeyTree, ValueOperationsNeedABox) {
  // Keys can be opened without a box, since that needs just the tree, but values are kept in the
  // box's stores.
  TKey loose(nullptr);
  EXPECT_NE(loose.OpenKey("a\\b", true), nullptr);
  EXPECT_THROW(loose.WriteInteger("X", 1), EBoxError);
}

TEST(KeyTree, CopyFromAnotherBoxGivesTheSameIniText) {
  TRezizaz source;
  TKey* mark = source.OpenKey("Jobs\\0000\\WaterMarkData", true);
  mark->WriteInteger("Opacity", 80);
  mark->WritePoint("Offset", {5, 6});
  mark->OpenKey("Inner", true)->WriteWideString("Caption", u"Logo");
  source.OpenKey("Jobs\\0000", false)->WriteBool("Enabled", true);

  TRezizaz target;
  target.WriteInteger("Unrelated", 1);
  TKey* copy = target.OpenKey("WaterMarkData", true);
  copy->CopyFrom(mark);
  // Copying from null changes nothing, as the comparison of the two texts below shows.
  copy->CopyFrom(nullptr);
  std::string a, b;
  mark->WriteIniSection("", a);
  copy->WriteIniSection("", b);
  EXPECT_EQ(a, b);
  // Section names start at the key being written and not at the root, which is why copies under
  // different parents give equal text. The caption is "Logo" as UTF-16 bytes: 4C00, 6F00, 6700,
  // 6F00.
  EXPECT_EQ(b, "[WaterMarkData]\r\nOpacity=80\r\nOffset=5,6\r\n\r\n[WaterMarkData\\Inner]\r\nCaption=4C006F0067006F00\r\n\r\n");

  // Copying a key into itself or below itself is refused rather than looping.
  EXPECT_THROW(mark->OpenKey("Inner", false)->CopyFrom(source.OpenKey("Jobs", false)), EBoxError);
  TKey* twin = source.OpenKey("Jobs\\0001", true);
  twin->CopyFrom(source.OpenKey("Jobs\\0000", false));  // a sibling holds the name: ours is kept
  EXPECT_EQ(twin->KeyName(), "0001");
  EXPECT_TRUE(twin->ReadBool("Enabled"));
  EXPECT_EQ(source.OpenKey("Jobs", false)->SubKeyCount(), 2);

  TKey* v = target.OpenKey("V", true);
  v->CopyValue(copy, "Opacity", -1);
  // A name missing in the source is passed over without an error and creates no value, so the
  // count below stays at 1.
  v->CopyValue(copy, "Missing", -1);
  EXPECT_EQ(v->ReadInteger("Opacity"), 80);
  EXPECT_EQ(v->ValueCount(false), 1);
}

TEST(KeyTree, AKeyReadsTheNestedLayoutIntoItself) {
  TRezizaz box;
  TKey* key = box.OpenKey("Imported", true);
  key->WriteInteger("Old", 1);
  // No name stands in front of these bytes: the key keeps the name Imported and takes over only
  // the contents, which replace its old values.
  std::vector<uint8_t> bytes = testing::NestedKey("A", 5, "Sub", testing::NestedKey("B", 6));
  // Built from a range, the string keeps the zero bytes that a C string would stop at.
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  ASSERT_TRUE(key->LoadFromStream(in));
  EXPECT_FALSE(key->ValueExists("Old"));
  EXPECT_EQ(key->ReadInteger("A"), 5);
  EXPECT_EQ(box.OpenKey("Imported\\Sub", false)->ReadInteger("B"), 6);
  EXPECT_FALSE(key->LoadFromFile("/nonexistent/file"));
}

TEST(KeyTree, IniTextOfANewBoxAndItsFile) {
  TRezizaz box;
  box.OpenKey("Jobs\\0000", true)->WriteInteger("Width", 640);
  box.WriteBool("Flag", false);
  std::string text;
  box.WriteIniSection("", text);
  // A new box is named Rezizaz, and that name begins each section. Jobs has no values but still
  // gets its header line.
  EXPECT_EQ(text, "[Rezizaz]\r\nFlag=False\r\n\r\n[Rezizaz\\Jobs]\r\n\r\n[Rezizaz\\Jobs\\0000]\r\nWidth=640\r\n\r\n");
  testing::TTempDir dir;
  box.SaveToIniFile(dir / "box.ini");
  EXPECT_EQ(testing::ReadFileText(dir / "box.ini"), text);
}

}  // namespace
}  // namespace scalora
