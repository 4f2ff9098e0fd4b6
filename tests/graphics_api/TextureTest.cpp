// The texture manager on the real context: records, uploads read back, binding, ids, damaged images.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "support/GLTestContext.h"
#include "support/PNGMaker.h"

namespace {

// Makes synthetic images, hands them to the texture manager and reads the resulting OpenGL
// textures back to compare bytes. A record made from an image holds only data at first;
// Texture_Bind creates the OpenGL texture on first use, and flushing the record drops that texture
// again. Render targets differ: they get texture and frame buffer at creation and keep no pixels
// in memory. Several tests change global settings such as the texture scale or the capabilities
// before they create the records these apply to.
std::vector<uint8_t> Pattern(int width, int height) {
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 13 + 1);
  return rgba;
}

// Builds a raw image: the tag, then width, height and kind as little-endian 32-bit words, 16 bytes
// in all, then bytes counting up from 0. The pixel byte count is a separate argument, so a test
// can make a header that claims more than follows.
std::vector<uint8_t> Raw(int width, int height, int kind, size_t pixelBytes) {
  std::vector<uint8_t> data = {'R', 'A', 'W', ' '};
  for (uint32_t word : {uint32_t(width), uint32_t(height), uint32_t(kind)})
    for (int b = 0; b < 4; ++b) data.push_back(static_cast<uint8_t>(word >> (8 * b)));
  for (size_t i = 0; i < pixelBytes; ++i) data.push_back(static_cast<uint8_t>(i));
  return data;
}

// The level-0 image of a record's GL texture, read through a frame buffer.
std::vector<uint8_t> ReadTexture(const TextureRecord* record, int width, int height) {
  // A texture has to be attached to a frame buffer before ReadPixels can reach it. The record must
  // have its OpenGL texture by now, since -1 would be cast to a meaningless name.
  GLuint fbo = 0;
  g_GL.GenFramebuffers(1, &fbo);
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, fbo);
  g_GL.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(record->glTexture),
                            0);
  EXPECT_EQ(g_GL.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
  auto pixels = gltest::ReadPixels(0, 0, width, height);
  // Leaves frame buffer 0 bound, not the one bound before the call. Deleting the temporary frame
  // buffer leaves the attached texture alive.
  g_GL.BindFramebuffer(GL_FRAMEBUFFER, 0);
  g_GL.DeleteFramebuffers(1, &fbo);
  return pixels;
}

// Asks OpenGL for the size actually stored, which may be smaller than the record's Width and
// Height. The texture stays bound to the active unit afterwards.
GLint TextureLevelSize(const TextureRecord* record, GLenum which) {
  g_GL.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(record->glTexture));
  GLint value = 0;
  g_GL.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &value);
  return value;
}

class Textures : public GLTest {
 protected:
  // Captures for the whole test, so messages pile up and the checks search the text instead of
  // comparing all of it.
  gltest::ConsoleCapture console;
};

TEST_F(Textures, PixelsGoToThePowerOfTwoStoreAndUploadUnchanged) {
  const auto image = Pattern(100, 60);
  TextureInfo info;
  TextureRecord* record = TextureRecord_CreateFromPixels(image.data(), 100, 60, &info);
  ASSERT_NE(record, nullptr);
  // Sizes are rounded up to powers of two: 100 to 128 and 60 to 64.
  EXPECT_EQ(info.width, 128);
  EXPECT_EQ(info.height, 64);
  EXPECT_EQ(record->format, kTextureFormatRGBA);
  EXPECT_EQ(record->glTexture, -1);
  bool decoded = true;
  const uint8_t* store = TextureRecord_GetPixels(record, &decoded);
  // False means that the pointer leads to the record's own store and no decoded image has to be
  // released.
  EXPECT_FALSE(decoded);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x) {
      // Rows of store and image differ in length: pixel (0,1) lies at byte 128 * 4 = 512 in the
      // store but at 100 * 4 = 400 in the image. A plain copy of the whole block would shear the
      // picture.
      const uint8_t* p = store + (size_t(y) * 128 + x) * 4;
      if (x < 100 && y < 60) {
        ASSERT_EQ(std::memcmp(p, &image[(size_t(y) * 100 + x) * 4], 4), 0) << x << "," << y;
      } else {
        ASSERT_EQ(p[0] | p[1] | p[2] | p[3], 0) << x << "," << y;
      }
    }
  Texture_Bind(0, record);
  ASSERT_NE(record->glTexture, -1);
  const auto back = ReadTexture(record, 128, 64);
  EXPECT_EQ(std::memcmp(back.data(), store, back.size()), 0);

  // A later upload of a smaller image clears the rest and reaches the GL texture at once.
  const auto small = Pattern(3, 2);
  EXPECT_TRUE(TextureRecord_SetPixels(record, 3, 2, small.data()));
  const auto again = ReadTexture(record, 128, 64);
  EXPECT_EQ(std::memcmp(again.data(), small.data(), 12), 0);
  // This is the start of row 2, the first one below the smaller image. It held 161 from the first
  // upload, so 0 proves that the old contents were cleared.
  EXPECT_EQ(again[4 * 128 * 2], 0);
  EXPECT_NE(console.Text().find("Check glTexImage2D\n"), std::string::npos);
}

