// The gamepad table: button thresholds, pressed and released across polls, axes under the dead
// zone, axes read as buttons and buttons as axes, vibration, and connection events.
#include <cmath>
#include <vector>

#include "io/IO_TestSupport.h"

namespace {

// Puts GamepadDevice objects in the device table, feeds them polls of raw values and checks what
// the button, axis, vibration and event calls give back. MakePad and Poll take the place of a
// platform back end. Connection changes arrive through the shared asynchronous request list, which
// TakePadEvents empties, so a test has to drain it before the action whose events it counts. Pads
// placed in the table are not deleted by the tests.
class Gamepads : public InputTest {
 protected:
  // A connected pad of 4 buttons and 2 axes in slot `pad`.
  GamepadDevice* MakePad(int32_t pad = 0) {
    auto* d = new GamepadDevice(4, 2);
    Gamepad_SetDevice(pad, d);
    d->SetConnected(true);
    // Connecting queues a discovered event; taking it here lets a test count only the events it
    // causes itself.
    TakePadEvents();
    return d;
  }
  // No lengths are passed on, so the vectors need one value per button and axis of the device,
  // four and two for MakePad.
  static void Poll(GamepadDevice* d, std::vector<float> buttons, std::vector<float> axes) {
    d->SetValues(buttons.data(), axes.data());
  }
};

TEST_F(Gamepads, ButtonThresholdAndPressedReleasedAcrossPolls) {
  GamepadDevice* d = MakePad();
  // The threshold is inclusive: 0.5 counts as down, 0.49 does not.
  Poll(d, {0.5f, 0.49f, 0, 0}, {0, 0});
  EXPECT_TRUE(d->ButtonCheck(0));
  EXPECT_FALSE(d->ButtonCheck(1));
  EXPECT_TRUE(d->ButtonPressed(0));
  // The value rises from 0.5 to 1, but the button was already down in the previous poll, so this
  // is no new press.
  Poll(d, {1, 0, 0, 0}, {0, 0});
  EXPECT_TRUE(d->ButtonCheck(0));
  EXPECT_FALSE(d->ButtonPressed(0));
  Poll(d, {0, 0, 0, 0}, {0, 0});
  EXPECT_TRUE(d->ButtonReleased(0));
  Poll(d, {0, 0, 0, 0}, {0, 0});
  EXPECT_FALSE(d->ButtonReleased(0));
  for (int32_t ref : {-1, 4, 0x7FFFFFFF}) {
    EXPECT_FALSE(d->ButtonCheck(ref)) << ref;
    EXPECT_EQ(d->ButtonValue(ref), 0.0f) << ref;
  }
}

TEST_F(Gamepads, DeadZoneTable) {
  GamepadDevice* d = MakePad();
  struct Case {
    float deadZone, value, expected;
  };
  // The range outside the dead zone is stretched back to 0..1 with the sign kept: 0.6 with a dead
  // zone of 0.2 gives (0.6 - 0.2) / (1 - 0.2) = 0.5.
  const Case cases[] = {
      {0.2f, 0.1f, 0.0f},   {0.2f, 0.6f, 0.5f},   {0.2f, -1.0f, -1.0f}, {0.2f, -0.2f, -0.0f},
      {0.0f, 0.37f, 0.37f}, {0.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 0.0f},   {1.0f, -0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    d->axisDeadZone = c.deadZone;
    Poll(d, {0, 0, 0, 0}, {c.value, 0});
    EXPECT_FLOAT_EQ(d->AxisValue(0), c.expected) << c.deadZone << " " << c.value;
    EXPECT_FLOAT_EQ(d->AxisValue(0 | GAMEPAD_REF_INVERTED), c.expected == 0 ? 0.0f : -c.expected);
    // A dead zone of 1 leaves a range of zero width, where the stretching would divide 0 by 0.
    EXPECT_FALSE(std::isnan(d->AxisValue(0)));
  }
  EXPECT_EQ(d->AxisValue(2), 0.0f);
  EXPECT_EQ(d->AxisValue(-1), 0.0f);
}

TEST_F(Gamepads, AxesAsButtonsAndButtonsAsAxes) {
  GamepadDevice* d = MakePad();
  d->axisDeadZone = 0.2f;
  Poll(d, {0, 0, 0.75f, 0}, {-0.7f, 0.1f});
  const int32_t negative = GAMEPAD_REF_OTHER_KIND | GAMEPAD_REF_NEGATIVE | 0;
  // The negative half is reported as a positive amount. It is the raw 0.7, not the stretched 0.625
  // that the dead zone of 0.2 would give.
  EXPECT_FLOAT_EQ(d->ButtonValue(negative), 0.7f);
  EXPECT_TRUE(d->ButtonCheck(negative));
  EXPECT_EQ(d->ButtonValue(GAMEPAD_REF_OTHER_KIND | 0), 0.0f);                        // the positive side
  EXPECT_EQ(d->ButtonValue(GAMEPAD_REF_OTHER_KIND | GAMEPAD_REF_IGNORED | 1), 0.0f);  // inside the dead zone
  EXPECT_EQ(d->ButtonValue(GAMEPAD_REF_OTHER_KIND | 7), 0.0f);                        // no axis 7
  EXPECT_FLOAT_EQ(d->AxisValue(GAMEPAD_REF_OTHER_KIND | 2), 0.75f);
  EXPECT_EQ(d->AxisValue(GAMEPAD_REF_OTHER_KIND | 9), 0.0f);
}

TEST_F(Gamepads, VibrationIsClamped) {
  GamepadDevice* d = MakePad();
  d->SetVibration(1.5f, -2.0f);
  EXPECT_EQ(d->vibrationLeft, 1.0f);
  EXPECT_EQ(d->vibrationRight, 0.0f);
  // NaN fails every ordered comparison, so a plain clamp could let it through; the expected result
  // is motor off.
  d->SetVibration(NAN, 0.25f);
  EXPECT_EQ(d->vibrationLeft, 0.0f);
  EXPECT_EQ(d->vibrationRight, 0.25f);
}

TEST_F(Gamepads, ConnectionChangesPostOneEventEach) {
  auto* d = new GamepadDevice(4, 2);
  Gamepad_SetDevice(2, d);
  // Filling slot 2 makes the table three long and leaves the slots below it empty.
  EXPECT_EQ(Gamepad_DeviceCount(), 3);
  EXPECT_EQ(Gamepad_Get(0), nullptr);
  d->SetConnected(true);
  d->SetConnected(true);  // no change, no event
  std::vector<PadEvent> events = TakePadEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].eventNumber, 75);
  EXPECT_EQ(events[0].type, "gamepad discovered");
  EXPECT_EQ(events[0].pad, 2.0);
  EXPECT_EQ(d->ButtonCount(), 4);

