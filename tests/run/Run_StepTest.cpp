// The frame step's pass order, room changes carried out by the main loop, restart and saved games.
#include <gmock/gmock.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>

#include "base/Base_Flags.h"
#include "base/Base_RunState.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Log.h"
#include "code/Code_Profiler.h"
#include "debug/Debug_Link.h"
#include "debug/Debug_Protocol.h"
#include "debug/Debug_TestReader.h"
#include "networking/Network_Main.h"
#include "particle/Particle_System.h"
#include "graphics/Graphics_Camera.h"
#include "room/Layer_Core.h"
#include "room/Room_RunState.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "support/Support_FrameClock.h"
#include "run/Run_FrameTestFixture.h"
#include "base/Base_GamePath.h"
#include "run/Run_MainLoop.h"
#include "platform/Platform_Timing.h"
#include "run/Run_StartUp.h"
#include "run/Run_Step.h"

namespace {

using frametest::FrameFixture;
using EventList = std::vector<std::pair<int32_t, int32_t>>;

int64_t g_fakeNow = 0;
int64_t FakeNow() { return g_fakeNow; }
void FakeWait(int64_t microseconds) { g_fakeNow += microseconds; }

class StepTest : public FrameFixture {
 protected:
  void SetUp() override {
    FrameFixture::SetUp();
    g_fakeNow = 0;
    Mainloop_SetClock(FakeNow, FakeWait);
    Mainloop_ResetTiming();
  }
  void TearDown() override {
    Mainloop_SetClock(nullptr, nullptr);
    FrameFixture::TearDown();
  }
};

TEST_F(StepTest, PassesRunInFrameOrderAndAnAlarmFiresWhenItReachesZero) {
  const int32_t a = AddObject();
  AddEvent(a, EVENT_STEP, 1, 0);   // Step Begin
  AddEvent(a, EVENT_ALARM, 0, 1);  // Alarm 0
  AddEvent(a, EVENT_STEP, 0, 2);   // Step
  AddEvent(a, EVENT_STEP, 2, 3);   // Step End
  AddEvent(a, EVENT_OTHER, 7, 4);  // Animation End (no sprite: every frame)
  SetRooms({{a}});
  StartFirstRoom();
  ASSERT_NE(Run_Room, nullptr);
  Run_Room->active.first->SetAlarm(0, 2);
  objtest::Runs().clear();

  DoAStep();
  EXPECT_EQ(Events(), (EventList{{7, 7}, {3, 1}, {3, 0}, {3, 2}}));
  objtest::Runs().clear();
  DoAStep();
  EXPECT_EQ(Events(), (EventList{{7, 7}, {3, 1}, {2, 0}, {3, 0}, {3, 2}}));
  EXPECT_EQ(g_Game.roomFrameCounter, 2);
}

TEST_F(StepTest, ARoomChangeInStepBeginEndsTheFrameAndTheMainLoopChangesRoom) {
  const int32_t a = AddObject(), b = AddObject();
  AddEvent(a, EVENT_STEP, 1, 0);
  AddEvent(a, EVENT_STEP, 0, 1);
  AddEvent(a, EVENT_OTHER, 5, 2);  // Room End
  AddEvent(b, EVENT_CREATE, 0, 3);
  AddEvent(b, EVENT_OTHER, 4, 4);  // Room Start
  SetRooms({{a}, {b}});
  StartFirstRoom();
  objtest::HandlerBody() = [](int handler, CInstance*, CInstance*) {
    if (handler == 0) Run_SetNewRoom(1);
  };
  objtest::Runs().clear();
  Mainloop_Process();
  EXPECT_EQ(Events(), (EventList{{3, 1}, {7, 5}, {0, 0}, {7, 4}}));
  EXPECT_EQ(Run_RoomIndex, 1);
  EXPECT_EQ(NewRoom, -1);
  EXPECT_TRUE(GameRunning);
  ASSERT_NE(Run_Room, nullptr);
  EXPECT_EQ(Run_Room->active.first->i_objindex, b);
}

TEST_F(StepTest, EndAndErrorCodesStopTheGameWithTheirExitStatus) {
  SetRooms({{}});
  StartFirstRoom();
  Run_SetNewRoom(-100);
  EXPECT_EQ(Mainloop_Process(), 60);
  EXPECT_FALSE(GameRunning);
  EXPECT_EQ(Run_ExitStatus, 0);

  Run_SetGameRunning(true);
  Run_SetNewRoom(-400);
  Mainloop_Process();
  EXPECT_FALSE(GameRunning);
  EXPECT_EQ(Run_ExitStatus, 1);
}

TEST_F(StepTest, RestartEndsTheGameStartsTheFirstRoomAndReseeds) {
  const int32_t a = AddObject();
  AddEvent(a, EVENT_CREATE, 0, 0);
  AddEvent(a, EVENT_OTHER, 3, 1);  // Game End
  AddEvent(a, EVENT_OTHER, 2, 2);  // Game Start
  SetRooms({{a}});
  StartFirstRoom();
  EXPECT_EQ(Events(), (EventList{{0, 0}, {7, 2}}));
  g_Score.score = 42;  // what the score variable sets
  std::srand(7);
  objtest::Runs().clear();
  Run_SetNewRoom(-200);
  Mainloop_Process();
  EXPECT_EQ(Events(), (EventList{{7, 3}, {0, 0}, {7, 2}}));
  EXPECT_EQ(g_Score.score, 0);
  EXPECT_TRUE(GameRunning);
  const int next = std::rand();
  std::srand(2101988);
  EXPECT_EQ(next, std::rand());
}

TEST_F(StepTest, PersistentInstancesTravelWithTheirIds) {
  const int32_t a = AddObject(), b = AddObject();
  AddEvent(a, EVENT_CREATE, 0, 0);
  SetRooms({{a}, {b}});
  StartFirstRoom();
  CInstance* traveller = Run_Room->active.first;
  traveller->i_persistent = true;
  traveller->i_x = 77;
  const int32_t id = traveller->i_id;
  objtest::Runs().clear();
  Run_SetNewRoom(1);
  Mainloop_Process();
  CInstance* arrived = Instance_Find(id);
  ASSERT_NE(arrived, nullptr);
  EXPECT_EQ(arrived->i_x, 77);
  EXPECT_EQ(Run_Room->active.count, 2);
  EXPECT_TRUE(Events().empty());  // no second Create for the carried instance
}

// The saved game carries the score, lives, health, captions and cursor that the scripts set (the
// values the builtins read), and a new game starts them again.
TEST_F(StepTest, SavedGameRoundTripRestoresGlobalsAndInstances) {
  const int32_t a = AddObject();
  SetRooms({{a}});
  StartFirstRoom();
  CInstance* i = Run_Room->active.first;
  const int32_t id = i->i_id;
  i->i_x = 10;
  g_Score.score = 5;
  g_Score.lives = 3;
  g_Score.health = 42.5;
  Score_SetCaption(&g_Score.captionLives, "Tries: ");
  RunState_SetCursorSprite(2);
  const int32_t buffer = Buffer_Create(1024, buffer_grow, 1);
  ASSERT_TRUE(Game_SaveToBuffer(buffer));

  g_Score.score = 7;
  g_Score.lives = 1;
  g_Score.health = 1;
  Score_SetCaption(&g_Score.captionLives, "Lives: ");
  RunState_SetCursorSprite(-1);
  i->i_x = 20;
  Buffer_Get(buffer)->Seek(0, 0);
  ASSERT_TRUE(Game_QueueLoadBuffer(buffer));
  EXPECT_FALSE(Game_QueueLoadBuffer(buffer));  // one load per frame
  ASSERT_TRUE(ProcessQueuedLoad());
  EXPECT_EQ(g_Score.score, 5);
  EXPECT_EQ(g_Score.lives, 3);
  EXPECT_EQ(g_Score.health, 42.5);
  ASSERT_NE(g_Score.captionLives, nullptr);
  EXPECT_STREQ(g_Score.captionLives->text, "Tries: ");
  EXPECT_EQ(g_CursorSprite, 2);
  CInstance* restored = Instance_Find(id);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->i_x, 10);
  EXPECT_EQ(Run_Room->active.count, 1);
  Buffer_Free(buffer);
}

