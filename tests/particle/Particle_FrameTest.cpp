// Particles in the running game: the frame step updates the automatically updated systems, systems
// persist across rooms, and a new room starts without the particles of the preset effects.
#include "particle/Particle_Effect.h"
#include "object/Object_Room.h"
#include "particle/Particle_System.h"
#include "room/Room_Class.h"
#include "run/Run_FrameTestFixture.h"
#include "run/Run_Step.h"

namespace {

// Runs one frame step and one room change over three particle systems: one updated automatically,
// one with that turned off, and the effect system that the rain fills. The same systems are read
// after both stages, so the later checks build on the state the step left behind.
class ParticleFrames : public frametest::FrameFixture {
 protected:
  void TearDown() override {
    Particle_Shutdown();
    FrameFixture::TearDown();
  }
};

TEST_F(ParticleFrames, TheFrameMovesSystemsAndANewRoomStartsWithoutEffects) {
  SetRooms({{}, {}});
  StartFirstRoom();
  const int32_t t = ParticleType_Create();
  ParticleType_Speed(t, 1, 1, 0, 0);
  // A life of 1000 keeps the particle alive through the test, so the count of 1 after the room
  // change can hold.
  ParticleType_Life(t, 1000, 1000);
  const int32_t own = ParticleSystem_Create(), frozen = ParticleSystem_Create();
  ParticleSystem_CreateParticles(own, 0, 0, t, 1);
  ParticleSystem_CreateParticles(frozen, 0, 0, t, 1);
  ParticleSystem_AutomaticUpdate(frozen, false);
  EffectStage stage;
  stage.roomWidth = float(Run_Room->width);
  stage.roomHeight = float(Run_Room->height);
  Effect_Create(true, ef_rain, 0, 0, 2, 0, stage);
  const int32_t rain = ParticleSystem_ParticleCount(Effect_BelowSystem());
  // Stops the test when no rain was born: particles[0] below needs one, and the later count of 0
  // would prove nothing.
  ASSERT_GT(rain, 0);

  DoAStep();
  EXPECT_EQ(ParticleSystem_Get(own)->particles[0].x, 1.0f);
  EXPECT_EQ(ParticleSystem_Get(frozen)->particles[0].x, 0.0f);
  EXPECT_EQ(ParticleSystem_Get(Effect_BelowSystem())->particles[0].age, 1);

  EndRoom(false);
  StartRoom(1, false);
  EXPECT_EQ(Run_RoomIndex, 1);
  EXPECT_EQ(ParticleSystem_ParticleCount(Effect_BelowSystem()), 0);
  EXPECT_TRUE(ParticleSystem_Exists(Effect_BelowSystem()));
  EXPECT_EQ(ParticleSystem_ParticleCount(own), 1);
  EXPECT_EQ(ParticleSystem_Get(own)->particles[0].x, 1.0f);
}

}  // namespace