  Poll(d, {1, 1, 1, 1}, {0.5f, 0.5f});
  d->SetConnected(false);
  events = TakePadEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "gamepad lost");
  EXPECT_EQ(d->ButtonCount(), 0);
  EXPECT_EQ(d->currentButtons[0], 0.0f);
  EXPECT_EQ(d->currentAxes[1], 0.0f);

  GamepadDevice outside(1, 1);  // not in the table
  outside.SetConnected(true);
  events = TakePadEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].pad, -1.0);

  // The pad's own event is drained first, so the one counted below comes from the repost.
  // `outside` is connected too, but gets none because it has no slot.
  d->SetConnected(true);
  TakePadEvents();
  Gamepad_RepostDiscovered();
  events = TakePadEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].pad, 2.0);
}

TEST_F(Gamepads, ResizeKeepsValuesALongNameIsCutAndTheTableShrinks) {
  GamepadDevice* d = MakePad(1);
  Poll(d, {0.1f, 0.2f, 0.3f, 0.4f}, {0.5f, 0.6f});
  d->Resize(6, 1);
  EXPECT_EQ(d->ButtonCount(), 6);
  EXPECT_FLOAT_EQ(d->currentButtons[3], 0.4f);
  EXPECT_EQ(d->currentButtons[5], 0.0f);
  EXPECT_FLOAT_EQ(d->currentAxes[0], 0.5f);
  d->SetDescription(std::string(600, 'p').c_str());
  EXPECT_EQ(d->description, std::string(512, 'p'));  // a long name keeps its first 512 characters
  d->SetDescription("Pad");
  EXPECT_EQ(d->description, "Pad");
  // `d` must not be used after this call.
  Gamepad_SetDeviceCount(1);  // the record of slot 1 goes with its slot
  EXPECT_EQ(Gamepad_Get(1), nullptr);
  EXPECT_EQ(Gamepad_DeviceCount(), 1);
}

TEST_F(Gamepads, WithoutABackEndTranslationKeepsTheConstant) {
  Gamepad_Init();
  EXPECT_EQ(Gamepad_TranslateButton(0, 32769), 32769);
  EXPECT_EQ(Gamepad_TranslateAxis(0, 32785), 32785);
  EXPECT_EQ(Gamepad_DeviceCount(), 0);
}

}  // namespace