TEST_F(Textures, ImagesLargerThanTheCapNeverPassTheStore) {
  const auto wide = Pattern(3000, 2);
  EXPECT_EQ(TextureRecord_CreateFromPixels(wide.data(), 3000, 2, nullptr), nullptr);
  TextureRecord* record = TextureRecord_CreateFromPixels(wide.data(), 16, 2, nullptr);
  ASSERT_NE(record, nullptr);
  // The store is exactly 16 by 2, so one column or one row too many must be refused, or the copy
  // would run past its end.
  EXPECT_FALSE(TextureRecord_SetPixels(record, 17, 2, wide.data()));
  EXPECT_FALSE(TextureRecord_SetPixels(record, 16, 3, wide.data()));
  TextureRecord* capped = TextureRecord_Create(5000, 3, 1, 0, kTextureFormatRGBA);
  // Without an image to fit, an oversized width is capped at 2048 rather than refused, and 3 is
  // still rounded up to 4. A width of 0 stays 0.
  EXPECT_EQ(capped->Width(), 2048);
  EXPECT_EQ(capped->Height(), 4);
  EXPECT_EQ(TextureRecord_Create(0, 7, 1, 0, kTextureFormatRGBA)->Width(), 0);

  // A PNG above the cap is halved to fit, keeping the size texture coordinates rely on.
  const auto png = pngmaker::RGBA(4096, 4, std::vector<uint8_t>(4096 * 4 * 4, 0x80));
  TextureRecord* big = TextureRecord_CreateFromData(png.data(), static_cast<uint32_t>(png.size()), nullptr, 6, false);
  ASSERT_NE(big, nullptr);
  Texture_Bind(0, big);
  ASSERT_NE(big->glTexture, -1);
  EXPECT_EQ(big->Width(), 4096);
  // One halving brings 4096 by 4 down to 2048 by 2. Both sides shrink together, while the record
  // goes on answering 4096.
  EXPECT_EQ(TextureLevelSize(big, GL_TEXTURE_WIDTH), 2048);
  EXPECT_EQ(TextureLevelSize(big, GL_TEXTURE_HEIGHT), 2);
  EXPECT_FALSE(PNG_ImageHeld());
}

