// The walls a level places on its layers, played in the real game: the parent registers each wall
// on its layer and group instances one step after its creation and carries the timed appearance,
// lead-up sound and removal; the delay-sound object plays a delayed group's sounds and ends after 15
// seconds; the square multi walls are painted by the bodies they answer while their layer is active,
// show themselves once, answer bullets and leave their bursts and marks; the round and diamond walls
// are painted once by the first player's collision body (a wall linked to nothing all the same),
// destroy or flash under bullets, burst, and are drawn in their shapes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "WallRoom.h"

namespace {

class MultiWalls : public gametest::WallRoom {
 protected:
  void SetUp() override {
    WallRoom::SetUp();
    game_.SetGlobal("delay_sound_max", 67);
    SetDelaySound(0, 0);
    SetDelaySound(1, 50);
    SetDelaySound(7, 0);
    SetDelaySound(31, 19);
  }
  // A layer or group instance: a string state and a count of unpainted walls.
  CInstance* Link(const char* state, double count) {
    CInstance* link = Make("obj_editor_layer");
    game_.SetText(link, "state", state);
    game_.Set(link, "totalObjects", count);
    return link;
  }
  // A wall linked to its layer and group as the room's instance set-up links it.
  CInstance* Wall(const char* object, double x, double y, CInstance* layer, CInstance* group) {
    CInstance* wall = Make(object, x, y);
    game_.Set(wall, "layerID", game_.Real(layer, "id"));
    game_.Set(wall, "groupID", game_.Real(group, "id"));
    return wall;
  }
  double Count(CInstance* link) { return game_.Real(link, "totalObjects"); }
};

TEST_F(MultiWalls, AWallRegistersOnItsLayerAndGroupOneStepAfterCreation) {
  struct Case {
    const char* name;
    double groupStart;
    bool editorGroup;  // an instance of the editor's group object exists
    bool oneLink;      // the layer and the group are one instance
    int32_t walls;
    double layerAfter, groupAfter;
  };
  const Case cases[] = {
      {"one wall", 5, false, false, 1, 3, 6},
      {"a count not started, in the editor", 999, true, false, 1, 3, 1},
      {"a count of 999 outside the editor", 999, false, false, 1, 3, 1000},
      {"two walls in one step", 0, false, false, 2, 4, 2},
      {"layer and group one instance", 2, false, true, 1, 4, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    game_.SetGlobal("outline_walls", 1);
    if (k.editorGroup) Make("obj_editor_group");
    CInstance* layer = Link("active", k.oneLink ? k.groupStart : 2);
    CInstance* group = k.oneLink ? layer : Link("active", k.groupStart);
    std::vector<CInstance*> walls;
    for (int32_t w = 0; w < k.walls; ++w)
      walls.push_back(
          Wall(w == 0 ? "obj_wall32_both_multi" : "obj_wall32_soft2_multi", 100 + 64 * w, 100, layer, group));
    CInstance* wall = walls.front();
    EXPECT_EQ(game_.Real(wall, "active"), 0);
    EXPECT_EQ(game_.Real(wall, "visible"), 0);
    EXPECT_EQ(game_.Real(wall, "outline"), 1);
    EXPECT_EQ(game_.Real(wall, "draw"), 1);
    EXPECT_EQ(game_.Real(wall, "alpha"), 1);
    EXPECT_EQ(game_.Real(wall, "subgroupID"), 0);
    game_.Run(1);
    for (CInstance* w : walls) EXPECT_EQ(game_.Real(w, "active"), 1);
    EXPECT_EQ(Count(layer), k.layerAfter);
    EXPECT_EQ(Count(group), k.groupAfter);
    game_.Run(3);  // registered once
    EXPECT_EQ(Count(group), k.groupAfter);
    EXPECT_EQ(game_.Real(wall, "visible"), 0);
    ExpectNoErrors();
  }
}

TEST_F(MultiWalls, ALinkThatReachesNoCountIsLeftAlone) {
  CInstance* wall = Make("obj_wall32_both_multi", 100, 100);  // links 0: the first object has no instance
  CInstance* stateless = Make("obj_editor_layer");
  game_.Set(wall, "groupID", game_.Real(stateless, "id"));
  game_.Run(1);
  EXPECT_EQ(game_.Real(wall, "active"), 1);
  // A body touches it: no layer state reads "active", so it stays unpainted.
  Body(110, 110);
  game_.Run(1);
  EXPECT_EQ(game_.Real(wall, "painted"), 0);
  ExpectNoErrors();
}

TEST_F(MultiWalls, TheParentsAlarmsShowSoundAndRemoveTheWall) {
  CInstance* layer = Link("active", 0);
  CInstance* quiet = Wall("obj_wall32_both_multi", 100, 100, layer, layer);
  CInstance* loud = Wall("obj_wall32_both_multi", 200, 100, layer, layer);
  game_.Set(loud, "delay_sound_index", 1);                      // sound 50
  game_.Set(loud, "leadup_sound_index", 0);                     // sound 0 itself
  for (CInstance* w : {quiet, loud}) game_.Set(w, "drawn", 1);  // no appearance effect with its sound
  game_.Run(1);

  // The lead-up alarm plays its value as a sound resource, 0 included.
  game_.Set(loud, "alarm", 1, 10);
  EXPECT_EQ(VoicesStartedBy([&] { game_.Run(1); }), 1);
  EXPECT_TRUE(Playing(0));

  // The appearance alarm shows the wall with its delay sound, which is not started again while it
  // sounds; number 0 is silent.
  game_.Set(loud, "alarm", 1, 9);
  game_.Set(quiet, "alarm", 1, 9);
  EXPECT_EQ(VoicesStartedBy([&] { game_.Run(1); }), 1);
  EXPECT_TRUE(Playing(50));
  EXPECT_EQ(game_.Real(loud, "visible"), 1);
  EXPECT_EQ(game_.Real(quiet, "visible"), 1);
  game_.Set(loud, "alarm", 1, 9);
  EXPECT_EQ(VoicesStartedBy([&] { game_.Run(1); }), 0);

  // The removal alarm destroys the wall after its delay sound, with the destruction burst.
  game_.Call("audio_stop_all", {});
  const int32_t fades = game_.Count("obj_wallFade");
  game_.Set(loud, "alarm", 1, 11);
  game_.Set(quiet, "alarm", 1, 11);
  EXPECT_EQ(VoicesStartedBy([&] { game_.Run(1); }), 1);
  EXPECT_EQ(game_.Count("obj_wall32_both_multi"), 0);
  EXPECT_EQ(game_.Count("obj_wallFade"), fades + 2);
  ExpectNoErrors();
}

TEST_F(MultiWalls, TheDelaySoundObjectPlaysItsTwoSoundsAndEndsAfterFifteenSeconds) {
  struct Case {
    const char* name;
    double delayIndex, delayAlarm, leadupIndex, leadupAlarm;
    int32_t voices;  // started before the object ends
  };
  const Case cases[] = {
      {"lead-up sound 19, then sound 50", 1, 3, 31, 1, 2},
      {"both silent", 0, 3, 0, 1, 0},
      {"entry 7 of the table holds no sound", 7, 3, 1, 1, 1},
      {"a delay sound 20 seconds away never plays", 1, 20 * 8, 31, 5, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    game_.SetBuiltIn("room_speed", 8);  // 15 seconds in few frames
    CInstance* d = Make("obj_delay_sound");
    EXPECT_EQ(game_.Real(d, "alarm", 0), 15 * 8);
    EXPECT_EQ(game_.Real(d, "delay_sound_index"), 0);
    game_.Set(d, "alarm", k.delayAlarm, 9);
    game_.Set(d, "delay_sound_index", k.delayIndex);
    game_.Set(d, "alarm", k.leadupAlarm, 10);
    game_.Set(d, "leadup_sound_index", k.leadupIndex);
    int32_t voices = VoicesStartedBy([&] { game_.Run(1); });
    if (k.leadupAlarm == 1) EXPECT_EQ(Playing(19), k.leadupIndex == 31);
    voices += VoicesStartedBy([&] { game_.Run(15 * 8 - 2); });
    EXPECT_EQ(game_.Count("obj_delay_sound"), 1);
    voices += VoicesStartedBy([&] { game_.Run(1); });
    EXPECT_EQ(game_.Count("obj_delay_sound"), 0);
    EXPECT_EQ(voices, k.voices);
    ExpectNoErrors();
  }
}

TEST_F(MultiWalls, TheSquareWallsArePaintedByTheirBodiesWhileTheLayerIsActive) {
  struct Case {
    const char* wall;
    const char* body;
    bool shown;
    const char* layerState;
    bool painted;
  };
  const Case cases[] = {
      {"obj_wall32_soft2_multi", "obj_quorrin2_body", true, "active", true},
      {"obj_wall32_soft2_multi", "obj_quorrin2_body", false, "active", false},
      {"obj_wall32_soft2_multi", "obj_body", true, "active", false},
      {"obj_wall32_both_multi", "obj_body", false, "active", true},
      {"obj_wall32_both_multi", "obj_quorrin2_body", false, "active", true},
      {"obj_wall32_both_multi", "obj_body", true, "complete", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.wall) + " " + k.body + (k.shown ? " shown " : " hidden ") + k.layerState);
    SetUp();
    CInstance* layer = Link(k.layerState, 10);
    CInstance* group = Link("active", 4);
    CInstance* wall = Wall(k.wall, 100, 100, layer, group);
    game_.Run(1);
    if (k.shown) game_.Set(wall, "visible", 1);
    game_.Run(1);  // a shown wall makes its appearance effect
    const int32_t particles = game_.Count("obj_wallParticles");
    EXPECT_EQ(particles, k.shown ? 10 : 0);

    Toucher(k.body, 116, 116);
    game_.Run(1);
    EXPECT_EQ(game_.Real(wall, "painted"), k.painted ? 1 : 0);
    EXPECT_EQ(Count(layer), k.painted ? 10 : 11);
    EXPECT_EQ(Count(group), k.painted ? 4 : 5);
    if (!k.painted) {
      EXPECT_EQ(game_.Count("obj_wallParticles"), particles);
      EXPECT_EQ(game_.Real(wall, "visible"), k.shown ? 1 : 0);
      continue;
    }
    // The paint burst, and for a wall painted hidden its appearance effect in the same frame, with
    // the painted wall's fade mark.
    EXPECT_EQ(game_.Real(wall, "visible"), 1);
    EXPECT_EQ(game_.Count("obj_wallParticles"), 20);
    EXPECT_EQ(game_.Count("obj_flashWall"), 2);
    EXPECT_EQ(game_.Count("obj_wallFade"), 2);
    EXPECT_EQ(game_.Real(wall, "fade"), 1);
    // Painted once: the counts are lowered only once however long the body rests on it.
    game_.Run(3);
    EXPECT_EQ(Count(layer), 10);
    EXPECT_EQ(game_.Count("obj_wallParticles"), 20);

    // Unpainted again (as an unpainting bullet does), it is painted anew without a second fade mark.
    game_.Set(wall, "painted", 0);
    game_.Set(layer, "totalObjects", 11);
    game_.Run(1);
    EXPECT_EQ(game_.Real(wall, "painted"), 1);
    EXPECT_EQ(Count(layer), 10);
    EXPECT_EQ(game_.Count("obj_wallFade"), 2);
    EXPECT_EQ(game_.Count("obj_wallParticles"), 30);
    ExpectNoErrors();
  }
}

TEST_F(MultiWalls, BothBodiesInOneStepPaintTheWallOnce) {
  CInstance* layer = Link("active", 0);
  CInstance* wall = Wall("obj_wall32_both_multi", 100, 100, layer, layer);
  game_.Run(1);
  EXPECT_EQ(Count(layer), 2);
  Toucher("obj_body", 110, 110);
  Toucher("obj_quorrin2_body", 120, 120);
  game_.Run(1);
  EXPECT_EQ(game_.Real(wall, "painted"), 1);
  EXPECT_EQ(Count(layer), 0);
}

TEST_F(MultiWalls, BulletsFlashOnShownSquareWallsOnly) {
  struct Case {
    const char* wall;
    bool shown, painted;
    const char* flash;
    double growRate, growMax;
  };
  const Case cases[] = {
      {"obj_wall32_soft2_multi", false, false, nullptr, 0, 0},
      {"obj_wall32_both_multi", false, true, nullptr, 0, 0},
      {"obj_wall32_soft2_multi", true, false, "obj_bulletWall", 0.25, 0.5},
      {"obj_wall32_both_multi", true, true, "obj_flashWall", 0.5, 1.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.wall) + (k.shown ? " shown" : " hidden") + (k.painted ? " painted" : ""));
    SetUp();
    CInstance* layer = Link("active", 0);
    CInstance* wall = Wall(k.wall, 100, 100, layer, layer);
    game_.Set(wall, "drawn", 1);  // no appearance effect
    game_.Set(wall, "fade", 1);
    if (k.shown) game_.Set(wall, "visible", 1);
    if (k.painted) game_.Set(wall, "painted", 1);
    Bullet(120, 112);
    game_.Run(2);
    if (!k.flash) {
      EXPECT_EQ(game_.Count("obj_bulletWall") + game_.Count("obj_flashWall") + game_.Count("obj_wallParticles"), 0);
      continue;
    }
    ASSERT_EQ(game_.Count(k.flash), 2);
    CInstance* f = game_.First(k.flash);
    EXPECT_EQ(game_.Real(f, "growRate"), k.growRate);
    EXPECT_EQ(game_.Real(f, "growMax"), k.growMax);
    EXPECT_EQ(game_.Count("obj_wallParticles"), 4);
    for (CInstance* spark : game_.Instances("obj_wallParticles")) {
      EXPECT_EQ(game_.Real(spark, "color"), game_.GlobalReal("bulletColor"));
      EXPECT_EQ(game_.Real(spark, "alphaDecrease"), -0.2);
    }
    EXPECT_EQ(game_.Count("obj_projectileParent"), 1);  // the wall does not stop it
    EXPECT_EQ(game_.Real(wall, "painted"), k.painted ? 1 : 0);
  }
}

TEST_F(MultiWalls, TheAppearanceEffectComesOnceWithASoundHalfTheTime) {
  CInstance* layer = Link("active", 0);
  // The fades and flashes end by themselves: every one seen while the walls appear is noted by id.
  std::set<double> fades, flashes;
  auto note = [&] {
    for (CInstance* i : game_.Instances("obj_wallFade")) fades.insert(game_.Real(i, "id"));
    for (CInstance* i : game_.Instances("obj_flashWall")) flashes.insert(game_.Real(i, "id"));
  };
  for (int32_t w = 0; w < 12; ++w) {
    game_.Call("audio_stop_all", {});
    CInstance* wall = Wall("obj_wall32_both_multi", 40 + 96 * w, 300, layer, layer);
    game_.Set(wall, "visible", 1);
    const int32_t voices = VoicesStartedBy([&] {
      game_.Run(1);
      note();
    });
    EXPECT_EQ(voices, game_.Real(wall, "f") <= 500 ? 1 : 0);
    if (voices == 1) {
      bool pitched = false;  // the played sound, one of 0 to 7, got a pitch of 2 to 3
      for (int32_t s = 0; s < 8; ++s) {
        const double pitch = game_.Call("audio_sound_get_pitch", {double(s)});
        if (Playing(s) && pitch >= 2 && pitch <= 3) pitched = true;
        game_.Call("audio_sound_pitch", {double(s), 1});
      }
      EXPECT_TRUE(pitched);
    }
    EXPECT_EQ(VoicesStartedBy([&] {
                game_.Run(1);
                note();
              }),
              0);
  }
  EXPECT_EQ(fades.size(), 12u);
  EXPECT_EQ(flashes.size(), 12u);
  ExpectNoErrors();
}

TEST_F(MultiWalls, TheSelfRemovingWallLeavesItsBurstAndMarksStayOnePerSpot) {
  Make("obj_wall32_multi", 100, 100);
  EXPECT_EQ(game_.Count("obj_wall32_multi"), 0);
  EXPECT_EQ(game_.Count("obj_wallFade"), 1);
  EXPECT_EQ(game_.Count("obj_wallParticles"), 10);
  EXPECT_EQ(game_.Real(game_.First("obj_flashWall"), "x"), 116);
  game_.SetGlobal("gameState", "complete");
  Make("obj_wall32_multi", 300, 100);
  EXPECT_EQ(game_.Real(game_.Instances("obj_flashWall").back(), "growMax"), 12);
  game_.SetGlobal("gameState", "active");

  CInstance* first = Make("obj_wall32_destroyed", 400, 400);
  Make("obj_wall32_destroyed", 410, 420);  // inside the first mark
  Make("obj_wall32_destroyed", 440, 400);  // beside it
  EXPECT_EQ(game_.Count("obj_wall32_destroyed"), 2);
  EXPECT_EQ(game_.First("obj_wall32_destroyed"), first);
  game_.Run(2);
  EXPECT_EQ(game_.Count("obj_wall32_destroyed"), 2);
  ExpectNoErrors();
}

TEST_F(MultiWalls, ShownSquareWallsAreDrawnFilledInTheirColour) {
  CInstance* layer = Link("active", 0);
  CInstance* shown = Wall("obj_wall32_soft2_multi", 300, 300, layer, layer);
  CInstance* painted = Wall("obj_wall32_both_multi", 500, 300, layer, layer);
  Wall("obj_wall32_both_multi", 700, 300, layer, layer);  // hidden
  game_.Set(shown, "visible", 1);
  game_.Set(shown, "outline", 1);  // drawn filled all the same
  game_.Set(painted, "visible", 1);
  game_.Set(painted, "painted", 1);
  game_.Run(1);
  // The walls' appearance effects and sparks fade by themselves; the walls are then seen alone.
  for (int32_t f = 0;
       f < 600 && game_.Count("obj_wallFade") + game_.Count("obj_flashWall") + game_.Count("obj_wallParticles") > 0;
       ++f)
    game_.Run(1);
  // The palette's colours; the room's background shows around the walls and where one is hidden.
  EXPECT_EQ(game_.Pixel(316, 316), OnScreen("wallColor"));
  EXPECT_EQ(game_.Pixel(516, 316), OnScreen("wallPaintedColor"));
  EXPECT_EQ(game_.Pixel(716, 316), OnScreen("bgColor"));
  EXPECT_EQ(game_.Pixel(340, 316), OnScreen("bgColor"));
}

// ---- The round and diamond walls ----

struct PaintCase {
  const char* name;
  const char* wall;
  double x, y;    // the wall
  double bx, by;  // the body
  bool linked;    // linked to a layer and a group (else to nothing, as outside a level)
  bool shown;
  bool painted;
};

TEST_F(MultiWalls, TheFirstBodyPaintsARoundOrDiamondWallOnceAndLowersItsLinksOnce) {
  const PaintCase cases[] = {
      {"a large round wall touched", "obj_circWall128_multi", 300, 300, 300, 360, true, true, true},
      {"a large round wall not touched", "obj_circWall128_multi", 300, 300, 300, 400, true, true, false},
      {"a hidden large round wall", "obj_circWall128_multi", 300, 300, 300, 360, true, false, false},
      {"a large round wall linked to nothing", "obj_circWall128_multi", 300, 300, 300, 360, false, true, true},
      {"a diamond touched", "obj_wall_diamond_multi", 300, 300, 316, 316, true, true, true},
      // The body's touch shows a hidden wall of an active layer, which is then painted.
      {"a hidden diamond", "obj_wall_diamond_multi", 300, 300, 316, 316, true, false, true},
      {"a diamond linked to nothing", "obj_wall_diamond_multi", 300, 300, 316, 316, false, true, false},
  };
  for (const PaintCase& k : cases) {
    SCOPED_TRACE(k.name);
    SetUp();
    CInstance* layer = Link("active", 10);
    CInstance* group = Link("active", 4);
    // Outside a level nothing links the wall.
    CInstance* wall = k.linked ? Wall(k.wall, k.x, k.y, layer, group) : Make(k.wall, k.x, k.y);
    game_.Run(1);  // registered on its links
    const double layerCount = Count(layer), groupCount = Count(group);
    EXPECT_EQ(layerCount, k.linked ? 11 : 10);
    if (k.shown) game_.Set(wall, "visible", 1);
    game_.Run(1);
    const int32_t particles = game_.Count("obj_wallParticles");
    Body(k.bx, k.by);
    game_.Run(1);
    EXPECT_EQ(game_.Real(wall, "painted"), k.painted ? 1 : 0);
    const double lowered = k.painted && k.linked ? 1 : 0;
    EXPECT_EQ(Count(layer), layerCount - lowered);
    EXPECT_EQ(Count(group), groupCount - lowered);
    // The paint burst, and for a wall shown by the touch its appearance burst too.
    const int32_t burst = k.painted ? (k.shown ? 10 : 20) : 0;
    EXPECT_EQ(game_.Count("obj_wallParticles"), particles + burst);
    if (k.painted) EXPECT_EQ(game_.Real(wall, "outline"), 0);
    game_.Run(3);  // resting on it paints nothing more
    EXPECT_EQ(Count(layer), layerCount - lowered);
    EXPECT_EQ(game_.Count("obj_wallParticles"), particles + burst);
    if (k.painted) {
      // Unpainted again (as an unpainting bullet does), it is painted anew.
      game_.Set(wall, "painted", 0);
      if (k.linked) game_.Set(layer, "totalObjects", layerCount);
      game_.Run(1);
      EXPECT_EQ(game_.Real(wall, "painted"), 1);
      EXPECT_EQ(Count(layer), layerCount - lowered);
    }
    ExpectNoErrors();
  }
}

TEST_F(MultiWalls, BulletsOnARoundWallAreDestroyedAndOnADiamondFlash) {
  CInstance* layer = Link("active", 0);
  CInstance* round = Wall("obj_circWall128_multi", 300, 300, layer, layer);
  CInstance* diamond = Wall("obj_wall_diamond_multi", 700, 300, layer, layer);
  game_.Run(1);
  // Hidden: bullets pass.
  Bullet(300, 300);
  Bullet(716, 316);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_projectileParent"), 2);
  for (CInstance* b : game_.Instances("obj_projectileParent")) Command_InstanceDestroy(b);
  game_.Set(round, "visible", 1);
  game_.Set(diamond, "visible", 1);
  game_.Run(1);
  const int32_t circles = game_.Count("obj_flashCircle"), bulletCircles = game_.Count("obj_bulletCircle");
  Bullet(340, 300);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_projectileParent"), 0);  // destroyed by the round wall
  EXPECT_EQ(game_.Count("obj_bulletCircle"), bulletCircles + 1);
  EXPECT_EQ(game_.Count("obj_flashCircle"), circles);
  Bullet(716, 316);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_bulletWall"), 1);  // the diamond flashes, the bullet is its own business
  ExpectNoErrors();
}

TEST_F(MultiWalls, ASmallRoundWallLeavesOnlyItsBurstAndTheLargeOneBurstsWhenDestroyed) {
  CInstance* layer = Link("active", 3);
  Wall("obj_circWall64_multi", 200, 200, layer, layer);
  EXPECT_EQ(game_.Count("obj_circWall64_multi"), 0);
  EXPECT_EQ(game_.Count("obj_wallParticles"), 10);
  ASSERT_EQ(game_.Count("obj_flashCircle"), 1);
  EXPECT_EQ(game_.Real(game_.First("obj_flashCircle"), "size"), 32);
  game_.Run(2);
  EXPECT_EQ(Count(layer), 3);  // never counted

  CInstance* wall = Wall("obj_circWall128_multi", 400, 400, layer, layer);
  game_.SetGlobal("gameState", "complete");
  Command_InstanceDestroy(wall);
  CInstance* flash = game_.Instances("obj_flashCircle").back();
  EXPECT_EQ(game_.Real(flash, "growMax"), 21);
  EXPECT_EQ(game_.Real(flash, "depth"), -20);
  EXPECT_EQ(game_.Real(flash, "size"), 64);
  game_.SetGlobal("gameState", "active");
  ExpectNoErrors();
}

TEST_F(MultiWalls, ShownWallsAreDrawnInTheirShapes) {
  CInstance* layer = Link("active", 0);
  CInstance* round = Wall("obj_circWall128_multi", 200, 300, layer, layer);
  CInstance* diamond = Wall("obj_wall_diamond_multi", 600, 300, layer, layer);
  game_.Run(1);
  game_.Set(round, "visible", 1);
  game_.Set(diamond, "visible", 1);
  game_.Set(diamond, "painted", 1);
  game_.Run(30);  // the appearance flashes fade
  for (CInstance* i : game_.Instances("obj_flashCircle")) Command_InstanceDestroy(i);
  for (CInstance* i : game_.Instances("obj_wallParticles")) Command_InstanceDestroy(i);
  game_.Run(1);
  const uint32_t wallColour = OnScreen("wallColor"), painted = OnScreen("wallPaintedColor");  // the palette's
  EXPECT_EQ(game_.Pixel(200, 300), wallColour);                                               // the disc's centre
  EXPECT_EQ(game_.Pixel(200 + 60, 300), wallColour);                                          // inside its radius
  EXPECT_NE(game_.Pixel(200 + 60, 300 + 60), wallColour);
  EXPECT_EQ(game_.Pixel(616, 316), painted);  // the diamond's centre
  EXPECT_EQ(game_.Pixel(616, 302), painted);  // near its top corner
  EXPECT_NE(game_.Pixel(602, 302), painted);  // the box's corner lies outside it
  ExpectNoErrors();
}

}  // namespace
