// SDL events into the engine's input: keys through the key table, text, modifiers, mouse, wheel,
// the pointer entering and leaving the view, and game controllers attached as SDL virtual joysticks.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>

#include "Shell_Gamepad.h"
#include "Shell_Input.h"
#include "io/IO_TestSupport.h"
#include "platform/Platform_Shell.h"

namespace {

// Drives the shell's input code with hand-made SDL events and checks what the engine's IO
// functions then report. The helpers fill a zeroed event and pass it straight to
// Shell_Input_HandleEvent, bypassing SDL's queue; only the controller test goes through the queue.
// State is read after Frame(), which takes in the events handed over since the previous frame. The
// shell's input is installed on top of the base fixture and removed before it, and g_Shell is
// emptied so that no hook outlives a test.
class ShellInput : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    Shell_Input_Install();
  }
  void TearDown() override {
    Shell_Input_Shutdown();
    g_Shell = ShellOps{};
    InputTest::TearDown();
  }
  static void Key(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    Shell_Input_HandleEvent(e);
  }
  static void Text(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event is zeroed and the last byte is never written, so longer text is cut but stays
    // terminated.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    Shell_Input_HandleEvent(e);
  }
  // A key typed as SDL reports it: key-down, its text, key-up.
  static void Type(SDL_Scancode scancode, SDL_Keycode sym, const char* text) {
    Key(SDL_KEYDOWN, scancode, sym);
    if (text) Text(text);
    Key(SDL_KEYUP, scancode, sym);
  }
  static void Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    Shell_Input_HandleEvent(e);
  }
};

TEST_F(ShellInput, CtrlF1AndCtrlF12AreTheShellsOwnKeys) {
  struct Case {
    Uint32 type;
    SDL_Keycode sym;
    Uint16 mod;
    Uint8 repeat;
    ShellKeyCommand command;
  };
  // A command needs a first key-down of F1 or F12 with either control key held. Each of the last
  // four cases breaks one of these conditions: no control, a repeat, a key-up, another key.
  for (const Case& c : {Case{SDL_KEYDOWN, SDLK_F1, KMOD_LCTRL, 0, ShellKeyCommand::AboutWindow},
                        Case{SDL_KEYDOWN, SDLK_F12, KMOD_RCTRL, 0, ShellKeyCommand::DebugWindow},
                        Case{SDL_KEYDOWN, SDLK_F12, 0, 0, ShellKeyCommand::None},
                        Case{SDL_KEYDOWN, SDLK_F12, KMOD_LCTRL, 1, ShellKeyCommand::None},
                        Case{SDL_KEYUP, SDLK_F1, KMOD_LCTRL, 0, ShellKeyCommand::None},
                        Case{SDL_KEYDOWN, SDLK_F2, KMOD_LCTRL, 0, ShellKeyCommand::None}}) {
    SDL_Event e{};
    e.type = c.type;
    e.key.keysym.sym = c.sym;
    e.key.keysym.mod = c.mod;
    e.key.repeat = c.repeat;
    EXPECT_EQ(Shell_Input_ShellCommand(e), c.command) << c.sym << " " << c.mod << " " << int(c.repeat);
  }
}

