// The audio views of the debug overlay: what the source list builds from the device state, the
// builtins that switch the overlay word, and the pixels it draws on the offscreen context.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Stats.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "base/Base_CommandLine.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_AL.h"
#include "sound/Sound_TestSupport.h"
#include "support/BuiltinHarness.h"
#include "support/GLTestContext.h"

using namespace kxal;

namespace {

constexpr int kWidth = 640, kHeight = 200;

class AudioOverlay : public GLTest {
 protected:
  void SetUp() override {
    gltest::SetWindowSize(kWidth, kHeight);
    GLTest::SetUp();
    if (HasFatalFailure()) return;
    GR_Batch_SetDrawSink(nullptr);
    GR_Batch_Reset();
    GR_Window_Reset();
    ASSERT_TRUE(GR_D3D_Init(nullptr, kWidth, kHeight, 0));
    RenderTargetStack_Push();
    GR_Set_FrameBuffer(0);
    GR_Window_Report_Size(kWidth, kHeight);
    Harness_RegisterBuiltins();
    CommandLine_SetNoAudio(false);
    g_Audio.noAudio = false;
    soundtest::MemoryOutput::Install();
    device_ = alcOpenDevice(nullptr);
    ASSERT_NE(device_, nullptr);
    context_ = alcCreateContext(device_, nullptr);
    alcMakeContextCurrent(context_);
    samples_.assign(2000, 0);
    alGenBuffers(2, buffers_);
    for (uint32_t b : buffers_) alBufferData(b, AL_FORMAT_MONO16, samples_.data(), 2000, 48000);  // 1000 frames
    alBufferName(buffers_[0], "alpha");
    alGenSources(3, sources_);
    savedFlags_ = GR_Debug_Flags();
  }
  void TearDown() override {
    GR_Debug_SetFlags(savedFlags_);
    Audio_SyncGroupDebug(-1);
    GR_Debug_SetFlags(savedFlags_);
    for (uint32_t s : sources_) alSourceStop(s);
    alDeleteSources(3, sources_);
    alcCloseDevice(device_);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    SetBackend(nullptr);
    GR_Batch_Flush();
    GR_Batch_Reset();
    GR_D3D_Shutdown();
    GR_Window_Reset();
    GLTest::TearDown();
  }

  // Source 0 plays both buffers queued, a quarter into the first, at gain 0.5; source 1 plays
  // without a buffer; source 2 is stopped.
  void Playing() {
    alSourceQueueBuffers(sources_[0], 2, buffers_);
    alSourcef(sources_[0], AL_GAIN, 0.5f);
    alSourcePlay(sources_[0]);
    context_->sourcesById[sources_[0]]->playPosition = 250;
    alSourcePlay(sources_[1]);
  }

  // The overlay drawn with the flags over a black window; the window's pixels (RGBA rows, top first).
  std::vector<uint8_t> Frame(uint32_t flags) {
    GR_Debug_Begin_Draw();
    GR_Debug_Draw_Overlay_Parts(flags, 60);
    GR_Debug_End_Draw();
    return gltest::ReadPixels(0, 0, kWidth, kHeight);
  }
  static uint32_t At(const std::vector<uint8_t>& pixels, int x, int y) {
    const size_t i = (size_t(kHeight - 1 - y) * kWidth + size_t(x)) * 4;
    return uint32_t(pixels[i]) << 24 | uint32_t(pixels[i + 1]) << 16 | uint32_t(pixels[i + 2]) << 8 | pixels[i + 3];
  }
  static void ClearBlack() { GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll); }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  std::vector<int16_t> samples_;
  uint32_t buffers_[2] = {};
  uint32_t sources_[3] = {};
  uint32_t savedFlags_ = 0;
};

std::vector<std::string> TextsAt(const std::vector<AudioDebugItem>& items, float y) {
  std::vector<std::string> out;
  for (const AudioDebugItem& i : items)
    if (!i.rect && i.y == y) out.push_back(i.text);
  return out;
}

