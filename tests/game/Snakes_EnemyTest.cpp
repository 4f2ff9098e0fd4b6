// The snakes played through the harness: the queued body replaying the head's track, the charges,
// volleys and bullet rings of the roaming and the shrinking snake, hits by the second body, the egg
// and the snake with an egg of its own, the rail-body snake's marker, the dotted trail and its colour
// timeline, the release of queues and paths, and the snake levels played to their end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "LevelRoom.h"
#include "RunDigest.h"
#include "content/Game_Code.h"
#include "object/Object_Instance.h"
#include "room/Room_Command.h"

namespace gametest {
namespace {

constexpr int32_t kDsTypeQueue = 4, kShrinkingSnake = 20, kStraightShooter = 7;
// A square wall in the room's top right corner, which no body paints: the level stays in play, as
// the shrinking snake is not among the enemies it waits for.
constexpr double kFarWall = 1240;

class Snakes : public LevelRoom {
 protected:
  void SetUp() override {
    LevelRoom::SetUp();
    game_.SetGlobal("dots_lines_color", 0xFFFFFF);
    game_.SetGlobal("numParticlePaint", 10);
    game_.SetGlobal("wallColor", 0x123456);
    SetLevelFlowGlobals();
  }
  // Some pixel within `r` of (x, y) is lit.
  bool LitNear(double x, double y, int32_t r) {
    const int32_t cx = int32_t(std::lround(x)), cy = int32_t(std::lround(y));
    for (int32_t dy = -r; dy <= r; ++dy)
      for (int32_t dx = -r; dx <= r; ++dx)
        if ((game_.Pixel(cx + dx, cy + dy) & 0xFFFFFF00u) != 0) return true;
    return false;
  }
  // Each test room starts from one seed, whatever frames ran before it. A room start that changes the
  // palette's room type draws numbers for the background circles: the room type an earlier test's
  // level left is changed by a start before the seed.
  void EnterTestRoom(const char* room) {
    game_.RemoveLevelLeftovers();
    CInstance* globals = game_.First("obj_globalvars");
    if (globals && game_.Real(globals, "current_room_type") != 0) {
      game_.SetGlobal("g_room_type", 0);
      ASSERT_TRUE(game_.Start(room));
      // The test room's colours once the front end's palette has blended in over the one an earlier
      // test left.
      ASSERT_TRUE(game_.RunUntilThePaletteIsBlended());
    }
    game_.Call("random_set_seed", {1});
    ASSERT_TRUE(game_.Start(room));
  }
  double Seg(CInstance* snake, const char* axis, int32_t i) { return game_.Real(snake, axis, i); }
  // Whether a bullet of the instance kind flies at `speed` (before or after it took its speed over).
  bool FliesAt(CInstance* b, double speed) {
    return std::abs(game_.Real(b, "speed") - speed) < 1e-6 || std::abs(game_.Real(b, "move_speed") - speed) < 1e-6;
  }
  int32_t BulletsAt(double speed) {
    int32_t n = 0;
    for (CInstance* b : game_.Instances("obj_projectile")) n += FliesAt(b, speed);
    return n;
  }
  // The stick input that moves a body at (fx, fy) towards (tx, ty).
  static std::pair<float, float> Towards(double fx, double fy, double tx, double ty) {
    const double dx = tx - fx, dy = ty - fy, d = std::hypot(dx, dy);
    if (d < 2) return {0, 0};
    return {float(dx / d), float(dy / d)};
  }
  // The weak segment of a snake, if one is marked.
  bool WeakSegment(CInstance* snake, double* x, double* y) {
    const int32_t n = int32_t(game_.Real(snake, "bodylength"));
    for (int32_t i = 0; i < n; ++i) {
      if (game_.Real(snake, "vulnerable", i) > 0.5) {
        *x = Seg(snake, "body_x", i);
        *y = Seg(snake, "body_y", i);
        return true;
      }
    }
    return false;
  }
  // One frame of the second body hunting the snakes: to the nearest marked weak segment, otherwise
  // close to the nearest snake's head (which starts a charge). `left` steers the first body too.
  void Hunt(const std::vector<const char*>& objects, std::pair<float, float> left = {0, 0}) {
    CInstance* second = game_.First("obj_player2");
    const double sx = game_.Real(second, "x"), sy = game_.Real(second, "y");
    double best = 1e18, tx = sx, ty = sy;
    bool weak = false;
    for (const char* object : objects) {
      for (CInstance* snake : game_.Instances(object)) {
        double wx, wy;
        if (WeakSegment(snake, &wx, &wy)) {
          const double d = std::hypot(wx - sx, wy - sy);
          if (!weak || d < best) best = d, tx = wx, ty = wy;
          weak = true;
        } else if (!weak) {
          const double hx = game_.Real(snake, "x"), hy = game_.Real(snake, "y");
          const double d = std::hypot(hx - sx, hy - sy);
          if (d < best) best = d, tx = hx, ty = hy;
        }
      }
    }
    auto [rx, ry] = Towards(sx, sy, tx, ty);
    if (!weak && best < 120) rx = ry = 0;
    Input in;
    in.padConnected = true;
    in.rightX = rx;
    in.rightY = ry;
    in.leftX = left.first;
    in.leftY = left.second;
    game_.Run(1, in);
  }
  // The middle of the unpainted wall of the current layer nearest to (px, py); false when none is left.
  bool NearestWall(CInstance* level, double px, double py, double* x, double* y) {
    CInstance* layer = CurrentLayer(level);
    if (!layer) return false;
    const double xs = game_.Real(layer, "elem_x"), ys = game_.Real(layer, "elem_y");
    const double painted = game_.Real(layer, "painted"), types = game_.Real(layer, "wall_type");
    const int32_t n = int32_t(game_.Call("ds_list_size", {xs}));
    double best = 1e18;
    for (int32_t i = 0; i < n; ++i) {
      if (game_.Call("ds_list_find_value", {painted, double(i)}) > 0.5) continue;
      if (game_.Call("ds_list_find_value", {types, double(i)}) >= 100) continue;
      const double wx = game_.Call("ds_list_find_value", {xs, double(i)}) + 16;
      const double wy = game_.Call("ds_list_find_value", {ys, double(i)}) + 16;
      const double d = std::hypot(wx - px, wy - py);
      if (d < best) best = d, *x = wx, *y = wy;
    }
    return best < 1e18;
  }
  // The first body with its second body free beside it.
  CInstance* MakeFreePair(double x, double y) {
    CInstance* first = MakePlayer(x, y);
    game_.Set(first, "player2_powerup", 1);
    CInstance* second = game_.Find(game_.Real(first, "player2"));
    EXPECT_NE(second, nullptr);
    if (second) game_.SetText(second, "state", "free");
    return first;
  }
};

// ---- The queued body ----

TEST_F(Snakes, TheChainReplaysTheHeadsTrackStepdelayStepsPerSegmentAndIsDrawn) {
  EnterTestRoom("room_snake_test");
  for (CInstance* i : game_.Instances("obj_railBody_test")) Command_InstanceDestroy(i);
  CInstance* snake = game_.First("obj_shmupsnake");
  std::vector<std::pair<double, double>> head;  // the head after each frame
  for (int32_t f = 0; f < 560; ++f) {
    head.emplace_back(game_.Real(snake, "x"), game_.Real(snake, "y"));
    game_.Run(1);
  }
  // After frame g segment i shows the head of frame g - 1 - 14 (i + 1): fed at the begin step, it
  // leaves its queue 14 updates later, once per segment.
  const int32_t g = int32_t(head.size());
  for (int32_t i : {0, 1, 17, 33}) {
    const auto& at = head[size_t(g - 1 - 14 * (i + 1))];
    EXPECT_EQ(Seg(snake, "body_x", i), at.first) << "segment " << i;
    EXPECT_EQ(Seg(snake, "body_y", i), at.second) << "segment " << i;
  }
  // Each segment on the screen is drawn with its circle and links.
  int32_t seen = 0;
  for (int32_t i = 0; i < 34; i += 3) {
    const double x = Seg(snake, "body_x", i), y = Seg(snake, "body_y", i);
    if (x < 10 || y < 10 || x > 1270 || y > 710) continue;
    EXPECT_TRUE(LitNear(x, y, 5)) << i;
    ++seen;
  }
  EXPECT_GT(seen, 0);
  ExpectNoErrors();
}

TEST_F(Snakes, AStillSnakeKeepsStepdelayCopiesAndItsStunJitterIsNotPassedOn) {
  EnterTestRoom("room_snake_test");
  CInstance* snake = game_.First("obj_shmupsnake");
  game_.Set(snake, "speed", 0);
  game_.Set(snake, "x", 200);
  game_.Set(snake, "y", 120);
  game_.Run(600);
  for (int32_t i = 0; i < 34; ++i) {
    ASSERT_EQ(game_.Call("ds_queue_size", {game_.Real(snake, "prev_x", i)}), 14) << i;
    ASSERT_EQ(game_.Call("ds_queue_size", {game_.Real(snake, "prev_y", i)}), 14) << i;
    ASSERT_EQ(Seg(snake, "body_x", i), 200) << i;
    ASSERT_EQ(Seg(snake, "body_y", i), 120) << i;
  }
  game_.Set(snake, "stun", 1);
  int32_t moved = 0;
  for (int32_t f = 0; f < 3; ++f) {
    game_.Run(1);
    for (int32_t i = 0; i < 34; ++i) {
      const double dx = Seg(snake, "body_x", i) - 200, dy = Seg(snake, "body_y", i) - 120;
      EXPECT_LE(std::abs(dx), 6) << i;
      EXPECT_LE(std::abs(dy), 6) << i;
      if (dx != 0 || dy != 0) ++moved;
    }
  }
  EXPECT_GT(moved, 34);
  game_.Set(snake, "stun", 0);
  game_.Run(1);
  for (int32_t i = 0; i < 34; ++i) EXPECT_EQ(Seg(snake, "body_x", i), 200) << i;
  ExpectNoErrors();
}

// The bodies of the test room's two snakes over a fixed run, stuns included, as one digest: every
// segment's position in every frame, bit for bit, and the queues' lengths at the end. The run is
// the one a player's game plays, the room at the global controller's 60 steps a second.
TEST_F(Snakes, TheBodiesOfAFixedRunAreKeptBitForBit) {
  EnterTestRoom("room_snake_test");
  RunDigest digest;
  for (int32_t f = 0; f < 600; ++f) {
    for (CInstance* snake : game_.Instances("obj_shmupsnake")) game_.Set(snake, "stun", (f / 60) % 4 == 3 ? 1 : 0);
    game_.Run(1);
    for (const char* object : {"obj_shmupsnake", "obj_railBody_test"}) {
      for (CInstance* snake : game_.Instances(object)) {
        digest.Add(game_.Real(snake, "x"));
        digest.Add(game_.Real(snake, "y"));
        for (int32_t i = 0; i < int32_t(game_.Real(snake, "bodylength")); ++i) {
          digest.Add(Seg(snake, "body_x", i));
          digest.Add(Seg(snake, "body_y", i));
        }
      }
    }
  }
  for (CInstance* snake : game_.Instances("obj_shmupsnake"))
    for (int32_t i = 0; i < int32_t(game_.Real(snake, "bodylength")); ++i)
      digest.Add(game_.Call("ds_queue_size", {game_.Real(snake, "prev_x", i)}));
  std::printf("body digest %016" PRIx64 "\n", digest.Value());
  EXPECT_EQ(digest.Value(), 0xc7e44c524dc8f9b3ULL);
  ExpectNoErrors();
}

// ---- Charges, volleys and rings ----

struct ChargeCase {
  const char* object;
  bool level;    // a level's snake (enemy code 120), else the snake test room's
  int32_t aim;   // steps from the charge to the volley
  int32_t warn;  // steps from the charge to the warning
};

// The times are seconds of the room's speed as the snake's Create found it: the test room's own
// snake is made with the room, before the global controller's Room Start sets 60, and keeps 3.7 and
// 3.3 seconds of its file's 120 steps; a level's snake is made in play, 4 and 3.7 seconds of 60.
TEST_F(Snakes, ChargesWarnAndFireTheirVolleysAtTheirTimes) {
  const ChargeCase cases[] = {{"obj_shmupsnake", false, 444, 396}, {"obj_threesnake", true, 240, 222}};
  for (const ChargeCase& k : cases) {
    if (k.level) {
      PlayLevel(Layout().Body(640, 360).Wall(0, 0, kFarWall, 8, 0).Enemy(0, 0, 760, 360, kShrinkingSnake));
    } else {
      EnterTestRoom("room_snake_test");
      CInstance* snake = game_.First(k.object);
      MakePlayer(game_.Real(snake, "x") + 60, game_.Real(snake, "y") + 40);
    }
    CInstance* snake = game_.First(k.object);
    for (int32_t f = 0; f < 30 && game_.Real(snake, "aiming") < 0.5; ++f) game_.Run(1);
    ASSERT_EQ(game_.Real(snake, "aiming"), 1) << k.object;
    EXPECT_EQ(game_.Real(snake, "alarm", 2), k.aim) << k.object;
    EXPECT_EQ(game_.Real(snake, "alarm", 3), k.warn) << k.object;
    int32_t lit = 0, weak = 0;
    for (int32_t i = 0; i < game_.Real(snake, "bodylength"); ++i) {
      lit += game_.Real(snake, "aim", i) > 0.5;
      weak += game_.Real(snake, "vulnerable", i) > 0.5;
    }
    EXPECT_EQ(weak, 1) << k.object;
    game_.Run(k.aim - 1);
    EXPECT_EQ(BulletsAt(6), 0) << k.object;
    game_.Run(1);
    // Bullets of segments beyond the room's edge end at once.
    EXPECT_GT(BulletsAt(6), 0) << k.object;
    EXPECT_LE(BulletsAt(6), lit) << k.object;
  }
  ExpectNoErrors();
}

// A volley whose target has no body left reads the body's position as (0, 0): every lit segment
// fires towards the room's origin, and the snake roams on.
TEST_F(Snakes, AVolleyWithoutABodyToAimAtFiresAtTheRoomsOrigin) {
  EnterTestRoom("room_snake_test");
  CInstance* snake = game_.First("obj_shmupsnake");
  MakePlayer(game_.Real(snake, "x") + 60, game_.Real(snake, "y") + 40);
  for (int32_t f = 0; f < 30 && game_.Real(snake, "aiming") < 0.5; ++f) game_.Run(1);
  ASSERT_EQ(game_.Real(snake, "aiming"), 1);
  for (const char* body : {"obj_player", "obj_player2"})
    for (CInstance* i : game_.Instances(body)) Command_InstanceDestroy(i);
  int32_t lit = 0, fired = 0;
  for (int32_t f = 0; f < 450 && game_.Real(snake, "aiming") > 0.5; ++f) {
    lit = 0;
    for (int32_t i = 0; i < 34; ++i) lit += game_.Real(snake, "aim", i) > 0.5;
    game_.Run(1);
    if (game_.Real(snake, "aiming") > 0.5) continue;
    // The volley's bullets, each from a lit segment (where the frame's body update left it) towards
    // (0, 0).
    std::vector<std::pair<double, double>> segments;
    for (int32_t i = 0; i < 34; ++i) segments.emplace_back(Seg(snake, "body_x", i), Seg(snake, "body_y", i));
    for (CInstance* b : game_.Instances("obj_projectile")) {
      if (!FliesAt(b, 6)) continue;
      ++fired;
      const double dir = game_.Real(b, "direction");
      bool fromASegment = false;
      for (const auto& [sx, sy] : segments)
        fromASegment |= std::abs(std::remainder(dir - std::atan2(sy, -sx) * 180 / M_PI, 360)) < 1e-3;
      EXPECT_TRUE(fromASegment) << dir;
    }
  }
  EXPECT_EQ(game_.Real(snake, "aiming"), 0);
  EXPECT_GT(fired, 0);
  EXPECT_LE(fired, lit);  // the bullets of segments beyond the room's edge end at once
  EXPECT_EQ(game_.Real(snake, "mode"), 1);
  ExpectNoErrors();
}

// The roaming snake's first segment releases a ring of ten slow bullets, one every 36 degrees,
// four seconds after the snake's start and then every two, four or eight seconds.
TEST_F(Snakes, TheRoamingSnakesRingsComeAfterFourSecondsThenEveryTwoFourOrEight) {
  EnterTestRoom("room_snake_test");
  CInstance* snake = game_.First("obj_shmupsnake");
  // The bullets in flight, taken as known; then the slow ones that came since, by heading.
  std::set<double> known;
  auto take = [&] {
    known.clear();
    for (CInstance* b : game_.Instances("obj_projectile")) known.insert(game_.Real(b, "id"));
  };
  auto newRing = [&] {
    std::multiset<double> headings;
    for (CInstance* b : game_.Instances("obj_projectile"))
      if (!known.count(game_.Real(b, "id")) && FliesAt(b, 0.25)) headings.insert(game_.Real(b, "direction"));
    return headings;
  };
  const std::multiset<double> ring = {0, 36, 72, 108, 144, 180, 216, 252, 288, 324};
  // The first ring's four seconds are counted in the room file's 120 steps, which the snake's Create
  // found; the next ones in the 60 a second that the global controller's Room Start set.
  take();
  game_.Run(479);  // with the room's first frame, 480: the alarm runs out in the next
  EXPECT_TRUE(newRing().empty());
  game_.Run(1);
  EXPECT_EQ(newRing(), ring);
  ASSERT_EQ(game_.Real(snake, "room_speed"), 60);
  for (int32_t n = 0; n < 3; ++n) {
    const double next = game_.Real(snake, "alarm", 4);
    EXPECT_TRUE(next == 120 || next == 240 || next == 480) << next;
    take();
    game_.Run(int32_t(next) - 1);
    EXPECT_TRUE(newRing().empty()) << "ring " << n << " came early";
    game_.Run(1);
    EXPECT_EQ(newRing(), ring) << "ring " << n;
  }
  ExpectNoErrors();
}

// ---- Hits by the second body ----

struct HitCase {
  const char* object;
  const char* room;             // a test room holding it, else a level's snake (enemy code 120)
  std::vector<double> lengths;  // its length after each hit but the last, which ends it
  std::vector<double> turns;    // its turning rate after each of those hits, when it quickens
};

TEST_F(Snakes, OnlyTheSecondBodyHurtsASnakeAtItsWeakSegmentUntilItDies) {
  // The snake with an egg of its own hatches after ten seconds; it then loses eleven segments a hit and
  // quickens its turn, and its third hit ends it.
  const HitCase cases[] = {{"obj_shmupsnake", "room_snake_test", {34, 34}, {}},
                           {"obj_threesnake", nullptr, {13}, {}},
                           {"obj_threesnake_old", "room_egg_test", {23, 12}, {2.5, 4}}};
  for (const HitCase& k : cases) {
    if (!k.room) {
      PlayLevel(Layout().Body(400, 360).Wall(0, 0, kFarWall, 8, 0).Enemy(0, 0, 900, 360, kShrinkingSnake));
      CInstance* first = game_.First("obj_player");
      game_.Set(first, "player2_powerup", 1);
      game_.Run(1);
      game_.SetText(game_.First("obj_player2"), "state", "free");
    } else {
      EnterTestRoom(k.room);
      // Only the snake under test: the rail-body snake and the egg that hatches another go.
      for (const char* other : {"obj_railBody_test", "obj_three_snake_spawner"})
        for (CInstance* i : game_.Instances(other)) Command_InstanceDestroy(i);
      CInstance* first = MakeFreePair(640, 360);
      // Beside the egg the first body stands by unhurt: the egg's bullet rings fly through the room.
      if (std::string(k.room) == "room_egg_test") game_.Set(first, "invulnerability", 1);
    }
    game_.Call("random_set_seed", {1});  // the hunt starts from one seed, whichever room set it up
    CInstance* snake = game_.First(k.object);
    std::vector<double> lengths, turns;
    double hp = game_.Real(snake, "hp");
    for (int32_t f = 0; f < 120 * 100 && game_.Count(k.object) > 0; ++f) {
      Hunt({k.object});
      if (game_.Count(k.object) == 0) break;
      if (game_.Real(snake, "hp") < hp) {
        hp = game_.Real(snake, "hp");
        lengths.push_back(game_.Real(snake, "bodylength"));
        if (!k.turns.empty()) turns.push_back(game_.Real(snake, "turn_speed"));
        EXPECT_EQ(game_.Real(snake, "stun"), 1);
        EXPECT_EQ(game_.Real(snake, "stepdelay"), 7);
      }
    }
    EXPECT_EQ(game_.Count(k.object), 0) << k.object << " lives after " << lengths.size() << " hits";
    EXPECT_EQ(lengths, k.lengths) << k.object;
    EXPECT_EQ(turns, k.turns) << k.object;
  }
  ExpectNoErrors();
}

// In hard mode outside co-op no second body comes into play, so the hard body's touch on the weak
// segment hurts the big-snake room's roaming snakes, whose controller waits for the last of them.
// The level's shrinking snake, which the level does not count, and the snake with an egg of its own
// (in the big-what level, played in hard mode, where its layout gives the hard body) answer to the
// second body alone.
TEST_F(Snakes, InHardModeTheHardBodyHurtsOnlyTheRoamingSnakesAHardRunMustKill) {
  struct Case {
    const char* object;
    const char* room;  // nullptr: a level of one shrinking snake
    bool hurt;
  };
  for (const Case& k : {Case{"obj_threesnake", nullptr, false}, Case{"obj_shmupsnake", "room_shmupsnake", true},
                        Case{"obj_threesnake_old", "room_big_what", false}}) {
    SCOPED_TRACE(k.object);
    game_.SetGlobal("hard_mode", 1);
    if (!k.room) {
      PlayLevel(Layout()
                    .Body(400, 360)
                    .Wall(0, 0, 200, 600, 6)
                    .Wall(0, 0, kFarWall, 8, 0)
                    .Enemy(0, 0, 900, 360, kShrinkingSnake));
    } else {
      game_.RemoveLevelLeftovers();
      game_.SetGlobal("gameState", "pause");
      // The snakes roam where the generator sends them: one seeded path, which keeps them within
      // the hard body's reach, whatever the tests before drew.
      game_.Call("random_set_seed", {1});
      ASSERT_TRUE(game_.Start(k.room));
      for (int32_t i = 0; i < 120 && (game_.GlobalText("gameState") != "active" || game_.Count(k.object) == 0); ++i)
        game_.Run(1);
    }
    CInstance* first = game_.First("obj_player");
    CInstance* hardBody = game_.First("obj_quorrin_2");
    CInstance* snake = game_.First(k.object);
    ASSERT_NE(hardBody, nullptr);
    ASSERT_NE(snake, nullptr);
    CInstance* second = game_.First("obj_player2");  // out of play, and kept away from the snake
    const double hp = game_.Real(snake, "hp"), id = game_.Real(snake, "id");
    bool hit = false;
    int32_t touches = 0;
    for (int32_t f = 0; f < 120 * 80 && !hit && touches < 600; ++f) {
      game_.Set(first, "invulnerability", 1);
      game_.Set(hardBody, "invulnerability", 1);
      if (second) {
        game_.Set(second, "x", 0);
        game_.Set(second, "y", 0);
      }
      double wx, wy;
      if (WeakSegment(snake, &wx, &wy)) {
        ++touches;
      } else {  // beside the head, where the snake opens its weak point
        wx = game_.Real(snake, "x") + 40;
        wy = game_.Real(snake, "y");
      }
      game_.Set(hardBody, "x", wx);
      game_.Set(hardBody, "y", wy);
      game_.Run(1);
      hit = !game_.Find(id) || game_.Real(snake, "hp") < hp;
    }
    EXPECT_EQ(hit, k.hurt) << "touches of the weak segment: " << touches;
    if (!k.hurt) EXPECT_GT(touches, 0);
    game_.SetGlobal("hard_mode", 0);
  }
  ExpectNoErrors();
}

// ---- Eggs ----

TEST_F(Snakes, AnEggHatchesAtTenSecondsAndATouchBeforeGivesNoSnake) {
  EnterTestRoom("room_egg_test");
  game_.Run(1199);
  EXPECT_EQ(game_.Count("obj_threesnake"), 0);
  EXPECT_EQ(game_.Count("obj_three_snake_spawner"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_threesnake"), 1);
  // The snake leaves the egg, which pops.
  game_.Run(60);
  EXPECT_EQ(game_.Count("obj_three_snake_spawner"), 0);

  EnterTestRoom("room_egg_test");
  game_.Run(100);
  MakePlayer(340, 360);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_three_snake_spawner"), 0);
  game_.Run(1200);
  EXPECT_EQ(game_.Count("obj_threesnake"), 0);
  ExpectNoErrors();
}

// A snake killed before its first segment leaves the egg leaves the egg unbroken: it goes on growing
// and turning its dots, and a touch still pops it.
TEST_F(Snakes, AnEggWhoseSnakeDiesInTheShellStaysUntilATouch) {
  EnterTestRoom("room_egg_test");
  CInstance* egg = game_.First("obj_three_snake_spawner");
  ASSERT_NE(egg, nullptr);
  game_.Run(1);
  EXPECT_EQ(game_.Real(egg, "i"), 16);  // the Draw's dot counter
  game_.Run(1199);
  CInstance* snake = game_.First("obj_threesnake");
  ASSERT_NE(snake, nullptr);
  game_.Run(2);
  ASSERT_EQ(game_.Count("obj_three_snake_spawner"), 1);
  Command_InstanceDestroy(snake);
  const double rad = game_.Real(egg, "egg_rad");
  game_.Run(60);
  EXPECT_EQ(game_.Count("obj_three_snake_spawner"), 1);
  EXPECT_GT(game_.Real(egg, "egg_rad"), rad);
  ExpectNoErrors();
  MakePlayer(game_.Real(egg, "x"), game_.Real(egg, "y"));
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_three_snake_spawner"), 0);
  ExpectNoErrors();
}

TEST_F(Snakes, TheSnakeWithAnEggFiresRingsFromItsEggAndHatchesAtTenSeconds) {
  EnterTestRoom("room_egg_test");
  CInstance* snake = game_.First("obj_threesnake_old");
  game_.Run(479);
  EXPECT_EQ(BulletsAt(0.25), 0);
  game_.Run(1);
  EXPECT_EQ(BulletsAt(0.25), 10);
  EXPECT_EQ(game_.Text(snake, "state"), "egg");
  EXPECT_EQ(game_.Real(snake, "x"), 960);
  // The egg's first ring and its hatching are counted in the room file's 120 steps (the snake's Create
  // is made with the room, before the global controller sets 60); the next ring, five seconds on, in 60.
  EXPECT_EQ(game_.Real(snake, "alarm", 4), 300);
  game_.Run(299);
  EXPECT_EQ(BulletsAt(0.25), 10);
  game_.Run(1);
  EXPECT_EQ(BulletsAt(0.25), 20);
  game_.Run(419);
  EXPECT_EQ(game_.Text(snake, "state"), "egg");
  game_.Run(1);
  EXPECT_EQ(game_.Text(snake, "state"), "active");
  EXPECT_EQ(game_.Real(snake, "speed"), 3);
  ExpectNoErrors();
}

// ---- Queues and paths ----

TEST_F(Snakes, DestroyedSnakesReleaseEveryQueueAndTheirPath) {
  EnterTestRoom("room_snake_test");
  CInstance* snake = game_.First("obj_shmupsnake");
  CInstance* rail = game_.First("obj_railBody_test");
  // The big-snake controller's shorter snake: its creator lowers the length.
  game_.Set(snake, "bodylength", 30);
  game_.Run(10);
  std::vector<double> queues;
  for (CInstance* s : {snake, rail})
    for (int32_t i = 0; i < 34; ++i)
      for (const char* q : {"prev_x", "prev_y"}) queues.push_back(game_.Real(s, q, i));
  const double path = game_.Real(rail, "path");
  ASSERT_EQ(game_.Call("path_exists", {path}), 1);
  Command_InstanceDestroy(snake);
  Command_InstanceDestroy(rail);
  game_.Run(1);
  for (double q : queues) EXPECT_EQ(game_.Call("ds_exists", {q, kDsTypeQueue}), 0) << q;
  EXPECT_EQ(game_.Call("path_exists", {path}), 0);
  ExpectNoErrors();
}

// ---- The level's count ----

// The level does not count its shrinking snake: a level whose walls are painted completes with the
// snake alive, and the snake's death leaves the count as it was.
TEST_F(Snakes, ALevelCountsNeitherTheBirthNorTheDeathOfItsShrinkingSnake) {
  CInstance* level = PlayLevel(
      Layout().Body(640, 600).Enemy(0, 0, 200, 100, kShrinkingSnake).Enemy(0, 0, 1100, 100, kStraightShooter));
  ASSERT_NE(level, nullptr);
  game_.Run(60);
  CInstance* controller = game_.First("obj_level_controller");
  EXPECT_EQ(game_.Count("obj_threesnake"), 1);
  EXPECT_EQ(game_.Real(controller, "enemy_count"), 1);  // the straight shooter
  Command_InstanceDestroy(game_.First("obj_threesnake"));
  game_.Run(1);
  EXPECT_EQ(game_.Real(controller, "enemy_count"), 1);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");

  PlayLevel(Layout().Body(640, 600).Enemy(0, 0, 200, 100, kShrinkingSnake));
  for (int32_t f = 0; f < 60 && game_.GlobalText("gameState") != "complete"; ++f) game_.Run(1);
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  EXPECT_EQ(game_.Count("obj_threesnake"), 1);
  ExpectNoErrors();
}

// ---- The rail-body snake ----

TEST_F(Snakes, TheSecondBodyPushesTheRailMarkerAtUpToAHundredthAndAFifth) {
  EnterTestRoom("room_snake_test");
  for (CInstance* i : game_.Instances("obj_shmupsnake")) Command_InstanceDestroy(i);
  CInstance* rail = game_.First("obj_railBody_test");
  // A short stretch of body unrolls, then holds still (no segment takes a new position, no weak point
  // opens), so the second body can stay on the marker.
  game_.Run(100);
  game_.Set(rail, "speed", 0);
  game_.Set(rail, "stepdelay", 1000);
  game_.Set(rail, "aiming", 1);
  const double path = game_.Real(rail, "path");
  auto marker = [&] {
    const double pos = game_.Real(rail, "path_position");
    return std::pair{game_.Call("path_get_x", {path, pos}), game_.Call("path_get_y", {path, pos})};
  };
  MakeFreePair(marker().first, marker().second);
  std::vector<double> speeds;
  for (int32_t f = 0; f < 400; ++f) {
    // Both bodies follow the marker, so the second stays on it also when it docks on the first.
    CInstance* first = game_.First("obj_player");
    CInstance* second = game_.First("obj_player2");
    const auto [mx, my] = marker();
    const auto [lx, ly] = Towards(game_.Real(first, "x"), game_.Real(first, "y"), mx, my);
    const auto [rx, ry] = Towards(game_.Real(second, "x"), game_.Real(second, "y"), mx, my);
    Input in;
    in.padConnected = true;
    in.leftX = lx;
    in.leftY = ly;
    in.rightX = rx;
    in.rightY = ry;
    game_.Run(1, in);
    speeds.push_back(game_.Real(rail, "path_pos_speed"));
  }
  // Touched, the marker speeds up by 0.002 a step to -0.012 and keeps that pace; it stops at the
  // body's first point.
  for (size_t i = 0; i < 8; ++i) EXPECT_NEAR(speeds[i], -0.002 * double(std::min<size_t>(i + 1, 6)), 1e-9) << i;
  EXPECT_NEAR(speeds.back(), -0.012, 1e-9);
  EXPECT_EQ(game_.Real(rail, "path_position"), 0);
  // Released, it slows by 0.004 a step and rests once it is no longer below 0.
  for (CInstance* i : game_.Instances("obj_player2")) Command_InstanceDestroy(i);
  std::vector<double> after;
  for (int32_t f = 0; f < 5; ++f) {
    game_.Run(1);
    after.push_back(game_.Real(rail, "path_pos_speed"));
  }
  const std::vector<double> slowing = {-0.008, -0.004, 0, 0, 0};
  for (size_t i = 0; i < slowing.size(); ++i) EXPECT_NEAR(after[i], slowing[i], 1e-9) << i;
  ExpectNoErrors();
}

// ---- The dotted trail and the colour trail ----

TEST_F(Snakes, TheTrailIsFrozenWithoutAFirstBodyAndRunsTheColourTrail) {
  EnterTestRoom("room_trail_test");
  CInstance* trail = game_.First("obj_queue_body");
  std::vector<double> colours;
  for (int32_t f = 0; f < 60; ++f) {
    const double colour = game_.Real(trail, "color");
    if (colours.empty() || colours.back() != colour) colours.push_back(colour);
    game_.Run(1);
  }
  // The wall and first body's colours as the palette of the global controller chose them.
  const double wall = game_.GlobalReal("wallColor"), player = game_.GlobalReal("player1Color");
  auto rgb = [](double r, double g, double b) { return r + g * 256 + b * 65536; };
  const std::vector<double> expected = {16777215,           wall,
                                        rgb(244, 244, 155), rgb(243, 189, 24),
                                        rgb(241, 241, 116), rgb(213, 213, 21),
                                        rgb(239, 239, 97),  rgb(213, 213, 21),
                                        rgb(237, 237, 73),  rgb(227, 227, 23),
                                        rgb(236, 236, 62),  player};
  EXPECT_EQ(colours, expected);
  for (int32_t i : {0, 100, 199}) EXPECT_EQ(Seg(trail, "body_x", i), 640) << i;
  MakePlayer(300, 200);
  game_.Run(1);
  EXPECT_EQ(Seg(trail, "body_x", 0), 300);
  EXPECT_EQ(Seg(trail, "body_x", 1), 640);
  ExpectNoErrors();
}

// ---- Baby snakes ----

TEST_F(Snakes, APrincesBabyBurstsAfterTwoSecondsAndAPlainOneFadesWhenItsLeaderIsGone) {
  EnterTestRoom("room_baby_test");
  std::vector<CInstance*> babies = game_.Instances("obj_snake_baby");
  ASSERT_EQ(babies.size(), 2u);
  CInstance* prince = babies[0];  // set off as the prince sets off its babies
  CInstance* plain = babies[1];
  const double plainId = game_.Real(plain, "id");
  CInstance* pool = game_.First("obj_projectile_controller");
  auto shots = [&](double kind, double speed) {
    int32_t n = 0;
    for (int32_t s = 0; s < int32_t(game_.Real(pool, "projs_max")); ++s)
      if (game_.Real(pool, "projs_active", s) == 1 && game_.Real(pool, "projs_type", s) == kind &&
          game_.Real(pool, "projs_speed", s) == speed)
        ++n;
    return n;
  };
  game_.Run(10);
  // Each baby sits on its leader, a hidden seeking bullet, and eases its trail after it.
  for (CInstance* b : {prince, plain}) {
    CInstance* leader = game_.Find(game_.Real(b, "projectile"));
    ASSERT_NE(leader, nullptr);
    EXPECT_EQ(game_.Real(leader, "visible"), 0);
    EXPECT_EQ(game_.Real(b, "x"), game_.Real(leader, "x"));
    EXPECT_EQ(game_.Real(b, "trail_pos_x", 5), game_.Real(b, "x"));
  }
  game_.Run(229);
  EXPECT_EQ(shots(0, 0.25), 0);
  EXPECT_EQ(game_.Count("obj_snake_baby"), 2);
  const int32_t seekers = game_.Count("obj_projectileSeeking");
  game_.Run(1);
  EXPECT_EQ(shots(0, 0.25), 8);
  EXPECT_EQ(shots(2, 0.2), 13);
  EXPECT_EQ(game_.Count("obj_snake_baby"), 1);
  // Its end leaves a visible seeker in mode 1.
  EXPECT_EQ(game_.Count("obj_projectileSeeking"), seekers + 1);
  CInstance* released = game_.Instances("obj_projectileSeeking").back();
  EXPECT_EQ(game_.Real(released, "visible"), 1);
  EXPECT_EQ(game_.Real(released, "mode"), 1);
  // The plain baby's leader ends at 3.2 seconds; the baby fades over 40 steps and goes, leaving nothing.
  int32_t fading = 0;
  for (int32_t f = 0; f < 200 && game_.Find(plainId) && game_.Real(plain, "alpha") == 1; ++f) game_.Run(1);
  std::set<double> before;  // the seekers in flight as it starts to fade (they may end meanwhile)
  for (CInstance* s : game_.Instances("obj_projectileSeeking")) before.insert(game_.Real(s, "id"));
  for (int32_t f = 0; f < 200 && game_.Find(plainId); ++f, ++fading) game_.Run(1);
  EXPECT_EQ(game_.Count("obj_snake_baby"), 0);
  EXPECT_NEAR(fading, 41, 1);
  for (CInstance* s : game_.Instances("obj_projectileSeeking")) EXPECT_EQ(before.count(game_.Real(s, "id")), 1u);
  ExpectNoErrors();
}

// ---- The snake levels played through ----

// The snake levels played through (long: they run in the release build only).
class PlayThroughSnakes : public Snakes {
 protected:
  // The stick for the first body at (px, py) on its way to (tx, ty): it keeps clear of the snakes'
  // heads and segments and steps out of the line of each bullet coming at it, and off the edges.
  std::pair<float, float> Evade(double px, double py, double tx, double ty) {
    double vx = 0, vy = 0;
    if (const double d = std::hypot(tx - px, ty - py); d > 2) vx = (tx - px) / d, vy = (ty - py) / d;
    auto away = [&](double fx, double fy, double reach, double weight) {
      const double dx = px - fx, dy = py - fy, d = std::hypot(dx, dy);
      if (d >= reach || d < 1e-6) return;
      vx += dx / d * weight * (reach - d) / reach;
      vy += dy / d * weight * (reach - d) / reach;
    };
    for (CInstance* snake : game_.Instances("obj_threesnake")) {
      away(game_.Real(snake, "x"), game_.Real(snake, "y"), kSnakeReach, 3);
      const int32_t n = int32_t(game_.Real(snake, "bodylength"));
      for (int32_t i = 0; i < n; ++i) away(Seg(snake, "body_x", i), Seg(snake, "body_y", i), 60, 2);
    }
    for (CInstance* bullet : game_.Instances("obj_projectile")) {
      const double bx = game_.Real(bullet, "x"), by = game_.Real(bullet, "y");
      const double speed = game_.Real(bullet, "speed"), dir = game_.Real(bullet, "direction") * M_PI / 180;
      const double ux = std::cos(dir), uy = -std::sin(dir);
      const double rx = px - bx, ry = py - by;
      const double along = rx * ux + ry * uy;  // pixels ahead of the bullet
      if (speed <= 0 || along < -10 || along > 400) continue;
      double nx = rx - along * ux, ny = ry - along * uy;  // from its line to the body
      const double miss = std::hypot(nx, ny);
      if (miss > 45) continue;
      if (miss < 1e-6) nx = -uy, ny = ux;  // straight at it: either side
      const double norm = std::hypot(nx, ny);
      const double weight = 4 * (1 - along / 400);
      vx += nx / norm * weight;
      vy += ny / norm * weight;
    }
    const double margin = 48;
    if (px < margin) vx += 2;
    if (px > 1280 - margin) vx -= 2;
    if (py < margin) vy += 2;
    if (py > 720 - margin) vy -= 2;
    const double d = std::hypot(vx, vy);
    if (d < 0.05) return {0, 0};
    return {float(vx / d), float(vy / d)};
  }
  static constexpr double kSnakeReach = 200;
};

// The first body paints the walls of each layer in turn while the second hunts the snakes, both
// steered by the sticks; the level completes once the walls are painted, whether the snakes live or
// not: the level does not count them among its enemies.
TEST_F(PlayThroughSnakes, TheSnakeLevelsArePlayedToTheirEndWhileTheSecondBodyHuntsTheSnakes) {
  for (auto [room, snakes] : {std::pair{"room_snakedate", 2}, {"room_snakemate", 3}}) {
    game_.RemoveLevelLeftovers();
    game_.SetGlobal("gameState", "pause");
    ASSERT_TRUE(game_.Start(room));  // its creation code starts its level
    for (int32_t i = 0; i < 60 && game_.GlobalText("gameState") != "active"; ++i) game_.Run(1);
    ASSERT_EQ(game_.GlobalText("gameState"), "active") << room;
    CInstance* level = game_.First("obj_level_controller");
    CInstance* first = game_.First("obj_player");
    game_.Set(first, "player2_powerup", 1);
    game_.Run(2);
    game_.SetText(game_.First("obj_player2"), "state", "free");
    int32_t snakesSeen = 0;
    for (int32_t f = 0; f < 120 * 240 && game_.GlobalText("gameState") == "active"; ++f) {
      snakesSeen = std::max(snakesSeen, game_.Count("obj_threesnake"));
      const double px = game_.Real(first, "x"), py = game_.Real(first, "y");
      double wx = px, wy = py;
      NearestWall(level, px, py, &wx, &wy);
      Hunt({"obj_threesnake"}, Towards(px, py, wx, wy));
    }
    EXPECT_EQ(snakesSeen, snakes) << room;
    EXPECT_EQ(game_.GlobalText("gameState"), "complete") << room;
    ExpectNoErrors();
  }
}

// Four snakes, one of them in the first layer among the corner walls, played as the levels above (the
// second body in play, hunting them): the first body paints the walls out of the snakes' way and out
// of the line of their bullets and takes no hit, and the level is won with its walls painted.
TEST_F(PlayThroughSnakes, TheHardPlusSnakeLevelIsWonWithoutAHit) {
  game_.RemoveLevelLeftovers();
  game_.SetGlobal("gameState", "pause");
  ASSERT_TRUE(game_.Start("room_snakemate_ngp"));  // its creation code starts its level
  for (int32_t i = 0; i < 60 && game_.GlobalText("gameState") != "active"; ++i) game_.Run(1);
  ASSERT_EQ(game_.GlobalText("gameState"), "active");
  CInstance* level = game_.First("obj_level_controller");
  CInstance* first = game_.First("obj_player");
  const double firstId = game_.Real(first, "id"), lives = game_.Real(first, "life");
  game_.Set(first, "player2_powerup", 1);
  game_.Run(2);
  game_.SetText(game_.First("obj_player2"), "state", "free");
  std::set<double> snakes;  // every snake that came to life
  int32_t frame = 0, hits = 0;
  bool stunned = false;
  for (; frame < 120 * 300 && game_.GlobalText("gameState") == "active" && game_.Find(firstId); ++frame) {
    for (CInstance* snake : game_.Instances("obj_threesnake")) snakes.insert(game_.Real(snake, "id"));
    const bool stun = game_.Real(first, "stun") > 0.5;
    if (stun && !stunned) ++hits;
    stunned = stun;
    const double px = game_.Real(first, "x"), py = game_.Real(first, "y");
    double tx = px, ty = py;
    NearestWall(level, px, py, &tx, &ty);
    Hunt({"obj_threesnake"}, Evade(px, py, tx, ty));
  }
  std::printf("room_snakemate_ngp: %zu snakes, %s at frame %d, the first body hit %d times\n", snakes.size(),
              game_.GlobalText("gameState").c_str(), frame, hits);
  EXPECT_EQ(snakes.size(), 4u);
  EXPECT_EQ(hits, 0);
  ASSERT_NE(game_.Find(firstId), nullptr);
  EXPECT_EQ(game_.Real(first, "life"), lives);
  EXPECT_EQ(game_.GlobalText("gameState"), "complete");
  ExpectNoErrors();
}
}  // namespace
}  // namespace gametest
