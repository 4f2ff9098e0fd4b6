// Drawing particle systems on the offscreen context: each shape's texture, the drawing order, the
// blending, the vertices of a turned particle, particles that cannot be drawn, and the depth walk.
#include <cstring>

#include "ParticleTestSupport.h"
#include "graphics/DrawTestSupport.h"
#include "graphics_api/GraphicsAPI_BuiltinResources.h"
#include "object/ObjectTestFixture.h"
#include "particle/Particle_System.h"
#include "platform/MemoryManager.h"
#include "room/Room_Draw.h"
#include "room/Room_RunState.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

using drawtest::Draws;
using drawtest::Pixel;
using drawtest::SinkScope;

// Draws particle systems into the offscreen window and judges them by the pixels that end up there
// or by the vertices that a SinkScope records. The set-up fixes the random seed and builds the
// shape textures from the builtin resources. Types and systems that a test leaves behind are freed
// by Particle_Shutdown in the tear-down, so the next test gets its indices from 0 again.
class ParticleDraw : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // A fatal assertion in the base set-up only leaves that function, so without this check the
    // textures would be made with no working context.
    if (HasFatalFailure()) return;
    size_t length = 0;
    const uint8_t* table = BuiltinResources_Build(&length);
    // The shape masks come from this table, so it has to be in place before the textures are made.
    BuiltinResources_Set(table, length);
    Particle_CreateTextures();
    Random_SetSeed(5);
  }
  void TearDown() override {
    Sprite_Free();
    Particle_Shutdown();
    DrawTest::TearDown();
  }

  // A type of a shape in one colour; additive when asked.
  static int32_t Type(int32_t shape, int32_t colour, float size = 1, bool additive = false) {
    const int32_t t = ParticleType_Create();
    ParticleType_Shape(t, shape);
    ParticleType_Colour1(t, colour);
    // Equal limits with no growth and no wiggle make the size exact. A shape is 64 pixels wide at
    // size 1, so 0.5 gives a square of 32 pixels and 0.25 one of 16.
    ParticleType_Size(t, size, size, 0, 0);
    ParticleType_Blend(t, additive);
    return t;
  }
};

// A new sprite of `frames` frames of size x size pixels of one colour, each on its own page (the pages are
// answered so that a draw's texture names its frame). The entries must outlive the sprite.
int32_t MakeSprite(int frames, int16_t size, uint32_t rgba, KxTPageEntry* entries, int32_t* pages) {
  const std::vector<uint8_t> pixels = drawtest::Image(size, size, [rgba](int, int) { return rgba; });
  const int32_t index = Sprite_AddNew();
  CSprite* sprite = Sprite_Data(index);
  sprite->entries = static_cast<const KxTPageEntry**>(MEM_ALLOC(size_t(frames) * sizeof(KxTPageEntry*), true));
  for (int i = 0; i < frames; ++i) {
    pages[i] = GR_Texture_Create_From_Pixels(size, size, pixels.data(), uint32_t(pixels.size()));
    entries[i] = KxTPageEntry{0, 0, size, size, 0, 0, size, size, size, size, int16_t(pages[i])};
    sprite->entries[i] = &entries[i];
  }
  sprite->numFrames = frames;
  sprite->width = sprite->height = size;
  sprite->ComputeCullRadius();
  return index;
}

constexpr int32_t kSquare = 2;
constexpr int32_t kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;

TEST_F(ParticleDraw, EachShapeDrawsItsOwnAlphaMaskInWhite) {
  for (int32_t shape = 0; shape < kParticleShapeCount; ++shape) {
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    const int32_t s = ParticleSystem_Create();
    // At size 1 and centred on (32, 32) the shape fills the 64 x 64 window, so texel i of the mask
    // lands on pixel i.
    ParticleSystem_CreateParticles(s, 32, 32, Type(shape, 0xFFFFFF), 1);
    ParticleSystem_Draw(s);
    const std::vector<uint8_t> window = drawtest::Window();
    // The pixels start 16 bytes into the resource, four bytes each with alpha as the fourth.
    const uint8_t* mask = BuiltinResources_GetData(kBuiltinFirstParticleShape + shape) + 16;
    int lit = 0, wrong = 0;
    for (int i = 0; i < 64 * 64; ++i) {
      const int expected = mask[4 * i + 3], got = window[4 * i];
      lit += got > 0;
      // White with an alpha of 128 over black reads back as about 128 in each channel; a
      // difference of two is allowed for rounding.
      wrong += std::abs(expected - got) > 2 || window[4 * i + 1] != got || window[4 * i + 2] != got;
    }
    EXPECT_EQ(wrong, 0) << "shape " << shape;
    EXPECT_GT(lit, 0) << "shape " << shape;
    ParticleSystem_Destroy(s);
  }
  // The pixel is a small dot: its particle leaves the window's corners dark.
  EXPECT_EQ(BuiltinResources_GetData(kBuiltinFirstParticleShape)[16 + 3], 0);
}

