// Fill rate of the sprite path on the offscreen context (llvmpipe), against a minimal OpenGL 2.1
// program drawing the identical scene in the same process.
//
// BM_RotatedSprites/N: N rotated, coloured 32 x 32 sprites with a soft alpha edge drawn per frame at
// 1280 x 720 through the runner's normal path (CSprite::Draw with an angle, the vertex batch, the
// default program), then the frame is finished, swapped and waited for (glFinish).
// BM_MinimalGL/N: the same quads (same corners, texture coordinates, colours and matrix) drawn by a
// program written here: one streamed vertex buffer of four vertices per quad, a static index buffer,
// a branch-free "colour times texture" shader, the same blending; swapped and finished likewise.
// BM_RotatedSpritesAgainstMinimalGL/N runs both in one loop and reports the counter "ratio" (the
// median over the frame pairs of sprite frame time / minimal frame time; goal at most 1.05) and "differing_pixels"
// (pixels of the two pictures that differ at all; expected 0: the scenes are the same).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "BenchPeer.h"
#include "BenchRenderer.h"
#include "Shell_GL.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"
#include "sprite/Sprite_Class.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720, kSide = 32;

// The window of these benchmarks is 1280 x 720: a context of another size made by an earlier benchmark
// is replaced (the first of them makes it; the later ones find it).
bool g_fillWindow = false;

struct FillContext {
  std::unique_ptr<BenchRenderer> renderer;
  FillContext() {
    if (Shell_GL_HasContext() && !g_fillWindow) Shell_GL_DestroyContext();
    g_fillWindow = true;
    renderer = std::make_unique<BenchRenderer>(kWidth, kHeight);
  }
};

// A 32 x 32 image: a disc of colour bands whose edge fades out over three pixels.
std::vector<uint8_t> SpritePixels() {
  std::vector<uint8_t> pixels(kSide * kSide * 4);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const float dx = float(x) - 15.5f, dy = float(y) - 15.5f, d = std::sqrt(dx * dx + dy * dy);
      float a = (16.0f - d) / 3.0f;
      a = a < 0 ? 0 : a > 1 ? 1 : a;
      uint8_t* p = &pixels[size_t(y * kSide + x) * 4];
      p[0] = uint8_t(128 + 127 * ((x / 4) & 1));
      p[1] = uint8_t(64 + 8 * y);
      p[2] = uint8_t(255 - 6 * x);
      p[3] = uint8_t(a * 255.0f);
    }
  }
  return pixels;
}

struct Placement {
  float x, y, angle;
  uint32_t colour;
};

std::vector<Placement> Scene(int count) {
  std::vector<Placement> scene(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    const uint32_t h = uint32_t(i) * 2654435761u;
    scene[size_t(i)] = {float(16 + (i * 37) % (kWidth - 32)), float(16 + (i * 53) % (kHeight - 32)),
                        float((i * 7) % 360), 0x808080u | (h & 0x7F7F7Fu)};
  }
  return scene;
}

// A sprite of one frame on its own page, origin in its centre.
struct FillSprite {
  FillSprite() {
    const std::vector<uint8_t> pixels = SpritePixels();
    page = GR_Texture_Create_From_Pixels(kSide, kSide, pixels.data(), uint32_t(pixels.size()));
    entry = KxTPageEntry{0, 0, kSide, kSide, 0, 0, kSide, kSide, kSide, kSide, int16_t(page)};
    sprite.numFrames = 1;
    sprite.width = sprite.height = kSide;
    sprite.xOrigin = sprite.yOrigin = kSide / 2;
    sprite.entries = static_cast<const KxTPageEntry**>(MEM_ALLOC(sizeof(KxTPageEntry*), true));
    sprite.entries[0] = &entry;
    sprite.ComputeCullRadius();
  }
  ~FillSprite() {
    GR_Batch_Reset();
    GR_Texture_Free(page);
  }
  int32_t page;
  KxTPageEntry entry;
  CSprite sprite;
};

