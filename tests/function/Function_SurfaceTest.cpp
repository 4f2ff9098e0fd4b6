// Surface and screen builtins called by name on the offscreen context: a surface made, drawn into,
// read, drawn, copied and saved; every use of a missing surface reported with nothing drawn; the
// resize checks and the application surface; screen saves clipped to the drawn area and opaque.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../buffer/SaveAreaFixture.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "function/Function_GraphicsRest.h"
#include "graphics/DrawTestSupport.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics/Graphics_Surface.h"
#include "platform/MemoryManager.h"
#include "room/Room_RunState.h"
#include "support/BuiltinHarness.h"

using drawtest::Draws;
using drawtest::Pixel;
using drawtest::SinkScope;

namespace {

using drawtest::kBlue;
using drawtest::kGreen;
using drawtest::kRed;

// Adds a save area to the drawing fixture, so files written by the save builtins can be read back.
// Surfaces are handled by id, as a game would handle them, and every builtin is called by name,
// which needs the table filled in SetUpTestSuite.
class SurfaceBuiltins : public WithSaveArea<DrawTest> {
 protected:
  static void SetUpTestSuite() { Harness_RegisterBuiltins(); }
  void TearDown() override {
    // The application surface, its size and the pending resize are global. Left set, they would
    // change later tests: surface_free doesn't free the application surface, and a resize of it is
    // only noted for later.
    Surface_SetApplication(kNoApplicationSurface);
    Surface_SetApplicationSize(-1, -1);
    RunState_SetPendingResize(false);
    WithSaveArea<DrawTest>::TearDown();
  }
  // A new surface cleared to a colour (red in bits 0-7, alpha in 24-31).
  static double Filled(int width, int height, uint32_t colour) {
    // The target is set and reset around the clear, so the caller finds the same target as before.
    // The id is a double because that is how builtins pass numbers.
    BuiltinCall made = call("surface_create", {width, height});
    EXPECT_TRUE(made.Quiet()) << made.Describe();
    const double id = made.Real();
    EXPECT_EQ(call("surface_set_target", {id}).Real(), 1);
    GR_Draw_Clear(colour);
    EXPECT_EQ(call("surface_reset_target").Real(), 1);
    return id;
  }
  static std::vector<uint8_t> SurfacePixel(double id, int x, int y) {
    const double word = call("surface_getpixel_ext", {id, x, y}).Real();
    // A double holds any 32-bit word exactly, so nothing is lost on the way. The word 0xFF0000FF
    // becomes the bytes 255, 0, 0, 255, in the order of kRed and of what Pixel returns.
    const uint32_t w = uint32_t(word);
    return {uint8_t(w), uint8_t(w >> 8), uint8_t(w >> 16), uint8_t(w >> 24)};
  }
};

TEST_F(SurfaceBuiltins, DrawIntoReadDrawAndSaveASurface) {
  const double id = Filled(16, 8, 0xFF0000FFu);  // red
  ASSERT_EQ(call("surface_set_target", {id}).Real(), 1);
  GR_Draw_Set_Colour(0x00FF00);
  // Both corners are included: columns 0 to 3 and rows 0 to 1 turn green, a block of 4 by 2. The
  // reads further down depend on that size.
  GR_Draw_Rectangle(0, 0, 3, 1, false);  // a green top-left corner
  EXPECT_EQ(call("surface_reset_target").Real(), 1);
  EXPECT_EQ(call("surface_reset_target").Real(), 0);  // nothing left to reset
  EXPECT_EQ(call("surface_get_width", {id}).Real(), 16);
  EXPECT_EQ(call("surface_get_height", {id}).Real(), 8);

  // Pixel words: red in bits 0-7, alpha in 24-31; surface_getpixel keeps the colour bits.
  EXPECT_EQ(call("surface_getpixel_ext", {id, 10, 6}).Real(), 4278190335.0);
  // 4278190335 is 0xFF0000FF, and without its top byte 255 remains. The green word 4278255360 is
  // 0xFF00FF00 and leaves 65280 in the same way.
  EXPECT_EQ(call("surface_getpixel", {id, 10, 6}).Real(), 255);
  EXPECT_EQ(call("surface_getpixel_ext", {id, 0, 0}).Real(), 4278255360.0);
  EXPECT_EQ(call("surface_getpixel", {id, 0, 0}).Real(), 65280);
  EXPECT_EQ(call("surface_getpixel_ext", {id, 16, 0}).Real(), 0);  // outside: nothing to read

  // Unscaled, the surface covers (20, 30) to (35, 37). The green block takes columns 20 to 23, so
  // 24 is the first red one, and the third read is the last pixel of the surface.
  call("draw_surface", {id, 20, 30});
  EXPECT_EQ(Pixel(20, 30), kGreen);
  EXPECT_EQ(Pixel(24, 30), kRed);
  EXPECT_EQ(Pixel(35, 37), kRed);
  // Twice the size in both directions: the green block now ends at column 7, so 7 and 9 lie on
  // either side of its edge.
  call("draw_surface_stretched", {id, 0, 40, 32, 16});
  EXPECT_EQ(Pixel(7, 42), kGreen);
  EXPECT_EQ(Pixel(9, 42), kRed);

  int w = 0, h = 0;
  call("surface_save", {id, "shots/whole.png"});
  std::vector<uint8_t> png = drawtest::ReadSavedPNG("shots/whole.png", &w, &h);
  // An ASSERT, since the iterators below would run past an empty vector if the file was missing.
  // The first four bytes are the top-left pixel, so these checks also fail if the rows are saved
  // upside down.
  ASSERT_EQ(png.size(), 16u * 8u * 4u);
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 4), kGreen);
  EXPECT_EQ(std::vector<uint8_t>(png.end() - 4, png.end()), kRed);
  // The part starts at column 2 and is 4 wide, so it takes two green columns and two red ones.
  // Byte 8 begins its third pixel, the first red one.
  call("surface_save_part", {id, "part.png", 2, 0, 4, 2});
  png = drawtest::ReadSavedPNG("part.png", &w, &h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  ASSERT_EQ(png.size(), 4u * 2u * 4u);
  EXPECT_EQ(std::vector<uint8_t>(png.begin(), png.begin() + 4), kGreen);
  EXPECT_EQ(std::vector<uint8_t>(png.begin() + 8, png.begin() + 12), kRed);

  // The texture value names the surface's page.
  BuiltinCall texture = call("surface_get_texture", {id});
  EXPECT_EQ(texture.Kind(), KIND_PTR);
  // The builtin returns the page value itself, in a pointer kind, so the raw 64 bits are compared.
  // A missing surface gives -1.
  EXPECT_EQ(texture.value.v64, GR_Surface_Get_Texture(int32_t(id)));
  EXPECT_EQ(call("texture_exists", {texture.value}).Real(), 1);
  EXPECT_EQ(call("surface_get_texture", {77}).value.v64, -1);
}

