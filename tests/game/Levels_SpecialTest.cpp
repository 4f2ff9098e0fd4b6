// The special levels played through the harness after a real start: the rooster level's circles,
// its replay after a death and its run into the end credits; the big-snake boss that unlocks the
// second chapter; a paint-all room; the who-am-I arena; the death sound of the boss and of the
// who-am-I level; and a background circle while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "SpecialLevel.h"
#include "content/Game_Code.h"
#include "room/Room_Command.h"
#include "sound/Audio_Main.h"
#include "support/GLTestContext.h"

namespace gametest {
namespace {

constexpr int32_t kTitleRoom = 1, kEggRoom = 37, kRoosterRoom = 64;
constexpr int32_t kEnterKey = 13, kLeftKey = 37, kUpKey = 38, kRightKey = 39, kDownKey = 40, kFace1 = 32769;
const char* const kReleased[] = {"obj_orange_multi", "obj_turtle_multi", "obj_circleBurst_multi"};

class SpecialLevels : public ::testing::Test {
 protected:
  // A real start: the save controller's load leads on to the title room.
  void SetUp() override {
    ASSERT_TRUE(game_.Boot());
    for (int32_t f = 0; f < 1200 && game_.Room() != kTitleRoom; ++f) game_.Run(1);
    ASSERT_EQ(game_.Room(), kTitleRoom);
  }
  void TearDown() override { game_.RemoveLevelLeftovers(); }

  // Frames until the predicate holds (at most `limit`); answers whether it did.
  template <typename Pred>
  bool RunUntil(Pred done, int32_t limit, const Input& input = Input{}) {
    for (int32_t f = 0; f < limit && !done(); ++f) game_.Run(1, input);
    return done();
  }
  bool StateIs(const char* state) const { return game_.GlobalText("gameState") == state; }

  void KillTheFirstBody() { ASSERT_TRUE(gametest::KillTheFirstBody(game_)); }

  // The released enemies die their own deaths, as the second body crushes them.
  void EndReleasedEnemies() {
    for (const char* object : kReleased)
      for (CInstance* enemy : game_.Instances(object)) Command_InstanceDestroy(enemy);
  }

  std::vector<double> CirclePaths() {
    std::vector<double> paths;
    for (CInstance* circle : game_.Instances("obj_circleEnemy")) paths.push_back(game_.Real(circle, "path"));
    return paths;
  }
  int32_t PathsLeft(const std::vector<double>& paths) {
    return int32_t(std::count_if(paths.begin(), paths.end(), [&](double p) { return game_.Call("path_exists", {p}); }));
  }

  void ExpectNoErrors(const char* where) {
    EXPECT_TRUE(game_.Errors().messages.empty()) << where << ": " << game_.Errors().messages.front() << "\n"
                                                 << game_.Errors().reports.front();
  }

