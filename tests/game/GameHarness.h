// Plays the real game headless: loads the game.ios the build made from content/ with the game's
// compiled code, starts a named room, feeds scripted keyboard and gamepad input frame by frame, and
// reads back variables by name, instance counts and the screen.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "code/Code_Error.h"

class CInstance;
struct RValue;

namespace gametest {

// The input held during a frame.
struct Input {
  std::set<int32_t> keys;        // key codes held down
  bool padConnected = false;     // gamepad 0
  float leftX = 0, leftY = 0;    // left stick, -1 to 1
  float rightX = 0, rightY = 0;  // right stick
  std::set<int32_t> padButtons;  // gp_* button constants held on gamepad 0
  float rightTrigger = 0;        // gp_shoulderrb, 0 to 1
  // Gamepad 1, the second person's in a co-op game: connected, its left stick, its buttons held.
  bool pad1Connected = false;
  float pad1LeftX = 0, pad1LeftY = 0;
  std::set<int32_t> pad1Buttons;
  // The mouse: the pointer in window pixels from the top left (GameHarness::MouseAt gives the pixel
  // over a room point), and the buttons held: bit 0 left, bit 1 right. A frame whose input leaves
  // the position at -1 keeps the pointer where it was.
  int32_t mouseX = -1, mouseY = -1;
  uint32_t mouseButtons = 0;
};

// Inputs of one kind: keys held, gamepad 0's buttons held, its left stick at (x, y).
inline Input KeysHeld(std::initializer_list<int32_t> keys) {
  Input in;
  in.keys = keys;
  return in;
}
inline Input PadHeld(std::initializer_list<int32_t> buttons) {
  Input in;
  in.padConnected = true;
  in.padButtons = buttons;
  return in;
}
inline Input Stick(float x, float y) {
  Input in;
  in.padConnected = true;
  in.leftX = x;
  in.leftY = y;
  return in;
}

// The pointer at window pixel (x, y) with the buttons held (bit 0 left, bit 1 right).
inline Input Mouse(int32_t x, int32_t y, uint32_t buttons = 0) {
  Input in;
  in.mouseX = x;
  in.mouseY = y;
  in.mouseButtons = buttons;
  return in;
}
constexpr uint32_t kMouseLeft = 1, kMouseRight = 2;

// The environment variable that gives a test process its save area.
constexpr const char* kSaveAreaVariable = "QUORRIN_TEST_SAVE_AREA";

// Gamepad 0's right stick at (x, y); gamepad 1's left stick at (x, y).
inline Input RightStick(float x, float y) {
  Input in;
  in.padConnected = true;
  in.rightX = x;
  in.rightY = y;
  return in;
}
inline Input Pad1Stick(float x, float y) {
  Input in;
  in.pad1Connected = true;
  in.pad1LeftX = x;
  in.pad1LeftY = y;
  return in;
}

// One line of a replay: hold the input for that many frames.
struct ReplayStep {
  int32_t frames;
  Input input;
};

// The game runs once per process (the engine starts once); each test starts the room it plays.
class GameHarness {
 public:
  // The process's game.
  static GameHarness& Get();
  GameHarness(const GameHarness&) = delete;
  GameHarness& operator=(const GameHarness&) = delete;

  // Starts the game the first time as a player starts the program (its first room makes the save
  // and global controllers and the language holder, which live on from room to room, and the
  // generator is seeded with 1 as Boot does), forgets the input, the errors, the drawing state
  // (alpha, colour, blend mode, GUI size) and the background circles' spin of earlier tests, and
  // goes to the named room through the game's own room change (restarting it when the game is in
  // it); the frame that enters the room has run when this returns. The first room is reached by
  // starting the game again on the same save, as is any room after a test that ended the game or
  // removed its controllers or its background circles.
  ::testing::AssertionResult Start(const std::string& room);
  // Starts the game as a player starts the program: the engine starts and its first room plays its
  // first frame, no room is chosen and nothing is removed. When the game runs already it ends first,
  // as a program that is closed and started again, on the same save area.
  ::testing::AssertionResult Boot();
  // Goes to the named room as the game does (room_goto), keeping every instance that travels; the
  // frame that enters the room has run.
  ::testing::AssertionResult Enter(const std::string& room);
  // The save area of this test process, the same for every start of the game: the folder that the
  // environment variable kSaveAreaVariable names, else a fresh one.
  std::string SaveArea() const;
  // The game's save file in the save area, and its removal with the unreadable saves the game kept
  // beside it ("quorrinsave.sav.unread", ...): the next start of the game is a player's first (no
  // progress, no options saved by earlier games of the process, no kept file taking a name).
  std::string SaveFile() const;
  void ForgetTheSavedGame() const;
  // For the running test: its starts of the game send their sound to SDL's output device (with
  // SDL_AUDIODRIVER=disk, into the file SDL_DISKAUDIOFILE names) instead of an in-memory output. A
  // later test that does not ask for it gets a game started again with the in-memory output.
  void UseSdlAudio();
  // Removes the front end's controllers (the save and global controllers, the background circles)
  // at once: a test that checks a room without them. The next Start starts the game again.
  void RemoveFrontEnd();
  // Ends the game (the test program's end).
  void Stop();
  // Runs frames until the global controller has blended the room's palette in (after every room start
  // it writes the palette's colours and the background colour each step until the blend is over), at
  // most four seconds, and then the step that ends the blend, in which the palette's colours become
  // the ones the next blend starts from: a room started next blends from this palette, not from the
  // one before it. Answers whether the blend is over (false without a controller).
  bool RunUntilThePaletteIsBlended();