TEST_F(Textures, EncodedImagesAreRecognisedAndMadeAtTheFirstBind) {
  // The scale applies only to records whose last creation argument is true: the first stores 256 /
  // 2 = 128 texels across, the second, made with false, keeps 256.
  GR_Texture_SetGlobalScale(2);
  const auto png = pngmaker::RGBA(256, 256, std::vector<uint8_t>(256 * 256 * 4, 0x33));
  TextureInfo info;
  TextureRecord* scaled = TextureRecord_CreateFromData(png.data(), static_cast<uint32_t>(png.size()), &info, 6, true);
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(info.width, 256);
  EXPECT_EQ(info.bitsPerPixel, 32);
  EXPECT_EQ(scaled->glTexture, -1);
  Texture_Bind(0, scaled);
  EXPECT_EQ(TextureLevelSize(scaled, GL_TEXTURE_WIDTH), 128);
  EXPECT_EQ(scaled->Width(), 256);
  EXPECT_NE(console.Text().find("Texture #3 256,256\n"), std::string::npos);

  TextureRecord* full = TextureRecord_CreateFromData(png.data(), static_cast<uint32_t>(png.size()), nullptr, 6, false);
  Texture_Bind(1, full);
  EXPECT_EQ(TextureLevelSize(full, GL_TEXTURE_WIDTH), 256);
  bool decoded = false;
  const uint8_t* pixels = TextureRecord_GetPixels(full, &decoded);
  ASSERT_NE(pixels, nullptr);
  // True means that the PNG was decoded for this call and the image is held by the PNG module, so
  // FreePNGImage must follow once the pixels have been used.
  EXPECT_TRUE(decoded);
  EXPECT_EQ(pixels[256 * 256 * 4 - 1], 0x33);
  FreePNGImage();

  const auto raw32 = Raw(2, 2, 0, 16);
  TextureRecord* rgba = TextureRecord_CreateFromData(raw32.data(), static_cast<uint32_t>(raw32.size()), &info, 6, true);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->format, kTextureFormatRGBA);
  // The pixels begin right behind the 16-byte header in the caller's own block. They are not a
  // copy, so that block must outlive the record.
  EXPECT_EQ(TextureRecord_GetPixels(rgba, &decoded), raw32.data() + 16);
  Texture_Bind(0, rgba);
  EXPECT_EQ(ReadTexture(rgba, 2, 2), std::vector<uint8_t>(raw32.begin() + 16, raw32.end()));

  // Kind 1 stores two bytes per pixel: 4 * 2 pixels make 16 bytes. Such pixels cannot be handed
  // out as RGBA, so the getter answers null although the upload works.
  const auto raw16 = Raw(4, 2, 1, 16);
  TextureRecord* shorts =
      TextureRecord_CreateFromData(raw16.data(), static_cast<uint32_t>(raw16.size()), &info, 6, true);
  ASSERT_NE(shorts, nullptr);
  EXPECT_EQ(shorts->format, kTextureFormatRGBA4444);
  EXPECT_EQ(info.bitsPerPixel, 16);
  EXPECT_EQ(TextureRecord_GetPixels(shorts, &decoded), nullptr);
  Texture_Bind(0, shorts);
  EXPECT_NE(shorts->glTexture, -1);
}

TEST_F(Textures, DamagedOrLyingImagesMakeNoRecordOrFallBackToTheDefault) {
  // 64 * 64 * 4 = 16384 bytes are claimed and 100 follow, so an upload would read far beyond the
  // block.
  const auto shortRaw = Raw(64, 64, 0, 100);  // header says 16384 bytes of pixels
  EXPECT_EQ(TextureRecord_CreateFromData(shortRaw.data(), static_cast<uint32_t>(shortRaw.size()), nullptr, 6, true),
            nullptr);
  const auto hugeRaw = Raw(100000, 1, 0, 16);
  EXPECT_EQ(TextureRecord_CreateFromData(hugeRaw.data(), static_cast<uint32_t>(hugeRaw.size()), nullptr, 6, true),
            nullptr);
  const uint8_t junk[20] = {1, 2, 3};
  EXPECT_EQ(TextureRecord_CreateFromData(junk, sizeof junk, nullptr, 6, true), nullptr);
  // The tag alone is shorter than the 16-byte header, so the size must be checked before width and
  // height are read.
  EXPECT_EQ(TextureRecord_CreateFromData(reinterpret_cast<const uint8_t*>("RAW "), 4, nullptr, 6, true), nullptr);

  // A PNG whose header reads well but whose image data is damaged: the bind falls back and retries later.
  auto png = pngmaker::RGBA(8, 8, Pattern(8, 8));
  // The closing PNG chunk takes 12 bytes, so cutting 30 reaches into what precedes it while the
  // header at the front stays whole.
  png.resize(png.size() - 30);
  TextureRecord* record =
      TextureRecord_CreateFromData(png.data(), static_cast<uint32_t>(png.size()), nullptr, 6, false);
  ASSERT_NE(record, nullptr);
  Texture_Bind(0, record);
  EXPECT_EQ(record->glTexture, -1);
  const std::string said = console.Text();
  const size_t at = said.find("LoadTextureFromPNG :: a PNG error occured");
  ASSERT_NE(at, std::string::npos);
  // 41 is the length of the message, so this looks at the character right after it.
  EXPECT_NE(said.compare(at + 41, 1, "\n"), 0) << "the text as it stands, no line feed";
  GLint bound = 0;
  g_GL.GetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  ASSERT_NE(Texture_GetDefault(), nullptr);
  // The default texture is bound in its place, so drawing does not go on with whatever was bound
  // before.
  EXPECT_EQ(bound, Texture_GetDefault()->glTexture);
  EXPECT_FALSE(PNG_ImageHeld());
}

