// The notification queue over the new-game menu, played in the real game: with nothing due it gives
// the menu its input back at once and is gone a step later; the notice of the first unlock is shown
// once, fades the menu and the title card while it grows, draws its two lines only when grown, is
// dismissed only by a gamepad face button, and hands the input back when it has shrunk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "MenuRoom.h"

namespace {

using gametest::Input;
using gametest::Keys;
using gametest::Pad;

constexpr int32_t kEnter = 13, kEscape = 27;
constexpr int32_t kGpFace1 = 32769, kGpFace2 = 32770;
// The global controller runs the menu rooms at 60 steps a second; the notice times its growing and
// shrinking by room_speed.
constexpr int32_t kHalfSecond = 30, kQuarterSecond = 15;

class Notices : public gametest::MenuRoom {
 protected:
  void SetUp() override {
    MenuRoom::SetUp();
    game_.Call("audio_stop_all", {});  // the voices earlier tests left playing
    AfterThePaletteBlend();
    game_.SetGlobal("wallPaintedColor", 0x00FF00);
    card_ = Make("obj_quorrin_title");
    game_.Set(card_, "fade_from_black", 0);        // the card's opening cover is past
    menu_ = Make("obj_newgame_select", 440, 360);  // hidden: it neither draws nor calls the notices itself
    game_.Set(menu_, "controls", 0);
    game_.Set(menu_, "alpha", 0.5);
    game_.Set(card_, "alpha", 0.5);
  }
  CInstance* MakeQueue(double shown, double unlocked) {
    game_.SetGlobal("unlock_1_notice", shown);
    game_.SetGlobal("chapter2_unlocked", unlocked);
    return Make("obj_notification_controller");
  }
  // Sampled pixels of the notice's colour around the middle of the window, where its letters cover
  // most of the pixel: the room is two thirds of the size the notice is made for, so its glyphs are
  // drawn smaller than their size and filtered.
  int32_t NoticePixels() {
    int32_t n = 0;
    for (int32_t y = 270; y < 450; y += 2)
      for (int32_t x = 400; x < 880; x += 2) {
        const uint32_t p = game_.Pixel(x, y);
        n += (p >> 24) <= 48 && ((p >> 16) & 0xFF) >= 176 && ((p >> 8) & 0xFF) <= 48;
      }
    return n;
  }
  double Ratio(CInstance* queue) { return game_.Real(queue, "grow_w") / game_.Real(queue, "grow_max_w"); }

