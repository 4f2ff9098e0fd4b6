// A physics room played headless: a game written by the authoring library with a room whose physics
// flag is set, boxes, a floor and walls whose objects use physics and have collision events between
// them, and a controller whose Create event pours water through the particle builtins. The room
// starts the way the main loop starts it and runs frame by frame.
#include <gtest/gtest.h>

#include "../function/FunctionRoomFixture.h"
#include "physics/Physics_Body.h"
#include "physics/Physics_World.h"
#include "run/Run_Step.h"

namespace {

enum Objects : int32_t { kFloor, kWall, kBox, kWater };
constexpr int32_t kFirstBox = 100004, kBoxes = 4;  // the last one falls outside the tank

// A box shape of half size (w, h) about the origin, clockwise on screen.
std::vector<std::pair<float, float>> BoxPoints(float w, float h) { return {{-w, -h}, {w, -h}, {w, h}, {-w, h}}; }

iospack::Game PhysicsGame() {
  iospack::Game game;
  game.general.version = 14;
  game.general.roomOrder = {0};
  iospack::TexturePageEntry entry;
  entry.width = entry.height = entry.cropWidth = entry.cropHeight = entry.frameWidth = entry.frameHeight = 16;
  game.texturePages = {entry};
  iospack::Sprite box;
  box.name = "spr_box";
  box.width = box.height = 16;
  box.right = box.bottom = 15;
  box.frames = {0};
  game.sprites = {box};
  auto object = [](const char* name, float density, std::vector<std::pair<float, float>> shape,
                   std::vector<iospack::ObjectEvent> events) {
    iospack::Object o;
    o.name = name;
    o.sprite = 0;
    o.usesPhysics = !shape.empty();
    o.shape = 1;
    o.density = density;
    o.shapePoints = std::move(shape);
    o.events = std::move(events);
    return o;
  };
  game.objects = {
      object("obj_floor", 0, BoxPoints(300, 10), {{EVENT_COLLISION, kBox, 0}}),
      object("obj_wall", 0, BoxPoints(10, 100), {{EVENT_COLLISION, kBox, 0}}),
      object("obj_box", 0.5f, BoxPoints(8, 8), {{EVENT_COLLISION, kFloor, 1}, {EVENT_COLLISION, kBox, 2}}),
      object("obj_water", 0, {}, {{EVENT_CREATE, 0, 3}}),
  };
  iospack::Room room;
  room.name = "room_tank";
  room.width = 640;
  room.height = 480;
  room.speed = 60;
  room.physics = true;
  room.gravityY = 10;
  room.pixelsToMetres = 0.05f;
  room.instances = {{320, 410, kFloor, 100001},      {130, 310, kWall, 100002},         {510, 310, kWall, 100003},
                    {200, 300, kBox, kFirstBox},     {212, 250, kBox, kFirstBox + 1},   {420, 200, kBox, kFirstBox + 2},
                    {580, 300, kBox, kFirstBox + 3}, {0, 0, kWater, kFirstBox + kBoxes}};
  game.rooms = {room};
  return game;
}

class PhysicsRoom : public roomworld::WithFakeClock<roomtest::RoomFixture> {
 protected:
  void SetUp() override {
    WithFakeClock::SetUp();
    Harness_SetRestingCapture(&capture);
    g_GameOptions.collisionTree = false;
    bytes = iospack::BuildGame(PhysicsGame());
    g_General.formatVersion = 14;
    g_General.roomOrder = {0};
    Sprite_Init();
    ASSERT_TRUE(roomworld::LoadChunk(bytes, "SPRT", Sprite_Load));
    Object_InitTable();
    ASSERT_TRUE(roomworld::LoadChunk(bytes, "OBJT", Object_LoadChunk));
    ASSERT_TRUE(LoadRoomChunk());
    Room_SetLastInstanceId(kFirstBox + kBoxes);
    Run_SetRoom(nullptr);
    Services_Install();
    Run_ResetState();
    Game_InitGlobals();
    Run_SetGameRunning(true);
    // The controller pours a block of water between the walls.
    objtest::HandlerBody() = [](int handler, CInstance*, CInstance*) {
      if (handler != 3) return;
      call("physics_particle_set_radius", {3});
      call("physics_particle_group_begin", {0, 0, 320, 330, 0, 0, 0, 0, 0xFF8000, 1, 1, 0});
      call("physics_particle_group_box", {60, 50});
      call("physics_particle_group_end");
    };
    Object_BuildEventLists();  // as the start does before the first room
    StartFirstRoom();
    ASSERT_NE(Run_Room, nullptr);
  }
  void TearDown() override {
    EndGame();
    Run_ResetState();
    PendingActivations.Free();
    Harness_SetRestingCapture(nullptr);
    Run_SetRoom(&room);
    WithFakeClock::TearDown();
    Sprite_Free();
    Room_SetLastInstanceId(0);
    Run_SetGameRunning(false);
    Physics_FreeAll();
  }
  static CPhysicsWorld* World() { return Physics_CurrentWorld(); }
};

TEST_F(PhysicsRoom, BoxesFallOntoTheFloorOrFloatAndTheWaterStaysInTheTank) {
  ASSERT_NE(World(), nullptr);
  EXPECT_EQ(World()->Scale(), 0.05f);
  for (int32_t k = 0; k < kBoxes; ++k) ASSERT_NE(Instance_Find(kFirstBox + k)->m_physicsBody, nullptr);
  const int32_t particles = World()->Particles().Count();
  ASSERT_GT(particles, 100);
  objtest::Runs().clear();
  for (int frame = 0; frame < 240; ++frame) DoAStep();
  // The box outside the tank rests on the floor; the others float in the tank, none below the
  // floor. Each instance stands where its body is.
  for (int32_t k = 0; k < kBoxes; ++k) {
    const CInstance* box = Instance_Find(kFirstBox + k);
    const b2Body* body = Physics_InstanceBody(box)->Body();
    EXPECT_NEAR(box->i_x, body->GetPosition().x * 20, 1e-3) << k;
    EXPECT_NEAR(box->i_y, body->GetPosition().y * 20, 1e-3) << k;
    EXPECT_LT(box->i_y, 400.0f - 8 + 1) << k;
    if (k == kBoxes - 1) {
      EXPECT_NEAR(box->i_y, 392.0f, 1.0f);
      EXPECT_LT(body->GetLinearVelocity().Length(), 0.1f);
    } else {
      EXPECT_GT(box->i_y, 300.0f) << k;
      EXPECT_GT(box->i_x, 140.0f) << k;
      EXPECT_LT(box->i_x, 500.0f) << k;
    }
  }
  // The floor's event for the box it holds, and the box's for the floor, ran.
  bool floorMet = false, boxMet = false;
  for (const objtest::Run& r : objtest::Runs()) {
    floorMet = floorMet || (r.handler == 0 && r.self == 100001 && r.other == kFirstBox + 3);
    boxMet = boxMet || (r.handler == 1 && r.self == kFirstBox + 3 && r.other == 100001);
  }
  EXPECT_TRUE(floorMet);
  EXPECT_TRUE(boxMet);
  // Not a particle lost, and all of them in the tank.
  const b2ParticleSystem& water = World()->Particles();
  EXPECT_EQ(water.Count(), particles);
  for (int32_t i = 0; i < water.Count(); ++i) {
    const b2Vec2 p = World()->InverseScale() * water.Position(i);
    ASSERT_GT(p.x, 140.0f - 1) << i;
    ASSERT_LT(p.x, 500.0f + 1) << i;
    ASSERT_LT(p.y, 400.0f + 1) << i;
  }
}

}  // namespace
