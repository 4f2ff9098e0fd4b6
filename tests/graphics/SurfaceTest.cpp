// Surfaces: ids, targets and their stack, drawing into and with surfaces (nested), reads clipped to
// the surface, copies, frees and display resets, the letterboxed application surface, a surface shown
// as a copy, the depth and stencil buffer made when first needed, and the byte order of a surface's
// texture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>

#include "DrawTestSupport.h"
#include "graphics_api/GraphicsAPI_ClearedCover.h"
#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"
#include "room/Room_Draw.h"
#include "room/Room_RunState.h"

using drawtest::Draws;
using drawtest::Pixel;
using drawtest::SinkScope;
using drawtest::Window;

namespace {

using drawtest::kBlack;
using drawtest::kBlue;
using drawtest::kGreen;
using drawtest::kRed;

// Fixture shared by the tests below. Its helpers hand pixels back as plain byte vectors, so a test
// can compare two ways of producing a picture with one equality. The application surface globals
// outlive a test, so they are put back in TearDown.
class Surfaces : public DrawTest {
 protected:
  void TearDown() override {
    // The same value the display reset test finds in RunState_ApplicationSurface once the surfaces
    // are gone. Without it the next test would start with an application surface id that belongs
    // to a surface of this one.
    Surface_SetApplication(int32_t(0xFEEEDEADu));
    Surface_SetApplicationSize(-1, -1);
    DrawTest::TearDown();
  }
  // The RGBA of one surface pixel.
  static std::vector<uint8_t> SurfacePixel(int32_t id, int32_t x, int32_t y) {
    // Passed by address because the read clips the rectangle in place. A pixel outside the
    // surface, or a surface that does not exist, gives a null block. The helper then returns an
    // empty vector, which fails a comparison with four bytes instead of crashing.
    int32_t w = 1, h = 1;
    uint8_t* p = GR_Surface_Read_Pixels(id, &x, &y, &w, &h);
    if (!p) return {};
    std::vector<uint8_t> out(p, p + 4);
    // The block belongs to the caller and comes from MemoryManager, so it is copied into the
    // vector first and then released there, not with delete or free.
    MemoryManager::Free(p);
    return out;
  }
  // Every pixel of a surface, rows from the top.
  static std::vector<uint8_t> SurfacePixels(int32_t id) {
    // A missing surface reports a width of -1, and the read then gives null, so the result is
    // empty. The tests that compare two results also check their size for this reason: two empty
    // vectors would be equal.
    int32_t x = 0, y = 0, w = GR_Surface_Get_Width(id), h = GR_Surface_Get_Height(id);
    uint8_t* p = GR_Surface_Read_Pixels(id, &x, &y, &w, &h);
    if (!p) return {};
    // The cast makes the whole product size_t. A 40 x 24 surface gives 3840 bytes.
    std::vector<uint8_t> out(p, p + size_t(w) * h * 4);
    MemoryManager::Free(p);
    return out;
  }
  // A surface of noise in every channel, alpha 0 and 255 among it.
  static int32_t NoiseSurface(int32_t width, int32_t height, uint32_t seed) {
    const int32_t id = Surface_Create(width, height, -1);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (uint8_t& b : pixels) {
      // A linear congruential step; the unsigned product wraps at 32 bits by definition. Bits 16
      // to 23 are taken because the low bits of such a generator repeat after very few steps.
      seed = seed * 1103515245u + 12345u;
      b = uint8_t(seed >> 16);
    }
    // Bytes 3 and 7 are the alphas of the first two texels. A 1 x 1 surface has four bytes and no
    // second texel, hence the size check; its one texel gets alpha 0.
    pixels[3] = 0;
    if (pixels.size() > 7) pixels[7] = 255;
    EXPECT_TRUE(gltest::UploadPixels(GR_Texture_Get_Record(GR_Surface_Get_Texture(id)), pixels.data(), width, height));
    return id;
  }
  // The window as the application surface's draw finds it: its whole area and its own view, and the
  // states that draw switches off.
  static void WindowAsTheApplicationSurfaceDrawHasIt() {
    // What is queued so far goes out before the viewport, view and states under it change.
    GR_Batch_Flush();
    GR_D3D_Set_Viewport(0, 0, drawtest::kSize, drawtest::kSize);
    // The view has the size of the viewport, so one unit is one pixel and surface texels can line
    // up with window pixels.
    GR_D3D_Set_View(0, 0, float(drawtest::kSize), float(drawtest::kSize), 0);
    // These are set without going through g_GPUState. Tests that go on drawing call
    // g_GPUState.ApplyAllStates() afterwards, so that the states it holds are in force again.
    for (int state :
         {RS_CullMode, RS_ZTestEnable, RS_Lighting, RS_FogEnable, RS_BlendEnable, RS_AlphaTestEnable, RS_StencilEnable})
      GR_GL_Set_Render_State(state, 0);
  }
};

TEST_F(Surfaces, IdsRiseFromZeroAndAreNotGivenOutAgain) {
  EXPECT_EQ(Surface_Create(8, 8, -1), 0);
  EXPECT_EQ(Surface_Create(8, 8, -1), 1);
  // Flag 0 is enough here because surface 1 is not the application surface.
  GR_Surface_Free(1, 0);
  EXPECT_FALSE(Surface_Exists(1));
  // The freed id 1 is passed over, so an old id held by a caller cannot come to mean a different
  // surface.
  EXPECT_EQ(Surface_Create(8, 8, -1), 2);
  EXPECT_EQ(GR_Surface_Get_Width(0), 8);
  // A freed id answers like one that was not made yet: -1, for the size as for the texture.
  EXPECT_EQ(GR_Surface_Get_Width(1), -1);
  EXPECT_EQ(GR_Surface_Get_Texture(7), -1);
  // Sizes no texture can hold make no surface; resizing a missing surface creates nothing.
  EXPECT_EQ(Surface_Create(0, 8, -1), -1);
  EXPECT_EQ(Surface_Create(8, 100000, -1), -1);
  EXPECT_FALSE(GR_Surface_Resize(9, 4, 4));
  // Surfaces 0 and 2 are left. The two refused creations and the refused resize added nothing.
  EXPECT_EQ(GR_Surface_Count(), 2);
  // A resize keeps the id and changes the size under it.
  EXPECT_TRUE(GR_Surface_Resize(2, 16, 4));
  EXPECT_EQ(GR_Surface_Get_Height(2), 4);
}

// Resized to the size it has, a surface starts again as a new one: every channel of every texel 0,
// whatever the colour write mask, which stays as it was; its texture takes the id a new one would
// (the lowest free), and a surface of another format becomes the 32-bit one a new surface is.
TEST_F(Surfaces, ResizedToItsOwnSizeASurfaceStartsAgainAsANewOne) {
  // Four set-ups for one check, at most one flag set in each. They differ in where the new texture
  // can go, in the format the surface starts with and in whether the application size globals must
  // follow.
  const struct {
    const char* name;
    bool lowerPageFree, special, application;
  } cases[] = {
      {"every lower page in use", false, false, false},
      {"a lower page free", true, false, false},
      {"another format", false, true, false},
      {"the application surface", false, false, true},
  };
  constexpr int32_t kWidth = 40, kHeight = 24;
  for (const auto& c : cases) {
    // Created before the surface, so it can hold a lower texture slot than the surface's. Freeing
    // it later opens that slot for the resize.
    const int32_t spare = GR_Texture_Create_Empty(4, 4, false, false, 4);
    ASSERT_GE(spare, 0) << c.name;
    int32_t id = NoiseSurface(kWidth, kHeight, 99);
    if (c.special) {
      // The noise helper uploads 32-bit pixels, so the surface of another format is made
      // separately and filled by a clear. Either way it holds something other than zeros before
      // the resize.
      GR_Surface_Free(id, 1);
      id = Surface_Create_Special(kWidth, kHeight, -1, 1);
      ASSERT_TRUE(GR_Surface_Set_Target(0, id));
      GR_Draw_Clear(0x80FF4020u);
      GR_Surface_Reset_Target();
    }
    if (c.application) Surface_SetApplication(id);
    if (c.lowerPageFree) GR_Texture_Free(spare);
    const int32_t page = GR_Surface_Get_Texture(id);
    // The slot is asked for while the surface still holds its own, which the resize gives up. The
    // new texture therefore lands in the lower of the two. With the surface in slot 5, a free slot
    // 4 gives 4; if the lowest free slot is 6, it stays at 5.
    const int32_t expectedPage = std::min(GR_Texture_Find_Free_Slot(), page);
    g_GPUState.SetRenderState(RS_ColourWriteEnable, 1);  // red only
    // Applied at once so that the red-only mask is really in force when the resize runs. If the
    // renewing clear obeyed it, the old green, blue and alpha would survive and the comparison
    // with zeros below would fail.
    g_GPUState.ApplyDirtyStates();
    ASSERT_TRUE(GR_Surface_Resize(id, kWidth, kHeight)) << c.name;
    EXPECT_EQ(GR_Surface_Get_Texture(id), expectedPage) << c.name;
    EXPECT_EQ(GR_Surface_Get_Width(id), kWidth) << c.name;
    EXPECT_EQ(GR_Surface_Get_Height(id), kHeight) << c.name;
    EXPECT_EQ(GR_Texture_Get_Record(GR_Surface_Get_Texture(id))->format, kTextureFormatRGBA) << c.name;
    if (c.application) {
      EXPECT_EQ(RunState_AppSurfaceWidth, kWidth);
      EXPECT_EQ(RunState_AppSurfaceHeight, kHeight);
    }
    // Reading the pixels also makes a clear that was still waiting take effect, so this holds
    // whether the resize cleared at once or later.
    EXPECT_EQ(SurfacePixels(id), std::vector<uint8_t>(size_t(kWidth) * kHeight * 4, 0)) << c.name;
    // The mask holds for what is drawn next.
    ASSERT_TRUE(GR_Surface_Set_Target(0, id));
    // White drawn through the mask left on above. Red becomes 255 while green, blue and alpha keep
    // the 0 of the renewed surface, which gives 255, 0, 0, 0. Had the resize put the mask back to
    // full, the other channels would be filled too.
    GR_Draw_Set_Colour(0xFFFFFF);
    GR_Draw_Rectangle(0, 0, kWidth - 1, kHeight - 1, false);
    GR_Surface_Reset_Target();
    EXPECT_EQ(SurfacePixel(id, 5, 7), (std::vector<uint8_t>{255, 0, 0, 0})) << c.name;
    g_GPUState.SetRenderState(RS_ColourWriteEnable, 15);
    g_GPUState.ApplyDirtyStates();
    // The globals stop naming the surface before it is freed, so the next case starts without an
    // application surface.
    if (c.application) Surface_SetApplication(int32_t(0xFEEEDEADu));
    GR_Surface_Free(id, 1);
    // In the case with a free lower page the spare went before the resize, and its slot may now
    // have been reused, so freeing it here again could hit another texture.
    if (!c.lowerPageFree) GR_Texture_Free(spare);
  }
}

// The clear a surface resized to its own size starts with waits for the surface's next use, and so
// does a new surface's; whatever that use is, the window and both surfaces end with the bytes they
// have when the clear is made at once. Each case first does `before` (which may leave the surface
// bound, its target or under another), then resizes the surface or frees it and makes a new one,
// then does `after`.
TEST_F(Surfaces, ARenewedSurfaceGivesThePixelsOfOneClearedAtOnceWhateverComesNext) {
  // Smaller than the window and not square, so swapped width and height or a misplaced rectangle
  // would show.
  constexpr int32_t kWidth = 40, kHeight = 24;
  using Step = std::function<void(int32_t id, int32_t other)>;
  // Looked up at each use because a resize can move the surface to another texture slot; a record
  // kept from before it could be stale.
  const auto record = [](int32_t id) { return GR_Texture_Get_Record(GR_Surface_Get_Texture(id)); };
  // An ASSERT inside a lambda leaves that lambda alone. The failure is recorded, but the calling
  // test goes on.
  const auto rectangleInto = [](int32_t target, float alpha) {
    ASSERT_TRUE(GR_Surface_Set_Target(0, target));
    GR_Draw_Set_Colour(0x40C0FF);
    GR_Draw_Set_Alpha(alpha);
    GR_Draw_Rectangle(5, 3, 20, 11, false);
    GR_Draw_Set_Alpha(1);
    GR_Surface_Reset_Target();
  };
  // Draws over the whole surface with both tests on. With ref 7, func 8 and pass 3 each texel's
  // stencil becomes 7; with ref 0, func 3 and pass 1 the colour lands where the stencil is 0. The
  // second call therefore shows whether the renewal reset a stencil left by the first.
  const auto stencilled = [](int32_t target, uint32_t ref, uint32_t func, uint32_t pass) {
    ASSERT_TRUE(GR_Surface_Set_Target(0, target));
    for (const auto& [state, value] : {std::pair<int, uint32_t>{RS_ZTestEnable, 1},
                                       {RS_ZFunc, 4},
                                       {RS_StencilEnable, 1},
                                       {RS_StencilFunc, func},
                                       {RS_StencilPass, pass},
                                       {RS_StencilRef, ref}})
      g_GPUState.SetRenderState(state, value);
    GR_Draw_Set_Colour(0x20FF80);
    GR_Draw_Rectangle(0, 0, kWidth - 1, kHeight - 1, false);
    // The rectangle has to leave the batch while the stencil states are still set; the loop after
    // it puts them back to their start values.
    GR_Batch_Flush();
    for (int state : {RS_ZTestEnable, RS_ZFunc, RS_StencilEnable, RS_StencilFunc, RS_StencilPass, RS_StencilRef})
      g_GPUState.SetRenderState(state, GR_RenderState_StartValue(state));
    GR_Batch_Flush();
    GR_Surface_Reset_Target();
  };
  // A part of one surface copied into another, its texels written as they are.
  const auto copyUnblended = [](TextureRecord* to, TextureRecord* from) {
    g_GPUState.SetRenderState(RS_BlendEnable, 0);
    GR_Surface_Copy(to, 2, 3, from, 1, 1, 20, 10);
    g_GPUState.SetRenderState(RS_BlendEnable, 1);
    GR_Batch_Flush();
  };
  // The same where the stencil is 0, depth tested (always passing).
  const auto copyStencilled = [&](TextureRecord* to, TextureRecord* from) {
    for (const auto& [state, value] : {std::pair<int, uint32_t>{RS_ZTestEnable, 1},
                                       {RS_ZFunc, 8},
                                       {RS_StencilEnable, 1},
                                       {RS_StencilFunc, 3},
                                       {RS_StencilRef, 0}})
      g_GPUState.SetRenderState(state, value);
    copyUnblended(to, from);
    for (int state : {RS_ZTestEnable, RS_ZFunc, RS_StencilEnable, RS_StencilFunc, RS_StencilRef})
      g_GPUState.SetRenderState(state, GR_RenderState_StartValue(state));
    GR_Batch_Flush();
  };
  const Step nothing = [](int32_t, int32_t) {};
  // `before` works on the noise surface and `after` on the renewed one. Both take the ids as
  // parameters because a surface made anew has a different id from the one `before` saw.
  const struct {
    const char* name;
    Step before, after;
    bool anew = true;  // also for a new surface (not for one freed while it is on the target stack)
  } cases[] = {
      {"only read", nothing, nothing},
      {"drawn into the window", nothing, [](int32_t id, int32_t) { GR_Surface_Draw(id, 3, 5); }},
      {"drawn again where it is still bound",
       [](int32_t id, int32_t) {
         // Flushed, so the old noise reaches the window before the surface is renewed and its
         // texture is left bound. The next draw may then need no new bind, and the waiting clear
         // has to be carried out all the same.
         GR_Surface_Draw(id, 30, 40);
         GR_Batch_Flush();
       },
       [](int32_t id, int32_t) { GR_Surface_Draw(id, 3, 5); }},
      {"drawn into in part", nothing, [&](int32_t id, int32_t) { rectangleInto(id, 0.5f); }},
      {"cleared whole", nothing,
       [](int32_t id, int32_t) {
         ASSERT_TRUE(GR_Surface_Set_Target(0, id));
         GR_Draw_Clear(0x80FF4020u);
         GR_Surface_Reset_Target();
       }},
      {"cleared in part", nothing,
       [](int32_t id, int32_t) {
         ASSERT_TRUE(GR_Surface_Set_Target(0, id));
         // The viewport limits the clear to 10 x 9 texels at (4, 2). The waiting clear cannot be
         // dropped in favour of this one: the texels around it must still become 0.
         GR_D3D_Set_Viewport(4, 2, 10, 9);
         GR_Draw_Clear(0x80FF4020u);
         GR_Surface_Reset_Target();
       }},
      {"cleared whole in red alone", nothing,
       [](int32_t id, int32_t) {
         ASSERT_TRUE(GR_Surface_Set_Target(0, id));
         // Covers the whole surface but writes red alone. Green, blue and alpha have to come from
         // the waiting clear, so this one may not replace it either.
         g_GPUState.SetRenderState(RS_ColourWriteEnable, 1);
         g_GPUState.ApplyDirtyStates();
         GRDevice_Clear(0xFFFFFFFFu, 0, true, false);
         g_GPUState.SetRenderState(RS_ColourWriteEnable, 15);
         g_GPUState.ApplyDirtyStates();
         GR_Surface_Reset_Target();
       }},
      {"copied onto the window", nothing,
       [](int32_t id, int32_t) {
         WindowAsTheApplicationSurfaceDrawHasIt();
         ASSERT_TRUE(GR_Surface_Copy_To_Window(id, 2, 6, float(kWidth), float(kHeight)));
         g_GPUState.ApplyAllStates();
       }},
      {"copied into another surface", nothing,
       [&](int32_t id, int32_t other) { copyUnblended(record(other), record(id)); }},
      {"copied into another surface where it is still bound",
       [](int32_t id, int32_t) {
         GR_Surface_Draw(id, 30, 40);
         GR_Batch_Flush();
       },
       [&](int32_t id, int32_t other) { copyUnblended(record(other), record(id)); }},
      {"another surface copied into it", nothing,
       [&](int32_t id, int32_t other) { copyUnblended(record(id), record(other)); }},
      {"another surface copied into it under the depth and stencil tests",
       [&](int32_t id, int32_t) { stencilled(id, 7, 8, 3); },
       [&](int32_t id, int32_t other) { copyStencilled(record(id), record(other)); }},
      {"renewed as the target", [](int32_t id, int32_t) { ASSERT_TRUE(GR_Surface_Set_Target(0, id)); },
       [&](int32_t id, int32_t) { rectangleInto(id, 1); }},
      {"drawn into the target it is renewed under",
       [](int32_t, int32_t other) { ASSERT_TRUE(GR_Surface_Set_Target(0, other)); },
       [](int32_t id, int32_t) {
         GR_Surface_Draw(id, 1, 2);
         GR_Surface_Reset_Target();
       }},
      {"renewed on the target stack under another",
       [](int32_t id, int32_t other) {
         // The surface is renewed while it is neither the current target nor off the stack. When
         // the upper target is reset, the entry below must lead to the renewed texture, which the
         // white rectangle then shows.
         ASSERT_TRUE(GR_Surface_Set_Target(0, id));
         ASSERT_TRUE(GR_Surface_Set_Target(0, other));
       },
       [](int32_t, int32_t) {
         GR_Surface_Reset_Target();
         GR_Draw_Set_Colour(0xFFFFFF);
         GR_Draw_Rectangle(2, 2, 9, 9, false);
         GR_Surface_Reset_Target();
       },
       false},
      {"drawn into with the depth and stencil tests",
       [&](int32_t id, int32_t) { stencilled(id, 7, 8, 3); },   // every stencil value 7
       [&](int32_t id, int32_t) { stencilled(id, 0, 3, 1); }},  // drawn where the stencil is 0
  };
  for (const auto& c : cases) {
    for (const bool renewed : {true, false}) {
      if (!renewed && !c.anew) continue;
      SCOPED_TRACE(testing::Message() << c.name << (renewed ? ", renewed" : ", made anew"));
      std::vector<uint8_t> results[2];
      // The reference run, second, forces the clears right after the renewal; the first leaves
      // them to whatever `after` does. Everything else in the two runs is the same.
      for (bool atOnce : {false, true}) {
        // GL keeps errors until they are read, so old ones are drained or they would be blamed on
        // this case. The bound of 8 keeps the loop from running forever if an error keeps coming
        // back.
        for (int i = 0; i < 8 && GRDevice_Error() != 0; ++i) {}  // an error an earlier test left
        // The window is part of the compared bytes, so both runs start it from the same colour,
        // depth and stencil.
        GR_D3D_Clear(0xFF203040u, 1.0f, 0, kClearAll);
        int32_t id = NoiseSurface(kWidth, kHeight, 31);
        const int32_t other = NoiseSurface(kWidth, kHeight, 77);
        c.before(id, other);
        if (renewed) {
          ASSERT_TRUE(GR_Surface_Resize(id, kWidth, kHeight));
        } else {
          // The flag-0 free is followed by a creation of the same size, the other way to get a
          // surface whose first clear waits.
          GR_Surface_Free(id, 0);
          id = Surface_Create(kWidth, kHeight, -1);
          ASSERT_GE(id, 0);
        }
        if (atOnce) {
          // Colour is settled through the texture record. GRDevice_SettleDepthStencil takes no
          // argument and works on the current target, so the surface is made the target around it.
          // This nests correctly when `before` left another target bound.
          TextureRecord_SettleClear(record(id));
          ASSERT_TRUE(GR_Surface_Set_Target(0, id));
          GRDevice_SettleDepthStencil();
          GR_Surface_Reset_Target();
        }
        c.after(id, other);
        while (GR_Surface_Stack_Depth() > 0) GR_Surface_Reset_Target();
        // Index 0 holds the run with the waiting clear, index 1 the one cleared at once. Window,
        // surface and other surface are joined, so damage to a neighbour counts as much as a wrong
        // surface.
        std::vector<uint8_t>& out = results[atOnce];
        for (const std::vector<uint8_t>& part : {Window(), SurfacePixels(id), SurfacePixels(other)})
          out.insert(out.end(), part.begin(), part.end());
        // With the stack emptied, drawing must be back on the window's framebuffer, even after a
        // clear that was carried out in the middle of something else.
        EXPECT_EQ(FrameBuffer_Current(), 0);
        EXPECT_EQ(GRDevice_Error(), 0u);
        GR_Surface_Free(id, 0);
        GR_Surface_Free(other, 0);
      }
      // Guards against two empty or short results that happen to be equal: (64 x 64 + 2 x 40 x 24)
      // x 4 = 24064 bytes.
      EXPECT_EQ(results[0].size(), size_t(drawtest::kSize * drawtest::kSize + 2 * kWidth * kHeight) * 4);
      EXPECT_TRUE(results[0] == results[1]);
    }
  }
}

// A surface's depth and stencil buffer is made only when something first needs it: a draw on it that
// tests depth or stencil, a clear of part of them or a read of them. Whatever is done with the
// surface, the window, the surface, another surface and the surface's depth and stencil end with the
// bytes they have when the buffer is made with the surface; `made` says whether the steps needed it.
TEST_F(Surfaces, ADepthAndStencilBufferMadeWhenFirstNeededGivesWhatOneMadeWithTheSurfaceGives) {
  constexpr int32_t kWidth = 40, kHeight = 24;
  using Step = std::function<void(int32_t id, int32_t other)>;
  const auto record = [](int32_t id) { return GR_Texture_Get_Record(GR_Surface_Get_Texture(id)); };
  const auto set = [](std::initializer_list<std::pair<int, uint32_t>> states) {
    for (const auto& [state, value] : states) g_GPUState.SetRenderState(state, value);
  };
  const auto restore = [] {
    // Flushes what was drawn under the test states before they go back to their start values, then
    // flushes again so the next step begins with nothing queued.
    GR_Batch_Flush();
    for (int state : {RS_ZTestEnable, RS_ZFunc, RS_ZWriteEnable, RS_StencilEnable, RS_StencilFunc, RS_StencilPass,
                      RS_StencilRef, RS_BlendEnable})
      g_GPUState.SetRenderState(state, GR_RenderState_StartValue(state));
    GR_D3D_Set_Depth(0);
    GR_Batch_Flush();
  };
  const auto rectangle = [](float x0, float y0, float x1, float y1, uint32_t colour) {
    GR_Draw_Set_Colour(colour);
    // Partly transparent, so the result also depends on what lies under the rectangle, not just on
    // where it was drawn.
    GR_Draw_Set_Alpha(0.75f);
    GR_Draw_Rectangle(x0, y0, x1, y1, false);
    GR_Draw_Set_Alpha(1);
  };
  // Rectangles at two depths under the depth test `func`, the second over part of the first.
  const auto depthTested = [&](uint32_t func) {
    set({{RS_ZTestEnable, 1}, {RS_ZFunc, func}});
    // The first rectangle lies at depth 100 and the second at -50. They overlap from x 10 to 25
    // and y 6 to 15, and there the depth function and the stored depth decide what is seen. The
    // flush between them sends the first before the depth changes.
    GR_D3D_Set_Depth(100);
    rectangle(2, 2, 25, 15, 0x40C0FF);
    GR_Batch_Flush();
    GR_D3D_Set_Depth(-50);
    rectangle(10, 6, 35, 20, 0xFF4020);
    restore();
  };
  // A rectangle that sets the stencil to `ref` where the stencil test `func` against it passes.
  const auto stencilled = [&](uint32_t ref, uint32_t func) {
    set({{RS_ZTestEnable, 1},
         {RS_ZFunc, 8},
         {RS_StencilEnable, 1},
         {RS_StencilFunc, func},
         {RS_StencilPass, 3},
         {RS_StencilRef, ref}});
    rectangle(4, 3, 30, 17, 0x20FF80);
    restore();
  };
  // The flush comes before the target is reset, so queued draws land in the surface and not in
  // whatever is the target afterwards.
  const auto into = [](int32_t target, const std::function<void()>& draw) {
    ASSERT_TRUE(GR_Surface_Set_Target(0, target));
    draw();
    GR_Batch_Flush();
    GR_Surface_Reset_Target();
  };
  // The clear reaches as far as the viewport. At kWidth it covers the whole surface and its values
  // can simply be remembered; at kWidth / 2 it covers 20 of 40 columns, and a buffer is needed to
  // hold two different values. The viewport goes back to the full surface afterwards.
  const auto clearDepthStencil = [](int32_t stencil, int32_t width) {
    GR_D3D_Set_Viewport(0, 0, width, kHeight);
    GR_D3D_Clear(0, 1.0f, stencil, kClearDepthStencil);
    GR_D3D_Set_Viewport(0, 0, kWidth, kHeight);
  };
  const Step nothing = [](int32_t, int32_t) {};
  // The order of `steps` matters within a case, because it decides whether the buffer is made
  // before, between or after the clears it has to reflect.
  const struct {
    const char* name;
    Step steps;
    bool made;
  } cases[] = {
      {"only read", nothing, false},
      {"drawn into", [&](int32_t id, int32_t) { into(id, [&] { rectangle(5, 3, 20, 11, 0x40C0FF); }); }, false},
      {"another surface drawn into it",
       [&](int32_t id, int32_t other) { into(id, [&] { GR_Surface_Draw(other, 3, 2); }); }, false},
      {"another surface drawn into it unblended",
       [&](int32_t id, int32_t other) {
         into(id, [&] {
           g_GPUState.SetRenderState(RS_BlendEnable, 0);
           GR_Surface_Draw_Ext(other, 1, 2, 0.5f, 0.75f, 0, 0xFFFFFF, 1);
           restore();
         });
       },
       false},
      {"drawn into the window under the depth test",
       [&](int32_t id, int32_t) {
         set({{RS_ZTestEnable, 1}, {RS_ZFunc, 4}});
         // The depth test is on, but the target is the window. The surface is just the source of
         // texels, so its own depth buffer stays unmade.
         GR_Surface_Draw(id, 3, 5);
         restore();
       },
       false},
      {"copied into another surface",
       [&](int32_t id, int32_t other) { GR_Surface_Copy(record(other), 2, 3, record(id), 1, 1, 20, 10); }, false},
      {"cleared whole, colour, depth and stencil",
       [&](int32_t id, int32_t) {
         into(id, [] { GR_D3D_Clear(0x80FF4020u, 1.0f, 5, kClearColour | kClearDepthStencil); });
       },
       false},
      {"drawn into under the depth test", [&](int32_t id, int32_t) { into(id, [&] { depthTested(2); }); }, true},
      {"drawn into under a depth test that always passes",
       [&](int32_t id, int32_t) { into(id, [&] { depthTested(8); }); }, true},
      {"drawn into under the stencil test after a whole clear to stencil 5",
       [&](int32_t id, int32_t) {
         into(id, [&] {
           // Covers the whole surface, so it needs no buffer yet. The stencil draw after it does,
           // and that buffer must start at 5: the test for 7 then fails everywhere and no colour
           // is written. The final stencil read would show a buffer started at 0.
           clearDepthStencil(5, kWidth);
           stencilled(7, 3);
         });
       },
       true},
      {"depth and stencil cleared over its left half",
       [&](int32_t id, int32_t) { into(id, [&] { clearDepthStencil(9, kWidth / 2); }); }, true},
      {"stencil set, cleared over its left half, then tested",
       [&](int32_t id, int32_t) {
         into(id, [&] {
           // Stencil 7 is written in columns 4 to 30 of rows 3 to 17, then columns 0 to 19 are
           // cleared to 2. The last draw looks for 4 and finds it nowhere. What is left is 2 on
           // the left half, and 7 or 0 on the right.
           stencilled(7, 8);
           clearDepthStencil(2, kWidth / 2);
           stencilled(4, 3);
         });
       },
       true},
      {"another surface copied into it under the depth and stencil tests",
       [&](int32_t id, int32_t other) {
         set({{RS_ZTestEnable, 1}, {RS_ZFunc, 8}, {RS_StencilEnable, 1}, {RS_StencilFunc, 3}, {RS_StencilRef, 0}});
         // A copy writes to its destination like a draw, so with the tests on it is the
         // destination's depth and stencil buffer that is needed, not the source's.
         GR_Surface_Copy(record(id), 2, 3, record(other), 1, 1, 20, 10);
         restore();
       },
       true},
      {"renewed at its size after a depth-tested draw, then tested again",
       [&](int32_t id, int32_t) {
         // The first draw makes a buffer and leaves depths in it. After the renewal the stencil
         // must read 0, so the test for 1 fails everywhere. Old depths or stencil values that
         // survived the resize would show in the final read.
         into(id, [&] { depthTested(2); });
         ASSERT_TRUE(GR_Surface_Resize(id, kWidth, kHeight));
         into(id, [&] { stencilled(1, 3); });
       },
       true},
      {"renewed at its size, then drawn into",
       [&](int32_t id, int32_t) {
         ASSERT_TRUE(GR_Surface_Resize(id, kWidth, kHeight));
         into(id, [&] { rectangle(5, 3, 20, 11, 0x40C0FF); });
       },
       false},
      {"a second target of another surface drawn under the depth test",
       [&](int32_t id, int32_t other) {
         // The depth test runs against the buffer of the surface in slot 0, here `other`. The
         // surface in slot 1 takes colour at most and so needs no buffer of its own. Whatever
         // stays on the stack is reset by the loop after the steps.
         ASSERT_TRUE(GR_Surface_Set_Target(0, other));
         ASSERT_TRUE(GR_Surface_Set_Target(1, id));
         depthTested(2);
         GR_Surface_Reset_Target();
       },
       false},
      {"under another surface drawn into under the depth test",
       [&](int32_t id, int32_t other) {
         // The surface waits on the stack while another one is drawn into with the depth test on.
         // That must make a buffer for the upper surface alone, and the plain rectangle drawn
         // after the return needs none.
         ASSERT_TRUE(GR_Surface_Set_Target(0, id));
         into(other, [&] { depthTested(2); });
         rectangle(0, 0, 8, 8, 0xFFFFFF);
         GR_Batch_Flush();
         GR_Surface_Reset_Target();
       },
       false},
  };
  // The surface's depth and stencil values, as a draw that tests them finds them.
  const auto depthAndStencil = [](int32_t id) {
    std::vector<float> depth(size_t(kWidth) * kHeight);
    std::vector<uint8_t> stencil(size_t(kWidth) * kHeight);
    // glReadPixels reads the bound framebuffer, so the surface has to be the target. Settling then
    // makes the buffer if there is none and writes the remembered values into it; without that
    // there would be nothing to read.
    EXPECT_TRUE(GR_Surface_Set_Target(0, id));
    GRDevice_SettleDepthStencil();
    // Rows are written without padding. A stencil row has one byte per texel, so under the default
    // alignment of 4 a width that is not a multiple of 4 would leave gaps and overrun the vector.
    g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
    g_GL.ReadPixels(0, 0, kWidth, kHeight, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    g_GL.ReadPixels(0, 0, kWidth, kHeight, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil.data());
    GR_Surface_Reset_Target();
    // Depths are compared as raw bytes, so even the smallest difference counts. The result is 960
    // x 4 bytes of depth followed by 960 of stencil, 4800 in all.
    std::vector<uint8_t> out(depth.size() * sizeof(float));
    std::memcpy(out.data(), depth.data(), out.size());
    out.insert(out.end(), stencil.begin(), stencil.end());
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> results[2];
    // The first run leaves the making of the buffer to the steps; the second, the reference, makes
    // it while the surface is still new.
    for (bool withTheSurface : {false, true}) {
      GR_D3D_Clear(0xFF203040u, 1.0f, 0, kClearAll);
      const int32_t id = NoiseSurface(kWidth, kHeight, 31), other = NoiseSurface(kWidth, kHeight, 77);
      if (withTheSurface) {
        // The surface is the target while its buffer is made.
        ASSERT_TRUE(GR_Surface_Set_Target(0, id));
        TextureRecord_MakeDepthStencil(record(id));
        GR_Surface_Reset_Target();
      }
      c.steps(id, other);
      while (GR_Surface_Stack_Depth() > 0) GR_Surface_Reset_Target();
      // Checked before depthAndStencil runs, because that read makes the buffer itself and would
      // hide the answer. A depthBuffer of -1 means none was made.
      EXPECT_EQ(record(id)->depthBuffer != -1, withTheSurface || c.made) << withTheSurface;
      std::vector<uint8_t>& out = results[withTheSurface];
      for (const std::vector<uint8_t>& part : {Window(), SurfacePixels(id), SurfacePixels(other), depthAndStencil(id)})
        out.insert(out.end(), part.begin(), part.end());
      EXPECT_EQ(record(id)->depthBuffer != -1, true);  // a read of them needs them
      EXPECT_EQ(FrameBuffer_Current(), 0);
      EXPECT_EQ(GRDevice_Error(), 0u);
      GR_Surface_Free(id, 0);
      GR_Surface_Free(other, 0);
    }
    // The colour part is the 24064 bytes of the window and two surfaces; depth and stencil add 960
    // x 5 = 4800, so 28864 in all.
    EXPECT_EQ(results[0].size(), size_t(drawtest::kSize * drawtest::kSize + 2 * kWidth * kHeight) * 4 +
                                     size_t(kWidth * kHeight) * (sizeof(float) + 1));
    EXPECT_TRUE(results[0] == results[1]);
  }
}

// Counts the colour clears made while it lives.
class ClearCounter {
 public:
  // The entry point is a plain function pointer, so its replacement is a lambda without captures
  // and can reach only static members. These are shared, so one counter may live at a time: a
  // second would take the replacement for the real function, which would then call itself without
  // end.
  ClearCounter() : saved_(g_GL.Clear) {
    real_ = saved_;
    count_ = 0;
    g_GL.Clear = [](GLbitfield mask) {
      // The comparison adds 1 when the colour bit is in the mask and 0 otherwise, so a clear of
      // depth or stencil alone is passed on but not counted.
      count_ += (mask & GL_COLOR_BUFFER_BIT) != 0;
      real_(mask);
    };
  }
  ~ClearCounter() { g_GL.Clear = saved_; }
  int Count() const { return count_; }

 private:
  decltype(GLEntryPoints::Clear) saved_;
  static inline decltype(GLEntryPoints::Clear) real_ = nullptr;
  static inline int count_ = 0;
};

// A cover over all of the viewport that lets the target show through, drawn first over a surface
// cleared whole to one colour, becomes a clear to the colour it leaves there (found on a target of
// one texel): the surface holds the bytes drawing the cover over the same colour cleared in two
// halves (which leaves nothing known) gives. `cleared` says whether the cover became a clear.
TEST_F(Surfaces, ACoverOverASurfaceOfOneColourLeavesWhatDrawingItLeaves) {
  constexpr int32_t kWidth = 40, kHeight = 24;
  const auto set = [](std::initializer_list<std::pair<int, uint32_t>> states) {
    for (const auto& [state, value] : states) g_GPUState.SetRenderState(state, value);
  };
  // Each entry gives the states set between the clear and the cover. The last three turn on depth
  // testing, fog or culling, and there the cover has to be drawn as geometry.
  const struct {
    const char* name;
    std::function<void()> states;
    // Blending rounds to bytes, so the values include both extremes: 1/120 is about 2 of 255. At
    // 0.5 the cover's alpha is about 127 of 255, between the two alpha test references: it passes
    // at 100 and fails at 200.
    float alpha;
    // A small viewport of 20 x 14 at (6, 3) checks that the clear standing in for the cover stays
    // inside it and leaves the rest of the surface in the first colour.
    bool smallViewport, cleared;
  } cases[] = {
      {"normal blending, half", [] {}, 0.5f, false, true},
      {"normal blending, nearly opaque", [] {}, 1.0f - 1.0f / 120.0f, false, true},
      {"normal blending, faint", [] {}, 1.0f / 120.0f, false, true},
      {"additive", [] { GR_D3D_Set_Blend_Mode_Ext(5, 2); }, 0.6f, false, true},
      {"one and one", [] { GR_D3D_Set_Blend_Mode_Ext(2, 2); }, 0.3f, false, true},
      {"destination colour", [] { GR_D3D_Set_Blend_Mode_Ext(9, 1); }, 0.7f, false, true},
      {"saturated source alpha", [] { GR_D3D_Set_Blend_Mode_Ext(11, 8); }, 0.4f, false, true},
      {"blending off",
       [&] {
         set({{RS_BlendEnable, 0}});
       },
       0.25f, false, true},
      {"red and alpha written",
       [&] {
         set({{RS_ColourWriteEnable, 9}});
       },
       0.5f, false, true},
      {"an alpha test it passes",
       [&] {
         set({{RS_AlphaTestEnable, 1}, {RS_AlphaRef, 100}});
       },
       0.5f, false, true},
      {"an alpha test it fails",
       [&] {
         set({{RS_AlphaTestEnable, 1}, {RS_AlphaRef, 200}});
       },
       0.5f, false, true},
      {"a viewport inside the surface", [] {}, 0.5f, true, true},
      {"depth tested",
       [&] {
         set({{RS_ZTestEnable, 1}, {RS_ZFunc, 8}});
       },
       0.5f, false, false},
      {"fog",
       [&] {
         set({{RS_FogEnable, 1}});
       },
       0.5f, false, false},
      {"faces culled",
       [&] {
         set({{RS_CullMode, 2}});
       },
       0.5f, false, false},
  };
  // The top byte is alpha and the lowest is red. The alphas 255, 128, 0 and 1 matter for the
  // blends that read the destination.
  const uint32_t unders[] = {0xFF000000u, 0xFF30A0F0u, 0x80FF8040u, 0x00000000u, 0x01FFFFFFu};
  const uint32_t covers[] = {0x000000u, 0x2080C0u, 0xFFFFFFu};
  for (const auto& c : cases) {
    for (const uint32_t under : unders) {
      for (const uint32_t cover : covers) {
        SCOPED_TRACE(testing::Message() << c.name << ", under " << std::hex << under << ", cover " << cover);
        std::vector<uint8_t> results[2];
        // The run without a known colour is the reference: there the cover has to be drawn.
        for (const bool known : {false, true}) {
          const int32_t id = Surface_Create(kWidth, kHeight, -1);
          ASSERT_TRUE(GR_Surface_Set_Target(0, id));
          if (known) {
            GR_Draw_Clear(under);
          } else {
            // Two clears to one colour over columns 0 to 19 and 20 to 39. The texels are the same
            // as after a single clear, but neither clear covers the surface, so no colour is known
            // for the whole of it.
            GR_D3D_Set_Viewport(0, 0, kWidth / 2, kHeight);
            GR_Draw_Clear(under);
            GR_D3D_Set_Viewport(kWidth / 2, 0, kWidth - kWidth / 2, kHeight);
            GR_Draw_Clear(under);
          }
          GR_D3D_Set_Viewport(c.smallViewport ? 6 : 0, c.smallViewport ? 3 : 0, c.smallViewport ? 20 : kWidth,
                              c.smallViewport ? 14 : kHeight);
          c.states();
          GR_Draw_Set_Colour(cover);
          GR_Draw_Set_Alpha(c.alpha);
          // Reaches 10 units past each side, so the viewport is covered completely and no edge of
          // the rectangle falls inside it.
          GR_Draw_Rectangle(-10, -10, kWidth + 10, kHeight + 10, false);
          {
            // Started after the surface's own clears have been issued, and ended right after the
            // flush, the moment when the cover is either drawn or turned into a clear. A clear is
            // expected only with a known colour and a case that allows it.
            ClearCounter clears;
            GR_Batch_Flush();
            EXPECT_EQ(clears.Count() > 0, known && c.cleared) << known;
          }
          GR_Draw_Set_Alpha(1);
          // Put back before the next run, or its opening clear and cover would be drawn with the
          // states of this case.
          for (int state : {RS_BlendEnable, RS_SrcBlend, RS_DestBlend, RS_ColourWriteEnable, RS_AlphaTestEnable,
                            RS_AlphaRef, RS_ZTestEnable, RS_ZFunc, RS_FogEnable, RS_CullMode})
            g_GPUState.SetRenderState(state, GR_RenderState_StartValue(state));
          GR_Batch_Flush();
          GR_Surface_Reset_Target();
          results[known] = SurfacePixels(id);
          GR_Surface_Free(id, 0);
          EXPECT_EQ(GRDevice_Error(), 0u);
        }
        EXPECT_EQ(results[0].size(), size_t(kWidth * kHeight * 4));
        EXPECT_TRUE(results[0] == results[1]);
      }
    }
  }
}

TEST_F(Surfaces, TargetsNestThirtySixDeepAndRestoreViewportAndView) {
  const int32_t id = Surface_Create(16, 16, -1);
  // Values no surface would set by itself, so the checks at the end can tell a restored viewport
  // and view from freshly chosen ones.
  GR_D3D_Set_Viewport(1, 2, 30, 40);
  GR_D3D_Set_View(5, 6, 70, 80, 0);
  // Target index 4 is refused, and so is a surface id that was not made. Neither may leave an
  // entry on the stack.
  EXPECT_FALSE(GR_Surface_Set_Target(4, id));
  EXPECT_FALSE(GR_Surface_Set_Target(0, id + 1));
  // The same surface may be pushed repeatedly; each push takes an entry of its own, up to
  // kSurfaceStackEntries.
  for (int i = 0; i < kSurfaceStackEntries; ++i) ASSERT_TRUE(GR_Surface_Set_Target(0, id)) << i;
  EXPECT_EQ(GR_D3D_Get_Viewport().width, 16);
  // Y runs the other way inside a surface: -1 there, 1 on the window.
  EXPECT_EQ(GR_Get_Target_Y_Direction(), -1);
  EXPECT_FALSE(GR_Surface_Set_Target(0, id));  // the 37th, quietly
  EXPECT_TRUE(console.Text().find("surface stack") == std::string::npos);
  // As many resets succeed as pushes did. The refused push must have left nothing behind, or the
  // stack would not be empty for the last check.
  for (int i = 0; i < kSurfaceStackEntries; ++i) ASSERT_TRUE(GR_Surface_Reset_Target()) << i;
  const GRViewport port = GR_D3D_Get_Viewport();
  EXPECT_EQ(port.x, 1);
  EXPECT_EQ(port.height, 40);
  EXPECT_EQ(GR_D3D_Get_View().x, 5.0f);
  EXPECT_EQ(GR_D3D_Get_View().height, 80.0f);
  EXPECT_EQ(GR_Get_Target_Y_Direction(), 1);
  EXPECT_EQ(GR_Surface_Get_Target(0), -1);
  // A reset with an empty stack reports failure and leaves the window as the target.
  EXPECT_FALSE(GR_Surface_Reset_Target());
}

TEST_F(Surfaces, FreeingTheApplicationSurfaceNeedsTheFlagAndFreeingATargetResetsIt) {
  const int32_t app = Surface_Create(8, 8, -1);
  Surface_SetApplication(app);
  // Without the flag the call leaves the application surface alone; with flag 1, at the end of the
  // test, it goes.
  GR_Surface_Free(app, 0);
  EXPECT_TRUE(Surface_Exists(app));
  const int32_t other = Surface_Create(8, 8, -1);
  // Freed while it is the current target. Its stack entry has to go with it and the window becomes
  // the target again, otherwise later drawing would go to a texture that no longer exists.
  ASSERT_TRUE(GR_Surface_Set_Target(0, other));
  GR_Surface_Free(other, 0);
  EXPECT_FALSE(Surface_Exists(other));
  EXPECT_EQ(GR_Surface_Get_Target(0), -1);
  EXPECT_EQ(GR_Surface_Stack_Depth(), 0);
  EXPECT_EQ(GR_Get_Target_Y_Direction(), 1);
  GR_Surface_Free(app, 1);
  EXPECT_FALSE(Surface_Exists(app));
}

TEST_F(Surfaces, ADisplayResetFreesEverySurfaceAndTheApplicationSurface) {
  // One surface is the application surface and one is not, since an ordinary free treats the two
  // differently. A reset takes both and clears the global that named the first.
  const int32_t a = Surface_Create(8, 8, -1), b = Surface_Create(8, 8, -1);
  Surface_SetApplication(a);
  EXPECT_TRUE(GR_Display_Reset());
  EXPECT_FALSE(Surface_Exists(a));
  EXPECT_FALSE(Surface_Exists(b));
  EXPECT_EQ(RunState_ApplicationSurface, int32_t(0xFEEEDEADu));
}

TEST_F(Surfaces, DrawingIntoASurfaceAndTheSurfaceIntoTheWindow) {
  const int32_t id = Surface_Create(16, 8, -1);
  ASSERT_TRUE(GR_Surface_Set_Target(0, id));
  GR_Draw_Clear(0xFF0000FFu);  // red
  GR_Draw_Set_Colour(0x00FF00);
  // Both corners belong to the rectangle: x 0 to 3 and y 0 to 1, so 4 x 2 pixels.
  GR_Draw_Rectangle(0, 0, 3, 1, false);  // green top-left corner
  ASSERT_TRUE(GR_Surface_Reset_Target());
  EXPECT_EQ(SurfacePixel(id, 0, 0), kGreen);  // row 0 of a surface is its top row
  EXPECT_EQ(SurfacePixel(id, 10, 6), kRed);
  // Covers window pixels 20 to 35 across and 30 to 37 down. Pixel (23, 31) is surface pixel (3,
  // 1), the last green one; (24, 30) is red, and (36, 37) and (20, 38) lie just outside. A surface
  // drawn upside down would put the green at the bottom.
  GR_Surface_Draw(id, 20, 30);
  EXPECT_EQ(Pixel(20, 30), kGreen);
  EXPECT_EQ(Pixel(23, 31), kGreen);
  EXPECT_EQ(Pixel(24, 30), kRed);
  EXPECT_EQ(Pixel(35, 37), kRed);
  EXPECT_EQ(Pixel(36, 37), kBlack);
  EXPECT_EQ(Pixel(20, 38), kBlack);
}

TEST_F(Surfaces, NestedSurfacesDrawIntoEachOther) {
  const int32_t outer = Surface_Create(32, 32, -1), inner = Surface_Create(8, 8, -1);
  ASSERT_TRUE(GR_Surface_Set_Target(0, outer));
  GR_Draw_Clear(0xFFFF0000u);  // blue
  // Set while the outer surface is still the target, so the reset further down has to lead back to
  // the outer one and not to the window.
  ASSERT_TRUE(GR_Surface_Set_Target(0, inner));
  GR_Draw_Clear(0xFF00FF00u);  // green
  GR_Draw_Set_Colour(0x0000FF);
  GR_Draw_Rectangle(4, 4, 7, 7, false);  // red bottom-right quarter
  ASSERT_TRUE(GR_Surface_Reset_Target());
  EXPECT_EQ(GR_Surface_Get_Target(0), outer);
  GR_Surface_Draw(inner, 10, 10);
  ASSERT_TRUE(GR_Surface_Reset_Target());
  // At twice the size, the inner surface's corner (10, 10) lands at (20, 20). Its red quarter
  // covers 14 to 17 in the outer surface and so 28 to 35 in the window; pixel 36 is the outer blue
  // again.
  GR_Surface_Draw_Ext(outer, 0, 0, 2, 2, 0, 0xFFFFFF, 1);
  EXPECT_EQ(Pixel(5, 5), kBlue);
  EXPECT_EQ(Pixel(20, 20), kGreen);
  EXPECT_EQ(Pixel(29, 29), kRed);
  EXPECT_EQ(Pixel(35, 35), kRed);
  EXPECT_EQ(Pixel(36, 36), kBlue);
}

TEST_F(Surfaces, StretchedSurfacesScaleBySizeAndSkipEmptyRequests) {
  SinkScope sink;
  const int32_t id = Surface_Create(200, 100, -1);
  // A width of 0 produces no draw, which is why a single one is recorded below.
  GR_Surface_Draw_Stretched(id, 0, 0, 0, 50, 0xFFFFFF, 1);
  GR_Surface_Draw_Stretched(id, 5, 6, 400, 400, 0xFFFFFF, 1);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  // Two triangles make six vertices. Vertex 2 carries the far corner: 5 + 400 = 405 and 6 + 400 =
  // 406. The size asked for is the size on screen, not a factor on the surface's 200 x 100.
  ASSERT_EQ(Draws()[0].count, 6);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(2).x, 405.0f);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(2).y, 406.0f);
  EXPECT_EQ(Draws()[0].Vertex<Vertex24>(2).u, 1.0f);  // a render target of any size: the whole texture
}

