// A real OpenGL context for rendering tests: one hidden window per test process (offscreen EGL on
// llvmpipe under SDL_VIDEODRIVER=offscreen). A test that cannot have it fails; it is never skipped.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

struct TextureRecord;

namespace gltest {

constexpr int kWindowWidth = 64;
constexpr int kWindowHeight = 64;

// The size of the window EnsureContext makes: 64 x 64 unless a suite asks for another before the
// window exists (the game suite plays in the game's own window size). False once the window exists.
bool SetWindowSize(int width, int height);
int WindowWidth();
int WindowHeight();
// Makes the window and context once; false with the reason when they cannot be had.
bool EnsureContext(std::string* error);
// Returns the back end to its start: frees textures, programs and formats, resets the GPU state, the
// matrices, the frame-buffer stack and the shader manager, and marks graphics as started.
void ResetRenderer();
// RGBA bytes of a rectangle of the bound frame buffer, rows from the bottom as OpenGL gives them.
std::vector<uint8_t> ReadPixels(int x, int y, int width, int height);
// Draws vertices of a built-in stride (16, 24 or 36) as the given GL primitive with the program that
// GR_Select_Program picks; false when it picks none.
bool DrawVertices(uint32_t primitive, int stride, const void* vertices, int count);
// Uploads width x height RGBA pixels, top row first, into the top-left of a texture (a surface's
// texture too) after drawing what the batch holds: how a test gives a surface known pixels.
bool UploadPixels(TextureRecord* texture, const uint8_t* pixels, int width, int height);

// Captures the renderer's console lines while it lives.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ~ConsoleCapture();
  const std::string& Text() const;
  void Clear();
};

}  // namespace gltest

// Fixture for tests that render: a live context and a renderer reset to its start.
class GLTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