TEST_F(StepTest, ADamagedSavedGameLeavesTheRunningGameIntact) {
  const int32_t a = AddObject();
  SetRooms({{a}});
  StartFirstRoom();
  const int32_t buffer = Buffer_Create(1024, buffer_grow, 1);
  ASSERT_TRUE(Game_SaveToBuffer(buffer));
  IBuffer* b = Buffer_Get(buffer);
  const int64_t length = b->Position();

  struct Damage {
    int64_t offset;  // where to write; -1 cuts the file short
    int32_t value;
  };
  // Field 1 is the marker; the kept-room count follows the header and the globals.
  const std::vector<Damage> damages = {{0, 850}, {-1, 0}};
  static std::string logged;
  logged.clear();
  Run_SetLogSink([](const char* text) { logged += text; });
  for (const Damage& d : damages) {
    CInstance* before = Run_Room->active.first;
    const int32_t id = before->i_id;
    g_Score.score = 9;
    std::vector<uint8_t> bytes(b->Data(), b->Data() + length);
    if (d.offset >= 0)
      std::memcpy(bytes.data() + d.offset, &d.value, 4);
    else
      bytes.resize(bytes.size() - 6);
    const int32_t copy = Buffer_Create(int32_t(bytes.size()), buffer_grow, 1);
    std::memcpy(Buffer_Get(copy)->Data(), bytes.data(), bytes.size());
    ASSERT_TRUE(Game_QueueLoadBuffer(copy));
    EXPECT_FALSE(ProcessQueuedLoad());
    EXPECT_EQ(g_Score.score, 9);
    EXPECT_EQ(Instance_Find(id), before);
    EXPECT_EQ(Run_Room->active.first, before);
    Buffer_Free(copy);
  }
  Run_SetLogSink(nullptr);
  EXPECT_EQ(logged, "") << "a refused saved game is refused without a message";
  Buffer_Free(buffer);
}