TEST_F(ShellInput, KeyTableDocumentedCodes) {
  struct Case {
    // Plain integers rather than SDL_Scancode, so that -1 and 100000, which lie outside SDL's
    // range, can be passed; both must give 0.
    int32_t scancode, code;
  };
  // Codes cannot be computed from neighbours: F10 is 121 but F11 is 128. Return and keypad Enter
  // share 13. Left shift gives 0 here, since the modifiers are followed separately from this
  // table.
  const Case cases[] = {
      {SDL_SCANCODE_A, 65},
      {SDL_SCANCODE_Z, 90},
      {SDL_SCANCODE_0, 48},
      {SDL_SCANCODE_9, 57},
      {SDL_SCANCODE_RETURN, 13},
      {SDL_SCANCODE_KP_ENTER, 13},
      {SDL_SCANCODE_BACKSPACE, 8},
      {SDL_SCANCODE_MINUS, 109},
      {SDL_SCANCODE_F10, 121},
      {SDL_SCANCODE_F11, 128},
      {SDL_SCANCODE_F12, 129},
      {SDL_SCANCODE_DELETE, 46},
      {SDL_SCANCODE_LEFT, 37},
      {SDL_SCANCODE_UP, 38},
      {SDL_SCANCODE_KP_0, 96},
      {SDL_SCANCODE_KP_PERIOD, 110},
      {SDL_SCANCODE_F13, 0},
      {SDL_SCANCODE_LSHIFT, 0},
      {-1, 0},
      {100000, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Shell_Input_KeyCode(c.scancode), c.code) << c.scancode;
}

TEST_F(ShellInput, KeysAndTheirTextReachTheEngine) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
  Text("a");
  Frame();
  EXPECT_TRUE(IO_KeyPressed(65));
  EXPECT_STREQ(IO_GetTypedText(), "a");
  // Auto-repeat: no second press, no second character.
  Key(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, 0, 1);
  Text("a");
  Frame();
  EXPECT_TRUE(IO_KeyDown(65));
  EXPECT_FALSE(IO_KeyPressed(65));
  EXPECT_STREQ(IO_GetTypedText(), "a");
  Key(SDL_KEYUP, SDL_SCANCODE_A, SDLK_a);
  // The key code comes from the scancode and the character from the text event, so the 9 key types
  // "(". With "a" already there, the text grows to "a(b" and the backspace takes it back to "a(".
  Type(SDL_SCANCODE_9, SDLK_9, "(");  // shift+9 on a US layout
  Type(SDL_SCANCODE_B, SDLK_b, "b");
  Type(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, nullptr);
  Frame();
  EXPECT_STREQ(IO_GetTypedText(), "a(");
  EXPECT_EQ(IO_GetLastChar(), 127);
  // A key that brings no text sets the last character to 0. It goes down and up within one frame,
  // and the release is still seen.
  Type(SDL_SCANCODE_RIGHT, SDLK_RIGHT, nullptr);
  Frame();
  EXPECT_EQ(IO_GetLastChar(), 0);
  EXPECT_EQ(IO_GetLastKey(), 39);
  EXPECT_TRUE(IO_KeyReleased(39));
  // A key without an engine code changes no key, but its text is typed.
  Type(SDL_SCANCODE_F13, SDLK_F13, nullptr);
  Text("\xC3\xA9");  // composed text without a key
  Frame();
  EXPECT_EQ(IO_GetLastKey(), 39);
  EXPECT_STREQ(IO_GetTypedText(), "a(\xC3\xA9");
}

TEST_F(ShellInput, ModifierKeysGiveGeneralAndSideCodes) {
  Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
  // The modifier field holds the state after the event, as SDL reports it: both shifts here, only
  // the right one after the next key-up.
  Key(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_LSHIFT | KMOD_RSHIFT);
  Key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_RSHIFT);
  Frame();
  // The general code 16 stays down while either shift is held; 160 and 161 follow the left and the
  // right one.
  EXPECT_TRUE(IO_KeyDown(16));
  EXPECT_TRUE(IO_KeyDown(161));
  EXPECT_FALSE(IO_KeyDown(160));
  Key(SDL_KEYUP, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, 0);
  Key(SDL_KEYDOWN, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT);
  Key(SDL_KEYDOWN, SDL_SCANCODE_LGUI, SDLK_LGUI, KMOD_RALT | KMOD_LGUI);
  Frame();
  EXPECT_FALSE(IO_KeyDown(16) || IO_KeyDown(161));
  EXPECT_TRUE(IO_KeyDown(18) && IO_KeyDown(165) && IO_KeyDown(91));
}

