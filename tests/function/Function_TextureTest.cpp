// Texture and UV builtins called by name: texture values of sprites and backgrounds, UVs of page
// entries and their defaults, handles that name no entry, the stage settings and the global scale.
#include <gtest/gtest.h>

#include <vector>

#include "background/Background_Class.h"
#include "background/Background_Main.h"
#include "function/Function_GraphicsRest.h"
#include "graphics/DrawTestSupport.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "platform/MemoryManager.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "support/BuiltinHarness.h"

namespace {

// Wraps a texture id or a page-entry handle in the pointer kind that the texture builtins
// exchange. The number goes in unchecked, so the tests can also pass -1 and handles that name
// nothing.
RValue Pointer(int64_t v) {
  RValue r{};
  r.v64 = v;
  r.kind = KIND_PTR;
  return r;
}

// The reals of a one-row array result (empty for anything else).
std::vector<double> Reals(const BuiltinCall& r) {
  // A result of another kind gives an empty vector, so a comparison with expected UVs fails
  // instead of reading through a null array. The items are read as reals without a look at their
  // own kind.
  std::vector<double> out;
  if (r.Kind() != KIND_ARRAY || !r.value.arr || r.value.arr->rowCount < 1) return out;
  const ArrayRow& row = r.value.arr->rows[0];
  for (int32_t i = 0; i < row.length; ++i) out.push_back(row.items[i].val);
  return out;
}

class TextureBuiltins : public DrawTest {
 protected:
  static void SetUpTestSuite() { Harness_RegisterBuiltins(); }
  void SetUp() override {
    DrawTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so without this check the page
    // would be created on a context that was not set up.
    if (HasFatalFailure()) return;
    page = GR_Texture_Create_Empty(200, 100, false, false, 0);  // a 256 x 128 texture
    ASSERT_GE(page, 0);
  }
  void TearDown() override {
    // The global scale, interpolation and repeat outlive the fixture object, so a test that
    // changes them would otherwise alter the tests after it. Sprites and backgrounds go before the
    // base class takes the context down.
    Sprite_Free();
    Background_End();
    GR_Texture_SetGlobalScale(1);
    GR_Texture_Set_Interpolation(false);
    GR_Texture_Set_Repeat(false);
    DrawTest::TearDown();
  }
  // A run-time page entry on the page and its handle.
  int64_t Entry(int16_t x, int16_t y, int16_t cropWidth, int16_t cropHeight, int16_t xOffset, int16_t yOffset,
                int16_t width, int16_t height, int16_t frameWidth, int16_t frameHeight) {
    // The parameters give the crop before the offset and the size, while the entry's initialiser
    // runs position, size, offset, crop, frame, page. Keep the two orders apart when adding a
    // case.
    KxTPageEntry* e = TPageEntry_Create();
    *e = KxTPageEntry{x,         y,          width,      height,      xOffset,      yOffset,
                      cropWidth, cropHeight, frameWidth, frameHeight, int16_t(page)};
    return TPageEntry_Handle(e);
  }
  int32_t page = -1;
};

TEST_F(TextureBuiltins, UVsOfEntriesAndTheDefaultsOfPlainTextureIds) {
  const int64_t whole = Entry(0, 0, 32, 32, 0, 0, 32, 32, 32, 32);
  const int64_t cropped = Entry(64, 32, 16, 8, 2, 3, 16, 8, 32, 16);
  const int64_t noFrame = Entry(0, 0, 8, 8, 0, 0, 8, 8, 0, 0);  // damaged: a frame of no size
  struct Case {
    RValue texture;
    std::vector<double> uvs;
  };
  // The first four numbers are the edges on the 256 x 128 texture: the cropped entry gives 64/256
  // = 0.25, 32/128 = 0.25, 80/256 = 0.3125 and 40/128 = 0.3125. Then come its offset in pixels and
  // its share of the frame, 16/32 and 8/16. A frame of no size gives shares of 1 instead of a
  // division by zero.
  const Case cases[] = {
      {Pointer(whole), {0, 0, 0.125, 0.25, 0, 0, 1, 1}},
      {Pointer(cropped), {0.25, 0.25, 0.3125, 0.3125, 2, 3, 0.5, 0.5}},
      {Pointer(noFrame), {0, 0, 0.03125, 0.0625, 0, 0, 1, 1}},
      {Pointer(page), {0, 0, 1, 1, 0, 0, 1, 1}},
      {Pointer(-1), {0, 0, 1, 1, 0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    BuiltinCall r = call("texture_get_uvs", {c.texture});
    EXPECT_TRUE(r.Quiet()) << r.Describe();
    // Exact comparison works because each expected value is a whole number or a fraction over a
    // power of two, which a double holds without rounding.
    EXPECT_EQ(Reals(r), c.uvs) << c.texture.v64;
  }
  EXPECT_EQ(call("texture_get_width", {Pointer(page)}).Real(), 200.0 / 256.0);
  // Asked through a handle, the answer describes the page and not the entry: 100 used rows of 128,
  // although the entry itself is 8 high.
  EXPECT_EQ(call("texture_get_height", {Pointer(cropped)}).Real(), 100.0 / 128.0);
  // An id that names no texture still answers 1 here, unlike a bad handle, which is reported in
  // the next test.
  EXPECT_EQ(call("texture_get_width", {Pointer(500)}).Real(), 1);
  EXPECT_EQ(call("texture_exists", {Pointer(page)}).Real(), 1);
  EXPECT_EQ(call("texture_exists", {Pointer(500)}).Real(), 0);
  EXPECT_EQ(call("texture_exists", {Pointer(whole)}).Real(), 0);  // a handle is no texture id
}

TEST_F(TextureBuiltins, AHandleThatNamesNoEntryIsIllegal) {
  const int64_t live = Entry(0, 0, 8, 8, 0, 0, 8, 8, 8, 8);
  // One value has another number above bit 24, one lies 7 past a live handle, and one arrives as a
  // real instead of a pointer. Each must be reported rather than taken for a plain texture id.
  const RValue bogus[] = {Pointer((5 << 24) | 1), Pointer(live + 7), MakeReal(0x3000001)};
  const char* readers[] = {"texture_get_uvs", "texture_get_width", "texture_get_height", "texture_preload"};
  for (const RValue& v : bogus) {
    for (const char* name : readers) {
      BuiltinCall r = call(name, {v});
      // The size is asserted before errors[0] is read, since an empty list has no first element.
      ASSERT_EQ(r.errors.size(), 1u) << name << " " << v.v64 << ": " << r.Describe();
      EXPECT_EQ(r.errors[0], "Illegal texture supplied.");
      EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
    }
  }
  EXPECT_EQ(call("texture_set_priority", {Pointer(int64_t(3) << 24 | 9), 1}).errors.size(), 1u);
}

TEST_F(TextureBuiltins, SpriteAndBackgroundTextures) {
  const int64_t handle = Entry(0, 0, 32, 32, 0, 0, 32, 32, 32, 32);
  const int32_t s = Sprite_AddNew();
  CSprite* sprite = Sprite_Data(s);
  sprite->numFrames = 2;
  sprite->entries = static_cast<const KxTPageEntry**>(MEM_ALLOC(2 * sizeof(KxTPageEntry*), true));
  // Both frames share one entry, so frame 1 and frame -1 below must lead to the same handle and
  // the same UVs.
  sprite->entries[0] = sprite->entries[1] = TPageEntry_FromHandle(handle);

  BuiltinCall texture = call("sprite_get_texture", {s, 1});
  EXPECT_EQ(texture.Kind(), KIND_PTR);
  EXPECT_EQ(texture.value.v64, handle);
  EXPECT_EQ(Reals(call("texture_get_uvs", {texture.value})), (std::vector<double>{0, 0, 0.125, 0.25, 0, 0, 1, 1}));
  EXPECT_EQ(Reals(call("sprite_get_uvs", {s, -1})), (std::vector<double>{0, 0, 0.125, 0.25, 0, 0, 1, 1}));

  struct Case {
    int32_t kind;
    const char* textureReport;
    const char* uvReport;
  };
  const Case kinds[] = {
      {SPRITE_KIND_VECTOR, "sprite_get_texture: not supported for vector sprites",
       "sprite_get_uvs: not supported for vector sprites"},
      {SPRITE_KIND_SKELETON_DATA, "sprite_get_texture: not supported for skeleton based sprites",
       "sprite_get_uvs: not supported for vector sprites"},
  };
  for (const Case& c : kinds) {
    // Only the kind changes; the entries stay in place, so the refusal must come from the kind and
    // not from a missing frame. The texture builtin then answers -1, the UV builtin undefined.
    sprite->kind = c.kind;
    BuiltinCall t = call("sprite_get_texture", {s, 0});
    EXPECT_TRUE(t.Reported(c.textureReport)) << t.Describe();
    EXPECT_EQ(t.Real(), -1);
    BuiltinCall uv = call("sprite_get_uvs", {s, 0});
    EXPECT_TRUE(uv.Reported(c.uvReport)) << uv.Describe();
    EXPECT_EQ(uv.Kind(), KIND_UNDEFINED);
  }
  // The sprite holds bitmap entries, so it gets its own kind back before TearDown frees it.
  sprite->kind = SPRITE_KIND_BITMAP;

  const int32_t b = Background_AddEmpty();
  Background_Data(b)->texture = page;  // its own texture, no page entry
  EXPECT_EQ(Reals(call("background_get_uvs", {b, 0})), (std::vector<double>{0, 0, 1, 1}));
  BuiltinCall bt = call("background_get_texture", {b});
  EXPECT_EQ(bt.Kind(), KIND_PTR);
  EXPECT_EQ(bt.value.v64, page);
  // The page belongs to the fixture, so the background gives up the id before Background_End runs.
  Background_Data(b)->texture = -1;

  struct Missing {
    const char* name;
    const char* report;
  };
  const Missing missing[] = {
      {"sprite_get_texture", "Trying to get texture from non-existing sprite."},
      {"sprite_get_uvs", "Trying to get texture from non-existing sprite."},
      {"background_get_texture", "Trying to get texture from non-existing background."},
      {"background_get_uvs", "Trying to get texture from non-existing background."},
      {"font_get_texture", "trying to get texture from non-existing font"},
      {"font_get_uvs", "trying to get texture from non-existing font"},
  };
  for (const Missing& m : missing) {
    BuiltinCall r = call(m.name, {99, 0});
    EXPECT_TRUE(r.Reported(m.report)) << m.name << ": " << r.Describe();
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED) << m.name;
  }
}

TEST_F(TextureBuiltins, StageSettingsIgnoreStagesOutsideTheEightAndTheGlobalScaleMustBeAPowerOfTwo) {
  // This turns the filter off for the eight stages first, so a stage that the calls for 8 and -1
  // reached by mistake would show up as on.
  call("texture_set_interpolation", {0});
  call("texture_set_interpolation_ext", {8, 1});
  call("texture_set_interpolation_ext", {-1, 1});
  for (int stage = 0; stage < 8; ++stage) EXPECT_FALSE(GR_Texture_Get_Interpolation_Ext(stage)) << stage;
  call("texture_set_interpolation_ext", {2, 1});
  EXPECT_TRUE(GR_Texture_Get_Interpolation_Ext(2));
  EXPECT_FALSE(GR_Texture_Get_Interpolation_Ext(3));
  call("texture_set_repeat", {1});
  call("texture_set_repeat_ext", {5, 0});
  call("texture_set_repeat_ext", {8, 0});
  for (int stage = 0; stage < 8; ++stage) EXPECT_EQ(GR_Texture_Get_Repeat_Ext(stage), stage != 5) << stage;

  struct Case {
    double scale;
    bool accepted;
  };
  // 6 is even yet no power of two, and 1 << 30 is the largest power of two that an int32_t holds.
  const Case cases[] = {{4, true}, {1, true}, {3, false}, {0, false}, {-2, false}, {6, false}, {1 << 30, true}};
  for (const Case& c : cases) {
    // Starting again from 1 shows that a refused scale leaves the setting alone, rather than
    // keeping the value of the case before.
    GR_Texture_SetGlobalScale(1);
    BuiltinCall r = call("texture_global_scale", {c.scale});
    if (c.accepted) {
      EXPECT_TRUE(r.Quiet()) << c.scale << ": " << r.Describe();
      EXPECT_EQ(TextureGlobalScale, int32_t(c.scale));
    } else {
      ASSERT_EQ(r.errors.size(), 1u) << c.scale;
      EXPECT_EQ(r.errors[0], "texture global scale needs to be a positive power of 2 integer (i.e. 1, 2, 4, 8....)");
      EXPECT_EQ(TextureGlobalScale, 1);
    }
  }
}

}  // namespace
