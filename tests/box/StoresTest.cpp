// The integer lists, the value block and the name table.
#include <gtest/gtest.h>

#include <cstring>

#include "box/clDataImage_Stream.h"
#include "box/clFastList.h"
#include "box/clStringReferer.h"

namespace scalora {
namespace {

std::vector<int32_t> OffsetsOf(const TDataImage& image) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < image.SlotCount(); ++i) out.push_back(image.Offsets().Items(i));
  return out;
}

TEST(FastList, SimpleListKeepsCapacityAndChecksIndexes) {
  TSimpleList list;
  for (int32_t v : {5, 6, 7}) list.Add(v);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), 6);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Neither Delete nor Clear gives memory back: three additions made the capacity 3, and it stays
  // 3 with no items left.
  EXPECT_EQ(list.Capacity(), 3);
  EXPECT_THROW(list.Items(3), EBoxError);
  list.SetCapacity(10);
  list.Add(1);
  EXPECT_EQ(list.Capacity(), 10);
}

TEST(FastList, SortedListsFindInsertionPoints) {
  TSortedList sorted;
  for (int32_t v : {9, 3, 7, 3}) sorted.Add(v);
  std::vector<int32_t> items;
  for (int32_t i = 0; i < sorted.Count(); ++i) items.push_back(sorted.Items(i));
  // Equal numbers are kept side by side, so 3 appears twice.
  EXPECT_EQ(items, (std::vector<int32_t>{3, 3, 7, 9}));
  int32_t index = -1;
  EXPECT_FALSE(sorted.Find(8, index));
  // On a miss, index is where the number would be inserted: 8 belongs between 7 at 2 and 9 at 3.
  EXPECT_EQ(index, 3);

  // The second argument of Add is the sorting identifier and the first the value it carries. The
  // order becomes 200, 300, 100, so identifier 1 is found with value 300.
  TIDSortedList pairs;
  pairs.Add(100, 2);
  pairs.Add(200, 0);
  pairs.Add(300, 1);
  ASSERT_TRUE(pairs.Find(1, index));
  EXPECT_EQ(pairs.ValueAt(index), 300);
  EXPECT_EQ(pairs.ValueAt(3), std::nullopt);
  EXPECT_EQ(pairs.ValueAt(-1), std::nullopt);
}

TEST(FastList, StoredFormsRoundTripAndRejectShortData) {
  TIDSortedList pairs;
  pairs.Add(7, 1);
  pairs.Add(8, 0);
  std::vector<uint8_t> bytes;
  box::TByteWriter out(bytes);
  pairs.SaveToStream(out);
  // A count of 2, then value and identifier of each pair in sorted order: 8 with 0 comes before 7
  // with 1, though it was added later.
  EXPECT_EQ(bytes, (std::vector<uint8_t>{2, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 1, 0, 0, 0}));
  TIDSortedList back;
  box::TByteReader in(bytes.data(), bytes.size());
  back.LoadFromStream(in);
  EXPECT_EQ(back.ValueAt(1), 7);
  // One byte is missing from the last identifier, and that alone must make the load fail.
  box::TByteReader cut(bytes.data(), bytes.size() - 1);
  EXPECT_THROW(back.LoadFromStream(cut), EBoxError);
}

TEST(DataImage, SlotsLieWithoutGapsAndMoveOnResize) {
  TDataImage image(16384);
  const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // AllocSlot returns the slot's index, not its offset: slot 1 starts at byte 4, right behind the
  // 4 bytes of slot 0.
  EXPECT_EQ(image.AllocSlot(4), 0);
  EXPECT_EQ(image.AllocSlot(1), 1);
  EXPECT_EQ(image.AddSlot(eight, 8), 2);
  EXPECT_EQ(OffsetsOf(image), (std::vector<int32_t>{0, 4, 5}));
  EXPECT_EQ(image.UsedSize(), 13);

  // Slot 1 grows from 1 to 3 bytes, so slot 2 moves from offset 5 to 7 and keeps its index and
  // contents.
  image.ResizeSlot(1, 3);
  EXPECT_EQ(OffsetsOf(image), (std::vector<int32_t>{0, 4, 7}));
  EXPECT_EQ(image.UsedSize(), 15);
  // The pointer is fetched again after each resize, because the bytes of a later slot have moved.
  EXPECT_EQ(std::memcmp(image.SlotPointer(2), eight, 8), 0);
  image.ResizeSlot(1, 1);
  EXPECT_EQ(OffsetsOf(image), (std::vector<int32_t>{0, 4, 5}));
  EXPECT_EQ(std::memcmp(image.SlotPointer(2), eight, 8), 0);
}