  GameHarness& game_ = GameHarness::Get();
};

// ---- The rooster level ----

struct CircleCase {
  const char* name;
  double rooster100, dmg;
  int32_t circles;
  std::set<int32_t> turtles;  // the circles that release a turtle
};

TEST_F(SpecialLevels, TheRoosterLevelScattersItsCirclesByVariantAndDamage) {
  const CircleCase cases[] = {
      {"a hurt run", 0, 1, 50, {10, 25}},
      {"the hundred-enemy variant, hurt", 1, 1, 100, {10, 25, 51, 70}},
      {"an unhurt run", 0, 0, 40, {10, 25}},
      {"the hundred-enemy variant, unhurt", 1, 0, 40, {10, 25}},
  };
  const double turtle = game_.Object("obj_turtle_multi"), orange = game_.Object("obj_orange_multi");
  for (const CircleCase& k : cases) {
    SCOPED_TRACE(k.name);
    game_.SetGlobal("rooster100", k.rooster100);
    game_.SetGlobal("dmg", k.dmg);
    ASSERT_TRUE(game_.Enter("rooster"));
    CInstance* rooster = game_.First("obj_control_rooster");
    EXPECT_EQ(game_.Real(rooster, "enemyMax"), k.circles);
    EXPECT_EQ(game_.Real(rooster, "total_rooster_enemies"), k.circles);
    ASSERT_EQ(game_.Count("obj_circleEnemy"), k.circles);
    std::set<int32_t> turtles;
    for (int32_t i = 0; i < k.circles; ++i) {
      CInstance* circle = game_.Find(game_.Real(rooster, "enemies", i));
      ASSERT_NE(circle, nullptr) << i;
      const double choice = game_.Real(circle, "enemyChoice");
      if (choice == turtle)
        turtles.insert(i);
      else
        EXPECT_EQ(choice, orange) << i;
      EXPECT_EQ(game_.Real(circle, "cued"), 0) << i;
    }
    EXPECT_EQ(turtles, k.turtles);
    EXPECT_EQ(game_.Count("obj_ghostbody_powerup"), 1);
  }
  ExpectNoErrors("rooster");
}

// The first attempt wakes its first circle after five seconds; a death there is remembered by the
// death control (which makes a replay wake its circles at once) and shows one death screen.
TEST_F(SpecialLevels, TheDeathControlRemembersADeathInTheRoosterLevel) {
  game_.SetGlobal("rooster100", 0);
  ASSERT_TRUE(game_.Enter("rooster"));
  EXPECT_EQ(game_.Count("obj_rooster_death_control"), 1);
  CInstance* rooster = game_.First("obj_control_rooster");
  game_.Run(60 * 4);  // four seconds at the 60 frames a second the room runs and is made at
  EXPECT_EQ(game_.Real(game_.Find(game_.Real(rooster, "enemies", 0)), "cued"), 0)
      << "the first attempt woke a circle before five seconds";
  EXPECT_TRUE(StateIs("active"));
  ASSERT_NO_FATAL_FAILURE(KillTheFirstBody());
  game_.Run(2);
  EXPECT_EQ(game_.Real(game_.First("obj_rooster_death_control"), "dead"), 1);
  EXPECT_EQ(game_.Count("obj_youDied"), 1);
  game_.Run(60);
  EXPECT_EQ(game_.Count("obj_youDied"), 1) << "one death screen for the death, not one a step";
}

// The way a player reaches the rooster level: the chapter 3 map with seven levels done, the body
// walked into the open centre of the grid to marker 9, Enter.
void EnterRoosterFromTheMap(GameHarness& game) {
  game.SetGlobal("softgame_chapter3_levels_complete", 7);
  game.SetGlobal("dmg", 1);
  game.SetGlobal("rooster100", 0);
  game.SetGlobal("unlock_hardgame", 1);  // the diamond found before: the markers react at once
  ASSERT_TRUE(game.Enter("room_softgame_chapter3"));
  const std::pair<int32_t, int32_t> walk[] = {{kRightKey, 41}, {kDownKey, 160}, {kRightKey, 174}, {kDownKey, 58}};
  for (const auto& [key, steps] : walk) game.Run(steps, KeysHeld({key}));
  ASSERT_EQ(game.Real(game.First("obj_softgame_chapter3_select"), "current_marker_pos"), 9);
  game.Run(1, KeysHeld({kEnterKey}));
  for (int32_t f = 0; f < 600 && game.Room() != kRoosterRoom; ++f) game.Run(1);
  ASSERT_EQ(game.Room(), kRoosterRoom);
}

// After a death the death screen waits; Enter, or face 1 of gamepad 0 held, restarts the room: a new
// controller in its pause, no death screen, and the death control wakes the circles at once.
TEST_F(SpecialLevels, EnterOrFaceOneOnTheDeathScreenRestartsTheRoosterLevel) {
  const std::pair<const char*, Input> keys[] = {{"Enter", KeysHeld({kEnterKey})}, {"face 1", PadHeld({kFace1})}};
  for (const auto& [name, key] : keys) {
    SCOPED_TRACE(name);
    ASSERT_NO_FATAL_FAILURE(EnterRoosterFromTheMap(game_));
    ASSERT_TRUE(RunUntil([&] { return StateIs("active"); }, 240));
    ASSERT_NO_FATAL_FAILURE(KillTheFirstBody());
    game_.Run(30);
    ASSERT_EQ(game_.Count("obj_youDied"), 1);
    game_.Run(1, key);
    game_.Run(1);
    ASSERT_EQ(game_.Room(), kRoosterRoom);
    CInstance* rooster = game_.First("obj_control_rooster");
    EXPECT_TRUE(StateIs("pause")) << "the room did not restart: " << game_.GlobalText("gameState");
    EXPECT_EQ(game_.Count("obj_youDied"), 0);
    EXPECT_EQ(game_.Count("obj_rooster_death_control"), 1);
    EXPECT_EQ(game_.Count("obj_player"), 1);
    game_.Run(3);
    EXPECT_EQ(game_.Real(game_.Find(game_.Real(rooster, "enemies", 0)), "cued"), 1)
        << "the replay did not wake its first circle at once";
    ExpectNoErrors(name);
    game_.RemoveLevelLeftovers();
    ASSERT_TRUE(game_.Enter("room_intro"));
  }
}

// A circle's ring path goes with it: when it releases its enemy and when its room ends.
TEST_F(SpecialLevels, ACircleFreesItsPathWhenItGoesAndWhenItsRoomEnds) {
  game_.SetGlobal("rooster100", 0);
  ASSERT_TRUE(game_.Enter("rooster"));
  std::vector<double> paths = CirclePaths();
  ASSERT_EQ(PathsLeft(paths), int32_t(paths.size()));
  ASSERT_TRUE(RunUntil([&] { return game_.Count("obj_circleEnemy") < int32_t(paths.size()); }, 120 * 12));
  EXPECT_EQ(PathsLeft(paths), game_.Count("obj_circleEnemy"));
  paths = CirclePaths();
  ASSERT_TRUE(game_.Enter("rooster"));
  EXPECT_EQ(PathsLeft(paths), 0) << "a room start leaves the last try's paths";
}

// The whole level from its room's own set-up: every released enemy dies, the camera widens the view
// and the credits begin.
TEST_F(SpecialLevels, ARoosterRunEndsInItsCredits) {
  game_.SetGlobal("rooster100", 0);
  game_.SetGlobal("dmg", 0);
  ASSERT_TRUE(game_.Enter("rooster"));
  const int32_t circles = game_.Count("obj_circleEnemy");
  int32_t frame = 0;
  bool camera = false;
  for (; frame < 120 * 70 && game_.Count("obj_credits_control") == 0; ++frame) {
    EndReleasedEnemies();
    game_.Run(1);
    camera = camera || game_.Count("obj_camera_rooster_1280to1920") > 0;
    ASSERT_FALSE(StateIs("dead")) << "the first body died at frame " << frame;
  }
  EXPECT_EQ(game_.Count("obj_credits_control"), 1) << "no credits after " << frame << " frames";
  EXPECT_TRUE(camera);
  EXPECT_EQ(game_.Count("obj_circleEnemy"), 0);
  EXPECT_EQ(circles, 40);
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 3);
  EXPECT_EQ(game_.GlobalReal("last_level"), 9);
  ExpectNoErrors("rooster run");
}

// ---- The big-snake boss ----

TEST_F(SpecialLevels, TheBossUnlocksTheSecondChapterAndZoomsOnToTheNextRoom) {
  game_.SetGlobal("chapter2_unlocked", 0);
  game_.SetGlobal("time_mode", 0);
  ASSERT_TRUE(game_.Enter("room_shmupsnake"));
  CInstance* boss = game_.First("obj_big_shmupsnake_controller");
  ASSERT_TRUE(RunUntil([&] { return game_.Real(boss, "snakes_spawned") == 1; }, 120));
  EXPECT_EQ(game_.Count("obj_shmupsnake"), 2);
  for (CInstance* snake : game_.Instances("obj_shmupsnake")) Command_InstanceDestroy(snake);
  ASSERT_TRUE(RunUntil([&] { return game_.Count("obj_control_whoami") > 0; }, 10));
  EXPECT_EQ(game_.GlobalReal("chapter2_unlocked"), 1);
  EXPECT_EQ(game_.GlobalReal("current_chapter"), 2);
  EXPECT_EQ(game_.GlobalReal("current_level"), 1);
  EXPECT_EQ(game_.GlobalReal("last_chapter"), 2);
  EXPECT_EQ(game_.GlobalReal("last_level"), 1);
  game_.Run(5);
  EXPECT_EQ(game_.Count("obj_control_whoami"), 1) << "the completion ran more than once";
  EXPECT_TRUE(RunUntil([&] { return game_.Room() == kEggRoom; }, 120 * 20));
  ExpectNoErrors("room_shmupsnake");
}

// A death plays sound 43 twice in one step, the sound's pitch set to 0.5 and to 2 before the two
// plays and left at 1: the pitch of a sound also retunes its voices already playing, so both
// voices end the step at pitch 1, and so does the sound for later plays.
TEST_F(SpecialLevels, ADeathPlaysTheDeathSoundTwiceAndLeavesItsPitchAtOne) {
  for (const char* room : {"room_shmupsnake", "room_whoami"}) {
    SCOPED_TRACE(room);
    ASSERT_TRUE(game_.Enter(room));
    ASSERT_TRUE(RunUntil([&] { return StateIs("active"); }, 120 * 20));
    game_.Call("audio_stop_sound", {43});  // what the room before left playing
    ASSERT_NO_FATAL_FAILURE(KillTheFirstBody());
    game_.Run(1);
    std::multiset<float> pitches;
    for (AudioVoice* voice : g_Audio.VoiceTable)
      if (voice && voice->active && voice->sound == 43) pitches.insert(voice->pitch);
    EXPECT_EQ(pitches, (std::multiset<float>{1.0f, 1.0f}));
    EXPECT_EQ(game_.Call("audio_sound_get_pitch", {43}), 1);
    EXPECT_EQ(game_.Count("obj_youDied"), 1);
  }
}

// ---- The paint-all room ----

class PaintAll : public SpecialLevels {
 protected:
  // The room of placed walls that the paint-all controller runs, until play has started.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(SpecialLevels::SetUp());
    ASSERT_TRUE(game_.Enter("room_paint_all"));
    ASSERT_TRUE(RunUntil([&] { return StateIs("active"); }, 300));
  }
};