TEST_F(Surfaces, ReadsAreClippedToTheSurface) {
  const int32_t id = Surface_Create(4, 4, -1);
  ASSERT_TRUE(GR_Surface_Set_Target(0, id));
  GR_Draw_Clear(0xFFFF0000u);
  GR_Surface_Reset_Target();
  // Asks for x -2 to 5 and y -3 to 1. Within the 4 x 4 surface, x 0 to 3 and y 0 to 1 are left, so
  // the four variables come back as 0, 0, 4, 2.
  int32_t x = -2, y = -3, w = 8, h = 5;
  uint8_t* block = GR_Surface_Read_Pixels(id, &x, &y, &w, &h);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  // Pixel 7 is the last of the 4 x 2 block, so this also checks that the block is as large as the
  // clipped size says.
  EXPECT_EQ(std::vector<uint8_t>(block + 7 * 4, block + 8 * 4), kBlue);
  MemoryManager::Free(block);
  // Four requests with nothing left after clipping: one starts at the right edge, one ends exactly
  // at row 0 (-5 + 5), one has no width and one a negative width. The values are copies, as the
  // read takes them by address.
  for (auto [rx, ry, rw, rh] : {std::array<int32_t, 4>{4, 0, 2, 2}, {0, -5, 3, 5}, {1, 1, 0, 3}, {2, 2, -1, 1}}) {
    EXPECT_EQ(GR_Surface_Read_Pixels(id, &rx, &ry, &rw, &rh), nullptr);
  }
  EXPECT_EQ(GR_Surface_Read_Pixels(id + 1, &x, &y, &w, &h), nullptr);
}