TEST_F(Textures, BindsAreSkippedForTheSameRecordAndRedoneAfterAFlush) {
  const auto image = Pattern(4, 4);
  TextureRecord* record = TextureRecord_CreateFromPixels(image.data(), 4, 4, nullptr);
  TexturesM_ResetBindCount();
  Texture_Bind(0, record);
  Texture_Bind(0, record);
  // Only binds that reach OpenGL are counted, so the repeated one adds nothing.
  EXPECT_EQ(TexturesM_BindCount(), 1u);
  EXPECT_EQ(Texture_GetBound(0), record);
  FlushTextureRecord(record);
  EXPECT_EQ(record->glTexture, -1);
  Texture_Bind(0, record);
  EXPECT_NE(record->glTexture, -1);
  // Flushing the record must also make the binder forget it, or this bind would be skipped as a
  // repeat and no new texture made.
  EXPECT_EQ(TexturesM_BindCount(), 2u);
  Texture_Bind(8, record);  // no such stage
  EXPECT_EQ(TexturesM_BindCount(), 2u);
  GR_Graphics_SetReady(false);
  Texture_Bind(1, record);  // before graphics start-up
  EXPECT_EQ(TexturesM_BindCount(), 2u);
}

TEST_F(Textures, SamplerStatesReachTheBoundTexture) {
  const auto image = Pattern(4, 4);
  TextureRecord* record = TextureRecord_CreateFromPixels(image.data(), 4, 4, nullptr);
  // Filter and wrap settings belong to the texture object here, so a texture must be bound to
  // stage 2 before the flush can send them.
  Texture_Bind(2, record);
  g_GPUState.SetSamplerState(2, SS_MagFilter, 1);
  g_GPUState.SetSamplerState(2, SS_AddressV, 1);
  GR_FlushBatch();
  GLint mag = 0, wrapT = 0, wrapS = 0;
  // These queries address the active texture unit and so rely on stage 2 being the active one
  // after the flush.
  g_GL.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
  g_GL.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
  g_GL.GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
  EXPECT_EQ(mag, GL_NEAREST);
  EXPECT_EQ(wrapT, GL_CLAMP_TO_EDGE);
  EXPECT_EQ(wrapS, GL_REPEAT);
}

TEST_F(Textures, IdsAreValidatedOnTheWayBack) {
  const auto image = Pattern(2, 2);
  TextureRecord* a = TextureRecord_CreateFromPixels(image.data(), 2, 2, nullptr);
  TextureRecord* b = TextureRecord_CreateFromPixels(image.data(), 2, 2, nullptr);
  const int idA = TexturesM_GetId(a), idB = TexturesM_GetId(b);
  EXPECT_NE(idA, idB);
  EXPECT_EQ(TexturesM_GetRecord(idA), a);
  FreeTextureRecord(a);
  EXPECT_EQ(TexturesM_GetRecord(idA), nullptr);
  EXPECT_EQ(TexturesM_GetRecord(idB), b);
  for (int bad : {-1, 16384, 99999, 0x7FFFFFFF}) EXPECT_EQ(TexturesM_GetRecord(bad), nullptr) << bad;
  TextureRecord* c = TextureRecord_CreateFromPixels(image.data(), 2, 2, nullptr);
  // Since slots are reused, an id kept from before the free now leads to the new record. An id is
  // valid only while its own record lives.
  EXPECT_EQ(TexturesM_GetId(c), idA);  // the free slot is taken again
}

const TextureRecord* g_forgotten = nullptr;
// Serves as the batch's hook, which is a plain function and so needs a global to leave its result
// in. The pointer is kept for comparison only, as the record is gone by the time it is checked.
void Forget(const TextureRecord* record) { g_forgotten = record; }

TEST_F(Textures, FreeingARecordTellsTheBatchAndTheBinderFirst) {
  GR_Batch_Install(GRBatchLink{nullptr, Forget});
  const auto image = Pattern(2, 2);
  TextureRecord* record = TextureRecord_CreateFromPixels(image.data(), 2, 2, nullptr);
  Texture_Bind(0, record);
  FreeTextureRecord(record);
  EXPECT_EQ(g_forgotten, record);
  // The binder must let go as well, or stage 0 would keep a pointer to freed memory.
  EXPECT_EQ(Texture_GetBound(0), nullptr);
  GR_Batch_Install(GRBatchLink{});
}