TEST_F(SurfaceBuiltins, CopiesPlaceTheSourceRectangleInTheDestination) {
  const double red = Filled(8, 8, 0xFF0000FFu), blue = Filled(8, 8, 0xFFFF0000u);
  // The source is as large as the destination but placed at (4, 4), so only a 4 by 4 corner of it
  // fits. The rest is cut off and the pixels above and to the left stay blue.
  call("surface_copy", {blue, 4, 4, red});
  EXPECT_EQ(SurfacePixel(blue, 5, 5), kRed);
  EXPECT_EQ(SurfacePixel(blue, 3, 3), kBlue);
  const double other = Filled(8, 8, 0xFFFF0000u);
  // The 2 by 2 piece lands on columns 1 and 2 and rows 0 and 1. The four reads take its first and
  // last pixel and one neighbour on the right and one below.
  call("surface_copy_part", {other, 1, 0, red, 0, 0, 2, 2});
  EXPECT_EQ(SurfacePixel(other, 1, 0), kRed);
  EXPECT_EQ(SurfacePixel(other, 2, 1), kRed);
  EXPECT_EQ(SurfacePixel(other, 3, 1), kBlue);
  EXPECT_EQ(SurfacePixel(other, 1, 2), kBlue);
  // The typed function gives a plain true or false. The target is reset before the missing id is
  // tried, so this test leaves none set.
  EXPECT_EQ(F_SurfaceSetTarget(int32_t(other)), true);
  EXPECT_EQ(GR_Surface_Get_Target(0), int32_t(other));
  EXPECT_TRUE(GR_Surface_Reset_Target());
  EXPECT_FALSE(F_SurfaceSetTarget(99));
}

