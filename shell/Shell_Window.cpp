// The window layer's arithmetic.
#include "Shell_Window.h"

#include <algorithm>
#include <cstring>

// Never enlarges. A 1600 x 1200 game in an area of 1000 x 500 first becomes 1000 x 750, then about
// 667 x 500; the second step only shrinks the width, so it still fits.
ShellSize Shell_FitToScreen(float width, float height, float availableWidth, float availableHeight) {
  float w = width, h = height;
  if (w > availableWidth && w > 0) {
    h = h * availableWidth / w;
    w = availableWidth;
  }
  if (h > availableHeight && h > 0) {
    w = w * availableHeight / h;
    h = availableHeight;
  }
  return {w, h};
}

ShellSize Shell_ConstrainResize(const ShellResizeRules& rules, ShellSize proposed, ShellSize decoration,
                                ShellSize current) {
  if (rules.WindowOptionsApplied && !(rules.infoFlags & kInfoSizeable)) return current;
  // The limits concern the content while the sizes are those of the frame, hence the added
  // decoration. The maximum is applied after the minimum and wins if the two conflict.
  float w = std::max(float(rules.minWidth) + decoration.width, proposed.width);
  if (rules.maxWidth > 0) w = std::min(w, float(rules.maxWidth) + decoration.width);
  float h = std::max(float(rules.minHeight) + decoration.height, proposed.height);
  if (rules.maxHeight > 0) h = std::min(h, float(rules.maxHeight) + decoration.height);
  // The width is derived from the content height alone, and the proposed width is dropped: a 640 x
  // 480 game with a content height of 960 gets a content width of 1280.
  if ((rules.infoFlags & kInfoKeepAspect) && rules.gameHeight > 0)
    w = float(rules.gameWidth) / float(rules.gameHeight) * (h - decoration.height) + decoration.width;
  return {w, h};
}

// Centres the largest rectangle of the given aspect. Bounds of 1920 x 1080 at 4:3 give a width of
// 1440 at x 240; bounds of 1000 x 1000 at 2:1 give a height of 500 at y 250.
ShellRect Shell_TrackingFillRect(float boundsWidth, float boundsHeight, float aspect, bool trackWindowSize) {
  if (trackWindowSize || aspect <= 0 || boundsHeight <= 0) return {0, 0, boundsWidth, boundsHeight};
  if (boundsWidth / boundsHeight > aspect)
    return {(boundsWidth - aspect * boundsHeight) * 0.5f, 0, aspect * boundsHeight, boundsHeight};
  return {0, (boundsHeight - boundsWidth / aspect) * 0.5f, boundsWidth, boundsWidth / aspect};
}

void Shell_StripQuotes(const char* text, char* out, size_t capacity) {
  if (!out || capacity == 0) return;
  out[0] = '\0';
  if (!text) return;
  const char* start = text;
  size_t length = std::strlen(text);
  if (length && text[0] == '"') {
    start = text + 1;
    // A lone quote has no last character left to drop, and the unsigned length must not wrap below
    // zero.
    length = length >= 2 ? length - 2 : 0;  // the quote and the last character go
  }
  length = std::min(length, capacity - 1);
  std::memcpy(out, start, length);
  out[length] = '\0';
}

// A null or empty options name falls back to the game's name; if that is null too, the title is
// empty.
void Shell_WindowTitle(const char* optionsName, const char* gameName, char* out, size_t capacity) {
  Shell_StripQuotes(optionsName && optionsName[0] ? optionsName : gameName, out, capacity);
}
