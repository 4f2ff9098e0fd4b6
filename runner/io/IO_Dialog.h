// The runner's own windows, drawn in the game window with the engine's batch and fonts: the
// in-window message with up to three buttons, the text-input and question panels, the error window
// and the message window of the asynchronous message. One panel is open at a time. A panel that a
// script waits for runs its own loop (the game does not step meanwhile); a panel opened for an
// asynchronous request stays over the game while the game goes on, and takes the mouse and the
// Return and Escape keys until it is answered.
//
// Headless runs and runs without a window answer every panel with its default button (the first)
// and log what was shown; tests install an answer hook instead.
#pragma once
#include <cstdint>
#include <string>

class CBackground;
class CSprite;

enum class DialogKind : int32_t {
  Message,   // show_message_ext: the text and the given buttons
  String,    // get_string and its siblings: a label, a text field, "OK" and "Cancel"
  Question,  // show_question and its siblings: a label, "Yes" and "No"
  Error,     // the error window and show_message: a title, the text and "OK" ("Abort"/"Ignore")
  Login,     // get_login_async: user name and password fields, "OK" and "Cancel"
};

struct DialogPanel {
  DialogKind kind = DialogKind::Message;
  std::string title;
  std::string text;
  std::string field;       // the text field (String), the user name (Login)
  std::string field2;      // the password (Login)
  std::string buttons[3];  // an empty text is no button
  int32_t requestId = -1;  // the asynchronous request the panel answers, -1 for none
};

// How a panel was answered: the index (0..2) of the button in DialogPanel::buttons, and the
// text field's content.
struct DialogAnswer {
  int32_t button = 0;
  std::string text;
};