TEST_F(ParticleDraw, TheDrawOrderPutsTheNewestOrTheOldestOnTop) {
  const struct {
    bool oldToNew;
    const std::vector<uint8_t>& top;
  } cases[] = {{true, drawtest::kBlue}, {false, drawtest::kRed}};
  for (const auto& c : cases) {
    const int32_t s = ParticleSystem_Create();
    ParticleSystem_CreateParticles(s, 32, 32, Type(kSquare, kRed), 1);
    ParticleSystem_CreateParticles(s, 32, 32, Type(kSquare, kBlue), 1);
    // Oldest first leaves the newer blue square on top, newest first the older red one. No
    // clearing is needed between the cases, as the opaque squares cover the window.
    ParticleSystem_DrawOrder(s, c.oldToNew);
    ParticleSystem_Draw(s);
    EXPECT_EQ(Pixel(32, 32), c.top) << c.oldToNew;
  }
}

TEST_F(ParticleDraw, EachTypeDrawsWithItsOwnBlendingAndNormalBlendingFollows) {
  const int32_t s = ParticleSystem_Create();
  ParticleSystem_CreateParticles(s, 32, 32, Type(kSquare, kGreen), 1);
  ParticleSystem_CreateParticles(s, 32, 32, Type(kSquare, kRed, 1, true), 1);
  // A quarter-size square covers 24 to 40 in each direction, so the pixel at (10, 32) shows just
  // the two squares below it.
  ParticleSystem_CreateParticles(s, 32, 32, Type(kSquare, kBlue, 0.25f), 1);
  ParticleSystem_Draw(s);
  EXPECT_EQ(Pixel(10, 32), (std::vector<uint8_t>{255, 255, 0, 255}));  // red added to green
  EXPECT_EQ(Pixel(32, 32), drawtest::kBlue);                           // blue drawn over it
  // A later system of normal types draws normally.
  const int32_t after = ParticleSystem_Create();
  ParticleSystem_CreateParticles(after, 32, 32, Type(kSquare, kGreen), 1);
  ParticleSystem_Draw(after);
  // Had the additive blending stayed on, green over blue would give cyan here and the second pixel
  // would stay yellow.
  EXPECT_EQ(Pixel(32, 32), drawtest::kGreen);
  EXPECT_EQ(Pixel(10, 32), drawtest::kGreen);
}

TEST_F(ParticleDraw, ATurnedParticleIsASquareAroundItsTruncatedCentre) {
  const int32_t t = Type(kSquare, 0x123456, 0.5f);
  ParticleType_Orientation(t, 90, 90, 0, 0, false);
  // 0.5 x 255 is 127.5, truncated to the 0x7F in the vertex colours below.
  ParticleType_Alpha1(t, 0.5f);
  const int32_t s = ParticleSystem_Create();
  ParticleSystem_CreateParticles(s, 10.7f, 20.2f, t, 1);
  // The system's offset moves the particle: 10.7 + 3 and 20.2 - 1 come to the whole pixels 13 and
  // 19.
  ParticleSystem_Position(s, 3, -1);
  SinkScope sink;
  ParticleSystem_Draw(s);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  const drawtest::Draw& d = Draws()[0];
  ASSERT_EQ(d.count, 6);
  EXPECT_EQ(d.kind, pr_trianglelist);
  EXPECT_EQ(d.texture, Particle_ShapeTexture(kSquare));
  // Centre (13, 19); corners 16 pixels out, turned a quarter counter-clockwise on screen.
  const float corners[6][4] = {{-3, 35, 0, 0}, {-3, 3, 1, 0},  {29, 3, 1, 1},
                               {29, 3, 1, 1},  {29, 35, 0, 1}, {-3, 35, 0, 0}};
  // The texture's corner (0, 0) lands at the bottom left, as y grows downwards; that is the
  // quarter turn. Two corners appear twice because the triangles share a diagonal. Positions get a
  // tolerance for the rotation, texture coordinates none.
  for (int i = 0; i < 6; ++i) {
    const Vertex24& v = d.Vertex<Vertex24>(i);
    EXPECT_NEAR(v.x, corners[i][0], 1e-4) << i;
    EXPECT_NEAR(v.y, corners[i][1], 1e-4) << i;
    EXPECT_EQ(v.u, corners[i][2]);
    EXPECT_EQ(v.v, corners[i][3]);
    EXPECT_EQ(v.colour, 0x7F123456u);
  }
}

