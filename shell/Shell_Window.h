// The window layer's arithmetic: fitting the game's size to the screen, the resize constraint, the
// letterbox of the view and the window title's quotes. Plain functions, tested without a window.
#pragma once
#include <cstddef>
#include <cstdint>

#include "code/Code_General.h"  // the flags word's bits

struct ShellSize {
  float width;
  float height;
};

// The content size for a game of (width, height) on a screen area of (availableWidth,
// availableHeight): scaled down to the width first, then to the height, keeping the aspect ratio.
ShellSize Shell_FitToScreen(float width, float height, float availableWidth, float availableHeight);

// The limits and flags the resize constraint reads.
struct ShellResizeRules {
  bool WindowOptionsApplied;                         // the window options have been applied
  uint32_t infoFlags;                                // kInfoSizeable, kInfoKeepAspect (code/Code_General.h)
  int32_t minWidth, maxWidth, minHeight, maxHeight;  // -1 (or a maximum of 0 or less): no limit
  int32_t gameWidth, gameHeight;                     // WindowWidth, WindowHeight
};
// The frame size the window may take for a proposed frame size; decoration is the frame size minus
// the content size, current the window's frame size now.
ShellSize Shell_ConstrainResize(const ShellResizeRules& rules, ShellSize proposed, ShellSize decoration,
                                ShellSize current);

// The rectangle of the view that shows the game at aspect (width / height) inside bounds (W, H):
// the whole bounds when tracking the window size.
struct ShellRect {
  float x, y, width, height;
};
ShellRect Shell_TrackingFillRect(float boundsWidth, float boundsHeight, float aspect, bool trackWindowSize);

// The display name as the window shows it: copied into a buffer of `capacity` bytes (cut to fit,
// never past it); a text starting with a double quote loses it and its last character.
void Shell_StripQuotes(const char* text, char* out, size_t capacity);

// The window's title: the name the options file gives ("DisplayName"), else the game's own display
// name, as Shell_StripQuotes writes it.
void Shell_WindowTitle(const char* optionsName, const char* gameName, char* out, size_t capacity);