TEST_F(Surfaces, CopiesPlaceARegionOfOneSurfaceInAnother) {
  const int32_t source = Surface_Create(64, 64, -1), destination = Surface_Create(32, 32, -1);
  ASSERT_TRUE(GR_Surface_Set_Target(0, source));
  GR_Draw_Clear(0xFF0000FFu);
  GR_Draw_Set_Colour(0x00FF00);
  GR_Draw_Rectangle(16, 16, 47, 47, false);  // a green middle
  GR_Surface_Reset_Target();
  ASSERT_TRUE(GR_Surface_Set_Target(0, destination));
  GR_Draw_Clear(0xFFFF0000u);
  GR_Surface_Reset_Target();
  TextureRecord* d = GR_Texture_Get_Record(GR_Surface_Get_Texture(destination));
  TextureRecord* s = GR_Texture_Get_Record(GR_Surface_Get_Texture(source));
  // Source (8, 8) goes to (4, 6), so a destination pixel is its source pixel moved by (-4, -2).
  // The region fills 4 to 19 across and 6 to 21 down; the green that starts at source (16, 16)
  // appears at (12, 14).
  ASSERT_TRUE(GR_Surface_Copy(d, 4, 6, s, 8, 8, 16, 16));
  EXPECT_EQ(SurfacePixel(destination, 3, 10), kBlue);
  EXPECT_EQ(SurfacePixel(destination, 4, 6), kRed);      // source (8, 8)
  EXPECT_EQ(SurfacePixel(destination, 11, 13), kRed);    // source (15, 15)
  EXPECT_EQ(SurfacePixel(destination, 12, 14), kGreen);  // source (16, 16)
  EXPECT_EQ(SurfacePixel(destination, 19, 21), kGreen);
  EXPECT_EQ(SurfacePixel(destination, 20, 22), kBlue);
  // The window's viewport and binding are back.
  EXPECT_EQ(FrameBuffer_Current(), 0);
  // A copy binds another framebuffer and viewport on the way. A single white pixel in the corner
  // of the window shows that drawing is back where it was.
  GR_Draw_Set_Colour(0xFFFFFF);
  GR_Draw_Rectangle(0, 0, 0, 0, false);
  EXPECT_EQ(Pixel(0, 0), (std::vector<uint8_t>{255, 255, 255, 255}));
}

