// Drawing of the runner's own windows over the game (the panels, the debug window, the about
// window): in window pixels, in the graphics' start state whatever the game left set (its shader,
// blending, fog, matrices, font and alignment are set aside and come back afterwards), with the text
// in the desktop font.
#pragma once
#include <cstdint>
#include <string>

#include "io/IO_Dialog.h"

// The desktop font: DejaVu Sans (fonts-dejavu-core) rasterised by FreeType. It exists while a
// window holds it: each open window acquires it once and releases it when it closes. Where the
// machine has no such file the windows write in the built-in font.
constexpr const char* kDesktopFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kDesktopFontSize = 14;
void Window_AcquireFont();
void Window_ReleaseFont();

// Begins drawing in window pixels; false (nothing begun) without graphics or without a window size.
// The width and height are the window's.
bool Window_BeginDraw(int32_t* width, int32_t* height);
void Window_EndDraw();

// Engine colours (0xBBGGRR).
constexpr uint32_t kWindowFace = 0xE0E0E0, kWindowTitle = 0xB0B0B0, kWindowText = 0x000000;
constexpr uint32_t kButtonFace = 0xFAFAFA, kButtonHover = 0xFFC0C0, kButtonPressed = 0xC0C0C0;
constexpr uint32_t kButtonFocus = 0xC07830, kButtonFocusText = 0xFFFFFF, kButtonEdge = 0x606060;

void Window_Fill(const DialogRect& r, uint32_t colour);
void Window_Outline(const DialogRect& r, uint32_t colour);
// Each line of the text centred on centreX, the first line's top at y; wrapped at maxWidth when it is
// not negative.
void Window_TextCentred(const std::string& text, int32_t centreX, int32_t y, uint32_t colour, int32_t maxWidth = -1);
// The text's lines from (x, y), left-aligned; the text field and long messages.
void Window_Text(const std::string& text, int32_t x, int32_t y, int32_t maxWidth, uint32_t colour);
// The height of one line of window text.
int32_t Window_LineHeight();
// A button: its face (pressed, else under the pointer, else the focus colour when Return presses
// it), an edge and its centred label.
void Window_Button(const DialogRect& r, const std::string& label, bool over, bool down, bool focused);