TEST_F(PaintAll, CompletesTheStepAfterTheLastWallWithOnePrompt) {
  CInstance* body = game_.First("obj_player");
  std::vector<CInstance*> walls = game_.Instances("obj_wall");
  ASSERT_FALSE(walls.empty());
  for (int32_t frames = 0; frames < 600 && game_.GlobalReal("totalUnpaintedObjects") > 0; ++frames) {
    auto next = std::find_if(walls.begin(), walls.end(), [&](CInstance* w) { return game_.Real(w, "painted") < 0.5; });
    game_.Set(body, "x", game_.Real(*next, "x") + 16);
    game_.Set(body, "y", game_.Real(*next, "y") + 16);
    game_.Run(1);
    if (game_.GlobalReal("totalUnpaintedObjects") > 0) ASSERT_TRUE(StateIs("active"));
  }
  ASSERT_EQ(game_.GlobalReal("totalUnpaintedObjects"), 0) << "the wall was never painted";
  EXPECT_TRUE(StateIs("active")) << "complete in the step that painted the last wall";
  ExpectNoErrors("room_paint_all");
  EXPECT_TRUE(RunUntil([&] { return StateIs("complete"); }, 2)) << "not complete on the following steps";
  game_.Run(120);
  EXPECT_EQ(game_.Count("obj_pressA"), 1) << "one prompt for the completion, not one a frame";
}