TEST_F(Textures, RenderTargetsKeepTheirSizeWhenTheContextAllows) {
  TextureRecord* target = TextureRecord_Create(300, 200, 1, kTextureCreateRenderTarget, kTextureFormatRGBA);
  EXPECT_EQ(target->Width(), 300);
  EXPECT_EQ(target->Height(), 200);
  EXPECT_NE(target->glTexture, -1);
  EXPECT_NE(target->frameBuffer, -1);
  EXPECT_EQ(target->pixels, nullptr);
  EXPECT_TRUE(target->flags & kTextureFlagNotPowerOfTwo);
  EXPECT_EQ(console.Text().find("Kaput"), std::string::npos) << console.Text();
  // Its packed depth and stencil buffer comes when first needed, and the frame buffer stays complete.
  EXPECT_EQ(target->depthBuffer, -1);
  // The depth and stencil buffer is added to the frame buffer bound at that moment, so the target
  // has to be bound first.
  FrameBuffer_BindRaw(target->frameBuffer);
  GRDevice_SettleDepthStencil();
  EXPECT_NE(target->depthBuffer, -1);
  EXPECT_EQ(g_GL.CheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  // The raw bind went past the tracked frame buffer, so the tracked one is bound again.
  FrameBuffer_BindRaw(FrameBuffer_Current());

  TextureCaps caps = TexturesM_GetCaps();
  // Without this capability a target is rounded like an ordinary texture: 300 to 512 and 200 to
  // 256.
  caps.npotRenderTargets = false;
  caps.packedDepthStencil = false;
  TexturesM_SetCaps(caps);
  TextureRecord* rounded = TextureRecord_Create(300, 200, 3, kTextureCreateRenderTarget, kTextureFormatRGBA);
  EXPECT_EQ(rounded->Width(), 512);
  EXPECT_EQ(rounded->Height(), 256);
  EXPECT_EQ(rounded->size >> 26, 2u);
  EXPECT_NE(rounded->depthBuffer, -1);  // a depth buffer of its own, made with the target
  // With neither packed nor separate stencil support, the target goes without a stencil buffer.
  EXPECT_EQ(rounded->stencilBuffer, -1);
  EXPECT_EQ(console.Text().find("Kaput"), std::string::npos) << console.Text();

  // Separate stencil buffers (Mesa may refuse the combination; that is reported, not fatal).
  caps.separateStencil = true;
  TexturesM_SetCaps(caps);
  TextureRecord* stencilled = TextureRecord_Create(16, 16, 1, kTextureCreateRenderTarget, kTextureFormatRGBA);
  EXPECT_NE(stencilled->stencilBuffer, -1);
  EXPECT_NE(console.Text().find("StencilID: "), std::string::npos);
}

TEST_F(Textures, UpdateRectClipsToTheTexture) {
  const auto image = Pattern(4, 4);
  TextureRecord* record = TextureRecord_CreateFromPixels(image.data(), 4, 4, nullptr);
  EXPECT_TRUE(TextureRecord_UpdateRect(record, 0, 0, 4, 4));  // no GL texture yet: nothing to do
  Texture_Bind(0, record);
  // Changes pixel (3,2), byte 44, in memory only. It held 61 before, so finding 0xEE in the
  // texture proves the upload.
  record->pixels[(2 * 4 + 3) * 4] = 0xEE;
  // Clipped to the 4 by 4 texture, this rectangle keeps column 3 and rows 2 and 3. The next two
  // lie wholly outside, and having nothing to upload still counts as success.
  EXPECT_TRUE(TextureRecord_UpdateRect(record, 3, 2, 100, 100));
  EXPECT_TRUE(TextureRecord_UpdateRect(record, -50, -50, 10, 10));
  EXPECT_TRUE(TextureRecord_UpdateRect(record, 9, 9, 2, 2));
  const auto back = ReadTexture(record, 4, 4);
  EXPECT_EQ(back[(2 * 4 + 3) * 4], 0xEE);
  TextureRecord* target = TextureRecord_Create(8, 8, 1, kTextureCreateRenderTarget, kTextureFormatRGBA);
  // A render target has no pixels in memory to upload from, so the update reports failure.
  EXPECT_FALSE(TextureRecord_UpdateRect(target, 0, 0, 1, 1));
}

}  // namespace