  CInstance* card_ = nullptr;
  CInstance* menu_ = nullptr;
};

TEST_F(Notices, NothingDueGivesControlBackAndLeavesAStepLater) {
  struct Case {
    double shown, unlocked;
  };
  for (const Case& k : {Case{1, 1}, Case{0, 0}, Case{1, 0}, Case{0, 2}}) {
    game_.Set(menu_, "controls", 0);
    CInstance* queue = MakeQueue(k.shown, k.unlocked);
    EXPECT_EQ(game_.Real(menu_, "controls"), 1) << k.shown << k.unlocked;  // in the Create event
    EXPECT_EQ(game_.Text(queue, "state"), "blank");
    EXPECT_EQ(game_.Real(queue, "list_size"), 0);
    EXPECT_EQ(game_.GlobalReal("unlock_1_notice"), k.shown);
    game_.Run(1, Pad({kGpFace1}));
    EXPECT_EQ(game_.Count("obj_notification_controller"), 0);
    EXPECT_EQ(game_.Real(menu_, "alpha"), 1);
    EXPECT_EQ(game_.Real(card_, "alpha"), 1);
    EXPECT_EQ(NoticePixels(), 0);
  }
  ExpectNoErrors();
}

TEST_F(Notices, FirstUnlockNoticeIsShownOnceAndAPressDismissesIt) {
  CInstance* queue = MakeQueue(0, 1);
  EXPECT_EQ(game_.GlobalReal("unlock_1_notice"), 1);  // set when queued
  EXPECT_EQ(game_.Real(queue, "list_size"), 1);
  EXPECT_EQ(game_.Text(queue, "title", 0), game_.Text(game_.First("obj_languages"), "notification_text_3"));
  EXPECT_EQ(game_.Text(queue, "text", 0), game_.Text(game_.First("obj_languages"), "notification_text_7"));
  EXPECT_EQ(game_.Real(menu_, "controls"), 0);

  // Growing for half a second: the menu and the card fade as 1 - 0.9^n, presses are ignored and no
  // text is drawn.
  game_.Run(10, Pad({kGpFace1}));
  EXPECT_NEAR(game_.Real(menu_, "alpha"), std::pow(0.9, 10), 1e-9);
  EXPECT_NEAR(game_.Real(card_, "alpha"), std::pow(0.9, 10), 1e-9);
  game_.Run(kHalfSecond - 11, Pad({kGpFace2}));
  EXPECT_EQ(game_.Text(queue, "state"), "growing");
  EXPECT_EQ(NoticePixels(), 0);
  game_.Run(1);
  EXPECT_EQ(game_.Text(queue, "state"), "active");
  EXPECT_NEAR(Ratio(queue), 1 - std::pow(0.9, kHalfSecond - 1), 1e-9);
  EXPECT_GT(NoticePixels(), 100);

  // It waits for the player; the menu has no input while it is up.
  game_.Run(20);
  EXPECT_EQ(game_.Text(queue, "state"), "active");
  EXPECT_EQ(game_.Real(menu_, "controls"), 0);

  // A face button: the blip, a quarter of a second shrinking with the menu fading back, then gone.
  game_.Run(1, Pad({kGpFace2}));
  EXPECT_EQ(game_.Text(queue, "state"), "shrinking");
  EXPECT_EQ(game_.Call("audio_sound_get_pitch", {game_.Real(queue, "audio")}), 3);
  EXPECT_EQ(NoticePixels(), 0);
  game_.Run(kQuarterSecond - 1);
  EXPECT_EQ(game_.Count("obj_notification_controller"), 1);
  // The notice shrinks by a tenth of its size each step from the size it had grown to: the menu
  // is back to all but that much of its opacity.
  const double grown = 1 - std::pow(0.9, kHalfSecond - 1);
  EXPECT_NEAR(game_.Real(menu_, "alpha"), 1 - grown * std::pow(0.9, kQuarterSecond - 1), 1e-6);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_notification_controller"), 0);
  EXPECT_EQ(game_.Real(menu_, "controls"), 1);
  EXPECT_EQ(game_.Real(menu_, "alpha"), 1);
  EXPECT_EQ(game_.Real(card_, "alpha"), 1);

  // Never queued again.
  game_.Set(menu_, "controls", 0);
  MakeQueue(1, 1);
  EXPECT_EQ(game_.Real(menu_, "controls"), 1);
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_notification_controller"), 0);
  ExpectNoErrors();
}

// Either face button, Enter or Escape dismisses a notice, so a player without a gamepad is not held.
TEST_F(Notices, FaceButtonsEnterAndEscapeDismiss) {
  const Input presses[] = {Pad({kGpFace1}), Pad({kGpFace2}), Keys({kEnter}), Keys({kEscape})};
  for (const Input& press : presses) {
    game_.SetGlobal("unlock_1_notice", 0);
    CInstance* queue = MakeQueue(0, 1);
    game_.Run(kHalfSecond);
    ASSERT_EQ(game_.Text(queue, "state"), "active");
    game_.Run(1, press);
    EXPECT_EQ(game_.Text(queue, "state"), "shrinking");
    game_.Run(kQuarterSecond);
    EXPECT_EQ(game_.Count("obj_notification_controller"), 0);
  }
  ExpectNoErrors();
}

TEST_F(Notices, RemovedEarlyItStillGivesTheMenuBack) {
  CInstance* queue = MakeQueue(0, 1);
  game_.Run(20);
  EXPECT_LT(game_.Real(menu_, "alpha"), 0.5);
  game_.Set(queue, "alarm", 1, 1);  // its own removal, while still growing
  game_.Run(1);
  EXPECT_EQ(game_.Count("obj_notification_controller"), 0);
  EXPECT_EQ(game_.Real(menu_, "controls"), 1);
  EXPECT_EQ(game_.Real(menu_, "alpha"), 1);
  EXPECT_EQ(game_.Real(card_, "alpha"), 1);
  ExpectNoErrors();
}

}  // namespace
