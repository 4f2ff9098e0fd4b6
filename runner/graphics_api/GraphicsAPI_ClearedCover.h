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
// A surface's frame buffer made, resized or deleted: what was kept of it is forgotten.
void ClearedCover_ForgetFrameBuffer(int32_t frameBuffer);
// The batch's flush, about to draw `count` vertices of quads (four a quad) in the built-in layout
// `format` on `texture` with the default program of `programLayout`: true when the picture they leave
// was copied onto the target instead (nothing is to be drawn); false when the caller draws them and
// then calls ClearedCover_AfterDraw.
bool ClearedCover_Put(const uint8_t* vertices, int count, int format, int programLayout, const TextureRecord* texture);
void ClearedCover_AfterDraw();
// Deletes the kept picture's objects (graphics shut-down, while the context lives).
void ClearedCover_Release();
