// The few direct OpenGL steps of graphics start-up, viewports and clears, kept here so that the
// frame code of the renderer stays free of OpenGL calls.
#pragma once
#include <cstdint>

struct TextureRecord;

// The fixed start state: scissor test on; blending, culling, stencil test and dithering off; depth
// compare "less or equal".
void GRDevice_SetStartState();
// The context's strings (null when it has none) and its maximum texture size (1024 when the query
// fails).
const char* GRDevice_Version();
const char* GRDevice_Vendor();
const char* GRDevice_Renderer();
const char* GRDevice_Extensions();
const char* GRDevice_ShadingLanguageVersion();
int32_t GRDevice_MaxTextureSize();
// glViewport and glScissor to one rectangle (scissor test on).
void GRDevice_SetViewportScissor(int32_t x, int32_t y, int32_t width, int32_t height);
// The view's set-up of each frame on the window, around its own clears and splash: GRDevice_BeginView
// sets viewport and scissor box to the drawable (width x height), depth writing on, the scissor test
// off, clear colour (0, 0, 0, 1) and clear depth 1.0, saves the colour mask (bit 0 red ... bit 3
// alpha, the answer) and opens all four channels; GRDevice_EndView puts that mask back and switches
// the scissor test, blending and the depth test on. The render states OpenGL then holds are recorded
// as applied, so the renderer's next flush sends the ones it wants before it draws.
uint32_t GRDevice_BeginView(int32_t width, int32_t height);
void GRDevice_EndView(uint32_t colourMask);
// Clears the bound target: colour (red in bits 0..7, alpha in 24..31) when colourBit, depth 1.0 and
// the stencil value when depthStencilBit. The depth and stencil of a surface's frame buffer that
// already hold exactly those values (a clear of all of them to the same values was the last write)
// are left as they are, and a clear of all of them waits until a draw on that frame buffer tests
// either (the only draws that read them) or a clear of part of them comes; the window's clear of
// them waits as GRDevice_ClearWindowDepthStencilForDraws has it.
void GRDevice_Clear(uint32_t colour, int32_t stencil, bool colourBit, bool depthStencilBit);
// Clears the window's depth and stencil to depth 1 and the stencil value under the scissor now set,
// every write mask on, as a clear of them there would, for the draws that follow: the clear is made
// only before the first later draw on the window with the depth or stencil test on (the only draws
// that read or write either), or before a later clear of them there, so frames whose draws on the
// window test neither never make it. A later request that reaches all of an earlier one's values
// takes its place. With another target bound it is a clear of that target's depth and stencil.
void GRDevice_ClearWindowDepthStencilForDraws(int32_t stencil);
// A render target's frame buffer made or renewed, its depth and stencil to be cleared whole to depth 1
// and stencil 0 (a clear that waits as GRDevice_Clear's does; the buffer that holds them is made with
// that clear, TextureRecord_MakeDepthStencil, when it has none), and one deleted.
void GRDevice_NoteFrameBuffer(TextureRecord* record);
void GRDevice_ForgetFrameBuffer(int32_t frameBuffer);
// Makes the waiting clears of the bound target's depth and stencil, for a read of them that is not
// a draw (no draw of the runner reads them otherwise than through its tests).
void GRDevice_SettleDepthStencil();
// Every draw call, just before it: one with the depth or stencil test on may write either.
void GRDevice_NoteDraw();
// The first OpenGL error pending (0 for none).
uint32_t GRDevice_Error();