TEST_F(Surfaces, PartsOfMissingSurfacesAreReported) {
  ErrorReportCapture capture;
  Error_SetCapture(&capture);
  EXPECT_FALSE(GR_Surface_Draw_Part(5, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1));
  // Taken off before the checks, because a failing ASSERT returns at once and would leave the
  // error code pointing at a local that is gone.
  Error_SetCapture(nullptr);
  ASSERT_EQ(capture.reports.size(), 1u);
  EXPECT_NE(capture.reports[0].find("Trying to use non-existing surface."), std::string::npos);
}

TEST_F(Surfaces, TheLetterboxedApplicationSurfaceFillsTheMiddleOfTheWindow) {
  // A 32 x 16 application surface in the 64 x 64 window keeps its aspect: bars of 16 above and below.
  Surface_SetApplication(Surface_Create(8, 8, -1));
  ASSERT_TRUE(GR_Surface_Resize(RunState_ApplicationSurface, 32, 16));  // the size globals follow
  EXPECT_EQ(RunState_AppSurfaceWidth, 32);
  EXPECT_EQ(RunState_AppSurfaceHeight, 16);
  GR_Set_Keep_Aspect_Option(true);
  GR_Window_Set_Application_Surface_State(true, 1.0f, 1.0f);
  ASSERT_TRUE(GR_Surface_Set_Target(0, RunState_ApplicationSurface));
  GR_Draw_Clear(0xFF00FF00u);
  GR_Draw_Set_Colour(0x0000FF);
  GR_Draw_Rectangle(0, 0, 15, 7, false);  // red top-left quarter
  GR_Surface_Reset_Target();
  // The surface fits twice across (64 / 32) and four times down (64 / 16); the smaller factor, 2,
  // keeps it whole. That gives 64 x 32 pixels, and the 32 rows left over split into bars of 16, so
  // it runs from row 16 to row 48.
  const GRWindowPosition p = GR_Window_Get_Application_Position();
  EXPECT_EQ(p.left, 0);
  EXPECT_EQ(p.top, 16);
  EXPECT_EQ(p.right, 64);
  EXPECT_EQ(p.bottom, 48);
  GR_Surface_Draw_Stretched(RunState_ApplicationSurface, float(p.left), float(p.top), float(p.right - p.left),
                            float(p.bottom - p.top), 0xFFFFFF, 1);
  // The last row of the upper bar. At a factor of 2 the red quarter of 16 x 8 fills columns 0 to
  // 31 and rows 16 to 31, so the four pixels after this one sit on its corners and the far end of
  // the green.
  EXPECT_EQ(Pixel(10, 15), kBlack);
  EXPECT_EQ(Pixel(0, 16), kRed);
  EXPECT_EQ(Pixel(31, 31), kRed);
  EXPECT_EQ(Pixel(32, 31), kGreen);
  EXPECT_EQ(Pixel(63, 47), kGreen);
  EXPECT_EQ(Pixel(40, 48), kBlack);
  // The mouse over the window maps into the surface through the bars: the window point (32, 40) is
  // the surface's (16, 12).
  GR_Window_Add_View_Mapping(0, 0, 0, 32, 16, 0, 0, 32, 16, 0, -1, -1);
  int32_t rx = 0, ry = 0;
  // The caller takes off the upper bar first: 40 - 16 = 24. Halving then gives 12 down and 16
  // across.
  ASSERT_TRUE(GR_Window_To_Room_Via_View(0, 32, 40 - p.top, &rx, &ry));
  EXPECT_EQ(rx, 16);
  EXPECT_EQ(ry, 12);
}

