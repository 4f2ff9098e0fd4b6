// The frame-buffer stack: the window or a surface (a texture with its own frame buffer) as the target of
// drawing, extra colour attachments for multiple render targets, and the "Create Window" start-up step.
#pragma once
#include <cstdint>

struct TextureRecord;

constexpr int kFrameBufferStackSize = 100;
constexpr int kMaxColourAttachments = 4;

// +1 while the window is the target, -1 while a surface is bound (the projection's vertical flip).
int GR_Get_Target_Y_Direction();
void GR_Set_Target_Y_Direction(int direction);

// A level for a frame: the shell's render bracket does not push one (its dialogs present frames
// through the end of render in the middle of a game frame), so the surfaces' levels start at 1.
bool RenderTargetStack_Push();
bool FrameBuffer_PushForTarget();  // surface_set_target, before binding slot 0
void RenderTargetStack_Pop();      // drops a level; nothing is re-bound
void GR_Set_FrameBuffer(int32_t frameBuffer);
void FrameBuffer_SetDrawBuffers();
bool FrameBuffer_SetTarget(int slot, TextureRecord* record);
bool FrameBuffer_Pop();  // surface_reset_target
void FrameBuffer_BindRaw(int32_t frameBuffer);

// Copies the top-left width x height pixels of a render target's frame buffer onto the window with
// their top-left corner at (x, y) in window pixels (y down), row for row as they are (no filtering,
// blending or masks; the scissor box applies); the window stays bound. Nothing when the record has no
// frame buffer or the window is not the bound frame buffer.
void FrameBuffer_CopyToWindow(const TextureRecord* record, int32_t width, int32_t height, int32_t x, int32_t y,
                              int32_t windowHeight);

// The frame buffer last bound (0: the window).
int32_t FrameBuffer_Current();
int FrameBuffer_Depth();
// The number of usable colour attachments, min(GL_MAX_COLOR_ATTACHMENTS, 4), read on first use.
int FrameBuffer_Attachments();
// Word `word` (0 frame buffer, 1 reserved, 2..4 attachments 1..3) of stack entry `level`.
int32_t FrameBuffer_Entry(int level, int word);
// Forgets the stack and the values read from OpenGL (a new context).
void FrameBuffer_Reset();

// The size of the area drawn, which the screen saves read: the window's content size (Window_Create
// and the window's resizing set it), or the screen size that room drawing sets
// (GR_D3D_Set_Screen_Size) while the application surface is in use.
int GR_Get_Backbuffer_Width();
int GR_Get_Backbuffer_Height();
void GR_Set_Backbuffer_Size(int width, int height);

// The "Create Window" start-up step: sizes the window, sets the back-buffer size, applies the options.
void Window_Create(int width, int height);