// A headless run ends the process with status 0 right after the creation code of a newly started
// room: no Room Start, no Room End, no Game End comes after it.
TEST_F(StepTest, HeadlessRunExitsRightAfterTheCreationCodeOfANewRoom) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int32_t a = AddObject();
  AddEvent(a, EVENT_CREATE, 0, 0);
  AddEvent(a, EVENT_OTHER, 4, 2);  // Room Start
  AddEvent(a, EVENT_OTHER, 5, 3);  // Room End
  AddEvent(a, EVENT_OTHER, 3, 4);  // Game End
  SetRooms({{a}});
  frametest::Rooms().creationCodes = {new CCode(1, 0)};
  objtest::HandlerBody() = [](int handler, CInstance*, CInstance*) { std::fprintf(stderr, "[%d]", handler); };
  auto run = [] {
    CommandLine_SetHeadless(true);
    StartFirstRoom();
    Mainloop_Process();
    EndGame();
    std::exit(3);  // the run went on past the creation code
  };
  EXPECT_EXIT(run(), ::testing::ExitedWithCode(0),
              ::testing::AllOf(::testing::EndsWith("[0][1]"), ::testing::Not(::testing::ContainsRegex("\\[[234]\\]"))));
}

// The movement pass moves every instance of the active list, one marked for destruction too (it
// stays in the list, skipped by the event passes, until the draw removes it).
TEST_F(StepTest, TheMovementPassMovesEveryInstanceOfTheActiveListAMarkedOneToo) {
  const int32_t a = AddObject();
  SetRooms({{a, a}});
  StartFirstRoom();
  ASSERT_NE(Run_Room, nullptr);
  CInstance* kept = Run_Room->active.first;
  ASSERT_NE(kept, nullptr);
  CInstance* marked = kept->m_next;
  ASSERT_NE(marked, nullptr);
  const float keptX = kept->i_x, markedX = marked->i_x;
  kept->i_hspeed = 2;
  marked->i_vspeed = 3;
  const float markedY = marked->i_y;
  Instance_Mark(marked);
  EXPECT_FALSE(HandleInstanceMovement(false));
  EXPECT_EQ(kept->i_x, keptX + 2);
  EXPECT_EQ(marked->i_x, markedX);
  EXPECT_EQ(marked->i_y, markedY + 3);
}

TEST_F(StepTest, AGameWithoutRoomsFailsToStart) {
  SetRooms({});
  StartFirstRoom();
  EXPECT_EQ(NewRoom, -400);
  Mainloop_Process();
  EXPECT_FALSE(GameRunning);
  EXPECT_EQ(Run_ExitStatus, 1);
}

// The depths of the layers that hold an element of the particle system in the running room.
std::vector<int32_t> ElementDepthsOf(int32_t system) {
  std::vector<int32_t> depths;
  for (CLayer* l = Layer_First(Run_Room); l; l = l->next)
    for (CLayerElement* e = l->first; e; e = e->next)
      if (e->kind == kLayerElementParticleSystem && static_cast<CLayerParticleSystemElement*>(e)->system == system)
        depths.push_back(l->depth);
  return depths;
}