TEST_F(SurfaceBuiltins, AnyUseOfAMissingSurfaceIsReportedAndDrawsOrWritesNothing) {
  const double gone = Filled(8, 8, 0xFF0000FFu);
  call("surface_free", {gone});
  EXPECT_EQ(call("surface_exists", {gone}).Real(), 0);
  // A surface that exists, so that surface_copy can be tried with the missing one as source and
  // then as destination.
  const double live = Filled(8, 8, 0xFF0000FFu);
  // The calls are lambdas because their argument lists differ in length and mix numbers with
  // texts.
  const std::function<BuiltinCall()> uses[] = {
      [&] {
        return call("draw_surface", {gone, 0, 0});
      },
      [&] {
        return call("draw_surface_ext", {gone, 0, 0, 1, 1, 0, 0xFFFFFF, 1});
      },
      [&] {
        return call("draw_surface_stretched", {gone, 0, 0, 4, 4});
      },
      [&] {
        return call("draw_surface_stretched_ext", {gone, 0, 0, 4, 4, 0xFFFFFF, 1});
      },
      [&] {
        return call("draw_surface_part", {gone, 0, 0, 4, 4, 0, 0});
      },
      [&] {
        return call("draw_surface_part_ext", {gone, 0, 0, 4, 4, 0, 0, 1, 1, 0xFFFFFF, 1});
      },
      [&] {
        return call("draw_surface_general", {gone, 0, 0, 4, 4, 0, 0, 1, 1, 0, 1, 2, 3, 4, 1});
      },
      [&] {
        return call("draw_surface_tiled", {gone, 0, 0});
      },
      [&] {
        return call("draw_surface_tiled_ext", {gone, 0, 0, 1, 1, 0xFFFFFF, 1});
      },
      [&] {
        return call("surface_save", {gone, "gone.png"});
      },
      [&] {
        return call("surface_save_part", {gone, "gone.png", 0, 0, 4, 4});
      },
      [&] {
        return call("surface_copy", {live, 0, 0, gone});
      },
      [&] {
        return call("surface_copy", {gone, 0, 0, live});
      },
      [&] {
        return call("surface_copy_part", {live, 0, 0, gone, 0, 0, 2, 2});
      },
  };
  {
    SinkScope sink;
    for (size_t i = 0; i < std::size(uses); ++i) {
      BuiltinCall r = uses[i]();
      EXPECT_TRUE(r.Reported("Trying to use non-existing surface.")) << i << ": " << r.Describe();
      EXPECT_EQ(r.Kind(), KIND_UNDEFINED) << i;
    }
    // Draws are gathered in a batch and reach the list only on a flush. Without this line the list
    // could be empty just because nothing had been sent yet.
    GR_Batch_Flush();
    EXPECT_TRUE(Draws().empty());
  }
  int w = 0, h = 0;
  EXPECT_TRUE(drawtest::ReadSavedPNG("gone.png", &w, &h).empty());
  EXPECT_EQ(SurfacePixel(live, 0, 0), kRed);
  // The readers differ on a missing surface: surface_getpixel_ext reports it and gives undefined,
  // surface_getpixel answers 0 and surface_get_width -1.
  BuiltinCall ext = call("surface_getpixel_ext", {gone, 0, 0});
  EXPECT_TRUE(ext.Reported("Trying to use non-existing surface."));
  EXPECT_EQ(ext.Kind(), KIND_UNDEFINED);
  EXPECT_EQ(call("surface_getpixel", {gone, 0, 0}).Real(), 0);
  EXPECT_EQ(call("surface_get_width", {gone}).Real(), -1);
}

