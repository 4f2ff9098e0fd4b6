// The splash picture of the view: "splash.png" from the game's folder turned into a texture and
// drawn over the whole view with its aspect ratio kept, with a small shader program of its own.
#pragma once
#include <cstdint>

struct SplashTexture {
  int32_t width = 0, height = 0;
  uint32_t tid = 0;  // the OpenGL texture name
};

// The shader pipeline's half-extents in clip coordinates for a texture of aspect ta in a view of
// aspect va: the picture fills one axis and is shrunk on the other.
void Splash_ProportionalScale(float textureAspect, float viewAspect, float* sx, float* sy);

// The fixed-function pipeline's quad in view pixels (x0, y0, x1, y1) for a w x h view.
struct SplashQuad {
  int32_t x0, y0, x1, y1;
};
SplashQuad Splash_ProportionalQuad(int32_t viewWidth, int32_t viewHeight, int32_t textureWidth, int32_t textureHeight);

// Loads the image file of the game's folder into a new texture. Always true: a missing or
// unreadable file gives a texture of 0 x 0 (a name is still made).
bool Splash_LoadTextureFile(const char* name, SplashTexture* texture);
// Draws the texture stretched over the whole w x h view through the fixed-function pipeline: an
// orthographic projection from (0, 0) at the bottom left to (w, h), one quad with the texture's
// corners (0, 0), (1, 0), (1, 1), (0, 1) at the view's (0, 0), (w, 0), (w, h), (0, h); the
// projection and model-view matrices are put back, the model-view one left current.
void Splash_RenderFullScreen(const SplashTexture& texture, int32_t viewWidth, int32_t viewHeight);
// Draws the texture over the view with its aspect kept (nothing when the program cannot be made
// or the texture is empty).
void Splash_RenderFullScreenProportional(const SplashTexture& texture, int32_t viewWidth, int32_t viewHeight);
// The splash program's name (0 until made or after a failed link).
uint32_t Splash_Program();