TEST(DataImage, FreedSlotsAreReusedAndTheLastIsDropped) {
  TDataImage image(64);
  for (int32_t size : {4, 1, 8}) image.AllocSlot(size);
  // A freed slot in the middle stays in the list with size 0, so that index 2 remains valid. The
  // next AllocSlot takes over its index.
  image.FreeSlot(1);
  EXPECT_TRUE(image.IsFreeSlot(1));
  EXPECT_EQ(image.SlotSize(1), 0);
  EXPECT_EQ(image.AllocSlot(2), 1);
  EXPECT_EQ(image.SlotSize(1), 2);
  // Nothing follows this slot, so it is removed from the list instead of being kept as free.
  image.FreeSlot(2);
  EXPECT_EQ(image.SlotCount(), 2);
  image.FreeSlot(99);  // ignored
  EXPECT_EQ(image.SlotCount(), 2);
}

TEST(DataImage, GrowthRules) {
  // Small needs are met closely: 16385 gives 16385, and 1 gives 4. Needs above 131072 go up to a
  // larger multiple of it: 131073 gives 262144, and 262144, a multiple already, still moves on to
  // 393216.
  struct Case {
    int32_t start, need, memory;
  } cases[] = {{16384, 16385, 16385}, {16384, 131073, 262144}, {16384, 262144, 393216}, {0, 1, 4}};
  for (const Case& c : cases) {
    TDataImage image(c.start);
    image.AllocSlot(c.need);
    EXPECT_EQ(image.MemorySize(), c.memory) << c.need;
    EXPECT_EQ(image.UsedSize(), c.need);
  }
  // The offset list grows by a rounded 30 % of its capacity, at least by one.
  TDataImage image(64);
  std::vector<int32_t> capacities;
  for (int i = 0; i < 21; ++i) {
    image.AllocSlot(1);
    if (capacities.empty() || capacities.back() != image.Offsets().Capacity())
      capacities.push_back(image.Offsets().Capacity());
  }
  // From 5 on, 30 % is 1.5, rounded to 2, which gives 7; then 2.1 gives 9, 2.7 gives 12, 3.6 gives
  // 16 and 4.8 gives 21.
  EXPECT_EQ(capacities, (std::vector<int32_t>{1, 2, 3, 4, 5, 7, 9, 12, 16, 21}));
}

TEST(DataImage, ErrorTexts) {
  uint8_t memory[8] = {};
  // Both images lie on the same 8 bytes owned by the test. Without flags an image refuses writes;
  // with dfWritable alone it takes writes but cannot grow beyond the 8 bytes.
  TDataImage readOnly(memory, 8, 0, false);
  TDataImage fixed(memory, 8, TDataImage::dfWritable, false);
  TDataImage normal(16);
  // Slot 0 has 2 bytes, and the write below, with 1 and 2 as its offset and length, would end at
  // 3.
  normal.AllocSlot(2);
  std::vector<uint8_t> stored(40, 0);
  // The 40 bytes are enough for the header and 20 bytes of data, so the load fails because 20 does
  // not fit into 8 and not because data is missing.
  stored[4] = 20;  // UsedSize 20, no slots
  struct Case {
    std::function<void()> action;
    std::string text;
  } cases[] = {
      {[&] { readOnly.AllocSlot(1); }, "TDataImage DataImage is read only"},
      {[&] { readOnly.WriteSlot(0, 0, 0, nullptr); }, "TDataImage is read only"},
      {[&] { fixed.AllocSlot(9); }, "TDataImage the memory is not resizeable"},
      {[&] { normal.WriteSlot(0, 1, 2, memory); },
       "TDataImage : Size of written Data is greater then the current assigned values size"},
      {[&] {
         box::TByteReader in(stored.data(), stored.size());
         readOnly.LoadFromStream(in);
       },
       "TDataImage.LoadFromStream Memory is readOnly"},
      {[&] {
         box::TByteReader in(stored.data(), stored.size());
         fixed.LoadFromStream(in);
       },
       "TDataImage.SaveToStream, the stored data is greater then the MemorySize. Memory is set to NOT resizeable"},
  };
  for (const Case& c : cases) {
    try {
      c.action();
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EBoxError& e) {
      EXPECT_EQ(std::string(e.what()), c.text);
    }
  }
}