TEST_F(Surfaces, ASurfaceCopiedOntoTheWindowGivesThePixelsItsDrawGives) {
  struct Case {
    int32_t width, height;
    float x, y;
    uint32_t filter;  // sampler value: 0 linear, 1 nearest
  };
  // The whole window, a part of it at an offset, and a single pixel in the last corner. With
  // texels exactly on pixels, linear filtering samples their centres and gives the same result as
  // nearest, so a copy can be right for both.
  for (const Case& c : {Case{64, 64, 0, 0, 0}, Case{64, 64, 0, 0, 1}, Case{40, 24, 8, 17, 0}, Case{40, 24, 8, 17, 1},
                        Case{1, 1, 63, 63, 0}}) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y << " filter "
                                    << c.filter);
    const int32_t id = NoiseSurface(c.width, c.height, uint32_t(c.width * 7 + c.filter));
    g_GPUState.SetSamplerState(0, SS_MagFilter, c.filter);
    g_GPUState.SetSamplerState(0, SS_MinFilter, c.filter);
    std::vector<uint8_t> drawn, copied;
    for (bool copy : {false, true}) {
      // The background has an alpha of its own, so pixels outside the smaller surfaces have to
      // match in that channel too.
      GR_D3D_Clear(0x80402010u, 1.0f, 0, kClearAll);
      WindowAsTheApplicationSurfaceDrawHasIt();
      // Asked before the ordinary draw as well: the comparison means something just for a draw
      // that qualifies to be shown as a copy.
      ASSERT_TRUE(GR_Surface_Draws_As_Copy(id, c.x, c.y, float(c.width), float(c.height)));
      if (copy)
        ASSERT_TRUE(GR_Surface_Copy_To_Window(id, c.x, c.y, float(c.width), float(c.height)));
      else
        GR_Surface_Draw_Stretched(id, c.x, c.y, float(c.width), float(c.height), 0xFFFFFF, 1);
      GR_Batch_Flush();
      g_GPUState.ApplyAllStates();
      (copy ? copied : drawn) = Window();
    }
    EXPECT_EQ(copied, drawn);
    EXPECT_EQ(FrameBuffer_Current(), 0);
    GR_Surface_Free(id, 0);
  }
}