TEST_F(ShellInput, MouseButtonsPositionAndWheel) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 12;
  e.motion.y = 34;
  Shell_Input_HandleEvent(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 15;
  e.button.y = 35;
  // SDL's button event has no modifier field, so the control key has to be set in SDL's global
  // state.
  SDL_SetModState(KMOD_LCTRL);  // a control-click is a right click, until its release
  Shell_Input_HandleEvent(e);
  SDL_SetModState(KMOD_NONE);
  Frame();
  EXPECT_TRUE(IO_ButtonPressed(2, 0));
  EXPECT_FALSE(IO_ButtonDown(1, 0));
  // The button event carries its own position, which replaces the 12, 34 of the earlier motion.
  EXPECT_EQ(IO_MouseX(0), 15);
  EXPECT_EQ(IO_MouseY(0), 35);
  // The event still names the left button and control is no longer held, yet the release must go
  // to button 2, where the press went. Otherwise the right button would stay down.
  e.type = SDL_MOUSEBUTTONUP;
  Shell_Input_HandleEvent(e);
  e.button.button = SDL_BUTTON_MIDDLE;  // no handler for the middle button
  e.type = SDL_MOUSEBUTTONDOWN;
  Shell_Input_HandleEvent(e);
  Frame();
  EXPECT_TRUE(IO_ButtonReleased(2, 0));
  EXPECT_FALSE(IO_ButtonDown(3, 0));

  e = SDL_Event{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = 1;
  e.wheel.preciseY = 1.0f;
  // A positive y means up in SDL, but the flipped direction reverses it, so the engine must see
  // the wheel go down.
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Shell_Input_HandleEvent(e);
  Frame();
  EXPECT_TRUE(IO_WheelDown());
}

TEST_F(ShellInput, PointerEnteringAndLeavingTheViewShowsAndHidesTheCursor) {
  Shell_Input_SetCursor(-1);  // cr_none
  EXPECT_TRUE(Shell_Input_CursorHidden());
  // Leaving shows the pointer without forgetting the chosen cursor, which is why entering hides it
  // again.
  Window(SDL_WINDOWEVENT_LEAVE);
  EXPECT_FALSE(Shell_Input_CursorHidden());
  Window(SDL_WINDOWEVENT_ENTER);
  EXPECT_TRUE(Shell_Input_CursorHidden());

  Shell_Input_SetCursor(0);
  Window(SDL_WINDOWEVENT_ENTER);
  EXPECT_FALSE(Shell_Input_CursorHidden());

  // Hidden by the window options (no cursor flag): hidden again after the pointer comes back.
  HideMouseCursorM();
  Window(SDL_WINDOWEVENT_LEAVE);
  EXPECT_FALSE(Shell_Input_CursorHidden());
  Window(SDL_WINDOWEVENT_ENTER);
  EXPECT_TRUE(Shell_Input_CursorHidden());
  ShowMouseCursorM();
  EXPECT_EQ(g_Shell.updateEvents, &IO_View_UpdateEvents);
}

// Feeds SDL's queued controller events to the shell, as the frame timer's event loop does.
void PumpControllerEvents() {
  // Polling also makes SDL update its joysticks, which queues the attach and detach events. The
  // queue is drained completely, so nothing is left for a later call.
  SDL_Event e;
  while (SDL_PollEvent(&e)) Shell_Input_HandleEvent(e);
}

TEST_F(ShellInput, VirtualControllerHotPlugAndValues) {
  // SDL drops a pad's input while it has windows and none of them has the focus: the offscreen
  // context's window, once an earlier test has made one, never gets it.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  Gamepad_Init();  // starts the SDL back end installed by Shell_Input_Install
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  PumpControllerEvents();
  std::vector<PadEvent> events = TakePadEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "gamepad discovered");
  EXPECT_EQ(events[0].pad, 0.0);
  GamepadDevice* pad = Gamepad_Get(0);
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->ButtonCount(), SHELL_GAMEPAD_BUTTONS);
  EXPECT_EQ(pad->AxisCount(), SHELL_GAMEPAD_AXES);

  // The attach call returns a device index, while open joysticks are found by instance ID. SDL
  // finds only opened ones, so a non-null result also shows that the shell opened the pad.
  SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(joystick, nullptr);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 1);
  // Raw axis values are scaled to -1..1: -32768 is read as -1.0. The right trigger is an axis in
  // SDL but is read through a button code here, where 32767 gives 1.0.
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Frame();                                                           // the input update polls the pads
  EXPECT_TRUE(pad->ButtonCheck(Gamepad_TranslateButton(0, 32770)));  // gp_face2
  EXPECT_TRUE(pad->ButtonPressed(Gamepad_TranslateButton(0, 32770)));
  EXPECT_FALSE(pad->ButtonCheck(Gamepad_TranslateButton(0, 32769)));
  EXPECT_FLOAT_EQ(pad->ButtonValue(Gamepad_TranslateButton(0, 32776)), 1.0f);  // gp_shoulderrb
  EXPECT_FLOAT_EQ(pad->AxisValue(Gamepad_TranslateAxis(0, 32785)), -1.0f);     // gp_axislh
  EXPECT_EQ(Gamepad_TranslateAxis(0, 12), -1);
  // The button is still held, so the second poll must no longer count it as newly pressed.
  Frame();
  EXPECT_FALSE(pad->ButtonPressed(Gamepad_TranslateButton(0, 32770)));

  SDL_JoystickDetachVirtual(device);
  PumpControllerEvents();
  events = TakePadEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, "gamepad lost");
  // The pointer taken before the detach is used again: the device object stays in its slot after
  // the loss and reports no buttons.
  EXPECT_EQ(pad->ButtonCount(), 0);

  // Plugged in again, the pad takes its old slot.
  const int again = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(again, 0);
  PumpControllerEvents();
  events = TakePadEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].pad, 0.0);
  // A count of 1 shows that the slot was reused and no second one added.
  EXPECT_EQ(Gamepad_DeviceCount(), 1);
  // Detaches the pad and empties both event queues, so that later tests find neither the pad nor
  // its events.
  SDL_JoystickDetachVirtual(again);
  PumpControllerEvents();
  TakePadEvents();
  SDL_ResetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS);
}

}  // namespace
