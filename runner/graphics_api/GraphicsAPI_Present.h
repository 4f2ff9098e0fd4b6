// A render target shown smaller than it on the window, filtered in one pass at the window's size:
// each window pixel is the mean of the texels its footprint covers, a texel it covers in part
// counted in proportion (a box filter). Thin strokes keep their share of every pixel they cross, at
// any reduction, where a nearest or a single linear sample would skip them.
#pragma once
#include <cstdint>

struct TextureRecord;

// The texture taps a window pixel takes along one axis when `source` texels are shown on `shown`
// pixels: the most texels any pixel's footprint reaches (leaving out slivers of less than 1/64 of a
// texel), taken two by two, each pair one linear tap; 0 when either size is 0 or less.
int Present_TapsAlongAxis(int32_t source, int32_t shown);
// The largest number of taps along an axis the filter takes; a reduction that needs more is not
// filtered (false below).
constexpr int kPresentMaxTaps = 8;

// Draws the top-left sourceWidth x sourceHeight texels of a render target over the window's
// rectangle (x, y, width, height) (whole window pixels, y down, inside the window), box filtered,
// with no blending, masks or tests but the scissor box and the colour mask now applied; the window
// must be the bound frame buffer and the viewport all of it. The active program, the texture bound
// on stage 0 and its sampler settings are put back. False, with nothing drawn, when the sizes ask
// for more than kPresentMaxTaps taps an axis or the filter's program cannot be made.
bool Present_DrawBoxFiltered(TextureRecord* record, int32_t sourceWidth, int32_t sourceHeight, int32_t x, int32_t y,
                             int32_t width, int32_t height, int32_t windowWidth, int32_t windowHeight);

// Deletes the filter's programs (graphics shut-down and a lost device, while the context lives).
void Present_Release();