TEST_F(Surfaces, AnApplicationSurfaceThatOnlyAClearReachedIsShownOverTheWindowAsAClear) {
  // A 40 x 24 application surface shown stretched over all of the 64 x 64 window, filtered, as the
  // frame shows it: after a clear of all of it (its last write), the window is cleared to that colour
  // instead of drawing a quad, with the pixels of the quad; any later write to it, or a clear that
  // leaves some of it, has it drawn.
  constexpr uint32_t kColour = 0xC0306090u;
  // One value, 0x5A, in each byte and not random. It differs from the clear colour, which is all
  // this upload needs.
  const std::vector<uint8_t> noise(40 * 24 * 4, 0x5A);
  const auto record = [](int32_t id) { return GR_Texture_Get_Record(GR_Surface_Get_Texture(id)); };
  struct Case {
    const char* what;
    std::function<void(int32_t id, int32_t other)> after;
    bool cleared;
  };
  const auto nothing = [](int32_t, int32_t) {};
  const Case cases[] = {
      {"cleared", nothing, true},
      {"cleared, then another surface drawn into",
       [](int32_t, int32_t other) {
         ASSERT_TRUE(GR_Surface_Set_Target(0, other));
         GR_Draw_Rectangle(0, 0, 4, 4, false);
         GR_Surface_Reset_Target();
       },
       true},
      {"a new surface, whose first clear waits", nothing, true},
      {"drawn into",
       [](int32_t id, int32_t) {
         ASSERT_TRUE(GR_Surface_Set_Target(0, id));
         GR_Draw_Rectangle(2, 2, 9, 9, false);
         GR_Surface_Reset_Target();
       },
       false},
      {"another surface copied into it",
       [&](int32_t id, int32_t other) { GR_Surface_Copy(record(id), 3, 3, record(other), 0, 0, 8, 8); }, false},
      {"its texels uploaded",
       [&](int32_t id, int32_t) { ASSERT_TRUE(gltest::UploadPixels(record(id), noise.data(), 40, 24)); }, false},
      // A render target takes no pixels from a buffer: the clear stays its last write.
      {"given a buffer's pixels", [&](int32_t id, int32_t) { GR_Surface_Write_Pixels(id, noise.data()); }, true},
      {"cleared in part",
       [](int32_t id, int32_t) {
         ASSERT_TRUE(GR_Surface_Set_Target(0, id));
         // Keeps the following clear to 5 x 5 texels, so the surface is left with two colours and
         // no single clear of the window can show it.
         GRDevice_SetViewportScissor(0, 0, 5, 5);
         GR_Draw_Clear(0xFF00FF00u);
         GR_Surface_Reset_Target();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t id = Surface_Create(40, 24, -1), other = NoiseSurface(8, 8, 3);
    // The name of the case decides this: a name that starts with "a new" skips the drawing and
    // clearing below. Renaming a case can therefore change what it tests.
    const bool fresh = std::string(c.what).rfind("a new", 0) == 0;
    if (!fresh) {
      ASSERT_TRUE(GR_Surface_Set_Target(0, id));
      // Drawn before the clear, so the clear is the last write but not the first one. It covers
      // the whole surface and makes the earlier drawing irrelevant.
      GR_Draw_Rectangle(0, 0, 40, 24, false);
      GR_Draw_Clear(kColour);
      GR_Surface_Reset_Target();
    }
    c.after(id, other);
    std::vector<uint8_t> shown[2];
    // Pass 0 shows the surface the way the frame does, which may turn into a clear; pass 1 draws
    // the quad as the reference.
    for (int pass = 0; pass < 2; ++pass) {
      GR_D3D_Clear(0xFF102030u, 1.0f, 0, kClearAll);
      WindowAsTheApplicationSurfaceDrawHasIt();
      GR_Batch_ResetFlushes();
      if (pass == 0) {
        DrawAppSurface(id, 0, 0, float(drawtest::kSize), float(drawtest::kSize), false, true);
        // The counter was reset just before, so 0 means that no quad went out and the window was
        // filled by a clear.
        EXPECT_EQ(GR_Batch_Flushes(), c.cleared ? 0u : 1u) << "quads drawn";
      } else {
        GR_Surface_Draw_Stretched(id, 0, 0, float(drawtest::kSize), float(drawtest::kSize), 0xFFFFFF, 1);
      }
      GR_Batch_Flush();
      g_GPUState.ApplyAllStates();
      shown[pass] = Window();
    }
    EXPECT_EQ(shown[0], shown[1]);
    // A new surface starts with 0 in each channel, so the window is cleared to 0 and not to the
    // background set above.
    if (c.cleared) EXPECT_EQ(drawtest::PixelWord(31, 40), fresh ? 0u : kColour);
    // Over part of the window, or with a colour channel masked, it is drawn.
    if (c.cleared) {
      WindowAsTheApplicationSurfaceDrawHasIt();
      // A fill is refused for 32 of the 64 columns, and likewise when the mask 7 leaves out alpha.
      // In both cases a plain clear of the window would not give what the draw gives.
      EXPECT_FALSE(GR_Surface_Fill_Window(id, 0, 0, 32, float(drawtest::kSize)));
      g_GPUState.SetRenderState(RS_ColourWriteEnable, 7);
      EXPECT_FALSE(GR_Surface_Fill_Window(id, 0, 0, float(drawtest::kSize), float(drawtest::kSize)));
      g_GPUState.SetRenderState(RS_ColourWriteEnable, 15);
      g_GPUState.ApplyAllStates();
    }
    GR_Surface_Free(id, 0);
    GR_Surface_Free(other, 0);
  }
}

TEST_F(Surfaces, ASurfaceWhoseDrawWouldChangeItsTexelsIsNotCopied) {
  const int32_t id = NoiseSurface(32, 32, 5), other = Surface_Create(8, 8, -1);
  const int32_t shader =
      ShaderManager_Add("attribute vec3 in_Position; void main() { gl_Position = vec4(in_Position, 1.0); }",
                        "void main() { gl_FragColor = vec4(1.0); }", nullptr);
  ASSERT_GE(shader, 0);
  Matrix4 moved = Matrix4::Identity();
  // One element away from the identity is enough for the surface no longer to be certain to land
  // on its own pixels.
  moved.m[12] = 1;
  // Each case changes one thing about the draw accepted just before the loop. `set` makes the
  // change and `undo` takes it back, so a refusal can be put down to that one change.
  struct Case {
    const char* what;
    float x, y, width, height;
    std::function<void()> set, undo;
  };
  const auto none = [] {};
  const Case cases[] = {
      {"stretched", 0, 0, 64, 32, none, none},
      {"between pixels", 0.5f, 0, 32, 32, none, none},
      {"partly outside the window", 40, 0, 32, 32, none, none},
      {"a colour channel masked", 0, 0, 32, 32, [] { g_GPUState.SetRenderState(RS_ColourWriteEnable, 7); },
       [] { g_GPUState.SetRenderState(RS_ColourWriteEnable, 15); }},
      {"a game shader", 0, 0, 32, 32, [&] { ShaderManager_SetPending(shader); }, [] { ShaderManager_SetPending(-1); }},
      {"a world matrix", 0, 0, 32, 32, [&] { GR_D3D_Set_Matrix(MATRIX_WORLD, moved); },
       [] { GR_D3D_Set_Matrix(MATRIX_WORLD, Matrix4::Identity()); }},
      {"another view", 0, 0, 32, 32, [] { GR_D3D_Set_View(0, 0, 32, 32, 0); }, none},
      {"a depth at the near plane", 0, 0, 32, 32,
       [] {
         // The 3D flag is on just while the depth is set and is off again before the copy is asked
         // about, so the depth itself has to be the reason for the refusal.
         GR_3DMode_SetFlag(true);
         GR_D3D_Set_Depth(-16000);
         GR_3DMode_SetFlag(false);
       },
       [] {
         GR_3DMode_SetFlag(true);
         GR_D3D_Set_Depth(0);
         GR_3DMode_SetFlag(false);
       }},
      {"a surface as the target", 0, 0, 32, 32, [&] { GR_Surface_Set_Target(0, other); },
       [] { GR_Surface_Reset_Target(); }},
      {"the draws going to a sink", 0, 0, 32, 32, [] { GR_Batch_SetDrawSink(drawtest::RecordDraw); },
       [] { GR_Batch_SetDrawSink(nullptr); }},
  };
  WindowAsTheApplicationSurfaceDrawHasIt();
  // The unchanged draw qualifies. Without this check the refusals below would prove nothing, as
  // the copy might be refused for another reason.
  ASSERT_TRUE(GR_Surface_Draws_As_Copy(id, 0, 0, 32, 32));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Repeated for each case, which is why the case with another view needs no undo of its own.
    WindowAsTheApplicationSurfaceDrawHasIt();
    c.set();
    EXPECT_FALSE(GR_Surface_Draws_As_Copy(id, c.x, c.y, c.width, c.height));
    EXPECT_FALSE(GR_Surface_Copy_To_Window(id, c.x, c.y, c.width, c.height));
    c.undo();
  }
}

TEST_F(Surfaces, ACoverDrawnOnAClearedSurfaceGivesTheSamePixelsEveryFrameAndAfterEveryChange) {
  // A 48 x 40 surface cleared and covered by one textured quad, frame after frame (the frames after
  // the first may bring the picture back as a copy), then with one thing changed: every texel of
  // each frame is that of the same frame drawn on a new surface, where it is drawn as it comes.
  auto texels = [](uint32_t seed) {
    return drawtest::Image(16, 16, [seed](int x, int y) {
      return (uint32_t(x * 16) | uint32_t(y * 16) << 8 | (seed & 0xFF) << 16 | uint32_t(x * y + seed) << 24);
    });
  };
  const std::vector<uint8_t> first = texels(0x40), second = texels(0x95);
  const int32_t image = GR_Texture_Create_From_Pixels(16, 16, first.data(), uint32_t(first.size()));
  TextureRecord* record = GR_Texture_Get_Record(image);
  ASSERT_NE(record, nullptr);
  // The default scene covers the surface exactly: 16 x 3 = 48 columns and 16 x 2.5 = 40 rows. The
  // cases alter one field each.
  struct Scene {
    uint32_t clear = 0xFF351C01u;
    uint32_t src = 11, dest = 3;  // source alpha saturated, source colour
    float x = 0, y = 0, xScale = 3, yScale = 2.5f;
    uint32_t colour = 0xFFFFFF;
    float alpha = 1;
    uint32_t filter = 1;
    uint32_t alphaRef = 0;  // alpha test on above 0
    bool lineFirst = false;
    bool newTexels = false;
  };
  // Which texels the shared image holds at the moment. The frame lambda uploads only when the
  // scene wants the others, so a run of equal frames leaves the texture untouched between them.
  bool newTexels = false;
  auto frame = [&](int32_t target, const Scene& s) {
    if (s.newTexels != newTexels) TextureRecord_UploadPixels(record, (s.newTexels ? second : first).data(), 16, 16);
    newTexels = s.newTexels;
    EXPECT_TRUE(GR_Surface_Set_Target(0, target));
    GR_D3D_Clear(s.clear, 1.0f, 0, kClearColour);
    // With a line between the clear and the cover, the surface is no longer of one colour when the
    // cover arrives, and the source blends with the line too.
    if (s.lineFirst) {
      GR_Draw_Set_Colour(0x30C060);
      GR_Draw_Line(0, 3, 47, 30);
    }
    g_GPUState.SetRenderState(RS_BlendEnable, 1);
    g_GPUState.SetRenderState(RS_SrcBlend, s.src);
    g_GPUState.SetRenderState(RS_DestBlend, s.dest);
    g_GPUState.SetRenderState(RS_AlphaTestEnable, s.alphaRef != 0 ? 1 : 0);
    g_GPUState.SetRenderState(RS_AlphaRef, s.alphaRef);
    for (int state : {SS_MagFilter, SS_MinFilter}) g_GPUState.SetSamplerState(0, state, s.filter);
    GR_Texture_Draw(image, 0, 0, s.x, s.y, s.xScale, s.yScale, 0, s.colour, s.alpha);
    // The cover has to go out while its blend and alpha test are still set; both are switched off
    // right after it.
    GR_Batch_Flush();
    g_GPUState.SetRenderState(RS_BlendEnable, 0);
    g_GPUState.SetRenderState(RS_AlphaTestEnable, 0);
    EXPECT_TRUE(GR_Surface_Reset_Target());
    return SurfacePixels(target);
  };
  // A new surface has no earlier frame to bring back, so what it holds was drawn. That makes it
  // the reference for both the default scene and the changed ones.
  auto asDrawn = [&](const Scene& s) {
    const int32_t fresh = Surface_Create(48, 40, -1);
    std::vector<uint8_t> pixels = frame(fresh, s);
    GR_Surface_Free(fresh, 0);
    return pixels;
  };
  // Some changes are small on purpose. At x = -1 the cover ends one column short of the right
  // edge, and at a scale of 2.9 it is 46.4 wide, so in both the clear colour must show there.
  const struct {
    const char* what;
    std::function<void(Scene&)> change;
  } cases[] = {
      {"nothing", [](Scene&) {}},
      {"the clear colour", [](Scene& s) { s.clear = 0xFF1020F0u; }},
      {"the clear's alpha", [](Scene& s) { s.clear = 0x40351C01u; }},
      {"the blend", [](Scene& s) { s.src = 5, s.dest = 6; }},
      {"the place", [](Scene& s) { s.x = -1; }},
      {"the scale", [](Scene& s) { s.xScale = 2.9f; }},
      {"the colour", [](Scene& s) { s.colour = 0x80C0FF; }},
      {"the alpha", [](Scene& s) { s.alpha = 0.6f; }},
      {"the filter", [](Scene& s) { s.filter = 0; }},
      {"the alpha test", [](Scene& s) { s.alphaRef = 128; }},
      {"a line before the cover", [](Scene& s) { s.lineFirst = true; }},
      {"the texels", [](Scene& s) { s.newTexels = true; }},
  };
  // One surface serves the whole loop, so going back to the default scene at the start of a case
  // is itself a change that has to be noticed.
  const int32_t id = Surface_Create(48, 40, -1);
  const Scene before;
  const std::vector<uint8_t> original = asDrawn(before);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Three equal frames in a row: the first is drawn, and the later ones may be brought back as a
    // copy, which must not show.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(id, before), original) << "frame " << i;
    Scene after = before;
    c.change(after);
    // For the case with new texels, this call uploads them. The frames below then upload nothing
    // themselves, so the surface must notice that its image changed since its own last frame.
    const std::vector<uint8_t> expected = asDrawn(after);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(id, after), expected) << "changed, frame " << i;
  }
  GR_Surface_Free(id, 0);
}

