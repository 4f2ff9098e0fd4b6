// A drawing fixture with image resources: games made by the authoring library with real PNG pages,
// loaded on the offscreen context, and the debug console captured.
#pragma once
#include "../graphics/DrawTestSupport.h"
#include "Iospack_Game.h"
#include "platform/Platform_Console.h"
#include "support/DebugConsoleCapture.h"
#include "support/Support_GameData.h"
#include "support/Support_TempFolder.h"
#include "buffer/Buffer_SaveArea.h"
#include "sprite/Sprite_Main.h"
#include "support/BuiltinHarness.h"

namespace spritetest {

using DebugConsoleCapture = ::DebugConsoleCapture;

// An image of w × h filled by a function of (x, y) → 0xAABBGGRR.
template <typename F>
iospack::Image MakeImage(int32_t w, int32_t h, F colourAt) {
  iospack::Image image(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t c = colourAt(x, y);
      image.Set(x, y, uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24));
    }
  return image;
}

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u, kWhite = 0xFFFFFFFFu;

inline std::vector<uint8_t> RGBA(uint32_t c) {
  return {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)};
}
const std::vector<uint8_t> kBlack = {0, 0, 0, 255};

}  // namespace spritetest

// The drawing fixture with a loaded game; the game data is released at the end.
class ResourceDrawTest : public DrawTest {
 protected:
  bool Load(const iospack::Game& game) { return testsupport::LoadGameBytes(iospack::BuildGame(game)); }
  void TearDown() override {
    scope_.reset();
    DrawTest::TearDown();
  }
  void SetUp() override {
    DrawTest::SetUp();
    scope_ = std::make_unique<testsupport::LoaderScope>();
  }

 private:
  std::unique_ptr<testsupport::LoaderScope> scope_;
};

// A fixture (over a drawing fixture) with a save area and a program folder of its own, the builtins
// registered and an empty sprite table: for sprites made from files at run time.
template <typename Base>
class WithFileSprites : public Base {
 protected:
  TempFolder save_{"sprite_save_"};
  TempFolder game_{"sprite_game_"};
  void SetUp() override {
    Base::SetUp();
    LoadSave_SetRoots(save_.Path().c_str(), game_.Path().c_str(), game_.Path().c_str());
    Harness_RegisterBuiltins();
    Sprite_Init();
  }
  void TearDown() override {
    Sprite_Free();
    LoadSave_SetRoots(nullptr, nullptr, nullptr);
    Base::TearDown();
  }
};