// In a game with layers a particle system has one element in the running room: made with the
// system and moved with its depth, gone while the system is cleared (until its depth is set or a
// room starts) or destroyed, and given again at every room start and by a loaded game.
TEST_F(StepTest, AParticleSystemHasOneLayerElementInTheRunningRoom) {
  struct LayeredGame {
    LayeredGame() { Flags_SetSecondGeneration(true); }
    ~LayeredGame() {
      ParticleSystem_DestroyAll();
      Flags_SetSecondGeneration(false);
    }
  } layered;
  const int32_t a = AddObject();
  SetRooms({{a}, {a}});
  frametest::Rooms().persistent[0] = true;
  StartFirstRoom();
  const int32_t s = ParticleSystem_Create();
  EXPECT_EQ(ElementDepthsOf(s), std::vector<int32_t>{0});
  ParticleSystem_Depth(s, 30.9f);
  EXPECT_EQ(ElementDepthsOf(s), std::vector<int32_t>{30});
  ParticleSystem_Clear(s);
  Mainloop_Process();
  EXPECT_TRUE(ElementDepthsOf(s).empty());
  ParticleSystem_Depth(s, -5);
  EXPECT_EQ(ElementDepthsOf(s), std::vector<int32_t>{-5});

  // A new system in the slot of a destroyed one.
  ParticleSystem_Destroy(s);
  EXPECT_TRUE(ElementDepthsOf(s).empty());
  const int32_t t = ParticleSystem_Create();
  ASSERT_EQ(t, s);
  Mainloop_Process();
  EXPECT_EQ(ElementDepthsOf(t), std::vector<int32_t>{0});

  // Into the second room and back into the persistent first one.
  ParticleSystem_Depth(t, 7);
  for (const int32_t next : {1, 0}) {
    Run_SetNewRoom(next);
    Mainloop_Process();
    ASSERT_EQ(Run_RoomIndex, next);
    EXPECT_EQ(ElementDepthsOf(t), std::vector<int32_t>{7}) << next;
  }

  // A loaded game replaces the rooms.
  const int32_t buffer = Buffer_Create(1024, buffer_grow, 1);
  ASSERT_TRUE(Game_SaveToBuffer(buffer));
  Buffer_Get(buffer)->Seek(0, 0);
  ASSERT_TRUE(Game_QueueLoadBuffer(buffer));
  ASSERT_TRUE(ProcessQueuedLoad());
  EXPECT_EQ(ElementDepthsOf(t), std::vector<int32_t>{7});
  Buffer_Free(buffer);
}

// A game that waits for the debugger starts its first room, as the game's start, at the first
// poll that finds the game resumed, and only then.
TEST_F(StepTest, TheFirstRoomWaitsForTheDebugger) {
  struct Link {
    Link() { EXPECT_TRUE(Debug_CreateServer(0)); }
    ~Link() {
      Debug_DestroyServer();
      Debug_SetWaitingForDebugger(false);
      Debug_SetPaused(false);
      Network_Shutdown();
    }
  } link;
  const int32_t a = AddObject();
  AddEvent(a, EVENT_OTHER, 2, 0);  // Game Start
  SetRooms({{a}});
  Debug_SetWaitingForDebugger(true);
  Debug_SetPaused(true);
  StartFirstRoom();
  EXPECT_EQ(Run_Room, nullptr);
  Debug_Poll();
  EXPECT_EQ(Run_Room, nullptr);  // paused
  EXPECT_TRUE(Debug_IsWaitingForDebugger());

  Debug_SetPaused(false);
  Debug_Poll();
  ASSERT_NE(Run_Room, nullptr);
  EXPECT_EQ(Run_RoomIndex, 0);
  EXPECT_FALSE(Debug_IsWaitingForDebugger());
  EXPECT_FALSE(DebuggerPaused);
  EXPECT_EQ(Events(), (EventList{{7, 2}}));
  CRoom* first = Run_Room;
  Debug_Poll();
  EXPECT_EQ(Run_Room, first);
  EXPECT_EQ(Events(), (EventList{{7, 2}}));
}

