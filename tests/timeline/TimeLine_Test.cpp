/*
 * Builds timeline chunks in memory, loads them with TimeLine_Load and checks the look-ups, edits,
 * names and refusals that follow. Small fake events stand in for real ones through a table of
 * event operations, which counts the live events and notes those prepared. The fixture installs
 * that table before the timelines are set up and takes it away only after they are freed, so the
 * events are destroyed by the operations that made them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "support/ChunkImageBuilder.h"
#include "timeline/TimeLine_Class.h"
#include "timeline/TimeLine_Main.h"

namespace {

// Stand-in events: each remembers the record offset it was made from.
struct FakeEvent {
  uint32_t record;
};
// Goes up when an event is made and down when one is destroyed, so a leak or a double destroy
// shows as a count other than 0.
int g_live = 0;
std::vector<std::pair<uint32_t, int32_t>> g_prepared;  // record, current event number

// The fakes are only cast to CEvent pointers and back; nothing here may read one as a real CEvent.
CEvent* AsEvent(FakeEvent* e) { return reinterpret_cast<CEvent*>(e); }
FakeEvent* AsFake(CEvent* e) { return reinterpret_cast<FakeEvent*>(e); }

// The entries go by position: make, destroy, prepare.
const TimeLineEventOps kFakeOps = {
    [](const GameImage& image, uint32_t offset, CEvent** event) {
      // Offset 0 is accepted and still makes an event. A refused offset returns before the count
      // goes up.
      if (offset != 0 && !image.Contains(offset, 4)) return false;
      ++g_live;
      *event = AsEvent(new FakeEvent{offset});
      return true;
    },
    [](CEvent* event) {
      --g_live;
      delete AsFake(event);
    },
    [](CEvent* event) {
      // Notes the number the event context holds at the time of the call, which shows what the
      // timeline set before preparing this event.
      g_prepared.emplace_back(AsFake(event)->record, g_EventContext.number);
      return true;
    },
};

struct MomentSpec {
  int32_t time;
  uint32_t eventRecord;
};
struct TimeLineSpec {
  bool present;
  std::string name;
  std::vector<MomentSpec> moments;
};

// An 8-byte file header, the chunk {count, offsets}, then records and names after it.
struct TimeLineChunk {
  ChunkImageBuilder b;
  uint32_t chunk = 0, chunkSize = 0;
  // Holds the present timelines only, so after a hole its indices no longer match those of the
  // slots.
  std::vector<uint32_t> records;

  explicit TimeLineChunk(const std::vector<TimeLineSpec>& timelines) {
    b.Text("FORM");
    b.Word(0);
    chunk = b.Here();
    std::vector<uint32_t> slots = b.SlotTable(timelines.size());
    // The size covers the count and the offsets alone; the records lie after the chunk but inside
    // the image.
    chunkSize = b.Here() - chunk;
    for (size_t i = 0; i < timelines.size(); ++i) {
      const TimeLineSpec& t = timelines[i];
      if (!t.present) continue;
      // A record is the name offset at 0, the moment count at 4, then 8 bytes for each moment from
      // 8 on: time, then event record. The name offset is patched in later because the text is
      // written after the moments.
      uint32_t record = b.Word(0);
      records.push_back(record);
      b.Word(static_cast<uint32_t>(t.moments.size()));
      for (const MomentSpec& m : t.moments) {
        b.Int(m.time);
        b.Word(m.eventRecord);
      }
      b.Patch(record, b.Text(t.name));
      b.Patch(slots[i], record);
    }
    b.Word(0xE7E7E7E7);  // something for event records to point at
  }
  bool Load() {
    // The BuiltImage ends with this call, so the tests read names and moments after it is gone.
    BuiltImage built(b.Bytes());
    return TimeLine_Load(built.At(chunk), chunkSize, built.image);
  }
};

class TimeLines : public ::testing::Test {
 protected:
  void SetUp() override {
    TimeLine_SetEventOps(&kFakeOps);
    TimeLine_Init();
    g_prepared.clear();
  }
  void TearDown() override {
    // Order matters: freeing the timelines needs the event operations still installed, and the
    // live count means something only once they are freed.
    TimeLine_Free();
    EXPECT_EQ(g_live, 0);  // every event the timelines made was destroyed
    TimeLine_SetEventOps(nullptr);
    // TimeLine_Prepare leaves the shared event context at the last timeline, so it is reset for
    // the next test.
    Code_SetEventContext(EventContext());
  }
  // A timeline with moments at 0, 30 and 60 holding events.
  CTimeLine* ThreeMoments() {
    chunk_ = std::make_unique<TimeLineChunk>(std::vector<TimeLineSpec>{{true, "tl_main", {{0, 8}, {30, 8}, {60, 0}}}});
    EXPECT_TRUE(chunk_->Load());
    return TimeLine_Data(0);
  }
  std::unique_ptr<TimeLineChunk> chunk_;
};

TEST_F(TimeLines, MomentLookupsByPosition) {
  CTimeLine* t = ThreeMoments();
  ASSERT_NE(t, nullptr);
  // The answer is the first moment at or after the position, or the moment count when there is
  // none: 0.5 gives index 1 (time 30) and 61 gives 3. NAN compares false with every time and ends
  // as not found.
  const std::pair<double, int32_t> atOrAfter[] = {{-5, 0}, {0.5, 1}, {30, 1}, {59.9, 2}, {61, 3}, {NAN, 3}};
  for (auto [position, index] : atOrAfter) EXPECT_EQ(t->FindMoment(position), index) << position;
  // Here it is the last moment at or before the position, or -1 when there is none: 29.9 still
  // gives index 0.
  const std::pair<double, int32_t> atOrBefore[] = {{-5, -1}, {29.9, 0}, {30, 1}, {1000, 2}, {NAN, -1}};
  for (auto [position, index] : atOrBefore) EXPECT_EQ(t->FindMomentAtOrBefore(position), index) << position;
  EXPECT_EQ(t->FindExactMoment(30), 1);
  EXPECT_EQ(t->FindExactMoment(31), -1);
  EXPECT_EQ(t->GetMomentTime(2), 60);
  // An index out of range answers time 0, which looks the same as a real moment at 0.
  EXPECT_EQ(t->GetMomentTime(3), 0);
  EXPECT_EQ(t->GetEvent(-1).kind, MomentAction::kNone);

  CTimeLine empty;
  EXPECT_EQ(empty.FindMoment(0), 0);
  EXPECT_EQ(empty.FindMomentAtOrBefore(0), -1);
}

TEST_F(TimeLines, ScriptMomentsAreInsertedInOrderOrReplaceTheAction) {
  CTimeLine* t = ThreeMoments();
  // 45 falls between 30 and 60, so it takes index 2 and moves 60 to index 3.
  t->AddScriptMoment(45, 7);
  ASSERT_EQ(t->GetMomentCount(), 4);
  EXPECT_EQ(t->GetMomentTime(2), 45);
  EXPECT_EQ(t->GetEvent(2).kind, MomentAction::kScript);
  EXPECT_EQ(t->GetEvent(2).script, 7);
  EXPECT_EQ(t->GetMomentTime(3), 60);

  t->AddScriptMoment(45, 9);  // an existing time changes nothing
  EXPECT_EQ(t->GetEvent(2).script, 7);

  int liveBefore = g_live;
  t->SetMomentScript(30, 3);  // replaces the event, which is destroyed
  EXPECT_EQ(t->GetMomentCount(), 4);
  EXPECT_EQ(t->GetEvent(1).kind, MomentAction::kScript);
  EXPECT_EQ(t->GetEvent(1).script, 3);
  EXPECT_EQ(g_live, liveBefore - 1);
  // SetMomentScript only changes a moment that exists; with none at 31 it adds nothing, whereas
  // AddScriptMoment adds only where no moment exists.
  t->SetMomentScript(31, 3);
  EXPECT_EQ(t->GetMomentCount(), 4);

  CTimeLine fresh;
  fresh.AddScriptMoment(10, 1);
  EXPECT_EQ(fresh.GetMomentCount(), 1);
}

TEST_F(TimeLines, ClearingAMomentKeepsTheOthersWithTheirActions) {
  CTimeLine* t = ThreeMoments();
  MomentAction first = t->GetEvent(0);
  MomentAction last = t->GetEvent(2);
  t->ClearMoment(31);
  EXPECT_EQ(t->GetMomentCount(), 3);
  t->ClearMoment(30);
  ASSERT_EQ(t->GetMomentCount(), 2);
  EXPECT_EQ(t->GetMomentTime(1), 60);
  // The same pointers are expected as before, so the remaining events are moved along with their
  // moments and not made anew.
  EXPECT_EQ(t->GetEvent(0).event, first.event);
  EXPECT_EQ(t->GetEvent(1).event, last.event);
  t->ClearMoment(0);
  t->ClearMoment(60);
  EXPECT_EQ(t->GetMomentCount(), 0);
}

TEST_F(TimeLines, TheChunkMakesOneEventPerMomentFromItsRecord) {
  TimeLineChunk chunk({{true, "tl_a", {{5, 8}, {9, 0}}}, {false, "", {}}, {true, "tl_b", {}}});
  ASSERT_TRUE(chunk.Load());
  EXPECT_EQ(TimeLine_Count(), 3);
  EXPECT_EQ(std::string(TimeLine_GetName(0)), "tl_a");
  EXPECT_EQ(std::string(TimeLine_GetName(1)), "<undefined>");
  EXPECT_EQ(std::string(TimeLine_GetName(-1)), "<undefined>");
  EXPECT_FALSE(TimeLine_Exists(1));
  // A timeline without moments is still there with a count of 0, unlike the hole at index 1.
  EXPECT_EQ(TimeLine_Data(2)->GetMomentCount(), 0);

  CTimeLine* a = TimeLine_Data(0);
  ASSERT_EQ(a->GetMomentCount(), 2);
  ASSERT_EQ(a->GetEvent(0).kind, MomentAction::kEvent);
  EXPECT_EQ(AsFake(a->GetEvent(0).event)->record, 8u);
  EXPECT_EQ(AsFake(a->GetEvent(1).event)->record, 0u);

  ASSERT_TRUE(TimeLine_Prepare());
  // The number in the event context is the moment's time: record 8 is prepared at 5, then record 0
  // at 9.
  EXPECT_EQ(g_prepared, (std::vector<std::pair<uint32_t, int32_t>>{{8, 5}, {0, 9}}));
  EXPECT_EQ(g_EventContext.type, EVENT_TYPE_TIMELINE);
  EXPECT_EQ(g_EventContext.object, 2);  // the last timeline prepared
}

TEST_F(TimeLines, DamagedChunksAreRefusedAndLeaveTheTableAsItWas) {
  TimeLineChunk good({{true, "kept", {{1, 0}}}});
  // With one good timeline loaded first, a refused load can be seen to leave the table alone.
  ASSERT_TRUE(good.Load());

  struct Case {
    const char* what;
    std::function<void(TimeLineChunk&)> damage;
  };
  // The offsets follow the record layout: +4 is the moment count, +12 the first event record and
  // +16 the second time, where 2 after 4 breaks the order. Cutting at +14 ends the image inside
  // the first moment. Events made before a refusal must be destroyed too, or the live count in
  // TearDown is not 0.
  const Case cases[] = {
      {"count past the chunk", [](TimeLineChunk& c) { c.b.Patch(c.chunk, 0x40000000); }},
      {"record offset past the image", [](TimeLineChunk& c) { c.b.Patch(c.chunk + 4, 0x7FFFFFF0); }},
      {"moment count past the image", [](TimeLineChunk& c) { c.b.Patch(c.records[0] + 4, 0x10000000); }},
      {"event record past the image", [](TimeLineChunk& c) { c.b.Patch(c.records[0] + 12, 0xFFFFFF00u); }},
      {"times not ascending", [](TimeLineChunk& c) { c.b.Patch(c.records[0] + 16, 2); }},
      {"file cut inside the moments", [](TimeLineChunk& c) { c.b.Truncate(c.records[0] + 14); }},
      {"name offset past the image", [](TimeLineChunk& c) { c.b.Patch(c.records[0], 0x7FFFFFFF); }},
  };
  for (const Case& c : cases) {
    TimeLineChunk chunk({{true, "tl_damaged", {{4, 0}, {8, 0}}}});
    c.damage(chunk);
    EXPECT_FALSE(chunk.Load()) << c.what;
    EXPECT_EQ(TimeLine_Count(), 1) << c.what;
    EXPECT_EQ(std::string(TimeLine_GetName(0)), "kept") << c.what;
  }
}

TEST_F(TimeLines, AddedTimelinesAreNamedByIndexAndDeletedOnesLeaveAHole) {
  for (int i = 0; i < 5; ++i) TimeLine_Add();
  EXPECT_EQ(TimeLine_Add(), 5);
  EXPECT_EQ(std::string(TimeLine_GetName(5)), "__newtimeline5");
  EXPECT_EQ(TimeLine_Find("__newtimeline5"), 5);

  TimeLine_Data(2)->AddScriptMoment(3, 1);
  // Deleting empties the slot without moving the later ones, so index 3 keeps its name and
  // timeline.
  EXPECT_TRUE(TimeLine_Delete(2));
  EXPECT_FALSE(TimeLine_Exists(2));
  EXPECT_EQ(std::string(TimeLine_GetName(2)), "<undefined>");
  EXPECT_EQ(TimeLine_Find("__newtimeline2"), -1);
  EXPECT_EQ(std::string(TimeLine_GetName(3)), "__newtimeline3");
  EXPECT_FALSE(TimeLine_Delete(2));
  EXPECT_FALSE(TimeLine_Delete(-1));
  EXPECT_FALSE(TimeLine_Delete(6));
}

TEST_F(TimeLines, FindGivesTheLowestIndexOfAName) {
  TimeLineChunk chunk({{true, "same", {}}, {true, "same", {}}});
  ASSERT_TRUE(chunk.Load());
  EXPECT_EQ(TimeLine_Find("same"), 0);
  // Names are compared with their case.
  EXPECT_EQ(TimeLine_Find("SAME"), -1);
}

TEST_F(TimeLines, WithoutEventSupportMomentsHaveNoAction) {
  // Without operations no event is made for record 8, yet the load succeeds and preparing has
  // nothing to fail on.
  TimeLine_SetEventOps(nullptr);
  TimeLineChunk chunk({{true, "tl", {{1, 8}}}});
  ASSERT_TRUE(chunk.Load());
  EXPECT_EQ(TimeLine_Data(0)->GetEvent(0).kind, MomentAction::kNone);
  EXPECT_TRUE(TimeLine_Prepare());
}

}  // namespace