void RunnerFrame(FillSprite& s, const std::vector<Placement>& scene) {
  GR_D3D_Start_Frame();
  GR_D3D_Clear(0xFF203040u, 1.0f, 0, kClearAll);
  for (const Placement& p : scene) s.sprite.Draw(0, p.x, p.y, 1, 1, p.angle, p.colour, 1);
  GR_D3D_Finish_Frame(true);
  g_GL.Finish();
}

// ---- The minimal program ----

using GenBuffersFn = void (*)(GLsizei, GLuint*);
using BindBufferFn = void (*)(GLenum, GLuint);
using BufferDataFn = void (*)(GLenum, GLsizeiptr, const void*, GLenum);
using DeleteBuffersFn = void (*)(GLsizei, const GLuint*);
using DrawElementsFn = void (*)(GLenum, GLsizei, GLenum, const void*);

const char* const kMinimalVertex = R"(#version 120
uniform mat4 u_mvp;
attribute vec3 a_position;
attribute vec4 a_colour;
attribute vec2 a_uv;
varying vec4 v_colour;
varying vec2 v_uv;
void main() {
  v_colour = a_colour;
  v_uv = a_uv;
  gl_Position = u_mvp * vec4(a_position, 1.0);
}
)";
const char* const kMinimalFragment = R"(#version 120
uniform sampler2D u_texture;
varying vec4 v_colour;
varying vec2 v_uv;
void main() { gl_FragColor = v_colour * texture2D(u_texture, v_uv); }
)";

struct MinimalVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

struct MinimalGL {
  GenBuffersFn genBuffers = nullptr;
  BindBufferFn bindBuffer = nullptr;
  BufferDataFn bufferData = nullptr;
  DeleteBuffersFn deleteBuffers = nullptr;
  DrawElementsFn drawElements = nullptr;
  GLuint program = 0, texture = 0, vertexBuffer = 0, indexBuffer = 0;
  GLint mvp = -1;
  int quads = 0;
  std::vector<MinimalVertex> vertices;
  float matrix[16];
  bool ok = false;