TEST_F(Surfaces, DrawingIntoAndWithASurfaceGivesThePixelsOfATextureInRGBAOrder) {
  // The same surface twice, the second with its texture made again as an RGBA texture in RGBA byte
  // order: the same drawing into each and of each into the window gives the same pixels.
  const int32_t image = GR_Texture_Create_From_Pixels(
      16, 16,
      drawtest::Image(
          16, 16,
          [](int x, int y) { return uint32_t(x * 16) | uint32_t(y * 16) << 8 | 0x40u << 16 | uint32_t(x * y) << 24; })
          .data(),
      16 * 16 * 4);
  const int32_t source = NoiseSurface(24, 24, 9);
  int32_t targets[2];
  for (int32_t& t : targets) t = Surface_Create(48, 40, -1);
  TextureRecord* rgba = GR_Texture_Get_Record(GR_Surface_Get_Texture(targets[1]));
  // The texture keeps its name and just gets new storage in RGBA order. No pixels are given, so
  // its content is undefined until the clear in the loop below writes each texel.
  g_GL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(rgba->glTexture));
  g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 48, 40, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The bind went straight to GL, so unit 0 is released before drawing goes on through the engine.
  Texture_Unbind(0);
  std::vector<uint8_t> inside[2], shown[2];
  // Linear filtering mixes neighbouring texels, so channels in the wrong order would spoil the
  // blended edges as well as the flat areas.
  for (int state : {SS_MagFilter, SS_MinFilter}) g_GPUState.SetSamplerState(0, state, 0);  // linear
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(GR_Surface_Set_Target(0, targets[i]));
    GR_Draw_Clear(0x7F204080u);
    g_GPUState.SetRenderState(RS_BlendEnable, 1);
    // The layers pile up: each pair of blend factors works on what the one before left. An error
    // in how the destination's channels are read back would carry through to the final pixels.
    for (auto [src, dest] : {std::pair<uint32_t, uint32_t>{5, 6}, {5, 2}, {11, 3}, {9, 3}, {2, 8}}) {
      g_GPUState.SetRenderState(RS_SrcBlend, src);
      g_GPUState.SetRenderState(RS_DestBlend, dest);
      // Scaled, rotated, tinted and partly transparent, with a different tint for each of the two
      // draws, so red and blue are treated differently and a swap cannot cancel out.
      GR_Texture_Draw(image, 0, 0, 3, 2, 2.3f, 1.7f, 0.4f, 0xC08040, 0.8f);
      GR_Surface_Draw_Ext(source, 10, 6, 1.25f, 1, 0.2f, 0x80FFC0, 0.6f);
    }
    g_GPUState.SetRenderState(RS_SrcBlend, 5);
    g_GPUState.SetRenderState(RS_DestBlend, 6);
    GR_Draw_Set_Colour(0x3090F0);
    GR_Draw_Set_Alpha(0.5f);
    GR_Draw_Circle(30, 20, 11, false);
    GR_Draw_Set_Alpha(1);
    ASSERT_TRUE(GR_Surface_Reset_Target());
    inside[i] = SurfacePixels(targets[i]);
    // Drawn into the window next to check the surface as a source; up to here it was the
    // destination.
    GR_D3D_Clear(0xFF102030u, 1.0f, 0, kClearAll);
    GR_Surface_Draw_Ext(targets[i], 2, 5, 1.3f, 1.1f, 0.3f, 0xFFE0C0, 0.7f);
    g_GPUState.SetRenderState(RS_BlendEnable, 0);
    shown[i] = Window();
  }
  EXPECT_EQ(inside[0], inside[1]);
  EXPECT_EQ(shown[0], shown[1]);
}

}  // namespace
