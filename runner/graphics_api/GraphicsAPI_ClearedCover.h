// The picture a cover leaves on a cleared surface, kept from one frame to the next. A surface cleared
// whole to one colour and then drawn over by one textured quad that reaches every side of its
// viewport holds a picture that only the clear colour, the quad's vertices, its texture's texels and
// the states, matrices, viewport and scissor of the draw decide (no depth or stencil test, no face
// culled, no fog, no lighting, the default programs). When a frame clears the same surface to the same colour and then
// draws the same quad under the same all as a frame before, the surface is given the picture kept
// from then as a copy, instead of shading every pixel of the quad again. A picture is kept on the
// second frame in a row that draws it, so that a cover that changes every frame never pays a copy.
#pragma once
#include <cstdint>

struct TextureRecord;

// A clear of the colour of the bound surface's frame buffer `frameBuffer` (width x height) to
// `colour` (red in bits 0..7, alpha in 24..31), under the states and scissor applied now.
void ClearedCover_NoteClear(int32_t frameBuffer, int32_t width, int32_t height, uint32_t colour);
// Any other write to the bound target: a draw.
void ClearedCover_NoteDraw();
// A write to a texture's texels: an upload, a texture made or deleted.
void ClearedCover_NoteTextureWrite();
// Whether every texel of a surface's frame buffer holds one colour, known because a clear of all of
// it to that colour (through its one attachment, every channel written) was the last write to it,
// however many draws went to other targets since; the colour in *colour (red in bits 0..7, alpha in
// 24..31). Any upload or texture made or deleted forgets every such frame buffer.
bool ClearedCover_FrameBufferHoldsOneColour(int32_t frameBuffer, uint32_t* colour);
// A surface's frame buffer made, resized or deleted: what was kept of it is forgotten.
void ClearedCover_ForgetFrameBuffer(int32_t frameBuffer);
// The batch's flush, about to draw `count` vertices of quads (four a quad) in the built-in layout
// `format` on `texture` with the default program of `programLayout`: true when the picture they leave
// was copied onto the target instead (nothing is to be drawn); false when the caller draws them and
// then calls ClearedCover_AfterDraw.
bool ClearedCover_Put(const uint8_t* vertices, int count, int format, int programLayout, const TextureRecord* texture);
void ClearedCover_AfterDraw();
// Whether every texel of the bound surface's frame buffer holds one colour, known because a clear of
// all of it to that colour was the last write to it (and it draws into its one attachment); the
// colour in *colour (red in bits 0..7, alpha in 24..31).
bool ClearedCover_HoldsOneColour(uint32_t* colour);
// A target of one texel, of a surface's texture format, cleared to `under` in every channel, bound for
// drawing in the bound surface's place with the viewport and scissor box on its texel (the colour
// write mask and every other state kept): a draw that gives one colour to every fragment over all of
// the surface's viewport, drawn now, leaves on this texel what it leaves on each texel of a surface
// that holds `under` everywhere. ClearedCover_EndProbe reads the texel and binds back the frame
// buffers, viewport, scissor box and clear colour it found. False, with nothing changed, when no
// such target can be made.
bool ClearedCover_BeginProbe(uint32_t under);
uint32_t ClearedCover_EndProbe();
// Deletes the kept picture's objects (graphics shut-down, while the context lives).
void ClearedCover_Release();