TEST_F(SurfaceBuiltins, ResizeChecksTheSizeThenTheSurfaceAndLeavesTheApplicationSurfaceToTheNextFrame) {
  const double id = call("surface_create", {8, 8}).Real();
  struct Case {
    double id, width, height;
    const char* report;  // null: accepted
  };
  // Both sides must lie from 1 to 8192. The row with 8192 by 8192 gets as far as the missing
  // surface, so it passed the size check, while 8193 doesn't. The value -1e12 is far outside 32
  // bits and must be refused rather than wrap to some usable size.
  const Case cases[] = {
      {id, 0, 100, "Invalid surface dimensions"},
      {id, 100, 8193, "Invalid surface dimensions"},
      {id, -1e12, 5, "Invalid surface dimensions"},
      {99, 8192, 8192, "Surface does not exist"},
      {id, 32, 4, nullptr},
  };
  for (const Case& c : cases) {
    BuiltinCall r = callReals("surface_resize", {c.id, c.width, c.height});
    if (c.report) {
      EXPECT_TRUE(r.Reported(c.report)) << c.width << " x " << c.height << ": " << r.Describe();
      EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
    } else {
      EXPECT_TRUE(r.Quiet()) << r.Describe();
      EXPECT_EQ(r.Real(), 1);
    }
  }
  EXPECT_EQ(call("surface_get_width", {id}).Real(), 32);

  // From here on the same id is the application surface. Resizing it answers 1 but only stores the
  // wanted size and raises a flag, so its width still reads 32. Freeing it has no effect either,
  // and it exists afterwards.
  Surface_SetApplication(int32_t(id));
  Surface_SetApplicationSize(32, 4);
  EXPECT_EQ(call("surface_resize", {id, 640, 360}).Real(), 1);
  EXPECT_TRUE(RunState_PendingResize);
  EXPECT_EQ(RunState_RequestedWidth, 640);
  EXPECT_EQ(RunState_RequestedHeight, 360);
  EXPECT_EQ(call("surface_get_width", {id}).Real(), 32);  // room drawing resizes it before the next frame
  call("surface_free", {id});
  EXPECT_EQ(call("surface_exists", {id}).Real(), 1);

  BuiltinCall ext = call("surface_create_ext", {"name", 8, 8});
  EXPECT_EQ(ext.Real(), -1);
  EXPECT_TRUE(ext.Reported("surface_create_ext() not supported"));
  // A zero side gives no surface; -1 is the answer in place of an id.
  EXPECT_EQ(call("surface_create", {0, 8}).Real(), -1);
}

TEST_F(SurfaceBuiltins, ScreenSavesAreClippedToTheDrawnAreaAndFullyOpaque) {
  GR_Set_Backbuffer_Size(drawtest::kSize, drawtest::kSize);
  // The clear colour has an alpha of 0, so the saved files can show whether the save makes every
  // pixel opaque.
  GR_D3D_Clear(0x00FF0000u, 1.0f, 0, kClearColour);  // transparent blue
  GR_Draw_Set_Colour(0x0000FF);
  GR_Draw_Rectangle(0, 0, 9, 9, false);  // red top-left block
  // The rectangle may still wait in the batch, and it has to be on the target before the screen is
  // saved.
  GR_Batch_Flush();

  int w = 0, h = 0;
  // The asked square runs from -10 to 9 in both directions. Clipped to the screen it is 0 to 9,
  // exactly the red block, so the file must be 10 by 10 and red in every pixel.
  call("screen_save_part", {"corner.png", -10, -10, 20, 20});
  std::vector<uint8_t> png = drawtest::ReadSavedPNG("corner.png", &w, &h);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 10);
  ASSERT_EQ(png.size(), 10u * 10u * 4u);
  for (size_t i = 0; i < png.size(); i += 4)
    ASSERT_EQ(std::vector<uint8_t>(png.begin() + i, png.begin() + i + 4), kRed);

  // The first rectangle starts beyond the right edge and the second ends at x = -10, left of the
  // screen. Nothing remains after clipping and no file is made. One name serves both, as either
  // write would create it.
  call("screen_save_part", {"outside.png", 64, 0, 5, 5});
  call("screen_save_part", {"outside.png", -20, 0, 10, 5});
  EXPECT_TRUE(drawtest::ReadSavedPNG("outside.png", &w, &h).empty());

  call("screen_save", {"screen.png"});
  png = drawtest::ReadSavedPNG("screen.png", &w, &h);
  EXPECT_EQ(w, drawtest::kSize);
  ASSERT_EQ(png.size(), size_t(drawtest::kSize) * drawtest::kSize * 4);
  EXPECT_EQ(std::vector<uint8_t>(png.end() - 4, png.end()), kBlue);  // transparent on screen, opaque saved

  // The screen size that room drawing sets for the application surface is the drawn area from then on.
  int keepWidth = 0, keepHeight = 0;
  GR_D3D_Get_Screen_Size(&keepWidth, &keepHeight);
  // The screen size is global, so it is put back right after the save. The saved size must follow
  // the new value and not the back buffer size set at the top of the test.
  GR_D3D_Set_Screen_Size(drawtest::kSize + 16, drawtest::kSize + 8);
  call("screen_save", {"resized.png"});
  GR_D3D_Set_Screen_Size(keepWidth, keepHeight);
  png = drawtest::ReadSavedPNG("resized.png", &w, &h);
  EXPECT_EQ(w, drawtest::kSize + 16);
  EXPECT_EQ(h, drawtest::kSize + 8);
}

}  // namespace

