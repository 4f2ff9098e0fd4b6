// The keyboard and mouse state: what the view writes, what scripts see after each frame's update,
// the key map, the typed text and the range checks on key codes.
#include <string>

#include "io/IO_TestSupport.h"
#include "object/Object_Services.h"

namespace {

using KeyboardState = InputTest;

// Feeds keys, characters and pointer input through the view functions and checks what the
// script-side queries report. Input travels in two stages: view calls collect it as pending, and
// Frame publishes it as the current state, so a query made before Frame still sees the old state.
// Setters such as IO_SetTypedText and calls such as IO_Clear act on the current state at once. The
// fixture gives each test a freshly initialised layer, and ExpectKey compares the three flags of a
// KeyFrame separately, so a failure names both the flag and the step.
struct KeyFrame {
  bool down, pressed, released;
};

KeyFrame KeyState(int32_t key) { return {IO_KeyDown(key), IO_KeyPressed(key), IO_KeyReleased(key)}; }

void ExpectKey(int32_t key, KeyFrame want, const char* when) {
  const KeyFrame got = KeyState(key);
  EXPECT_EQ(got.down, want.down) << when;
  EXPECT_EQ(got.pressed, want.pressed) << when;
  EXPECT_EQ(got.released, want.released) << when;
}

TEST_F(KeyboardState, PendingInputReachesScriptsOnlyAtTheNextUpdateAndPressLastsOneFrame) {
  IO_View_KeyDown(65);
  ExpectKey(65, {false, false, false}, "before the update");
  Frame();
  ExpectKey(65, {true, true, false}, "first frame");
  EXPECT_EQ(IO_GetCurrentKey(), 65);
  EXPECT_EQ(IO_GetLastKey(), 65);
  // A repeated key-down on a held key must not count as a new press, or held keys would fire again
  // with each auto-repeat.
  IO_View_KeyDown(65);  // auto-repeat while held
  Frame();
  ExpectKey(65, {true, false, false}, "held");
  IO_View_KeyUp(65);
  Frame();
  ExpectKey(65, {false, false, true}, "release frame");
  EXPECT_EQ(IO_GetCurrentKey(), 0);
  // The last key outlives the release, while the current key falls back to 0.
  EXPECT_EQ(IO_GetLastKey(), 65);
  Frame();
  ExpectKey(65, {false, false, false}, "after");
}

TEST_F(KeyboardState, KeyDownAndUpBetweenTwoUpdatesIsPressedAndReleasedButNotHeld) {
  IO_View_KeyDown(37);
  // The release ends the hold but does not erase the pending press, so a tap shorter than a frame
  // still reaches scripts.
  IO_View_KeyUp(37);
  Frame();
  ExpectKey(37, {false, true, true}, "same frame");
}

TEST_F(KeyboardState, Code255IsNeverTakenOver) {
  // 255 is inside the 256 entries, so this is an exclusion of its own and not the range check.
  IO_View_KeyDown(255);
  Frame();
  ExpectKey(255, {false, false, false}, "code 255");
}

TEST_F(KeyboardState, ClearEmptiesTheCurrentStateButAKeyStillHeldComesBack) {
  IO_View_KeyDown(40);
  IO_View_AppendChar('q');
  Frame();
  // Only the current state is emptied. The view still has key 40 as held, so the next Frame brings
  // it back, while the text and the last key stay empty.
  IO_Clear();
  EXPECT_FALSE(IO_KeyDown(40));
  EXPECT_EQ(IO_GetLastKey(), 0);
  EXPECT_STREQ(IO_GetTypedText(), "");
  EXPECT_EQ(IO_GetLastChar(), 0);
  Frame();
  EXPECT_TRUE(IO_KeyDown(40));
  EXPECT_STREQ(IO_GetTypedText(), "");
  EXPECT_EQ(IO_GetLastKey(), 0);
}

TEST_F(KeyboardState, KeyMapTranslatesViewCodesAndIgnoresCodesOutsideTheTable) {
  IO_KeyMap_Set(65, 66);
  EXPECT_EQ(IO_KeyMap_Get(65), 66);
  // A code without an entry in the table maps to itself.
  EXPECT_EQ(IO_KeyMap_Get(300), 300);
  EXPECT_EQ(IO_KeyMap_Get(-7), -7);
  IO_KeyMap_Set(300, 1);  // ignored
  IO_View_KeyDown(65);
  Frame();
  EXPECT_TRUE(IO_KeyDown(66));
  EXPECT_FALSE(IO_KeyDown(65));
  IO_KeyMap_Reset();
  EXPECT_EQ(IO_KeyMap_Get(65), 65);
}

TEST_F(KeyboardState, CodesOutsideTheKeyArraysChangeNothing) {
  // Scripts can map a key to any number and press any number; the view and the queries check
  // every code against the 256 entries.
  IO_KeyMap_Set(65, 100000);
  IO_KeyMap_Set(66, -5);
  // The call reports true even though the mapped code 100000 is then dropped.
  EXPECT_TRUE(IO_View_KeyDown(65));
  IO_View_KeyUp(66);
  IO_View_FakeKeyDown(1 << 30);
  IO_View_FakeKeyUp(-1);
  IO_View_ModifiersChanged(0, 9999, true);
  Frame();
  for (int32_t key : {-1, 256, 100000, -5}) {
    EXPECT_FALSE(IO_KeyDown(key)) << key;
    EXPECT_FALSE(IO_KeyPressed(key)) << key;
    IO_KeyClear(key);
  }
  // Scanning the whole array shows that no rejected code ended up on some other key.
  for (int32_t key = 0; key < IO_KEY_COUNT; ++key) EXPECT_FALSE(IO_KeyDown(key)) << key;
  IO_SetCurrentKey(300);
  EXPECT_EQ(IO_GetCurrentKey(), 0);
}

TEST_F(KeyboardState, FakeKeysGoThroughTheMapWithoutTyping) {
  IO_KeyMap_Set(32, 13);
  IO_View_FakeKeyDown(32);
  Frame();
  ExpectKey(13, {true, true, false}, "fake press");
  EXPECT_STREQ(IO_GetTypedText(), "");
  IO_View_FakeKeyUp(32);
  Frame();
  ExpectKey(13, {false, false, true}, "fake release");
  EXPECT_EQ(IO_GetCurrentKey(), 13);  // a fake release leaves the current key alone
}

TEST_F(KeyboardState, ModifierGroupsGiveGeneralAndSideCodes) {
  // Left shift down, right shift down, left shift up, right shift up.
  IO_View_ModifiersChanged(IO_MOD_SHIFT, 160, true);
  IO_View_ModifiersChanged(IO_MOD_SHIFT, 161, true);
  Frame();
  EXPECT_TRUE(IO_KeyDown(16) && IO_KeyDown(160) && IO_KeyDown(161));
  // The mask describes the group after the change: right shift is still held, so the shift bit
  // stays set and 16 stays down. The code and the flag describe only the side key that moved.
  IO_View_ModifiersChanged(IO_MOD_SHIFT, 160, false);
  Frame();
  EXPECT_TRUE(IO_KeyDown(16));
  EXPECT_FALSE(IO_KeyDown(160));  // the left key follows its own release
  EXPECT_TRUE(IO_KeyReleased(160));
  IO_View_ModifiersChanged(0, 161, false);
  Frame();
  EXPECT_FALSE(IO_KeyDown(16) || IO_KeyDown(161));
  EXPECT_TRUE(IO_KeyReleased(16) && IO_KeyReleased(161));

  // The mask alone brings 17 down, with no control key passed. Of the two side codes 91 and 92,
  // only the one handed over is set.
  IO_View_ModifiersChanged(IO_MOD_CONTROL | IO_MOD_COMMAND, 92, true);
  Frame();
  EXPECT_TRUE(IO_KeyDown(17) && IO_KeyDown(92));
  EXPECT_FALSE(IO_KeyDown(91));
}

TEST_F(KeyboardState, TypedTextRules) {
  struct Case {
    const char* name;
    std::string typed;  // characters handed to the view in order
    const char* text;   // keyboard_string afterwards
    uint16_t lastChar;
  };
  // Code 127 removes a character yet is still recorded as the last character, even when there was
  // nothing to remove.
  const Case cases[] = {
      {"plain", "abc", "abc", 'c'},
      {"delete removes the last", std::string("ab") + char(127), "a", 127},
      {"delete of an empty text does nothing", std::string(1, char(127)), "", 127},
      {"a parenthesis is typed, not a deletion", "ab(", "ab(", '('},
      {"parenthesis into an empty text", "(", "(", '('},
      {"control characters are not typed", std::string("a\r\tb"), "ab", 'b'},
  };
  for (const Case& c : cases) {
    // Typed text accumulates over frames, so each case has to start from an empty one.
    IO_Clear();
    for (char ch : c.typed) IO_View_AppendChar(static_cast<unsigned char>(ch));
    Frame();
    EXPECT_EQ(std::string(IO_GetTypedText()), c.text) << c.name;
    EXPECT_EQ(IO_GetLastChar(), c.lastChar) << c.name;
  }
  IO_Clear();
  IO_View_AppendChar('x');
  IO_View_AppendChar(0x263A);  // beyond 255: rejected, and the last character is cleared
  Frame();
  EXPECT_STREQ(IO_GetTypedText(), "x");
  EXPECT_EQ(IO_GetLastChar(), 0);
  // One character within 0..255 comes back as two bytes, because the text is returned as UTF-8.
  IO_View_AppendChar(0xE9);
  Frame();
  EXPECT_STREQ(IO_GetTypedText(), "x\xC3\xA9");
}

TEST_F(KeyboardState, AFullTextStartsAgainFromItsLastCharacter) {
  // 1022 % 26 is 8, so the 1023rd character is 'i', and the text after the next key is "i!".
  for (int i = 0; i < 1023; ++i) IO_View_AppendChar('a' + i % 26);
  Frame();
  EXPECT_EQ(std::string(IO_GetTypedText()).size(), 1023u);
  IO_View_AppendChar('!');
  Frame();
  // The 1023rd character ('a' + 1022 % 26) is kept, then the new one.
  EXPECT_EQ(std::string(IO_GetTypedText()), std::string(1, char('a' + 1022 % 26)) + "!");
  // A text set to the full 1024 starts again from unit 1023.
  IO_SetTypedText((std::string(1023, 'z') + "Q").c_str());
  // 'Q' is unit 1023 counted from zero, so it is the one carried over.
  IO_View_AppendChar('!');
  Frame();
  EXPECT_STREQ(IO_GetTypedText(), "Q!");
}

TEST_F(KeyboardState, SettingTheTypedTextKeepsAtMost1024CharactersAndTypingContinuesAfterIt) {
  IO_SetTypedText(std::string(2000, 'z').c_str());
  EXPECT_EQ(std::string(IO_GetTypedText()), std::string(1024, 'z'));
  // Three bytes but two characters: typing has to continue after the second character, not after
  // the third byte.
  IO_SetTypedText("h\xC3\xA9");
  IO_View_AppendChar('!');
  Frame();
  EXPECT_STREQ(IO_GetTypedText(), "h\xC3\xA9!");
  IO_SetTypedText(nullptr);
  EXPECT_STREQ(IO_GetTypedText(), "");
}

TEST_F(KeyboardState, LastCharacterAndLastKeySetters) {
  // As a signed byte 0xE9 is -23, which widened to 16 bits is 0xFFE9.
  IO_SetLastChar(0xE9);  // a byte above 127 is widened with its sign
  EXPECT_EQ(IO_GetLastChar(), 0xFFE9);
  IO_View_KeyDown(70);
  // Without clearing the pending key, the update would publish 70 as the current key.
  IO_SetLastKey(12);  // also clears the pending current key
  Frame();
  EXPECT_EQ(IO_GetLastKey(), 12);
  EXPECT_EQ(IO_GetCurrentKey(), 0);
}

TEST_F(KeyboardState, BuiltInVariablesReadAndWriteTheCurrentState) {
  IO_View_KeyDown(87);
  IO_View_AppendChar('w');
  IO_View_MousePosition(7, 9);
  Frame();
  EXPECT_EQ(g_InputHooks.currentKey(), 87);
  EXPECT_EQ(g_InputHooks.lastChar(), 'w');
  EXPECT_STREQ(g_InputHooks.typedText(), "w");
  EXPECT_EQ(g_InputHooks.mouseRoomX(), 7.0f);  // without views: the raw position
  EXPECT_EQ(g_InputHooks.mouseRoomY(), 9.0f);
  g_InputHooks.setTypedText("abc");
  // Takes effect without a Frame, unlike input that comes from the view.
  g_InputHooks.setMouseButton(3);
  EXPECT_STREQ(IO_GetTypedText(), "abc");
  EXPECT_EQ(g_InputHooks.mouseButton(), 3);
}

using MouseState = InputTest;

TEST_F(MouseState, ButtonsFollowTheViewsFlagsWordAcrossFrames) {
  IO_View_MousePosition(30, 40);
  IO_View_MouseButton(0, true);
  Frame();
  EXPECT_TRUE(IO_ButtonDown(1, 0));
  EXPECT_TRUE(IO_ButtonPressed(1, 0));
  EXPECT_EQ(IO_MouseX(0), 30);
  EXPECT_EQ(IO_MouseY(0), 40);
  Frame();
  EXPECT_TRUE(IO_ButtonDown(1, 0));
  EXPECT_FALSE(IO_ButtonPressed(1, 0));
  IO_View_MouseButton(0, false);
  // The view numbers buttons from 0 and the queries from 1, so this is button 2 below.
  IO_View_MouseButton(1, true);
  Frame();
  EXPECT_TRUE(IO_ButtonReleased(1, 0));
  EXPECT_TRUE(IO_ButtonPressed(2, 0));
  EXPECT_FALSE(IO_ButtonDown(3, 0));
  // The button numbers of mouse_button and mouse_lastbutton change only through their setters.
  EXPECT_EQ(IO_MouseButton(0), 0);
  // 4 is refused and the value stays 0, while the 2 given to the next setter is stored.
  IO_SetMouseButton(4, 0);
  IO_SetMouseLastButton(2, 0);
  EXPECT_EQ(IO_MouseButton(0), 0);
  EXPECT_EQ(IO_MouseLastButton(0), 2);
  for (int32_t device : {-1, 10})
    for (int32_t button : {0, 1, 4}) EXPECT_FALSE(IO_ButtonDown(button, device));
}

TEST_F(MouseState, WheelLastsOneFrameAndUpWinsOverDown) {
  IO_View_Wheel(1.5);
  // Both directions are pending in the same frame; the later call does not replace the earlier
  // one, and up is reported.
  IO_View_Wheel(-2);
  Frame();
  EXPECT_TRUE(IO_WheelUp());
  EXPECT_FALSE(IO_WheelDown());
  IO_View_Wheel(-1);
  Frame();
  EXPECT_TRUE(IO_WheelDown());
  Frame();
  EXPECT_FALSE(IO_WheelUp() || IO_WheelDown());
  EXPECT_FALSE(IO_WheelUp(10));
}

TEST_F(MouseState, WindowPointsBecomeDrawablePixels) {
  int32_t x = 0, y = 0;
  // Each axis is scaled by drawable size over view size: 100 * 800 / 400 = 200 and 50 * 600 / 300
  // = 100.
  IO_View_PointToPixels(100, 50, 400, 300, 800, 600, &x, &y);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 100);
  // Converting a double outside the int32_t range is undefined in C++, so such a point needs a
  // fixed result, here INT32_MIN even for a positive x.
  IO_View_PointToPixels(1e300, -1e300, 400, 300, 800, 600, &x, &y);
  EXPECT_EQ(x, INT32_MIN);
  // A view of zero size would mean dividing by zero; the point becomes 0, 0 instead.
  IO_View_PointToPixels(5, 5, 0, 0, 800, 600, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
}

}  // namespace