TEST_F(AudioOverlay, RowsListThePlayingSourcesWithTheirQueues) {
  Playing();
  const std::vector<AudioDebugItem> items = Audio_DebugSourceItems();
  EXPECT_EQ(TextsAt(items, 100), (std::vector<std::string>{"Audio Debug!"}));
  EXPECT_EQ(TextsAt(items, 114), (std::vector<std::string>{"Active Sources"}));
  const std::string a = std::to_string(sources_[0]), b = std::to_string(buffers_[0]), c = std::to_string(buffers_[1]);
  EXPECT_EQ(TextsAt(items, 128), (std::vector<std::string>{a, b, "0", "2", "32768", "alpha     ", "000000fa", b, c}));
  EXPECT_EQ(TextsAt(items, 142),
            (std::vector<std::string>{std::to_string(sources_[1]), "-1", "0", "0", "65536", "none      ", "00000000"}));
  EXPECT_TRUE(TextsAt(items, 156).empty());  // the stopped source has no row

  // Columns from the widths of "MMM", "MMMMM" and "MMMMMMMM"; the bars from x7, 105 apart.
  const float w3 = float(GR_Debug_Text_Width("MMM", 100)), w5 = float(GR_Debug_Text_Width("MMMMM", 100)),
              w8 = float(GR_Debug_Text_Width("MMMMMMMM", 100));
  const float x7 = 10 + 4 * w3 + w5 + 2 * w8;
  std::vector<AudioDebugItem> rects;
  for (const AudioDebugItem& i : items)
    if (i.rect) rects.push_back(i);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0].x, x7);
  EXPECT_EQ(rects[0].w, 100);
  EXPECT_EQ(rects[0].h, 14);
  EXPECT_EQ(rects[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(rects[1].x, x7 + 25);  // the play mark, a quarter into the current buffer
  EXPECT_EQ(rects[1].w, 1);
  EXPECT_EQ(rects[1].colour, 0xFF0000FFu);
  EXPECT_EQ(rects[2].x, x7 + 105);
  for (const AudioDebugItem& i : items)
    if (!i.rect) EXPECT_EQ(i.outline, 0x0FF00000u);
}

TEST_F(AudioOverlay, WithoutPlayingSourcesOnlyTheHeadersAndWithoutContextNothing) {
  EXPECT_EQ(Audio_DebugSourceItems().size(), 2u);
  alcMakeContextCurrent(nullptr);
  EXPECT_TRUE(Audio_DebugSourceItems().empty());
  alcMakeContextCurrent(context_);
}

TEST_F(AudioOverlay, BuiltinsSwitchTheOverlayWord) {
  struct Case {
    const char* name;
    double argument;
    uint32_t flags;
  } cases[] = {
      {"audio_debug", 1, 16},
      {"audio_debug", 0, 0},
      {"audio_sync_group_debug", 3, 32},
      {"audio_sync_group_debug", -1, 0},
  };
  GR_Debug_SetFlags(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.argument));
    callReals(c.name, {c.argument});
    EXPECT_EQ(GR_Debug_Flags(), c.flags);
  }
  EXPECT_EQ(callReals("audio_sync_group_debug", {-1}).Real(), 0);
  // A chosen group that does not exist shows only the count line.
  Audio_SyncGroupDebug(5);
  const std::vector<AudioDebugItem> items = Audio_SyncGroupDebugItems();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].text, "Audio Sync Count 0");
  Audio_SyncGroupDebug(-1);
  EXPECT_TRUE(Audio_SyncGroupDebugItems().empty());
  EXPECT_STREQ(Audio_GetDeviceName(), "KxOpenAL Device");
}

TEST_F(AudioOverlay, OverlayDrawsTheBarsOnlyWhileSwitchedOn) {
  Playing();
  const float w3 = float(GR_Debug_Text_Width("MMM", 100)), w5 = float(GR_Debug_Text_Width("MMMMM", 100)),
              w8 = float(GR_Debug_Text_Width("MMMMMMMM", 100));
  const int x7 = int(10 + 4 * w3 + w5 + 2 * w8);
  ClearBlack();
  const std::vector<uint8_t> off = Frame(0);
  ClearBlack();
  const std::vector<uint8_t> on = Frame(kOverlayAudio);
  // Inside the first bar, left of its buffer id and of the mark: white only with the overlay.
  EXPECT_EQ(At(off, x7 + 10, 128 + 7), 0x000000FFu);
  EXPECT_EQ(At(on, x7 + 10, 128 + 7), 0xFFFFFFFFu);
  EXPECT_EQ(At(on, x7 + 25, 128 + 7), 0xFF0000FFu);        // the red mark
  EXPECT_EQ(At(on, x7 + 105 + 10, 128 + 7), 0xFFFFFFFFu);  // the second bar
  EXPECT_EQ(At(on, x7 + 102, 128 + 7), 0x000000FFu);       // the gap between the bars
  // The header text draws something in its line; below the rows nothing.
  bool header = false;
  for (int x = 10; x < 80; ++x) header = header || At(on, x, 100 + 5) != 0x000000FFu;
  EXPECT_TRUE(header);
  EXPECT_EQ(At(on, x7 + 10, 128 + 2 * 14 + 7), 0x000000FFu);
}

// The sync-group view is drawn through the streaming manager while its word is set and a group
// is chosen: a chosen group that does not exist still shows its count line.
TEST_F(AudioOverlay, SyncGroupViewIsDrawnOnlyWhileAGroupIsChosen) {
  auto headerDrawn = [](const std::vector<uint8_t>& pixels) {
    for (int y = 100; y < 114; ++y)
      for (int x = 10; x < 120; ++x)
        if (At(pixels, x, y) != 0x000000FFu) return true;
    return false;
  };
  Audio_SyncGroupDebug(5);
  ClearBlack();
  EXPECT_TRUE(headerDrawn(Frame(kOverlaySyncGroups)));
  ClearBlack();
  EXPECT_FALSE(headerDrawn(Frame(0)));
  Audio_SyncGroupDebug(-1);
  ClearBlack();
  EXPECT_FALSE(headerDrawn(Frame(kOverlaySyncGroups)));
}

}  // namespace