  // The pointer over the room point (x, y) that view 0 shows, with the buttons held: the window
  // pixel at that point when view 0's port fills the window (the window may be larger than the port).
  Input MouseAt(double x, double y, uint32_t buttons = 0);

  // Runs frames with the input held; a replay runs its steps in order.
  void Run(int32_t frames, const Input& input = Input{});
  // The background circles travel with the game and drift over every screen, at places the game's
  // start draws from its clock-seeded generator. The harness's frames leave them undrawn (their
  // events but Draw run as ever), so that a picture a test reads shows what the test looks at; a test
  // of the circles' drawing asks for them, until it ends.
  void DrawTheCircles(bool drawn);
  void Play(const std::vector<ReplayStep>& replay);

  // Calls a builtin by name with real arguments (as game code would, self none).
  double Call(const std::string& builtin, const std::vector<double>& args);
  // Runs a script of the game with an instance as self and other and real arguments; answers its
  // result as a real.
  using Script = RValue& (*)(CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args);
  double RunScript(Script script, CInstance* self, const std::vector<double>& args = {});
  // The same for a script named at run time (through script_execute).
  double RunScriptByName(CInstance* self, const std::string& script, const std::vector<double>& args);

  // The instances of an object (by name; its descendants included), in the room's order.
  std::vector<CInstance*> Instances(const std::string& object) const;
  int32_t Count(const std::string& object) const { return int32_t(Instances(object).size()); }
  // The first instance of an object; fails the test when there is none.
  CInstance* First(const std::string& object) const;
  CInstance* Find(double id) const;
  // The index of the room the game is in.
  int32_t Room() const;
  // An object's index by name.
  int32_t Object(const std::string& name) const;

  // A variable of an instance by name: a user variable, or a built-in one (x, y, alarm, ...), with an
  // element index for arrays. Reals read as they are, strings through Text.
  double Real(CInstance* instance, const std::string& name, int32_t index = -1) const;
  std::string Text(CInstance* instance, const std::string& name, int32_t index = -1) const;
  // Set writes the variable, or its element index (growing it into an array).
  void Set(CInstance* instance, const std::string& name, double value, int32_t index = -1);
  // SetText writes a user variable of an instance as a string.
  void SetText(CInstance* instance, const std::string& name, const std::string& text);
  // Global variables by name.
  double GlobalReal(const std::string& name) const;
  std::string GlobalText(const std::string& name) const;
  void SetGlobal(const std::string& name, double value);
  void SetGlobal(const std::string& name, const std::string& text);
  // Element index of a global array, as a real.
  double GlobalElement(const std::string& name, int32_t index) const;
  // Element index of a global (growing it into an array; a 2-D cell is row x 32000 + column).
  void SetGlobalElement(const std::string& name, int32_t index, double value);
  // A built-in variable that belongs to no instance (room_speed, background_colour, ...).
  void SetBuiltIn(const std::string& name, double value);

  // RGBA of the screen's pixel (window pixels from the top left) as the last frame left it. The
  // window has the game's size, so a room shown 1:1 by view 0 maps its pixels to the same places.
  uint32_t Pixel(int32_t x, int32_t y) const;
  static constexpr int32_t kScreenWidth = 1280, kScreenHeight = 720;

  // Runtime errors the game reported (captured, not shown).
  const ErrorReportCapture& Errors() const { return capture_; }
  // Removes what a level leaves living from room to room (its controller, the bullet pool and the
  // trails), so that a test starts without an earlier test's level.
  void RemoveLevelLeftovers();

 private:
  GameHarness() = default;
  ::testing::AssertionResult StartEngine();
  void EndOneShotSounds();
  // After each test: a game that a test left at a window larger than the harness's (loaded from a
  // save or chosen in the options of its own) is one the harness's window shows nothing of, and it
  // would save that window for every later start of the process. The program is then closed and
  // started again on the save the harness writes for a start without one.
  void ForgetTheTestsWindow();
  // After each suite: the harness as the suite found it. Without a display of its own the game's
  // screen sets the display size each room is held to, so once a room has shown the save's window
  // (the first room applies the window when the save has loaded) every later room of the process
  // shows that window. A suite that leaves another window than a start of the program shows (at
  // the first frame of the first room) is followed by a start again on the save the harness writes
  // for a start without one, as each suite of CI starts.
  void ForgetTheSuitesWindow();
  // Before a test's room: the background circles as the start of the game made them, spinning
  // calmly (they draw from the game's generator while they spin up after a completion or a pause).
  void CalmTheCircles();

  ErrorReportCapture capture_;
  bool started_ = false;
  // The window a start of the program shows.
  int32_t startWindowWidth_ = 0, startWindowHeight_ = 0;
  std::set<int32_t> startCircles_;  // the background circles the start of the game made
  // SDL's output asked for by the running test, and the output of the game that runs.
  bool sdlAudio_ = false;
  bool sdlAudioOn_ = false;
  friend class ForgetTheTestsOutput;
};

}  // namespace gametest