struct DialogRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool Contains(int32_t px, int32_t py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// ---- Layout (render pixels, y from the top) ----

// The middle half of the render area.
DialogRect Dialog_WindowRect(int32_t renderWidth, int32_t renderHeight);
// The text area: inset 30 at the sides and 50 at the top and bottom.
DialogRect Dialog_TextRect(const DialogRect& window);
// The field row of the text-input panel: below the label, 24 pixels high.
DialogRect Dialog_FieldRect(const DialogRect& window);
// The number of buttons shown (the panel's non-empty texts).
int32_t Dialog_ButtonCount(const DialogPanel& panel);
// The k-th shown button. spriteWidth and spriteHeight are the button sprite's size, 0 without one.
// Without a sprite one button is W - 2 x W/4 wide; two or three get the same share of the room
// between their centres minus a 10 pixel gap.
DialogRect Dialog_ButtonRect(const DialogRect& window, int32_t count, int32_t k, int32_t spriteWidth,
                             int32_t spriteHeight);

// ---- The open panel ----

// Whether a panel is open.
bool Dialog_IsOpen();
// One frame of the open asynchronous panel inside the game's frame: input from the current input
// state, then the panel drawn over the game. Nothing without an open panel.
void Dialog_Frame();
// Draws the open panel in window pixels.
void Dialog_Draw();

// Shows the panel and waits for its answer (the modal loop). The game does not step meanwhile.
DialogAnswer Dialog_RunModal(const DialogPanel& panel);
// Opens the panel over the running game; the answer goes to `answered` when it comes.
using DialogAnsweredFn = void (*)(const DialogPanel& panel, const DialogAnswer& answer);
void Dialog_OpenAsync(const DialogPanel& panel, DialogAnsweredFn answered);
// The window's close box on the open asynchronous panel: the error window closes without an answer
// (its request stays pending, PendingDialogId keeps its id); the other panels answer as with
// their last button.
void Dialog_Close();

// The message window's look (message_background, message_button); null for none.
void MessageSetBackgroundM(CBackground* background);
void MessageSetButtonSpriteM(CSprite* sprite);
// The in-window message (show_message_ext, action_message); always 0. While no game runs the
// message is only logged.
int32_t ShowMessageM(const char* message, const char* button1, const char* button2, const char* button3);
// Whether the in-window message is up.
bool Message_IsInMessageMode();

// The window of an engine message that is not a runtime error; blocks until it is closed.
void ShowErrorWindowM(const char* message);
// The error window titled with the window caption, with its one button "OK"; true once it is closed
// (the game ends either way, so whether the caller could go on changes nothing).
bool ErrorWindow_Ask(const char* message, bool abortAllowed);
// The message window of show_message_async, answering request `id` when closed with "OK".
void ShowMessageAsyncM(const char* title, const char* message, int32_t id);
// The login panel of get_login_async.
void ShowLoginAsyncM(const char* user, const char* password, int32_t id);

// ---- The debug window ----
//
// A window over the running game, opened by the shell's key (Ctrl+F12) and open until it is closed,
// whose buttons run, pause, single-step and quit the game. It answers the mouse and the keyboard:
// Tab and Shift+Tab move the focus between its buttons, Return presses the focused one (Run when it
// opens) and Escape closes it; while it is open the game does not see those keys. While the game is
// paused the window still answers and every frame shows it over the game's last picture. Closing
// it lets a paused game run again, so no answer leaves the game held without a window to resume it.

enum DebugWindowButton : int32_t {
  kDebugRun,
  kDebugPause,
  kDebugStep,
  kDebugQuit,
  kDebugOK,  // closes the window
  kDebugButtonCount,
};
// The label of a button ("Run", "Pause", "Step", "Quit", "OK").
const char* DebugWindow_Label(int32_t button);

// Run: the game steps again (also while the in-window message is up).
void DebugWindow_Run();
// Pause and single step: nothing while the in-window message is up; a single step runs exactly
// one frame with the pause lifted.
void DebugWindow_Pause();
void DebugWindow_SingleStep();
// Quit: the engine terminates (kStateTerminate) at its next step, ending the game first.
void DebugWindow_Quit();

// Opens the window (a window already open stays as it is); nothing in a headless run.
void DebugWindow_Show();
bool DebugWindow_IsOpen();
// Closes the window; a paused game runs again.
void DebugWindow_Close();
// Presses a button as a click does (Quit and OK close the window).
void DebugWindow_Press(int32_t button);
// The button that Return presses.
int32_t DebugWindow_Focus();
// The window's frame (the dialog panel's frame) and a button's place in it, in window pixels.
DialogRect DebugWindow_Rect(int32_t windowWidth, int32_t windowHeight);
DialogRect DebugWindow_ButtonRect(const DialogRect& window, int32_t button);

// The frame's part, called by the main loop: before the game's step the window takes its keys from
// the view's input; after the game drew, it answers its keys and the pointer, keeps the picture of
// a game that is about to hold, and draws itself.
void DebugWindow_TakeInput();
void DebugWindow_Frame();
// A frame while the game is paused: the window's input and the game's last picture with the window
// over it, presented.
void DebugWindow_PausedFrame();

// ---- The about window ----

// What the about window shows: the game's name (none: the engine's own panel), its version and
// copyright line.
struct AboutInfo {
  std::string gameName;
  int32_t major = 1, minor = 0, build = 0;
  std::string copyright;
};
extern AboutInfo g_About;
// The about window's text: the name, "Version %d.%d.%d" and the copyright line (a default one
// when none is given), one to a line.
std::string About_Text(const AboutInfo& info);
void ShowAboutWindow();
// What the about window shows for the running game: the "options.ini" display name (the window
// caption without one), its version keys and its copyright line.
AboutInfo About_FromOptions();

// The id of the asynchronous dialog request whose panel is open; -1 for none.
extern int32_t PendingDialogId;

// ---- Test hook ----

// Receives every panel that opens; true answers it at once with *answer. A panel the hook lets
// pass stays open for input (a panel the game waits for then needs the shell's event loop, else it
// takes its default button). Null removes the hook.
using DialogAnswerHook = bool (*)(const DialogPanel& panel, DialogAnswer* answer);
void Dialog_SetAnswerHook(DialogAnswerHook hook);
