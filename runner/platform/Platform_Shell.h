// What the engine asks of the application layer (shell/ over SDL2): the window and its OpenGL view,
// rendering a frame and the download of a game package. The shell installs its functions; without
// them (tests, tools) every call does nothing.
#pragma once
#include <cstdint>

struct ShellOps {
  // Creates the game window with its OpenGL context at the game's size (the "Create Window" step);
  // false when it cannot be had.
  bool (*createWindow)(int32_t width, int32_t height) = nullptr;
  // The view's frame: begin (with the splash drawn when asked) and end; `show` swaps the buffers,
  // putting the frame on the window.
  void (*beginRender)(bool drawSplash) = nullptr;
  void (*endRender)(bool show) = nullptr;
  // Readies the splash picture (its texture, its program, one unshown draw that makes the driver
  // compile its shaders) while the launch waits to show it, so that the first frame comes at once.
  void (*prepareSplash)() = nullptr;
  bool (*hasContext)() = nullptr;
  void (*showView)() = nullptr;
  // Window options from the general-information flags, full screen, and what the state machine
  // sends after start-up phase two.
  void (*setWindowOptions)() = nullptr;
  void (*toggleFullScreen)() = nullptr;
  void (*honourInitialOptions)() = nullptr;
  // Input events of the frame (updateEvents).
  void (*updateEvents)() = nullptr;
  // Starts fetching url into the file at destination; the shell reports the end through
  // Engine_DownloadFinished. False when the request cannot start.
  bool (*startDownload)(const char* url, const char* destination) = nullptr;
  void (*cancelDownload)() = nullptr;
  // Delivers the window's pending events to the input state and waits about 10 ms (the loop of a
  // panel the game waits for); false when the window was asked to close.
  bool (*pumpEvents)() = nullptr;
  // Whether a person can answer a panel (a window on a display); a panel no one can answer takes
  // its first button at once. Without the function, a panel waits whenever there is a context.
  bool (*userCanAnswer)() = nullptr;
  // The download panel's texts (nothing to show without a window).
  void (*downloadMessage)(const char* text) = nullptr;
};
extern ShellOps g_Shell;