// The start of a game that waits for the debugger holds it (the poll that finds it resumed starts
// the first room), says so on the console and makes the profiler for the debugger.
TEST_F(StepTest, TheStartOfAGameThatWaitsForTheDebuggerHoldsIt) {
  struct Wait {
    Wait() { Debug_SetWaitingForDebugger(true); }
    ~Wait() {
      Debug_SetWaitingForDebugger(false);
      Debug_SetPaused(false);
      Profiler::Shutdown();
    }
  } wait;
  SetRooms({{}});
  Run_SetGameRunning(false);
  testing::internal::CaptureStdout();
  Run_Start();
  const std::string console = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(GameRunning);
  EXPECT_TRUE(DebuggerPaused);
  EXPECT_EQ(Run_Room, nullptr);
  EXPECT_NE(console.find("...Waiting for debugger to connect...\n"), std::string::npos) << console;
  Profiler::SetEnabled(true);  // the debugger's switch works on the profiler made for it
  EXPECT_TRUE(Profiler_Sampling);
}

// The start makes the profiler for a game that waits for the debugger and for "-profiledump" only;
// a debugger server that merely exists gets none.
TEST_F(StepTest, TheStartMakesNoProfilerForADebuggerServerAlone) {
  struct Link {
    Link() { EXPECT_TRUE(Debug_CreateServer(0)); }
    ~Link() {
      Debug_DestroyServer();
      Network_Shutdown();
      Profiler::Shutdown();
    }
  } link;
  Profiler::Shutdown();
  SetRooms({{}});
  Run_SetGameRunning(false);
  Run_Start();
  EXPECT_TRUE(GameRunning);
  Profiler::SetEnabled(true);
  EXPECT_FALSE(Profiler_Sampling);
}

// The profiler's frame is the whole main-loop iteration, the wait for the room speed sampled in it,
// and it is closed before the debugger link is served, so that the debugger's status request of
// that poll receives it.
TEST_F(StepTest, TheDebuggerReceivesTheProfilerFramesOfTheIterationsBeforeItsRequest) {
  struct Link {
    Link() { EXPECT_TRUE(Debug_CreateServer(0)); }
    ~Link() {
      Debug_DestroyServer();
      Debug_SetPaused(false);
      Network_Shutdown();
      Profiler::Shutdown();
    }
  } link;
  SetRooms({{}});
  StartFirstRoom();
  Profiler::Init(nullptr, 0);
  debugtest::DebugClient client;
  const nettest::Pump poll = [] { Debug_Poll(); };
  ASSERT_TRUE(client.Connect(Debug_ServerPort()));
  ASSERT_TRUE(client.Login(poll));
  ASSERT_TRUE(nettest::PumpUntil(poll, [] { return Debug_IsConnected(); }));
  const nettest::Pump frame = [] { Mainloop_Process(); };
  // A status request with the profiler switched on; its profiler block: the frame count, and the
  // keys of the call tree's nodes.
  auto status = [&](std::vector<uint32_t>* keys) {
    EXPECT_TRUE(client.Send(debugtest::Request(kDebugStatus, debugtest::Words({0, 1}))));
    debugtest::Reader r(client.Reply(frame));
    r.Skip(12 + 4 * 4 + 8);
    r.Text();
    const int32_t frames = r.S32();
    if (frames > 0) {
      r.Skip(3 * 4);
      for (int32_t n = r.S32(); n > 0; --n) {
        keys->push_back(r.U32());
        r.Skip(4 * 4);
      }
    }
    EXPECT_FALSE(r.Failed());
    return frames;
  };
  std::vector<uint32_t> keys;
  EXPECT_EQ(status(&keys), 0);  // the profiler goes on in this poll
  EXPECT_GE(status(&keys), 1);
  EXPECT_NE(std::find(keys.begin(), keys.end(), 600020u), keys.end()) << "[RoomSpeedSync]";
  EXPECT_NE(std::find(keys.begin(), keys.end(), 600021u), keys.end()) << "[DoAStep]";
}

// A room index that names no room (from the file's room order or a script) is refused before the
// kept-room table grows to it.
TEST_F(StepTest, AnIndexThatNamesNoRoomIsRefusedWithoutGrowingTheKeptRooms) {
  SetRooms({{}});
  StartFirstRoom();
  ASSERT_NE(Run_Room, nullptr);
  Run_SetNewRoom(0x7FFFFFFF);
  Mainloop_Process();
  EXPECT_EQ(NewRoom, -400);
  EXPECT_LE(Run_KeptRoomCount(), 1);
  Mainloop_Process();
  EXPECT_FALSE(GameRunning);
  EXPECT_EQ(Run_ExitStatus, 1);
}