// The countdown's fourth tick, 60 steps after play has started, sets play on again: a death in those
// steps (here the first body's end, which says so once) gives way to "active", with the one death
// screen and level-complete controller it made.
TEST_F(PaintAll, TheTickAfterTheLastCountSetsPlayOnAfterADeath) {
  CInstance* controller = game_.First("obj_control_paintAllSurfaces");
  ASSERT_TRUE(controller);
  Command_InstanceDestroy(game_.First("obj_player"));
  game_.Run(1);
  ASSERT_TRUE(StateIs("dead"));
  const int32_t left = int32_t(game_.Real(controller, "alarm", 2));
  ASSERT_GT(left, 1) << "the death came after the fourth tick";
  game_.Run(left - 1);
  EXPECT_TRUE(StateIs("dead"));
  game_.Run(1);
  EXPECT_TRUE(StateIs("active")) << game_.GlobalText("gameState");
  EXPECT_LE(game_.Real(controller, "alarm", 2), 0) << "a fifth tick";
  game_.Run(120);
  EXPECT_EQ(game_.Count("obj_youDied"), 1);
  EXPECT_EQ(game_.Count("obj_level_complete_controller"), 1);
}

// ---- The who-am-I level ----

TEST_F(SpecialLevels, TheWhoAmILevelCountsDownThenCompletesWhenEveryWallIsPainted) {
  ASSERT_TRUE(game_.Enter("room_whoami"));
  CInstance* whoami = game_.First("obj_whoami");
  int32_t frames = 0;
  for (; frames < 120 * 20 && StateIs("pause"); ++frames) game_.Run(1);
  ASSERT_TRUE(StateIs("active"));
  EXPECT_GT(frames, 17 * 60) << "play began before the count-down ended";
  ExpectNoErrors("room_whoami");
  PaintTheArena(game_);
  EXPECT_TRUE(RunUntil([&] { return StateIs("complete"); }, 120)) << game_.GlobalReal("totalUnpaintedObjects");
  game_.Run(2);
  // The completion's prompt gives way to the secret chapter's captions, which close the room.
  EXPECT_EQ(game_.Count("obj_pressA"), 0);
  EXPECT_EQ(game_.Real(game_.First("obj_newage_complete"), "active"), 1);
  // Nothing in the level arms the ambient sound.
  EXPECT_LE(game_.Real(whoami, "alarm", 1), 0);
}