  explicit MinimalGL(int count) : quads(count), vertices(size_t(count) * 4) {
    genBuffers = reinterpret_cast<GenBuffersFn>(SDL_GL_GetProcAddress("glGenBuffers"));
    bindBuffer = reinterpret_cast<BindBufferFn>(SDL_GL_GetProcAddress("glBindBuffer"));
    bufferData = reinterpret_cast<BufferDataFn>(SDL_GL_GetProcAddress("glBufferData"));
    deleteBuffers = reinterpret_cast<DeleteBuffersFn>(SDL_GL_GetProcAddress("glDeleteBuffers"));
    drawElements = reinterpret_cast<DrawElementsFn>(SDL_GL_GetProcAddress("glDrawElements"));
    if (!genBuffers || !bindBuffer || !bufferData || !deleteBuffers || !drawElements) return;
    const GLuint vs = Compile(GL_VERTEX_SHADER, kMinimalVertex), fs = Compile(GL_FRAGMENT_SHADER, kMinimalFragment);
    program = g_GL.CreateProgram();
    g_GL.AttachShader(program, vs);
    g_GL.AttachShader(program, fs);
    g_GL.BindAttribLocation(program, 0, "a_position");
    g_GL.BindAttribLocation(program, 1, "a_colour");
    g_GL.BindAttribLocation(program, 2, "a_uv");
    g_GL.LinkProgram(program);
    g_GL.DeleteShader(vs);
    g_GL.DeleteShader(fs);
    GLint linked = 0;
    g_GL.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return;
    mvp = g_GL.GetUniformLocation(program, "u_mvp");
    g_GL.UseProgram(program);
    g_GL.Uniform1i(g_GL.GetUniformLocation(program, "u_texture"), 0);
    g_GL.UseProgram(0);

    const std::vector<uint8_t> pixels = SpritePixels();
    g_GL.GenTextures(1, &texture);
    g_GL.BindTexture(GL_TEXTURE_2D, texture);
    const GLint filter = GR_Texture_Get_Interpolation() ? GL_LINEAR : GL_NEAREST;
    const GLint wrap = GR_Texture_Get_Repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    g_GL.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g_GL.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    g_GL.BindTexture(GL_TEXTURE_2D, 0);

    std::vector<uint32_t> indices(size_t(count) * 6);
    for (int q = 0; q < count; ++q) {
      const uint32_t b = uint32_t(q) * 4;
      const uint32_t quad[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
      std::memcpy(&indices[size_t(q) * 6], quad, sizeof quad);
    }
    genBuffers(1, &vertexBuffer);
    genBuffers(1, &indexBuffer);
    bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    bufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 4), indices.data(), GL_STATIC_DRAW);
    bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    std::memcpy(matrix, GR_D3D_Matrices() + 16 * 4, sizeof matrix);  // world-view-projection
    ok = true;
  }
  ~MinimalGL() {
    if (vertexBuffer) deleteBuffers(1, &vertexBuffer);
    if (indexBuffer) deleteBuffers(1, &indexBuffer);
    if (texture) g_GL.DeleteTextures(1, &texture);
    if (program) g_GL.DeleteProgram(program);
  }

  static GLuint Compile(GLenum type, const char* source) {
    const GLuint shader = g_GL.CreateShader(type);
    g_GL.ShaderSource(shader, 1, &source, nullptr);
    g_GL.CompileShader(shader);
    return shader;
  }

  // The quads of the scene, placed as a sprite with its origin in the centre is placed.
  void WriteQuads(const std::vector<Placement>& scene) {
    MinimalVertex* v = vertices.data();
    for (const Placement& p : scene) {
      const float a = p.angle * 0.017453292f;
      const bool turn = std::fabs(a) >= 0.001f;
      const float s = turn ? std::sin(a) : 0.0f, c = turn ? std::cos(a) : 1.0f;
      const float h = kSide / 2;
      const float dx[4] = {-h, h, h, -h}, dy[4] = {-h, -h, h, h};
      const float u[4] = {0, 1, 1, 0}, w[4] = {0, 0, 1, 1};
      const uint32_t colour = p.colour | 0xFF000000u;
      for (int k = 0; k < 4; ++k) {
        const float x = turn ? p.x + dx[k] * c + dy[k] * s : p.x + dx[k];
        const float y = turn ? p.y - dx[k] * s + dy[k] * c : p.y + dy[k];
        *v++ = MinimalVertex{x, y, 0.0f, colour, u[k], w[k]};
      }
    }
  }

  void Frame(const std::vector<Placement>& scene) {
    g_GL.ClearColor(0x40 / 255.0f, 0x30 / 255.0f, 0x20 / 255.0f, 1.0f);  // the runner's 0xFF203040
    g_GL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    g_GL.Enable(GL_BLEND);
    g_GL.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g_GL.UseProgram(program);
    g_GL.UniformMatrix4fv(mvp, 1, GL_FALSE, matrix);
    g_GL.ActiveTexture(GL_TEXTURE0);
    g_GL.BindTexture(GL_TEXTURE_2D, texture);
    WriteQuads(scene);
    bindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    bufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(MinimalVertex)), vertices.data(), GL_STREAM_DRAW);
    bindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // Offsets into the bound vertex buffer.
    const auto offset = [](uintptr_t bytes) { return reinterpret_cast<const void*>(bytes); };
    g_GL.EnableVertexAttribArray(0);
    g_GL.EnableVertexAttribArray(1);
    g_GL.EnableVertexAttribArray(2);
    g_GL.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MinimalVertex), offset(0));
    g_GL.VertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MinimalVertex), offset(12));
    g_GL.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MinimalVertex), offset(16));
    drawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_INT, nullptr);
    // Leaves nothing behind that the runner's client-memory vertex arrays would trip over.
    g_GL.DisableVertexAttribArray(0);
    g_GL.DisableVertexAttribArray(1);
    g_GL.DisableVertexAttribArray(2);
    bindBuffer(GL_ARRAY_BUFFER, 0);
    bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    g_GL.BindTexture(GL_TEXTURE_2D, 0);
    g_GL.Finish();
  }
};

