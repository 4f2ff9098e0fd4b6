// Keyboard, mouse, io and gamepad builtins called by name, over the input layer's state.
#include <gtest/gtest.h>

#include <cmath>

#include "function/Function_Input.h"
#include "io/IO_TestSupport.h"
#include "support/BuiltinHarness.h"

namespace {

// Drives the keyboard, mouse and gamepad builtins by name over simulated input. Keyboard and mouse
// tests feed events through the IO_View_ calls, let Frame apply them and then query the result, so
// the order of events and frames decides each answer. Real also requires that the builtin exists
// and reports nothing, so plain call is used where an error or no value is expected. The gamepad
// fixture adds a pad with two buttons and two axes in slot 0 and sets its values directly on the
// device.
class InputBuiltins : public InputTest {
 protected:
  // Runs once for each fixture class. GamepadBuiltins inherits it, so registration has to tolerate
  // being called again in the same process.
  static void SetUpTestSuite() { Harness_RegisterBuiltins(); }
  static double Real(const char* name, std::initializer_list<BuiltinArg> args = {}) {
    BuiltinCall r = call(name, args);
    EXPECT_TRUE(r.found) << name;
    EXPECT_TRUE(r.Quiet()) << name << ": " << r.Describe();
    return r.Real();
  }
};

TEST_F(InputBuiltins, KeyboardChecksOfNoKeyAnyKeyAndCodesOutsideTheTable) {
  // Code 0 asks whether no key is down and code 1 whether any key is, so with nothing held they
  // answer 1 and 0.
  EXPECT_EQ(Real("keyboard_check", {0}), 1);
  EXPECT_EQ(Real("keyboard_check", {1}), 0);
  IO_View_KeyDown(38);
  Frame();
  struct Case {
    const char* name;
    double key, expected;
  };
  // Codes 256, -3 and 1e12 lie outside the key table and must read as not held. Released with code
  // 0 is 1 because no key was released in this frame.
  const Case firstFrame[] = {
      {"keyboard_check", 0, 0},          {"keyboard_check", 1, 1},          {"keyboard_check", 38, 1},
      {"keyboard_check", 256, 0},        {"keyboard_check", -3, 0},         {"keyboard_check", 1e12, 0},
      {"keyboard_check_pressed", 1, 1},  {"keyboard_check_pressed", 38, 1}, {"keyboard_check_released", 1, 0},
      {"keyboard_check_released", 0, 1},
  };
  for (const Case& c : firstFrame) EXPECT_EQ(Real(c.name, {c.key}), c.expected) << c.name << "(" << c.key << ")";
  // A second frame without new events ends the press but leaves the key held.
  Frame();
  EXPECT_EQ(Real("keyboard_check_pressed", {1}), 0);
  EXPECT_EQ(Real("keyboard_check", {1}), 1);
  EXPECT_TRUE(F_KeyboardCheck(38));
  EXPECT_FALSE(F_KeyboardCheck(-1));
  EXPECT_EQ(call("keyboard_check_direct", {38}).Kind(), KIND_UNDEFINED);
}

TEST_F(InputBuiltins, KeyPressGoesThroughTheMapAndLargeCodesAreIgnored) {
  call("keyboard_set_map", {65, 66});
  EXPECT_EQ(Real("keyboard_get_map", {65}), 66);
  // A code outside the table maps to itself.
  EXPECT_EQ(Real("keyboard_get_map", {300}), 300);
  call("keyboard_key_press", {65});
  call("keyboard_key_press", {1e9});
  call("keyboard_key_press", {-40});
  // The target is outside the table, so pressing 67 next must have no effect rather than index
  // with 70000.
  call("keyboard_set_map", {67, 70000});
  call("keyboard_key_press", {67});
  Frame();
  EXPECT_EQ(Real("keyboard_check_pressed", {66}), 1);
  EXPECT_EQ(Real("keyboard_check", {65}), 0);
  // A release is mapped as well: releasing 65 lets go of 66, the key the press had set.
  call("keyboard_key_release", {65});
  Frame();
  EXPECT_EQ(Real("keyboard_check_released", {66}), 1);
  call("keyboard_unset_map");
  EXPECT_EQ(Real("keyboard_get_map", {65}), 65);
  EXPECT_EQ(Real("keyboard_get_map", {67}), 67);
}

TEST_F(InputBuiltins, ClearBuiltins) {
  IO_View_KeyDown(50);
  IO_View_AppendChar('k');
  Frame();
  call("keyboard_clear", {50});
  EXPECT_EQ(Real("keyboard_check", {50}), 0);
  // An out-of-range code is ignored. The typed text survives both keyboard_clear calls and is
  // emptied only by io_clear.
  call("keyboard_clear", {5000});
  EXPECT_STREQ(IO_GetTypedText(), "k");
  call("io_clear");
  EXPECT_STREQ(IO_GetTypedText(), "");
}

TEST_F(InputBuiltins, MouseChecksOfNoButtonAnyButtonAndTheMiddleButton) {
  // Only the virtual buttons drive the middle button on this platform.
  IO_VirtualButton* b = IO_VirtualButton_FindFree();
  *b = IO_VirtualButton{IO_VB_IN_USE, b->index, 0, 0, 10, 10, 10, 10, 0, 0, 0, 3};
  IO_View_MousePosition(500, 500);  // the pointer itself is outside the button
  IO_View_MouseButton(0, true);
  Frame();
  IO_View_MouseButton(0, false);
  Frame();
  // Button 0 means no button, so it answers 1 after the press outside the virtual button has been
  // released.
  EXPECT_EQ(Real("mouse_check_button", {0}), 1);
  IO_View_MousePosition(3, 3);
  IO_View_MouseButton(0, true);
  Frame();
  // The second frame ages the press, so the middle button is still held but no longer counts as
  // just pressed.
  Frame();
  IO_ButtonClear(1, 0);  // only the middle button is held now
  EXPECT_EQ(Real("mouse_check_button", {3}), 1);
  EXPECT_EQ(Real("mouse_check_button", {-1}), 1);
  // Something is held now, so the no-button query turns to 0, while -1 asks for any button and
  // answers 1.
  EXPECT_EQ(Real("mouse_check_button", {0}), 0);
  EXPECT_EQ(Real("mouse_check_button", {4}), 0);
  EXPECT_EQ(Real("mouse_check_button_pressed", {-1}), 0);
  // The cores for one pointer device set the result as the builtins do.
  RValue core{};
  Mouse_CheckButton(core, nullptr, nullptr, 3, 0);
  EXPECT_EQ(core.val, 1);
  Mouse_CheckButtonPressed(core, nullptr, nullptr, 3, 0);
  EXPECT_EQ(core.val, 0);
  // Button 0 here asks whether nothing was released in this frame, which is true.
  Mouse_CheckButtonReleased(core, nullptr, nullptr, 0, 0);
  EXPECT_EQ(core.val, 1);
  call("mouse_clear", {-1});
  EXPECT_EQ(Real("mouse_check_button", {-1}), 0);
  IO_View_Wheel(-1);
  Frame();
  EXPECT_EQ(Real("mouse_wheel_down"), 1);
  EXPECT_EQ(Real("mouse_wheel_up"), 0);
}

TEST_F(InputBuiltins, UnavailableDevicesReturnNothing) {
  for (const char* name : {"joystick_exists", "joystick_name", "joystick_xpos", "gpio_get"})
    EXPECT_EQ(call(name, {0}).Kind(), KIND_UNDEFINED) << name;
  call("device_mouse_dbclick_enable", {1});
  EXPECT_TRUE(Input_DoubleClickEnabled);
}

// A back end whose translation maps gp_face1.. to buttons 0.. and gp_axislh.. to axes 0..
int32_t TestButton(int32_t, int32_t c) { return c - 32769; }
// 32785 becomes axis 0 and 32786 axis 1.
int32_t TestAxis(int32_t, int32_t c) { return c - 32785; }
const GamepadBackend kTestBackend = {nullptr, nullptr, nullptr, TestButton, TestAxis};

class GamepadBuiltins : public InputBuiltins {
 protected:
  void SetUp() override {
    // The base fixture's state comes first, and the back end is set before Gamepad_Init.
    InputBuiltins::SetUp();
    Gamepad_SetBackend(&kTestBackend);
    Gamepad_Init();
    pad_ = new GamepadDevice(2, 2);
    pad_->SetDescription("Test Pad");
    Gamepad_SetDevice(0, pad_);
    pad_->SetConnected(true);
    TakePadEvents();
  }
  GamepadDevice* pad_ = nullptr;
};

TEST_F(GamepadBuiltins, PadQueriesAndNumbersOutsideTheTable) {
  EXPECT_EQ(Real("gamepad_is_supported"), 1);
  EXPECT_EQ(Real("gamepad_get_device_count"), 1);
  EXPECT_EQ(Real("gamepad_is_connected", {0}), 1);
  EXPECT_EQ(Real("gamepad_is_connected", {99}), 0);
  EXPECT_EQ(call("gamepad_get_description", {0}).Text(), "Test Pad");
  EXPECT_EQ(call("gamepad_get_description", {-1}).Text(), "");
  EXPECT_EQ(Real("gamepad_button_count", {0}), 2);
  EXPECT_EQ(Real("gamepad_axis_count", {0}), 2);
  EXPECT_EQ(Real("gamepad_axis_value", {5, 32785}), 0);
  pad_->SetConnected(false);
  TakePadEvents();
  // The device still sits in slot 0, but a disconnected pad counts as having no buttons.
  EXPECT_EQ(Real("gamepad_button_count", {0}), 0);
}

TEST_F(GamepadBuiltins, ThresholdAndDeadZoneAcceptOnlyZeroToOne) {
  // Both ends of the range are accepted, as the later call with 1 shows. A value outside it is
  // reported and the old setting stays: 0 for the dead zone, 0.5 for the button threshold.
  BuiltinCall r = call("gamepad_set_axis_deadzone", {0, 1.5});
  EXPECT_TRUE(r.Reported("Axis dead zone is outside the accepted range")) << r.Describe();
  EXPECT_EQ(r.Real(), 0);
  EXPECT_EQ(Real("gamepad_get_axis_deadzone", {0}), 0);
  EXPECT_EQ(Real("gamepad_set_axis_deadzone", {0, 1}), 0);
  EXPECT_EQ(Real("gamepad_get_axis_deadzone", {0}), 1);
  BuiltinCall below = call("gamepad_set_button_threshold", {0, -0.01});
  EXPECT_TRUE(below.Reported("Button threshold is outside the accepted range"));
  EXPECT_EQ(Real("gamepad_get_button_threshold", {0}), 0.5);
  // The value 2 is out of range too, yet nothing is reported, so a missing pad takes precedence
  // over a bad value.
  EXPECT_TRUE(call("gamepad_set_axis_deadzone", {7, 2}).Quiet());  // no such pad: silent
}

TEST_F(GamepadBuiltins, ButtonsAndAxesThroughTheTranslation) {
  Real("gamepad_set_axis_deadzone", {0, 0.2});
  const float buttons[] = {1, 0}, axes[] = {0.6f, 0.1f};
  pad_->SetValues(buttons, axes);
  EXPECT_EQ(Real("gamepad_button_check", {0, 32769}), 1);
  EXPECT_EQ(Real("gamepad_button_check_pressed", {0, 32769}), 1);
  EXPECT_EQ(Real("gamepad_button_check", {0, 32770}), 0);
  // 32780 translates to button 11, and the pad has only two.
  EXPECT_EQ(Real("gamepad_button_check", {0, 32780}), 0);  // beyond the pad's buttons
  // What lies beyond the dead zone is rescaled to the full range: (0.6 - 0.2) / (1 - 0.2) = 0.5.
  // The other axis, at 0.1, is inside the dead zone and reads 0.
  EXPECT_TRUE(FloatNear(Real("gamepad_axis_value", {0, 32785}), 0.5));
  EXPECT_EQ(Real("gamepad_axis_value", {0, 32786}), 0);
  // Pressed and released come from comparing successive SetValues calls, so repeating the same
  // values ends the press without a release.
  pad_->SetValues(buttons, axes);
  EXPECT_EQ(Real("gamepad_button_check_pressed", {0, 32769}), 0);
  const float released[] = {0, 0};
  pad_->SetValues(released, axes);
  EXPECT_EQ(Real("gamepad_button_check_released", {0, 32769}), 1);
  EXPECT_EQ(Real("gamepad_button_value", {0, 32769}), 0);
}

TEST_F(GamepadBuiltins, VibrationAndColour) {
  // Strengths are clamped to 0 to 1: 2 becomes 1 and -1 becomes 0.
  EXPECT_EQ(Real("gamepad_set_vibration", {0, 2, -1}), 0);
  EXPECT_EQ(pad_->vibrationLeft, 1.0f);
  EXPECT_EQ(pad_->vibrationRight, 0.0f);
  EXPECT_EQ(Real("gamepad_set_colour", {0, 0x12345678}), 0);
  EXPECT_EQ(Real("gamepad_set_color", {3, 0}), 0);
}

}  // namespace