// The count-down's tick after its last count comes a second after play began and sets "active"
// again, whatever the state is then: a death in that second gives way to play (a stunned body says
// "dead" again in its own Step, the first body's end only once), and a completion is set again by
// the Step that follows the tick. The ambient sound is never armed.
TEST_F(SpecialLevels, TheWhoAmICountDownsLastTickSetsPlayOnWhateverTheStateIs) {
  struct Case {
    const char* name;
    const char* before;  // the state the second leads to
    const char* after;   // the state the tick leaves at the end of its step
  };
  const Case cases[] = {{"playing", "active", "active"},
                        {"body ended", "dead", "active"},
                        {"body stunned", "dead", "dead"},
                        {"complete", "complete", "complete"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(game_.Enter("room_whoami"));
    CInstance* whoami = game_.First("obj_whoami");
    ASSERT_TRUE(RunUntil([&] { return StateIs("active"); }, 120 * 20));
    EXPECT_EQ(game_.Real(whoami, "counter"), 0);
    EXPECT_LE(game_.Real(whoami, "alarm", 1), 0) << "the ambient sound armed";
    if (std::string(k.name) == "body stunned") ASSERT_NO_FATAL_FAILURE(KillTheFirstBody());
    if (std::string(k.name) == "body ended") {
      Command_InstanceDestroy(game_.First("obj_player"));
      game_.Run(1);
    }
    if (std::string(k.name) == "complete") {
      PaintTheArena(game_);
      ASSERT_TRUE(RunUntil([&] { return StateIs("complete"); }, 3));
    }
    const int32_t left = int32_t(game_.Real(whoami, "alarm", 2));
    ASSERT_GT(left, 1) << "the tick came before the state changed";
    game_.Run(left - 1);
    EXPECT_TRUE(StateIs(k.before)) << game_.GlobalText("gameState");
    game_.Run(1);
    EXPECT_TRUE(StateIs(k.after)) << game_.GlobalText("gameState");
    EXPECT_LE(game_.Real(whoami, "alarm", 2), 0) << "a tick more";
    EXPECT_LE(game_.Real(whoami, "alarm", 1), 0) << "the ambient sound armed";
    game_.RemoveLevelLeftovers();
  }
}

// ---- The background circles ----

// The hundred shapes the global controller makes as the game starts are the ones every later room
// shows: the title and a level hold the same instances, the level's placed one beside them.
TEST_F(SpecialLevels, TheBackgroundCirclesMadeAtTheStartTravelToEveryRoom) {
  std::set<double> made;
  for (CInstance* circle : game_.Instances("obj_bgCircles")) made.insert(game_.Real(circle, "id"));
  ASSERT_EQ(made.size(), 100u);
  for (const char* room : {"room_threecircles", "room_lethal_circle"}) {
    ASSERT_TRUE(game_.Enter(room));
    std::set<double> shown;
    for (CInstance* circle : game_.Instances("obj_bgCircles")) shown.insert(game_.Real(circle, "id"));
    EXPECT_TRUE(std::includes(shown.begin(), shown.end(), made.begin(), made.end())) << room;
    EXPECT_EQ(shown.size(), std::string(room) == "room_lethal_circle" ? 101u : 100u) << room;
  }
}

// They reach the screen: in a room where nothing else moves, a frame with the circles drawn differs
// from the frames before and after it without them along the rings, and those two are alike.
TEST_F(SpecialLevels, TheBackgroundCirclesAreDrawnOverTheGround) {
  ASSERT_TRUE(game_.Enter("room_menus_test"));
  ASSERT_TRUE(game_.RunUntilThePaletteIsBlended());
  ASSERT_GT(game_.Real(game_.First("obj_bgCircles"), "visible"), 0);
  const auto frame = [&](bool drawn) {
    game_.DrawTheCircles(drawn);
    game_.Run(1);
    return gltest::ReadPixels(0, 0, GameHarness::kScreenWidth, GameHarness::kScreenHeight);
  };
  const auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int32_t n = 0;
    for (size_t i = 0; i + 3 < a.size(); i += 4) n += !std::equal(&a[i], &a[i + 3], &b[i]);
    return n;
  };
  const std::vector<uint8_t> before = frame(false), drawn = frame(true), after = frame(false);
  EXPECT_LT(differing(before, after), 20);
  EXPECT_GT(differing(before, drawn), 1000);
}

// While the pause menu is open a shape only spins up, by 0.05 a step up to 30: it neither slows
// down nor has its spin brought back into -360..360 until play goes on.
TEST_F(SpecialLevels, APausedBackgroundCircleOnlySpinsUp) {
  constexpr int32_t kEscapeKey = 27;
  ASSERT_TRUE(game_.Enter("room_lethal_circle"));  // a level that places a circle
  game_.Run(1, KeysHeld({kEscapeKey}));
  game_.Run(1);
  ASSERT_EQ(game_.GlobalReal("paused"), 1);
  CInstance* circle = game_.First("obj_bgCircles");
  ASSERT_NE(circle, nullptr);
  for (const double spin : {10.0, 400.0}) {
    game_.Set(circle, "side_length", spin);
    game_.Run(1);
    EXPECT_NEAR(game_.Real(circle, "side_length"), spin < 30 ? spin + 0.05 : spin, 1e-9) << spin;
  }
  game_.Run(1, KeysHeld({kEscapeKey}));
  game_.Run(1);
  EXPECT_EQ(game_.GlobalReal("paused"), 0);
}

}  // namespace
}  // namespace gametest