// CPU time of the calling thread (the one that submits the drawing) in milliseconds.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) * 1e-6;
}

std::vector<uint8_t> ReadWindow() {
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  g_GL.PixelStorei(GL_PACK_ALIGNMENT, 1);
  g_GL.ReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

int64_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int64_t differing = 0;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) differing += std::memcmp(&a[i], &b[i], 4) != 0;
  return differing;
}

// Also the sprite scene of the comparison with the peer engine (bench/peers/sprites), registered as
// BM_PeerSpriteScene/N with 300 frames; counters "frame_ms", the median frame, "cpu_ms" and "main_ms",
// the median CPU time of a frame of the process and of the submitting thread, and "coverage", the
// share of pixels of one more frame that are not the clear colour.
void BM_RotatedSprites(benchmark::State& state) {
  FillContext context;
  if (!context.renderer->ok) {
    state.SkipWithError("graphics did not start");
    return;
  }
  {
    FillSprite s;
    const std::vector<Placement> scene = Scene(int(state.range(0)));
    std::vector<double> frames, cpus, mains;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      const std::clock_t cpuStart = std::clock();
      const double mainStart = ThreadCpuMs();
      RunnerFrame(s, scene);
      Shell_GL_Swap();
      frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
      cpus.push_back(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
      mains.push_back(ThreadCpuMs() - mainStart);
    }
    RunnerFrame(s, scene);
    state.counters["coverage"] = BenchPeer_Coverage(kWidth, kHeight);
    state.counters["frame_ms"] = BenchPeer_Median(frames);
    state.counters["cpu_ms"] = BenchPeer_Median(cpus);
    state.counters["main_ms"] = BenchPeer_Median(mains);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_RotatedSprites)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RotatedSprites)
    ->Name("BM_PeerSpriteScene")
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MinimalGL(benchmark::State& state) {
  FillContext context;
  if (!context.renderer->ok) {
    state.SkipWithError("graphics did not start");
    return;
  }
  {
    const std::vector<Placement> scene = Scene(int(state.range(0)));
    MinimalGL minimal(int(state.range(0)));
    if (!minimal.ok) {
      state.SkipWithError("the minimal program could not be made");
      return;
    }
    for (auto _ : state) {
      minimal.Frame(scene);
      Shell_GL_Swap();
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_MinimalGL)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RotatedSpritesAgainstMinimalGL(benchmark::State& state) {
  FillContext context;
  if (!context.renderer->ok) {
    state.SkipWithError("graphics did not start");
    return;
  }
  {
    FillSprite s;
    const std::vector<Placement> scene = Scene(int(state.range(0)));
    MinimalGL minimal(int(state.range(0)));
    if (!minimal.ok) {
      state.SkipWithError("the minimal program could not be made");
      return;
    }
    RunnerFrame(s, scene);
    const std::vector<uint8_t> runnerPicture = ReadWindow();
    minimal.Frame(scene);
    const std::vector<uint8_t> minimalPicture = ReadWindow();
    state.counters["differing_pixels"] = double(DifferingPixels(runnerPicture, minimalPicture));
    std::vector<double> ratios;
    for (auto _ : state) {
      const auto start = std::chrono::steady_clock::now();
      RunnerFrame(s, scene);
      Shell_GL_Swap();
      const auto middle = std::chrono::steady_clock::now();
      minimal.Frame(scene);
      Shell_GL_Swap();
      const auto end = std::chrono::steady_clock::now();
      const double minimalSeconds = std::chrono::duration<double>(end - middle).count();
      if (minimalSeconds > 0) ratios.push_back(std::chrono::duration<double>(middle - start).count() / minimalSeconds);
    }
    // The median of the frame pairs: a pair that the machine's other load slowed on one side only
    // moves it little.
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  }
}
BENCHMARK(BM_RotatedSpritesAgainstMinimalGL)
    ->Args({10000})
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RotatedSpritesAgainstMinimalGL)
    ->Args({50000})
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
