// The resource table every kind keeps its records in: slots, names, look-ups, ownership of the
// records, and the filling from a chunk's record offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ChunkImageBuilder.h"
#include "support/Support_ResourceTable.h"

namespace {

// A record that counts the live ones, so ownership mistakes show as a count.
struct Record {
  static int live;
  int32_t value = 0;
  Record() { ++live; }
  explicit Record(int32_t v) : value(v) { ++live; }
  ~Record() { --live; }
};
int Record::live = 0;

class ResourceTableTest : public ::testing::Test {
 protected:
  void SetUp() override { Record::live = 0; }
  void TearDown() override {
    table.Clear();
    EXPECT_EQ(Record::live, 0);
  }
  // Slots "a", (deleted), "b", "a" with values 0, -, 2, 3.
  void Fill() {
    table.Add(new Record(0), "a");
    table.Add(new Record(1), "gone");
    table.Add(new Record(2), "b");
    table.Add(new Record(3), "a");
    ASSERT_TRUE(table.Delete(1));
  }
  ResourceTable<Record> table;
};

TEST_F(ResourceTableTest, LookUpsOfBadIndicesEmptySlotsAndNames) {
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(table.Get(0), nullptr);
  EXPECT_EQ(std::string(table.Name(0)), "<undefined>");
  Fill();
  struct Case {
    int32_t index;
    bool inRange;
    int32_t value;  // -1: no record
    const char* name;
  };
  const Case cases[] = {
      {0, true, 0, "a"},
      {1, true, -1, "<undefined>"},
      {2, true, 2, "b"},
      {3, true, 3, "a"},
      {4, false, -1, "<undefined>"},
      {-1, false, -1, "<undefined>"},
      {INT32_MIN, false, -1, "<undefined>"},
  };
  EXPECT_EQ(table.Count(), 4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(table.InRange(c.index), c.inRange);
    EXPECT_EQ(table.Exists(c.index), c.value >= 0);
    Record* r = table.Get(c.index);
    EXPECT_EQ(r ? r->value : -1, c.value);
    EXPECT_EQ(std::string(table.Name(c.index)), c.name);
  }
  EXPECT_EQ(table.NameText(1), nullptr);  // a deleted slot's name is freed with its record
  EXPECT_EQ(Record::live, 3);

  EXPECT_EQ(table.Find("a"), 0);
  EXPECT_EQ(table.FindLast("a"), 3);
  EXPECT_EQ(table.Find("b"), 2);
  EXPECT_EQ(table.FindLast("b"), 2);
  for (const char* absent : {"gone", "A", "", static_cast<const char*>(nullptr)}) {
    EXPECT_EQ(table.Find(absent), -1);
    EXPECT_EQ(table.FindLast(absent), -1);
  }
}

TEST_F(ResourceTableTest, SlotsAreAppendedAndNeverReused) {
  Fill();
  EXPECT_FALSE(table.Delete(1));  // already empty
  EXPECT_FALSE(table.Delete(4));
  EXPECT_FALSE(table.Delete(-1));
  EXPECT_EQ(table.AddNumbered(new Record(4), "__newthing%d"), 4);
  EXPECT_EQ(std::string(table.Name(4)), "__newthing4");
  EXPECT_EQ(table.Add(new Record(5), nullptr), 5);  // a slot may hold a record without a name
  EXPECT_EQ(std::string(table.Name(5)), "<undefined>");
  EXPECT_EQ(table.Find("gone"), -1);

  // A failed add gives its slot up again, record and name with it.
  table.AddNumbered(new Record(6), "__newthing%d");
  table.RemoveLast();
  EXPECT_EQ(table.Count(), 6);
  EXPECT_EQ(table.Find("__newthing6"), -1);
  EXPECT_EQ(Record::live, 5);
}

TEST_F(ResourceTableTest, SetAndGetOrCreateFillSlotsAndKeepTheirNames) {
  Fill();
  Record* kept = table.Get(2);
  EXPECT_TRUE(table.Set(2, kept));  // the same record stays alive
  EXPECT_EQ(table.Get(2), kept);
  EXPECT_TRUE(table.Set(2, new Record(20)));
  EXPECT_EQ(table.Get(2)->value, 20);
  EXPECT_EQ(std::string(table.Name(2)), "b");
  // A deleted slot gets a record back but its name stays gone.
  Record* made = table.GetOrCreate(1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(table.GetOrCreate(1), made);
  EXPECT_EQ(std::string(table.Name(1)), "<undefined>");
  EXPECT_EQ(table.GetOrCreate(4), nullptr);
  EXPECT_EQ(table.GetOrCreate(-1), nullptr);
  Record outside(99);
  EXPECT_FALSE(table.Set(4, &outside));
  EXPECT_FALSE(table.Set(-1, &outside));
  EXPECT_EQ(table.Count(), 4);
  EXPECT_EQ(Record::live, 5);  // four in the table and the one on the stack
}

TEST_F(ResourceTableTest, IterationVisitsTheFilledSlotsInOrder) {
  for (auto entry : table) ADD_FAILURE() << entry.index;
  table.Add(nullptr, "empty first");
  table.Add(new Record(1), "a");
  table.Add(new Record(2), "gone");
  table.Add(new Record(3), "b");
  table.Add(nullptr, "empty last");
  table.Delete(2);
  std::vector<std::string> seen;
  for (auto entry : table) seen.push_back(std::to_string(entry.index) + entry.name + std::to_string(entry.item->value));
  EXPECT_EQ(seen, (std::vector<std::string>{"1a1", "3b3"}));
}

TEST_F(ResourceTableTest, SwapAndClearOwnTheRecords) {
  Fill();
  ResourceTable<Record> other;
  other.Add(new Record(7), "x");
  table.Swap(other);
  EXPECT_EQ(table.Count(), 1);
  EXPECT_EQ(other.Count(), 4);
  other.Clear();
  EXPECT_EQ(other.Count(), 0);
  EXPECT_EQ(Record::live, 1);
  {
    ResourceTable<Record> scoped;
    scoped.Add(new Record(8), "y");
  }
  EXPECT_EQ(Record::live, 1);
}

// A chunk {count, offsets} followed by records {name offset, value}; the image has a few bytes of
// header first so that no offset inside it is 0.
struct SlotChunk {
  ChunkImageBuilder b;
  uint32_t chunk = 0, chunkEnd = 0;
  std::vector<uint32_t> slots, records;
  explicit SlotChunk(const std::vector<const char*>& names) {
    b.Text("HEAD");
    chunk = b.Here();
    slots = b.SlotTable(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
      if (!names[i]) {
        records.push_back(0);
        continue;
      }
      const uint32_t record = b.Word(0);
      b.Int(int32_t(i) * 10);
      if (*names[i]) b.Patch(record, b.Text(names[i]));
      b.Patch(slots[i], record);
      records.push_back(record);
    }
    chunkEnd = b.Here();
  }
  // Loads the chunk with the named-record reader into the table.
  bool Load(ResourceTable<Record>& table) {
    BuiltImage built(b.Bytes());
    ChunkReader r(built.image, built.At(chunk), chunkEnd - chunk);
    const uint32_t n = r.Count(4);
    return r.Ok() && table.LoadNamedRecords(r, n, [](Record& rec, ChunkReader& record, int32_t index) {
      record.Skip(4);
      rec.value = record.I32() + index;
      return record.Ok();
    });
  }
};

TEST_F(ResourceTableTest, NamedRecordsFillTheirSlots) {
  SlotChunk chunk({"first", nullptr, "", "first"});
  table.Add(new Record(), "old");  // what was there goes
  ASSERT_TRUE(chunk.Load(table));
  EXPECT_EQ(table.Count(), 4);
  EXPECT_EQ(table.Get(0)->value, 0);
  EXPECT_FALSE(table.Exists(1));
  EXPECT_EQ(std::string(table.Name(2)), "");  // a record without a name has the empty name
  EXPECT_EQ(table.Get(3)->value, 33);
  EXPECT_EQ(table.Find("first"), 0);
  EXPECT_EQ(table.Find("old"), -1);
  EXPECT_EQ(Record::live, 3);
}

TEST_F(ResourceTableTest, DamagedSlotsLeaveTheTableEmpty) {
  struct Case {
    const char* what;
    void (*damage)(SlotChunk&);
  };
  const Case cases[] = {
      {"a record past the chunk", [](SlotChunk& c) { c.b.Patch(c.slots[1], c.chunkEnd + 4); }},
      {"a record before the chunk", [](SlotChunk& c) { c.b.Patch(c.slots[1], 4); }},
      {"a name outside the image", [](SlotChunk& c) { c.b.Patch(c.records[0], 0x7FFFFFF0); }},
      {"a record cut by the chunk's end", [](SlotChunk& c) { c.chunkEnd = c.records[1] + 6; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SlotChunk chunk({"a", "b"});
    c.damage(chunk);
    table.Add(new Record(), "old");
    EXPECT_FALSE(chunk.Load(table));
    EXPECT_EQ(table.Count(), 0);
    EXPECT_EQ(Record::live, 0);
  }
}

TEST_F(ResourceTableTest, TheSlotLoaderGetsEveryOffsetAndStopsAtTheFirstFailure) {
  SlotChunk chunk({"a", nullptr, "c"});
  BuiltImage built(chunk.b.Bytes());
  ChunkReader r(built.image, built.At(chunk.chunk), chunk.chunkEnd - chunk.chunk);
  const uint32_t n = r.Count(4);
  std::vector<uint32_t> offsets;
  ASSERT_TRUE(table.LoadSlots(r, n, [&](Record&, uint32_t offset, int32_t index, const char** name) {
    offsets.push_back(offset);
    *name = index == 0 ? "zero" : nullptr;
    return true;
  }));
  EXPECT_EQ(offsets, (std::vector<uint32_t>{chunk.records[0], chunk.records[2]}));
  EXPECT_EQ(std::string(table.Name(0)), "zero");
  EXPECT_EQ(table.NameText(2), nullptr);

  ChunkReader again(built.image, built.At(chunk.chunk), chunk.chunkEnd - chunk.chunk);
  int calls = 0;
  EXPECT_FALSE(table.LoadSlots(again, again.Count(4), [&](Record&, uint32_t, int32_t, const char**) {
    ++calls;
    return false;
  }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(again.Ok());
  EXPECT_EQ(table.Count(), 0);

  // More slots than offsets in the range.
  ChunkReader shortRange(built.image, built.At(chunk.chunk + 4), 8);
  EXPECT_FALSE(table.LoadSlots(shortRange, 3, [](Record&, uint32_t, int32_t, const char**) { return true; }));
  EXPECT_EQ(table.Count(), 0);
  EXPECT_EQ(Record::live, 0);
}

}  // namespace