namespace {

// The bytes of a buffer made by buffer_create.
const uint8_t* BufferBytes(double buffer) { return Buffer_Get(int32_t(buffer))->Data(); }
// Copies the bytes so that they can be compared as a vector. Neither the buffer nor the range is
// checked: the buffer must exist and offset + count must stay within its size.
std::vector<uint8_t> Bytes(double buffer, int offset, int count) {
  const uint8_t* b = BufferBytes(buffer) + offset;
  return {b, b + count};
}

TEST_F(SurfaceBuiltins, ASurfaceGoesIntoABufferAndComesBackFromOne) {
  const double id = Filled(4, 2, 0xFF0000FFu);  // red
  ASSERT_EQ(call("surface_set_target", {id}).Real(), 1);
  GR_Draw_Set_Colour(0x00FF00);
  GR_Draw_Rectangle(0, 0, 0, 0, false);  // a green top-left pixel
  ASSERT_EQ(call("surface_reset_target").Real(), 1);

  // Rows of 16 bytes from offset 4, 8 bytes apart: 40 bytes in a 44-byte buffer.
  const double rows = call("buffer_create", {44, 0, 1}).Real();
  BuiltinCall got = call("buffer_get_surface", {rows, id, 0, 4, 8});
  EXPECT_TRUE(got.Quiet()) << got.Describe();
  // The first row fills bytes 4 to 19, the gap 20 to 27, and the second row starts at 4 + 16 + 8 =
  // 28. A gap therefore counts from the end of one row to the start of the next.
  EXPECT_EQ(Bytes(rows, 4, 4), kGreen);
  EXPECT_EQ(Bytes(rows, 8, 4), kRed);
  EXPECT_EQ(Bytes(rows, 28, 4), kRed);
  EXPECT_EQ(Bytes(rows, 20, 8), std::vector<uint8_t>(8, 0));  // the gap is left alone
  // A block that does not fit writes nothing, also when its offset or gap lies beyond every buffer.
  const double small = call("buffer_create", {39, 0, 1}).Real();
  const struct {
    RValue offset, gap;
  } far[] = {{MakeReal(0), MakeReal(8)},       {MakeReal(0), MakeInt64(INT64_MAX)},
             {MakeReal(0), MakeReal(1e18)},    {MakeInt64(INT64_MAX), MakeReal(0)},
             {MakeReal(1e18), MakeReal(1e18)}, {MakeInt64(INT64_MAX), MakeInt64(INT64_MAX)}};
  for (const auto& f : far) {
    EXPECT_TRUE(call("buffer_get_surface", {small, id, 0, f.offset, f.gap}).Quiet());
    EXPECT_EQ(Bytes(small, 0, 39), std::vector<uint8_t>(39, 0));
  }

  // Handing a surface 32 bytes of blue, at an offset where they fit or not, leaves its pixels as they
  // were drawn: the buffer's bytes are not uploaded into a render target on this platform.
  const double blue = call("buffer_create", {32, 0, 1}).Real();
  uint8_t* b = Buffer_Get(int32_t(blue))->Data();
  for (int i = 0; i < 8; ++i) std::memcpy(b + i * 4, kBlue.data(), 4);
  // The surface needs 4 * 2 * 4 = 32 bytes, so the data fits only at offset 0; from offset 4 just
  // 28 are left. All four calls must stay quiet.
  for (const RValue& offset : {MakeReal(0), MakeReal(4), MakeInt64(INT64_MAX), MakeReal(1e18)}) {
    BuiltinCall set = call("buffer_set_surface", {blue, id, 0, offset, 0});
    EXPECT_TRUE(set.Quiet()) << set.Describe();
  }
  EXPECT_EQ(SurfacePixel(id, 0, 0), kGreen);
  EXPECT_EQ(SurfacePixel(id, 3, 1), kRed);
  const double back = call("buffer_create", {32, 0, 1}).Real();
  // With no offset and no gap the rows are packed, so bytes 4 to 7 are the second pixel, red
  // beside the green corner.
  call("buffer_get_surface", {back, id, 0, 0, 0});
  EXPECT_EQ(Bytes(back, 4, 4), kRed);

  struct Case {
    const char* name;
    double buffer, surface;
    const char* report;
  };
  // Each builtin is tried with a missing buffer and a real surface, then the other way round, so
  // each message can come only from its own check.
  const Case errors[] = {{"buffer_get_surface", 99, id, "Error in buffer_get_surface(): Illegal Buffer Index"},
                         {"buffer_get_surface", rows, 99, "Error in buffer_get_surface(): surface does not exist"},
                         {"buffer_set_surface", 99, id, "Error in buffer_set_surface(): Illegal Buffer Index"},
                         {"buffer_set_surface", blue, 99, "Error in buffer_set_surface(): surface does not exist"}};
  for (const Case& c : errors) EXPECT_TRUE(call(c.name, {c.buffer, c.surface, 0, 0, 0}).Reported(c.report)) << c.report;
  for (double buffer : {rows, small, blue, back}) call("buffer_delete", {buffer});
  call("surface_free", {id});
}

TEST_F(SurfaceBuiltins, SpritesAndBackgroundsAreMadeFromASurfaceAndTheScreen) {
  const double id = Filled(8, 4, 0xFF00FF00u);  // green
  // The sprite takes the size of the captured rectangle, 4 by 2, not that of the surface. The next
  // call adds an 8 by 4 piece of the same surface to it as a second frame.
  const double sprite = call("sprite_create_from_surface", {id, 2, 1, 4, 2, 0, 0, 0, 0}).Real();
  EXPECT_EQ(call("sprite_get_width", {sprite}).Real(), 4);
  EXPECT_EQ(call("sprite_get_height", {sprite}).Real(), 2);
  EXPECT_EQ(call("sprite_get_number", {sprite}).Real(), 1);
  call("sprite_add_from_surface", {sprite, id, 0, 0, 8, 4, 0, 0});
  EXPECT_EQ(call("sprite_get_number", {sprite}).Real(), 2);
  const double background = call("background_create_from_surface", {id, 0, 0, 8, 4, 0, 0}).Real();
  EXPECT_EQ(call("background_get_width", {background}).Real(), 8);

  // The screen: the green frame drawn on red at the top-left, captured, comes back where it is drawn.
  GR_Draw_Clear(0xFF0000FFu);
  call("draw_sprite", {sprite, 0, 0, 0});
  // The capture is larger than the 4 by 2 green frame, so it holds green in its corner and red
  // around it.
  const double shot = call("sprite_create_from_screen", {0, 0, 10, 6, 0, 0, 0, 0}).Real();
  EXPECT_EQ(call("sprite_get_width", {shot}).Real(), 10);
  EXPECT_EQ(call("sprite_get_height", {shot}).Real(), 6);
  // Clearing to blue removes what was captured from the screen. The pixels read next can then come
  // only from the new sprite: (41, 40) is its (1, 0), green, (45, 43) is its (5, 3), red, and x =
  // 52 lies beyond its 10 columns.
  GR_Draw_Clear(0xFFFF0000u);
  call("draw_sprite", {shot, 0, 40, 40});
  EXPECT_EQ(Pixel(41, 40), kGreen);
  EXPECT_EQ(Pixel(45, 43), kRed);
  EXPECT_EQ(Pixel(52, 40), kBlue);
  // Nothing to capture: the sprite stays empty.
  const double none = call("sprite_create_from_surface", {99, 0, 0, 4, 4, 0, 0, 0, 0}).Real();
  EXPECT_EQ(call("sprite_get_number", {none}).Real(), 0);
  // The sprite without frames is deleted like the others, as a failed capture still hands out an
  // index.
  for (double s : {sprite, shot, none}) call("sprite_delete", {s});
  call("background_delete", {background});
  call("surface_free", {id});
}

// A view whose box is wider than a 32-bit size holds (a camera 1e10 wide from x = -1e10): the tiled
// draws, which repeat over the box, draw nothing and report nothing; a screen capture takes the part
// of the screen it asks for.
TEST_F(SurfaceBuiltins, AViewBoxBeyondA32BitSizeTilesNothingAndCapturesWhatIsAsked) {
  const double id = Filled(4, 4, 0xFF0000FFu);
  const double camera = callReals("camera_create_view", {-1e10, 0, 1e10, 100, 0}).Real();
  // Applying the camera makes its box the current view, which the draws below take their extent
  // from.
  ASSERT_TRUE(callReals("camera_apply", {camera}).Quiet());
  const double shot = call("sprite_create_from_screen", {0, 0, 10, 6, 0, 0, 0, 0}).Real();
  EXPECT_EQ(call("sprite_get_width", {shot}).Real(), 10);
  EXPECT_EQ(call("sprite_get_height", {shot}).Real(), 6);
  call("sprite_delete", {shot});
  {
    // The sink starts after the capture, so only what the two tiled draws send can end up in the
    // list.
    SinkScope sink;
    for (const char* name : {"draw_surface_tiled", "draw_surface_tiled_ext"}) {
      // The plain form takes only a position, while the other also needs scales, a colour and an
      // alpha. The choice is made on a std::string because comparing the two char pointers would
      // compare addresses.
      BuiltinCall r = std::string(name) == "draw_surface_tiled" ? call(name, {id, 0, 0})
                                                                : call(name, {id, 0, 0, 1, 1, 0xFFFFFF, 1});
      EXPECT_TRUE(r.Quiet()) << name << ": " << r.Describe();
    }
    GR_Batch_Flush();
    EXPECT_TRUE(Draws().empty());
  }
  call("camera_destroy", {camera});
  call("surface_free", {id});
}

// The long argument lists of older projects: the capture builtins read their precise and preload
// flags and the origin from the places of the long form.
TEST_F(SurfaceBuiltins, LongFormsOfTheCaptureBuiltinsReadEveryArgument) {
  const double id = Filled(8, 4, 0xFF00FF00u);
  // The expected values stand beside the arguments. The background rows check only preload and
  // transparent, so their precise and origin columns are filler.
  struct Case {
    const char* name;
    std::vector<double> args;
    double precise, preload, transparent, xOrigin, yOrigin;
  };
  // The number of arguments selects the form. The short one has two values between the size and
  // the origin, the long one four, so the origin moves two places on. What the short form can't
  // say takes a default: precise is 1 for both builtins, while preload is 0 from a surface and 1
  // from the screen.
  const Case sprites[] = {
      {"sprite_create_from_surface", {id, 0, 0, 4, 2, 0, 0, 3, 1}, 1, 0, 0, 3, 1},
      {"sprite_create_from_surface", {id, 0, 0, 4, 2, 0, 1, 0, 1, 3, 1}, 0, 1, 1, 3, 1},
      {"sprite_create_from_screen", {0, 0, 4, 2, 0, 0, 2, 2}, 1, 1, 0, 2, 2},
      {"sprite_create_from_screen", {0, 0, 4, 2, 0, 0, 0, 0, 2, 2}, 0, 0, 0, 2, 2},
  };
  for (const Case& c : sprites) {
    // The same builtin appears twice, so the trace adds the number of arguments to tell which form
    // failed.
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.args.size()));
    const double sprite = callReals(c.name, c.args).Real();
    EXPECT_EQ(call("sprite_get_precise", {sprite}).Real(), c.precise);
    EXPECT_EQ(call("sprite_get_preload", {sprite}).Real(), c.preload);
    EXPECT_EQ(call("sprite_get_transparent", {sprite}).Real(), c.transparent);
    EXPECT_EQ(call("sprite_get_xoffset", {sprite}).Real(), c.xOrigin);
    EXPECT_EQ(call("sprite_get_yoffset", {sprite}).Real(), c.yOrigin);
    call("sprite_delete", {sprite});
  }
  // One more argument at the end of the list carries preload. Left out, it is 0 for a capture from
  // the screen and 1 for one from a surface, the reverse of the sprite builtins. The longer rows
  // pass the opposite value, so they fail if the argument is ignored.
  const Case backgrounds[] = {
      {"background_create_from_screen", {0, 0, 4, 2, 0, 0}, 0, 0, 0, 0, 0},
      {"background_create_from_screen", {0, 0, 4, 2, 1, 0, 1}, 0, 1, 1, 0, 0},
      {"background_create_from_surface", {id, 0, 0, 4, 2, 0, 0}, 0, 1, 0, 0, 0},
      {"background_create_from_surface", {id, 0, 0, 4, 2, 0, 0, 0}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : backgrounds) {
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.args.size()));
    const double background = callReals(c.name, c.args).Real();
    EXPECT_EQ(call("background_get_width", {background}).Real(), 4);
    EXPECT_EQ(call("background_get_preload", {background}).Real(), c.preload);
    EXPECT_EQ(call("background_get_transparent", {background}).Real(), c.transparent);
    call("background_delete", {background});
  }
  call("surface_free", {id});
}

}  // namespace