// A view's rectangle has its edges rounded to the nearest integers by the range-checked helpers: a
// view placed by a script far beyond the integers still gives its outside-view event, and a view
// from -2.7 starts at -3, so an instance at -2.5 is inside it.
TEST_F(StepTest, AViewRectangleRoundsItsEdgesToTheNearestIntegers) {
  const struct {
    const char* what;
    float xview, yview, wview, hview, x, y;
    EventList events;
  } cases[] = {
      {"far beyond the integers", 1e10f, -1e10f, 3e9f, 100, 0, 0, {{7, 40}}},
      {"a negative edge", -2.7f, -2.7f, 10, 10, -2.5f, 1, {}},
  };
  const int32_t a = AddObject();
  AddEvent(a, EVENT_OTHER, 40, 0);  // Outside View 0
  SetRooms({{a}});
  for (const auto& c : cases) {
    StartFirstRoom();
    ASSERT_NE(Run_Room, nullptr);
    Run_Room->viewsEnabled = true;
    RoomView& v = Run_Room->views[0];
    v.visible = true;
    v.xview = c.xview;
    v.yview = c.yview;
    v.wview = c.wview;
    v.hview = c.hview;
    Run_Room->active.first->SetPosition(c.x, c.y);
    objtest::Runs().clear();
    DoAStep();
    EXPECT_EQ(Events(), c.events) << c.what;
    EndGame();
  }
}

// In a game of the second generation the outside-view events test the rectangle the view's camera
// covers, and an image index advances by the sprite's playback speed over the game clock's rate.
TEST_F(StepTest, SecondGenerationViewsUseTheirCameraAndSpritesTheirPlaybackSpeed) {
  struct SecondGenerationGame {
    SecondGenerationGame() { Flags_SetSecondGeneration(true); }
    ~SecondGenerationGame() {
      g_CameraManager.Clear();
      Sprite_Init();
      GameClock.SetFps(60);
      Flags_SetSecondGeneration(false);
    }
  } second;
  const int32_t a = AddObject();
  AddEvent(a, EVENT_OTHER, 40, 0);  // Outside View 0
  SetRooms({{a}});
  StartFirstRoom();
  ASSERT_NE(Run_Room, nullptr);
  CCamera* camera = g_CameraManager.CreateCamera();
  camera->viewX = 100;
  camera->viewY = 100;
  camera->viewWidth = 50;
  camera->viewHeight = 50;
  camera->RebuildAtViewCentre();
  Run_Room->viewsEnabled = true;
  RoomView& v = Run_Room->views[0];
  v.visible = true;
  v.xview = 0;  // the view's own rectangle holds the instance; the camera's does not
  v.yview = 0;
  v.wview = 50;
  v.hview = 50;
  v.camera = camera->GetID();
  CInstance* i = Run_Room->active.first;
  i->SetPosition(10, 10);
  const int32_t sprite = Sprite_AddEmpty();
  Sprite_Data(sprite)->playbackSpeed = 15;
  i->i_spriteindex = sprite;
  i->i_imageindex = 0;
  i->i_imagespeed = 1;
  GameClock.SetFps(60);
  objtest::Runs().clear();
  DoAStep();
  EXPECT_EQ(Events(), (EventList{{7, 40}}));
  EXPECT_FLOAT_EQ(i->i_imageindex, 0.25f);

  // Inside the camera's rectangle there is no event.
  i->SetPosition(120, 120);
  objtest::Runs().clear();
  DoAStep();
  EXPECT_TRUE(Events().empty());
}

// An image index beyond the integers (or not a number), as a script can set it, is taken as the
// conversion instruction takes it: the lowest integer, which neither wraps round nor ends the
// animation; an index in range still ends it every frame when there is no sprite.
TEST_F(StepTest, AnImageIndexBeyondTheIntegersNeitherWrapsNorEndsItsAnimation) {
  const int32_t a = AddObject();
  AddEvent(a, EVENT_OTHER, 7, 0);  // Animation End
  SetRooms({{a}});
  StartFirstRoom();
  ASSERT_NE(Run_Room, nullptr);
  CInstance* instance = Run_Room->active.first;
  instance->i_imagespeed = 0;
  for (const float index : {9.22e18f, 3e9f, std::numeric_limits<float>::quiet_NaN()}) {
    instance->i_imageindex = index;
    objtest::Runs().clear();
    DoAStep();
    EXPECT_EQ(Events(), EventList{}) << index;
    EXPECT_EQ(std::bit_cast<uint32_t>(instance->i_imageindex), std::bit_cast<uint32_t>(index)) << index;
  }
  instance->i_imageindex = 2;
  objtest::Runs().clear();
  DoAStep();
  EXPECT_EQ(Events(), (EventList{{7, 7}}));
}