TEST_F(ParticleDraw, ParticlesThatCannotBeDrawnDrawNothingAndAGoneSpriteFallsBackToTheShape) {
  const int32_t gone = Type(kSquare, kRed);
  ParticleType_Sprite(gone, 3, true, false, false);  // no sprite 3 any more: drawn as its square
  const int32_t badShape = Type(99, kRed);
  const int32_t destroyed = Type(kSquare, kRed);
  const int32_t small = Type(kSquare, kGreen, 0.25f);
  const int32_t s = ParticleSystem_Create();
  ParticleSystem_CreateParticles(s, 32, 32, gone, 1);
  ParticleSystem_CreateParticles(s, 32, 32, badShape, 1);
  ParticleSystem_CreateParticles(s, 32, 32, destroyed, 1);
  // Destroyed after its particle was made, so the system still holds a particle whose type is
  // gone.
  ParticleType_Destroy(destroyed);
  ParticleSystem_CreateParticles(s, 32, 32, small, 1);  // still drawn after them
  SinkScope sink;
  ParticleSystem_Draw(s);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  // Two squares of 6 vertices: the fallback square of the first type and the small green one. They
  // share one draw, and the bad shape and the destroyed type add nothing to it.
  ASSERT_EQ(Draws()[0].count, 12);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(0).colour, 0xFF0000FFu);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(6).colour, 0xFF00FF00u);
}

TEST_F(ParticleDraw, SpriteParticlesPickTheirFrameByAgeAndStretch) {
  KxTPageEntry entries[4];
  int32_t pages[4];
  const int32_t index = MakeSprite(4, 4, 0xFFFFFFFFu, entries, pages);
  CSprite* sprite = Sprite_Data(index);

  // Without animation the age does not count. With it the age is added to the frame start and
  // wrapped by the 4 frames: 5 gives 1, and 9998 + 1 gives 3. Stretching spreads the frames over
  // the life instead: 5 x 4 / 10 is 2, and 9 x 4 / 10 is 3.6, cut to 3.
  const struct {
    bool animate, stretch;
    int32_t age, life, frameStart, frame;
  } cases[] = {{false, false, 5, 10, 0, 0},
               {true, false, 5, 10, 0, 1},
               {true, true, 5, 10, 0, 2},
               {true, true, 9, 10, 0, 3},
               {true, false, 1, 10, 9998, 3}};
  for (const auto& c : cases) {
    const int32_t t = Type(kSquare, 0xFFFFFF);
    ParticleType_Sprite(t, index, c.animate, c.stretch, false);
    const int32_t s = ParticleSystem_Create();
    ParticleSystem_CreateParticles(s, 32, 32, t, 1);
    Particle& p = ParticleSystem_Get(s)->particles[0];
    p.age = c.age;
    p.life = c.life;
    p.frameStart = c.frameStart;
    SinkScope sink;
    ParticleSystem_Draw(s);
    GR_Batch_Flush();
    ASSERT_EQ(Draws().size(), 1u);
    EXPECT_EQ(Draws()[0].texture, GR_Texture_Get_Record(pages[c.frame])) << c.age << " " << c.stretch;
  }
  // A sprite without frames draws nothing, not even the type's shape.
  sprite->numFrames = 0;
  const int32_t t = Type(kSquare, 0xFFFFFF);
  ParticleType_Sprite(t, index, true, false, false);
  const int32_t s = ParticleSystem_Create();
  ParticleSystem_CreateParticles(s, 32, 32, t, 1);
  SinkScope sink;
  ParticleSystem_Draw(s);
  GR_Batch_Flush();
  EXPECT_TRUE(Draws().empty());
}