TEST(DataImage, StoredFormKeepsFreeSlotsAndRejectsBadOffsets) {
  TDataImage image(16);
  for (int32_t size : {2, 3, 1}) image.AllocSlot(size);
  // Slot 0 keeps its place with no bytes, so the offsets become 0, 0 and 3, with 3 + 1 = 4 bytes
  // in use.
  image.FreeSlot(0);
  std::vector<uint8_t> bytes;
  box::TByteWriter out(bytes);
  image.SaveToStream(out);
  TDataImage back(4);
  box::TByteReader in(bytes.data(), bytes.size());
  back.LoadFromStream(in);
  EXPECT_EQ(OffsetsOf(back), (std::vector<int32_t>{0, 0, 3}));
  EXPECT_EQ(back.MemorySize(), 4);
  EXPECT_TRUE(back.IsFreeSlot(0));
  // The list of free slots was stored too, so the loaded image hands out index 0 again before
  // adding a new one.
  EXPECT_EQ(back.AllocSlot(5), 0);

  // free count 0, UsedSize 4, two offsets out of order, 4 bytes
  std::vector<uint8_t> bad = {0, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 9, 9, 9, 9};
  box::TByteReader badIn(bad.data(), bad.size());
  EXPECT_THROW(back.LoadFromStream(badIn), EBoxError);
  // A failed load leaves an empty image, neither the old slots nor half of the new ones.
  EXPECT_EQ(back.SlotCount(), 0);
}

TEST(StringReferer, NamesShareIdentifiersWithoutRegardToCase) {
  TStringReferer names;
  EXPECT_EQ(names.AddRef("Width"), 0);
  EXPECT_EQ(names.AddRef("Width"), 0);
  EXPECT_EQ(names.AddRef("WIDTH"), 0);
  // Each AddRef counts, whatever the case of the spelling, so three calls need three releases.
  EXPECT_EQ(names.RefCount(0), 3);
  EXPECT_EQ(names.FindID("width"), 0);
  EXPECT_EQ(names.FindID("height"), -1);
  EXPECT_EQ(names.NameOf(5), "");
}

TEST(StringReferer, ReleasedIdentifiersAreReusedAndTrailingOnesDropped) {
  TStringReferer names;
  for (const char* n : {"A", "B", "C"}) names.AddRef(n);
  names.Release(1);
  EXPECT_EQ(names.FreeIDs().Count(), 1);
  // Releasing the last identifier also drops the free one before it: C and then the hole left by B
  // go, only A remains, and "D" gets identifier 1.
  names.Release(2);
  EXPECT_EQ(names.EntryCount(), 1);
  EXPECT_EQ(names.FreeIDs().Count(), 0);
  EXPECT_EQ(names.AddRef("D"), 1);
  names.Release(7);  // ignored
}

TEST(StringReferer, StoredTableKeepsIdentifiersAndReusesTheLowestHoleFirst) {
  TStringReferer names;
  for (const char* n : {"a", "b", "c", "d"}) names.AddRef(n);
  // "d" at identifier 3 keeps the table from shrinking, so 1 and 2 must be stored as holes.
  names.Release(1);
  names.Release(2);
  std::vector<uint8_t> bytes;
  box::TByteWriter out(bytes);
  names.SaveToStream(out);
  TStringReferer back;
  box::TByteReader in(bytes.data(), bytes.size());
  back.LoadFromStream(in);
  EXPECT_EQ(back.FindID("D"), 3);
  // Holes are filled in ascending order, 1 and then 2; with none left, the table grows to
  // identifier 4.
  EXPECT_EQ(back.AddRef("x"), 1);
  EXPECT_EQ(back.AddRef("y"), 2);
  EXPECT_EQ(back.AddRef("z"), 4);
}

TEST(StringReferer, HostileTablesAreRejected) {
  // Each table must be refused with an exception whose text holds the given part. The last one
  // announces 65535 names with no data behind the count.
  struct Case {
    std::vector<uint8_t> bytes;
    std::string text;
  } cases[] = {
      {{1, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 'a'}, "Range check error"},
      {{2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'b'}, "twice"},
      {{1, 0, 0, 0, 0, 0, 0, 0x7F, 1, 0, 0, 0, 1, 0, 0, 0, 'a'}, "identifier"},
      {{0xFF, 0xFF, 0, 0}, "name count"},
  };
  for (const Case& c : cases) {
    TStringReferer names;
    box::TByteReader in(c.bytes.data(), c.bytes.size());
    try {
      names.LoadFromStream(in);
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const EBoxError& e) {
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace scalora