// An instance that leaves its object's list during a pass (its object set again by a handler) is
// not visited twice there, and the instances after it are still visited; one made during the pass
// waits for the next. Each call sees its own event, and the outer event is back afterwards.
struct InstanceChanges {
  CInstance* second = nullptr;
  int32_t otherObject = -1;
  CInstance* made = nullptr;
};
InstanceChanges g_changes;

TEST_F(StepTest, InstancesLeavingOrJoiningAnObjectDuringAPassAreVisitedOnce) {
  const int32_t a = AddObject(), b = AddObject();
  AddEvent(a, EVENT_STEP, 0, 0);
  AddEvent(b, EVENT_STEP, 0, 1);
  Object_BuildEventLists();
  CInstance* first = Create(a);
  CInstance* second = Create(a);
  CInstance* third = Create(a);
  g_changes = InstanceChanges{second, b, nullptr};
  objtest::HandlerBody() = [](int handler, CInstance* self, CInstance*) {
    if (handler != 0 || g_changes.made) return;
    g_changes.second->SetObjectIndex(g_changes.otherObject, true);
    g_changes.made = new CInstance(0, 0, Instance_NextId(), self->i_objindex, true);
  };
  Code_SetEvent(77, EVENT_OTHER, 12);
  objtest::Runs().clear();

  Step_Dispatch(EVENT_STEP, 0);

  std::vector<std::pair<int, int32_t>> seen;  // (handler, self)
  for (const objtest::Run& r : objtest::Runs()) {
    seen.emplace_back(r.handler, r.self);
    EXPECT_EQ(r.eventObject, r.handler == 0 ? a : b);
    EXPECT_EQ(r.eventType, EVENT_STEP);
  }
  EXPECT_EQ(seen, (std::vector<std::pair<int, int32_t>>{{0, first->i_id}, {0, third->i_id}, {1, second->i_id}}));
  EXPECT_EQ(g_EventContext.object, 77);
  EXPECT_EQ(g_EventContext.type, EVENT_OTHER);
  EXPECT_EQ(g_EventContext.number, 12);
  // The object's list holds its instances in order, without gaps, once the pass is over.
  const ObjectInstanceArray& list = Object_Data(a)->m_instances;
  ASSERT_EQ(list.size, 3);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.items[0], first);
  EXPECT_EQ(list.items[1], third);
  EXPECT_EQ(list.items[2], g_changes.made);

  // The next pass visits the new instance too.
  objtest::Runs().clear();
  Step_Dispatch(EVENT_STEP, 0);
  EXPECT_EQ(objtest::Runs().size(), 4u);
  room.InsertActive(g_changes.made);
  Instance_MapAdd(g_changes.made);
  Code_SetEventContext({});
}

// A pass decides on each later instance by what it is when reached: a handler's marks,
// deactivations, reactivations and object changes are all seen, also after entries moved up in the
// array (an instance that left the object before the pass).
struct LaterChanges {
  CInstance* marked = nullptr;
  CInstance* deactivated = nullptr;
  CInstance* reactivated = nullptr;
  CInstance* changed = nullptr;
  int32_t otherObject = -1;
  bool done = false;
};
LaterChanges g_later;