TEST_F(ParticleDraw, TheDepthWalkDrawsAutomaticSystemsInIndexOrderPerDepth) {
  EXPECT_EQ(ParticleSystem_MaxDepth(), -1000000000.0f);
  const struct {
    float depth;
    bool automatic;
    int32_t colour;
  } systems[] = {{5, true, kRed}, {-3, true, kGreen}, {100, false, kBlue}, {5.005f, true, kBlue}};
  for (const auto& c : systems) {
    // The table is empty at the start, so the systems get indices 0 to 3 in the order listed.
    // Index 2 is the one not drawn automatically, and its depth of 100 must not show up in the
    // walk.
    const int32_t s = ParticleSystem_Create();
    ParticleSystem_Depth(s, c.depth);
    ParticleSystem_AutomaticDraw(s, c.automatic);
    ParticleSystem_CreateParticles(s, 32, 32, Type(kSquare, c.colour), 1);
  }
  EXPECT_FLOAT_EQ(ParticleSystem_MaxDepth(), 5.005f);
  EXPECT_FLOAT_EQ(ParticleSystem_NextDepthBelow(5.005f), 5.0f);
  EXPECT_FLOAT_EQ(ParticleSystem_NextDepthBelow(5.0f), -3.0f);
  EXPECT_EQ(ParticleSystem_NextDepthBelow(-3.0f), -1000000000.0f);
  SinkScope sink;
  ParticleSystem_DrawAtDepth(5.0f);  // both systems within 0.01, in index order
  ParticleSystem_DrawOne(2);         // automatic draw off
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  // Index 0 (red, depth 5) comes before index 3 (blue, depth 5.005); the system at -3 and the
  // manual one add nothing.
  ASSERT_EQ(Draws()[0].count, 12);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(0).colour & 0xFFFFFF, uint32_t(kRed));
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(6).colour & 0xFFFFFF, uint32_t(kBlue));
  Draws().clear();
  ParticleSystem_Draw(2);  // drawn on request all the same
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].count, 6);
}

// ---- Systems among the instances of a room ----

struct RoomObjects : objtest::GameFixture {
  // The base is a test fixture whose body is pure virtual; an empty one lets it be created as a
  // plain member.
  void TestBody() override {}
};

// Adds a room with objects and instances to the drawing fixture. The object fixture is a member,
// so its SetUp and TearDown are called by hand, after the drawing context is up and before it goes
// down.
class ParticleRoomDraw : public ParticleDraw {
 protected:
  void SetUp() override {
    ParticleDraw::SetUp();
    if (HasFatalFailure()) return;
    GR_Window_Report_Size(drawtest::kSize, drawtest::kSize);
    objects.SetUp();
    objects.room.width = objects.room.height = drawtest::kSize;
    objects.room.showColour = true;
    objects.room.colour = 0;
    Room_ResetDrawState();
    RunState_Init();
  }
  void TearDown() override {
    if (Surface_Exists(RunState_ApplicationSurface)) GR_Surface_Free(RunState_ApplicationSurface, 1);
    RunState_Release();
    Room_ResetDrawState();
    objects.TearDown();
    GR_Window_Report_Size(0, 0);
    ParticleDraw::TearDown();
  }
  RoomObjects objects;
};

TEST_F(ParticleRoomDraw, SystemsAreDrawnBehindTheInstancesOfTheirDepth) {
  // A red 16 x 16 instance at depth 0 in the top-left corner; a blue particle square over it and
  // past it.
  KxTPageEntry entry;
  int32_t page;
  const int32_t sprite = MakeSprite(1, 16, 0xFF0000FFu, &entry, &page);
  const int32_t object = objects.AddObject();
  Object_Data(object)->m_spriteIndex = sprite;
  Object_Data(object)->m_depth = 0;
  objects.Create(object, 0, 0);
  const int32_t blue = Type(kSquare, kBlue, 0.5f);
  // At equal depth the system is drawn first, so the instance hides it; at -1 it comes after the
  // instance and covers it. With automatic drawing off it does not appear, and the room's black
  // background shows.
  const struct {
    float depth;
    bool automatic;
    std::vector<uint8_t> overlap, particleOnly;
  } cases[] = {
      {0, true, drawtest::kRed, drawtest::kBlue},
      {20, true, drawtest::kRed, drawtest::kBlue},
      {-1, true, drawtest::kBlue, drawtest::kBlue},
      {-1, false, drawtest::kRed, drawtest::kBlack},
  };
  for (const auto& c : cases) {
    const int32_t s = ParticleSystem_Create();
    ParticleSystem_Depth(s, c.depth);
    ParticleSystem_AutomaticDraw(s, c.automatic);
    ParticleSystem_CreateParticles(s, 8, 8, blue, 1);
    DrawTheRoom(GRRect{0, 0, drawtest::kSize, drawtest::kSize});
    // The half-size square spans -8 to 24 around (8, 8) and the instance 0 to 16, so (4, 4) lies
    // in both and (20, 20) in the particle alone.
    EXPECT_EQ(Pixel(4, 4), c.overlap) << c.depth << " " << c.automatic;
    EXPECT_EQ(Pixel(20, 20), c.particleOnly) << c.depth << " " << c.automatic;
    // An automatic system left behind would be drawn again with the next case's room.
    ParticleSystem_Destroy(s);
  }
}

}  // namespace