TEST_F(StepTest, APassSeesWhatHandlersStoreInTheInstancesAfter) {
  const int32_t a = AddObject(), b = AddObject();
  AddEvent(a, EVENT_STEP, 0, 0);
  AddEvent(b, EVENT_STEP, 0, 1);
  Object_BuildEventLists();
  CInstance* first = Create(a);
  CInstance* moved = Create(a);
  CInstance* i[5];
  for (CInstance*& p : i) p = Create(a);
  moved->SetObjectIndex(b, true);  // the entries after it move up
  i[2]->i_deactivated = true;
  g_later = LaterChanges{i[0], i[1], i[2], i[3], b, false};
  objtest::HandlerBody() = [](int handler, CInstance*, CInstance*) {
    if (handler != 0 || g_later.done) return;
    g_later.done = true;
    Instance_Mark(g_later.marked);
    g_later.deactivated->i_deactivated = true;
    g_later.reactivated->i_deactivated = false;
    g_later.changed->ChangeObject(g_later.otherObject);
  };
  using Seen = std::vector<std::pair<int, int32_t>>;  // (handler, self)
  auto seen = [] {
    Seen s;
    for (const objtest::Run& r : objtest::Runs()) s.emplace_back(r.handler, r.self);
    objtest::Runs().clear();
    return s;
  };
  objtest::Runs().clear();

  Step_Dispatch(EVENT_STEP, 0);
  // The changed instance runs its new object's handler where it stands; it joins that object's
  // array when the lists are relinked.
  EXPECT_EQ(seen(), (Seen{{0, first->i_id}, {0, i[2]->i_id}, {1, i[3]->i_id}, {0, i[4]->i_id}, {1, moved->i_id}}));
  UpdateActiveLists();
  Step_Dispatch(EVENT_STEP, 0);
  EXPECT_EQ(seen(), (Seen{{0, first->i_id}, {0, i[2]->i_id}, {0, i[4]->i_id}, {1, moved->i_id}, {1, i[3]->i_id}}));
  // Copying an instance's state over another is seen too.
  i[4]->CopyFrom(i[0], true);
  Step_Dispatch(EVENT_STEP, 0);
  EXPECT_EQ(seen(), (Seen{{0, first->i_id}, {0, i[2]->i_id}, {1, moved->i_id}, {1, i[3]->i_id}}));
}

// The list update re-sorts by depth only what stays in the active list: an instance whose depth
// changed while its (de)activation waits for the list pass is left to the pass, which puts one coming
// back where its depth says and one leaving at the end of the deactivated list.
TEST_F(StepTest, TheListUpdateLeavesInstancesWaitingForTheListPassToThePass) {
  Run_SetRoom(&room);
  const int32_t a = AddObject();
  CInstance* awake = Create(a);
  CInstance* leaving = Create(a);
  CInstance* asleep[] = {Create(a), Create(a), Create(a)};
  auto flag = [](CInstance* i, bool deactivated, float depth) {
    i->i_deactivated = deactivated;
    PendingActivations.AddOnce(i);
    i->i_depth = depth;
    Run_DepthChangeList.AddOnce(i);
  };
  for (CInstance* i : asleep) flag(i, true, 0);
  UpdateActiveLists();
  ASSERT_EQ(room.deactivated.count, 3);
  flag(asleep[1], false, -5);
  flag(leaving, true, -5);
  UpdateActiveLists();
  auto ids = [](const InstanceList& list) {
    std::vector<int32_t> out;
    for (const CInstance* i = list.first; i; i = i->m_next) out.push_back(i->i_id);
    EXPECT_EQ(int32_t(out.size()), list.count);
    EXPECT_EQ(list.last ? list.last->i_id : -1, out.empty() ? -1 : out.back());
    return out;
  };
  EXPECT_EQ(ids(room.active), (std::vector<int32_t>{asleep[1]->i_id, awake->i_id}));
  EXPECT_EQ(ids(room.deactivated), (std::vector<int32_t>{asleep[0]->i_id, asleep[2]->i_id, leaving->i_id}));
  EXPECT_EQ(Object_Data(a)->m_allInstances.count, 2);
  Run_SetRoom(nullptr);
}

// An idle room at a speed of 120 with the runner's own clock and wait: the frames keep their pace and
// the main loop sleeps through the rest of each frame instead of spinning (a spinning wait uses a whole
// core; the bound is generous for a loaded machine).
TEST_F(StepTest, AnIdleRoomSleepsBetweenItsFrames) {
  SetRooms({{}});
  StartFirstRoom();
  ASSERT_NE(Run_Room, nullptr);
  Run_Room->speed = 120;
  Mainloop_SetClock(nullptr, nullptr);
  Mainloop_ResetTiming();
  auto threadCpu = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
  };
  constexpr int32_t kFrames = 60;
  const int64_t cpuStart = threadCpu(), wallStart = Timing_Time();
  for (int32_t f = 0; f < kFrames; ++f) Mainloop_Process();
  const int64_t cpu = threadCpu() - cpuStart, wall = Timing_Time() - wallStart;
  EXPECT_GE(wall, (kFrames - 1) * 1000000 / 120) << "the frames were not paced";
  EXPECT_LT(double(cpu) / double(wall), 0.5) << cpu << " us of CPU in " << wall << " us";
}

}  // namespace
