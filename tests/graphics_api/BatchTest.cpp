// The vertex batch: when it flushes, how triangle strips are joined, what a flush applies, and the
// draw step on the real context.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../graphics/DrawTestSupport.h"
#include "graphics_api/GraphicsAPI_Device.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"
#include "support/GLFake.h"

using drawtest::Draws;

namespace {

class Batch : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    Draws().clear();
    GR_Batch_SetDrawSink(drawtest::RecordDraw);
  }
  // A strip of n vertices whose x values are base, base + 1, ...
  static void Strip(int n, float base, TextureRecord* texture = nullptr) {
    auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(pr_trianglestrip, texture, 16, n));
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < n; ++i) v[i] = Vertex16{base + float(i), 0, 0, 0xFFFFFFFFu};
  }
  static float X(const drawtest::Draw& d, int i) { return d.Vertex<Vertex16>(i).x; }
};

TEST_F(Batch, TwoEvenStripsJoinThroughTwoDegenerateVertices) {
  Strip(4, 0);
  EXPECT_EQ(GR_Batch_Info().count, 4);
  Strip(4, 10);
  EXPECT_EQ(GR_Batch_Info().count, 10);
  EXPECT_EQ(GR_Batch_Info().join, 4);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  const drawtest::Draw& d = Draws()[0];
  ASSERT_EQ(d.count, 10);
  const float expected[10] = {0, 1, 2, 3, 3, 10, 10, 11, 12, 13};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(X(d, i), expected[i]) << i;
}

TEST_F(Batch, AnOddStripIsFollowedByThreeDegenerateVertices) {
  Strip(3, 0);
  Strip(3, 10);
  Strip(2, 20);  // completes the second join, starts a third
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  const float expected[] = {0, 1, 2, 2, 10, 10, 10, 11, 12, 12, 20, 20, 20, 21};
  ASSERT_EQ(Draws()[0].count, int(std::size(expected)));
  for (int i = 0; i < Draws()[0].count; ++i) EXPECT_EQ(X(Draws()[0], i), expected[i]) << i;
}

TEST_F(Batch, WhatForcesAFlushBeforeAReservation) {
  TextureRecord* other = TextureRecord_Create(4, 4, 1, 0, kTextureFormatRGBA);
  const struct {
    const char* what;
    int kind1, kind2;
    TextureRecord* texture2;
    int format2;
    size_t draws;
  } cases[] = {
      {"two line lists share a draw", pr_linelist, pr_linelist, nullptr, 16, 1},
      {"line strips never merge", pr_linestrip, pr_linestrip, nullptr, 16, 2},
      {"fans never merge", pr_trianglefan, pr_trianglefan, nullptr, 16, 2},
      {"a kind change", pr_trianglelist, pr_linelist, nullptr, 16, 2},
      {"a texture change", pr_trianglelist, pr_trianglelist, other, 16, 2},
      {"a layout change", pr_trianglelist, pr_trianglelist, nullptr, 24, 2},
      {"a list after a strip: no join", pr_trianglestrip, pr_trianglelist, nullptr, 16, 2},
  };
  for (const auto& c : cases) {
    Draws().clear();
    std::memset(GR_Batch_Alloc(c.kind1, nullptr, 16, 4), 0, 64);
    std::memset(GR_Batch_Alloc(c.kind2, c.texture2, c.format2, 4), 0, size_t(c.format2) * 4);
    GR_Batch_Flush();
    EXPECT_EQ(Draws().size(), c.draws) << c.what;
    if (c.kind1 == pr_trianglestrip) {
      EXPECT_EQ(Draws()[0].count, 4) << c.what;
    }
  }
}

// A blend mode set to the mode in force changes no state: the draws before and after it share the
// batch. Another mode flushes what came before it.
TEST_F(Batch, ABlendModeSetThatChangesNothingKeepsTheBatch) {
  for (const int mode : {0, 1}) {
    Draws().clear();
    GR_D3D_Set_Blend_Mode(0);
    GR_Batch_Flush();
    Draws().clear();
    std::memset(GR_Batch_Alloc(pr_linelist, nullptr, 16, 4), 0, 64);
    GR_D3D_Set_Blend_Mode(mode);
    std::memset(GR_Batch_Alloc(pr_linelist, nullptr, 16, 4), 0, 64);
    GR_Batch_Flush();
    EXPECT_EQ(Draws().size(), mode == 0 ? 1u : 2u) << "mode " << mode;
  }
  GR_D3D_Set_Blend_Mode(0);
}

TEST_F(Batch, AFullBatchFlushesThreeVerticesShortOfItsCapacity) {
  GR_Batch_Alloc(pr_trianglelist, nullptr, 16, 16000);
  GR_Batch_Alloc(pr_trianglelist, nullptr, 16, 381);
  EXPECT_EQ(GR_Batch_Info().count, 16381);
  EXPECT_TRUE(Draws().empty());
  GR_Batch_Alloc(pr_trianglelist, nullptr, 16, 1);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].count, 16381);
  EXPECT_EQ(GR_Batch_Info().count, 1);
  // A request that can never fit answers null and leaves the batch as it was.
  EXPECT_EQ(GR_Batch_Alloc(pr_trianglelist, nullptr, 16, GR_Batch_Max_Vertices() + 1), nullptr);
  EXPECT_EQ(GR_Batch_Alloc(pr_trianglelist, nullptr, 16, -1), nullptr);
  EXPECT_EQ(GR_Batch_Info().count, 1);
}

// Quads keep four vertices each while a batch holds nothing else and reach a sink as their
// six-vertex triangle lists; a triangle list of the same texture and layout shares their draw,
// before or after them, and each quad counts as its six vertices against the capacity.
TEST_F(Batch, QuadsAndTriangleListsOfOneTextureAndLayoutShareADraw) {
  auto quad = [](float x0, int format = 16) {
    uint8_t* v = GR_Batch_Alloc_Quads(nullptr, format, 1);
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 4; ++i) {
      const Vertex16 vertex{x0 + float(i), 0, 0, ~0u};
      std::memcpy(v + i * format, &vertex, sizeof vertex);
    }
  };
  auto list = [](float x0) {
    auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(pr_trianglelist, nullptr, 16, 3));
    ASSERT_NE(v, nullptr);
    for (int i = 0; i < 3; ++i) v[i] = Vertex16{x0 + float(i), 0, 0, ~0u};
  };
  quad(0);
  quad(10);
  EXPECT_TRUE(GR_Batch_Info().quads);
  EXPECT_EQ(GR_Batch_Info().count, 8);
  list(20);
  quad(30);
  list(40);
  EXPECT_FALSE(GR_Batch_Info().quads);
  EXPECT_EQ(GR_Batch_Info().count, 24);
  EXPECT_TRUE(Draws().empty());
  quad(50, 24);  // another layout starts a batch of its own
  ASSERT_EQ(Draws().size(), 1u);
  const drawtest::Draw& d = Draws()[0];
  EXPECT_EQ(d.kind, pr_trianglelist);
  ASSERT_EQ(d.count, 24);
  const float expected[24] = {0, 1, 2, 2, 3, 0, 10, 11, 12, 12, 13, 10, 20, 21, 22, 30, 31, 32, 32, 33, 30, 40, 41, 42};
  for (int i = 0; i < 24; ++i) EXPECT_EQ(X(d, i), expected[i]) << i;
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 2u);
  EXPECT_EQ(Draws()[1].count, 6);

  EXPECT_EQ(GR_Batch_Alloc_Quads(nullptr, 16, -1), nullptr);
  EXPECT_EQ(GR_Batch_Alloc_Quads(nullptr, 16, kBatchMaxQuads + 1), nullptr);
  ASSERT_NE(GR_Batch_Alloc_Quads(nullptr, 16, kBatchMaxQuads), nullptr);  // 16,380 list vertices
  ASSERT_NE(GR_Batch_Alloc(pr_trianglelist, nullptr, 16, 1), nullptr);    // 16,381: joins
  EXPECT_EQ(Draws().size(), 2u);
  EXPECT_NE(GR_Batch_Alloc_Quads(nullptr, 16, 1), nullptr);  // beyond 16,381: flushed first
  EXPECT_EQ(Draws().size(), 3u);
  EXPECT_EQ(Draws()[2].count, kBatchMaxQuads * 6 + 1);
  EXPECT_EQ(GR_Batch_Info().count, 4);
}

TEST_F(Batch, WideVertexFormatsNeverOverrunTheStore) {
  ASSERT_EQ(VertexFormat_Begin(), VertexFormatError::None);
  for (int i = 0; i < 8; ++i) VertexFormat_Add(kVertexFloat4, kUsageTextureCoord, true);
  VertexFormatError error;
  const int32_t format = VertexFormat_End(&error);
  ASSERT_GE(format, kVertexFormatHandleBase);
  const int stride = VertexFormat_Get(format)->byteSize;
  ASSERT_EQ(stride, 128);
  const int most = GR_Batch_Max_Bytes() / stride;
  ASSERT_NE(GR_Batch_Alloc(pr_trianglelist, nullptr, format, most - 10), nullptr);
  ASSERT_NE(GR_Batch_Alloc(pr_trianglelist, nullptr, format, 20), nullptr);  // flushed first: too many bytes
  EXPECT_EQ(Draws().size(), 1u);
  EXPECT_EQ(GR_Batch_Alloc(pr_trianglelist, nullptr, format, most + 1), nullptr);
}

TEST_F(Batch, AFormatHandleWithoutAFormatIsReportedAndGetsStrideOne) {
  const int32_t missing = kVertexFormatHandleBase + 77;
  ASSERT_NE(GR_Batch_Alloc(pr_trianglelist, nullptr, missing, 3), nullptr);
  EXPECT_EQ(GR_Batch_Info().stride, 1);
  EXPECT_NE(console.Text().find("Invalid vertex format: 0x100004d\n"), std::string::npos) << console.Text();
}

TEST_F(Batch, VerticesAreDrawnUnderTheStatesTheyWereCollectedWith) {
  static uint32_t appliedAtDraw[2];
  static int draws = 0;
  draws = 0;
  GR_Batch_SetDrawSink([](int, int, const uint8_t*, int, const TextureRecord*) {
    if (draws < 2) appliedAtDraw[draws] = g_GPUState.applied[RS_SrcBlend];
    ++draws;
  });
  g_GPUState.SetRenderState(RS_SrcBlend, 5);
  GR_Batch_Alloc(pr_trianglelist, nullptr, 16, 3);
  g_GPUState.SetRenderState(RS_SrcBlend, 2);  // between two sprites of one texture
  EXPECT_NE(g_GPUState.combinedDirty, 0u);
  GR_Batch_Alloc(pr_trianglelist, nullptr, 16, 3);
  EXPECT_EQ(draws, 1);
  EXPECT_EQ(appliedAtDraw[0], 5u);
  EXPECT_EQ(g_GPUState.combinedDirty, 0u);
  GR_Batch_Flush();
  EXPECT_EQ(appliedAtDraw[1], 2u);
}

TEST_F(Batch, AnEmptyFlushDrawsNothingButAppliesStatesAndThePendingShader) {
  GR_Batch_Flush();
  GR_Batch_ResetFlushes();
  g_GPUState.SetRenderState(RS_DestBlend, 3);
  const int program = ShaderManager_Add("void main() { gl_Position = vec4(0.0); }",
                                        "void main() { gl_FragColor = vec4(1.0); }", nullptr);
  ASSERT_GE(program, 0);
  ShaderManager_SetPending(program);
  GR_Batch_Flush();
  EXPECT_TRUE(Draws().empty());
  EXPECT_EQ(GR_Batch_Flushes(), 0u);
  EXPECT_EQ(g_GPUState.applied[RS_DestBlend], 3u);
  EXPECT_EQ(ShaderManager_GetCurrent(), program);
  EXPECT_FALSE(ShaderManager_ChangePending());
  GR_Batch_Alloc(pr_pointlist, nullptr, 16, 1);
  GR_Batch_Flush();
  EXPECT_EQ(GR_Batch_Flushes(), 1u);
  ShaderManager_SetPending(-1);
  GR_Batch_Flush();
}

TEST_F(Batch, ReturnedVerticesAndFreedTexturesLeaveTheBatch) {
  TextureRecord* texture = TextureRecord_Create(4, 4, 1, 0, kTextureFormatRGBA);
  Strip(4, 0, texture);
  Strip(4, 10, texture);
  GR_Batch_Return(4);  // the whole second strip: its join goes too
  EXPECT_EQ(GR_Batch_Info().count, 4);
  EXPECT_EQ(GR_Batch_Info().join, 0);
  FreeTextureRecord(texture);
  EXPECT_EQ(GR_Batch_Info().texture, nullptr);
  GR_Batch_Flush();
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].count, 4);
  EXPECT_EQ(Draws()[0].texture, nullptr);
}

TEST_F(Batch, JoinedStripsDrawBothQuadsOnTheContext) {
  GR_Batch_SetDrawSink(nullptr);
  const float quads[2][4] = {{4, 4, 20, 20}, {30, 30, 60, 40}};
  for (const auto& q : quads) {
    auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(pr_trianglestrip, nullptr, 16, 4));
    v[0] = Vertex16{q[0], q[1], 0, 0xFF00FF00u};
    v[1] = Vertex16{q[2], q[1], 0, 0xFF00FF00u};
    v[2] = Vertex16{q[0], q[3], 0, 0xFF00FF00u};
    v[3] = Vertex16{q[2], q[3], 0, 0xFF00FF00u};
  }
  const std::vector<uint8_t> window = drawtest::Window();
  EXPECT_EQ(drawtest::CountColoured(window, 2), 16 * 16 + 30 * 10);
}

// A 1 x 1 quad of one colour at (x, y).
void PixelQuad(Vertex24* v, float x, float y, uint32_t colour) {
  v[0] = Vertex24{x, y, 0, colour, 0, 0};
  v[1] = Vertex24{x + 1, y, 0, colour, 1, 0};
  v[2] = Vertex24{x + 1, y + 1, 0, colour, 1, 1};
  v[3] = Vertex24{x, y + 1, 0, colour, 0, 1};
}

uint32_t RoundColour(int round, int x) { return 0xFF000000u | uint32_t(round * 16) << 8 | uint32_t(x * 4); }

TEST_F(Batch, FullBatchesPastTheStreamedBufferEachDrawTheirOwnVertices) {
  GR_Batch_SetDrawSink(nullptr);
  constexpr int kQuads = kBatchMaxQuads;
  // Enough full batches to go round the ring of streamed buffers and on into its first one again.
  const int rounds = kBatchStreamBuffers * (kBatchStreamBytes / (kQuads * 4 * 24)) + 3;
  ASSERT_LE(rounds, drawtest::kSize);
  for (int r = 0; r < rounds; ++r) {
    auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc_Quads(nullptr, 24, kQuads));
    ASSERT_NE(v, nullptr);
    // Every quad of a round lies in its row (a quad outside the window would be left out of the
    // draw): the row's pixels are drawn over and over in the same colours.
    for (int k = 0; k < kQuads; ++k) {
      PixelQuad(v + k * 4, float(k % drawtest::kSize), float(r), RoundColour(r, k % drawtest::kSize));
    }
    GR_Batch_Flush();
  }
  GLint arrayBuffer = -1, indexBuffer = -1;
  g_GL.GetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
  g_GL.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &indexBuffer);
  EXPECT_EQ(arrayBuffer, 0);
  EXPECT_EQ(indexBuffer, 0);
  const std::vector<uint8_t> window = drawtest::Window();
  int wrong = 0;
  for (int r = 0; r < rounds; ++r) {
    for (int x = 0; x < drawtest::kSize; ++x) {
      uint32_t word;
      std::memcpy(&word, &window[(size_t(r) * drawtest::kSize + size_t(x)) * 4], 4);
      wrong += word != RoundColour(r, x);
    }
  }
  EXPECT_EQ(wrong, 0);
  // Client-memory vertices still draw after the flushes.
  Vertex16 triangle[3] = {{0, 40, 0, 0xFF0000FFu}, {20, 40, 0, 0xFF0000FFu}, {0, 60, 0, 0xFF0000FFu}};
  GR_Batch_Flush();
  ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLES, 16, triangle, 3));
  EXPECT_EQ(drawtest::Pixel(2, 42), drawtest::kRed);
}

TEST_F(Batch, FlushesWriteBehindEachOtherAndGoRoundARingOfBuffersStoredOnce) {
  GR_Batch_SetDrawSink(nullptr);
  // A real draw first: the program and texture it selects stay selected on the real context.
  auto* first = reinterpret_cast<Vertex24*>(GR_Batch_Alloc_Quads(nullptr, 24, 1));
  ASSERT_NE(first, nullptr);
  PixelQuad(first, 1, 1, 0xFFFF0000u);
  EXPECT_EQ(drawtest::Pixel(1, 1), drawtest::kBlue);
  std::vector<GLCall> uploads, storage, draws, arrayBinds, generated;
  constexpr int kFull = kBatchMaxQuads;
  const int fit = (kBatchStreamBytes - 448) / (kFull * 96);                  // full batches behind the first two
  const int fitWhole = kBatchStreamBytes / (((kFull * 96) + 63) / 64 * 64);  // in a buffer of its own
  {
    GLFake fake;
    auto quads = [](int n) {
      auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc_Quads(nullptr, 24, n));
      ASSERT_NE(v, nullptr);
      for (int k = 0; k < n; ++k) PixelQuad(v + k * 4, float(k % drawtest::kSize), 0, 0xFFFFFFFFu);
      GR_Batch_Flush();
    };
    quads(3);  // 288 bytes at 0
    quads(1);  // 96 bytes at 320, the next 64-byte boundary
    for (int i = 0; i < fit; ++i) quads(kFull);
    // Each further buffer of the ring filled, then the first one written again from its start.
    for (int b = 1; b < kBatchStreamBuffers; ++b)
      for (int i = 0; i < fitWhole; ++i) quads(kFull);
    quads(kFull);
    uploads = fake.Named("BufferSubData");
    storage = fake.Named("BufferData");
    draws = fake.Named("DrawRangeElements");
    generated = fake.Named("GenBuffers");
    for (const GLCall& call : fake.Named("BindBuffer"))
      if (call.args[0] == GL_ARRAY_BUFFER) arrayBinds.push_back(call);
  }
  ASSERT_EQ(uploads.size(), size_t(3 + fit + (kBatchStreamBuffers - 1) * fitWhole));
  EXPECT_EQ(uploads[0].args[1], 0);
  EXPECT_EQ(uploads[0].args[2], 288);
  EXPECT_EQ(uploads[1].args[1], 320);
  EXPECT_EQ(uploads[1].args[2], 96);
  // The vertex buffer bound for each upload (the binds to 0 after the draws left out).
  std::vector<double> bound;
  for (const GLCall& call : arrayBinds)
    if (call.args[1] != 0) bound.push_back(call.args[1]);
  ASSERT_EQ(bound.size(), uploads.size());
  // Every upload starts where the one before it ended, at the next 64-byte boundary, in the same
  // buffer, or at the start of the ring's next buffer when it does not fit.
  std::vector<double> order = {bound[0]};
  for (size_t i = 1; i < uploads.size(); ++i) {
    const double behind = std::ceil((uploads[i - 1].args[1] + uploads[i - 1].args[2]) / 64) * 64;
    if (behind + uploads[i].args[2] <= kBatchStreamBytes) {
      EXPECT_EQ(bound[i], bound[i - 1]) << i;
      EXPECT_EQ(uploads[i].args[1], behind) << i;
    } else {
      EXPECT_NE(bound[i], bound[i - 1]) << i;
      EXPECT_EQ(uploads[i].args[1], 0) << i;
      order.push_back(bound[i]);
    }
  }
  // Round the ring once and back to its first buffer.
  ASSERT_EQ(order.size(), size_t(kBatchStreamBuffers) + 1);
  EXPECT_EQ(order.back(), order.front());
  for (int a = 0; a < kBatchStreamBuffers; ++a)
    for (int b = a + 1; b < kBatchStreamBuffers; ++b) EXPECT_NE(order[size_t(a)], order[size_t(b)]);
  ASSERT_EQ(generated.size(), 2u);
  EXPECT_EQ(generated[0].args[0], kBatchStreamBuffers);
  // The quad index list once, and each vertex buffer's storage once, when the ring first comes to it.
  ASSERT_EQ(storage.size(), size_t(kBatchStreamBuffers) + 1);
  EXPECT_EQ(storage[0].args[0], GL_ELEMENT_ARRAY_BUFFER);
  for (int b = 1; b <= kBatchStreamBuffers; ++b) {
    EXPECT_EQ(storage[size_t(b)].args[0], GL_ARRAY_BUFFER);
    EXPECT_EQ(storage[size_t(b)].args[1], kBatchStreamBytes);
    EXPECT_EQ(storage[size_t(b)].args[2], 0);  // no data: storage only
  }
  // Every draw takes its indices from the bound index buffer, and the vertex buffer is unbound after it.
  ASSERT_EQ(draws.size(), uploads.size());
  for (const GLCall& draw : draws) EXPECT_EQ(draw.args[5], 0);
  ASSERT_FALSE(arrayBinds.empty());
  EXPECT_EQ(arrayBinds.back().args[1], 0);
  // Back on the real context the buffers named under the fake are not used: the draw shows.
  auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc_Quads(nullptr, 24, 1));
  ASSERT_NE(v, nullptr);
  PixelQuad(v, 5, 5, 0xFF00FF00u);
  EXPECT_EQ(drawtest::Pixel(5, 5), drawtest::kGreen);
}

// The bytes of vertices each draw recorded by the fake takes, in order: its vertices (for an indexed
// draw, those from its lowest index to its highest) times the stride its attributes were fed with;
// and whether an array buffer was bound at the draw (the vertices then come from it, not from memory).
struct Drawn {
  int bytes;
  bool fromBuffer;
};
std::vector<Drawn> DrawnVertices(const GLFake& fake) {
  std::vector<Drawn> drawn;
  int stride = 0;
  bool bound = false;
  for (const GLCall& call : fake.calls) {
    if (call.name == "VertexAttribPointer") stride = int(call.args[4]);
    if (call.name == "BindBuffer" && call.args[0] == GL_ARRAY_BUFFER) bound = call.args[1] != 0;
    if (call.name == "DrawArrays") drawn.push_back({int(call.args[2]) * stride, bound});
    if (call.name == "DrawRangeElements") drawn.push_back({int(call.args[2] - call.args[1] + 1) * stride, bound});
  }
  return drawn;
}

// Quads and triangles wholly beyond a side of the window are left out of the draw; whatever reaches
// into it, by however little, is drawn.
TEST_F(Batch, WhatLiesWhollyOutsideTheWindowIsLeftOutOfTheDraw) {
  GR_Batch_SetDrawSink(nullptr);
  const float far = float(drawtest::kSize) + 3.0f;
  const float places[][2] = {{-5, 2}, {far, 2}, {2, -5}, {2, far}, {-0.25f, 3}, {4, 4}};
  auto drawQuads = [&] {
    auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc_Quads(nullptr, 24, 6));
    ASSERT_NE(v, nullptr);
    for (int k = 0; k < 6; ++k) PixelQuad(v + k * 4, places[k][0], places[k][1], 0xFF0000FFu);
    GR_Batch_Flush();
  };
  auto drawTriangles = [&] {
    auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(pr_trianglelist, nullptr, 16, 6));
    ASSERT_NE(v, nullptr);
    const Vertex16 outside[3] = {{-9, 0, 0, 0xFF00FF00u}, {-2, 0, 0, 0xFF00FF00u}, {-2, 9, 0, 0xFF00FF00u}};
    const Vertex16 across[3] = {{-9, 8, 0, 0xFF00FF00u}, {3, 8, 0, 0xFF00FF00u}, {-9, 20, 0, 0xFF00FF00u}};
    std::copy(outside, outside + 3, v);
    std::copy(across, across + 3, v + 3);
    GR_Batch_Flush();
  };
  // On the context the kept ones show, the sliver of the quad across the edge included (drawn
  // first: what a draw selects stays selected on the real context).
  drawQuads();
  drawTriangles();
  EXPECT_EQ(drawtest::Pixel(0, 3), drawtest::kRed);
  EXPECT_EQ(drawtest::Pixel(4, 4), drawtest::kRed);
  EXPECT_EQ(drawtest::Pixel(0, 9), drawtest::kGreen);
  std::vector<GLCall> uploads, draws;
  std::vector<Drawn> drawn;
  {
    GLFake fake;
    drawQuads();
    drawTriangles();
    uploads = fake.Named("BufferSubData");
    draws = fake.Named("DrawRangeElements");
    for (const GLCall& call : fake.Named("DrawArrays")) draws.push_back(call);
    drawn = DrawnVertices(fake);
  }
  // The quads through the streamed buffer, the list from the batch's memory with no buffer bound.
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].args[2], 2 * 4 * 24);  // the quad across the left edge and the one inside
  ASSERT_EQ(drawn.size(), 2u);
  EXPECT_EQ(drawn[0].bytes, 2 * 4 * 24);
  EXPECT_TRUE(drawn[0].fromBuffer);
  EXPECT_EQ(drawn[1].bytes, 3 * 16);  // the triangle across the left edge
  EXPECT_FALSE(drawn[1].fromBuffer);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].args[3], 2 * 6);
  EXPECT_EQ(draws[1].args[2], 3);
}

// States a draw is made under in the tests below, with their defaults.
struct DrawStates {
  uint32_t src = 5, dest = 6;
  uint32_t blend = 1, zTest = 0, zWrite = 0, stencil = 0, fog = 0, alphaTest = 0, alphaRef = 0, mask = 15, cull = 0;
};

void ApplyStates(const DrawStates& s) {
  GR_D3D_Set_Blend_Mode_Ext(int(s.src), int(s.dest));
  g_GPUState.SetRenderState(RS_BlendEnable, s.blend);
  g_GPUState.SetRenderState(RS_ZTestEnable, s.zTest);
  g_GPUState.SetRenderState(RS_ZFunc, 8);  // always
  g_GPUState.SetRenderState(RS_ZWriteEnable, s.zWrite);
  g_GPUState.SetRenderState(RS_StencilEnable, s.stencil);
  g_GPUState.SetRenderState(RS_FogEnable, s.fog);
  g_GPUState.SetRenderState(RS_AlphaTestEnable, s.alphaTest);
  g_GPUState.SetRenderState(RS_AlphaRef, s.alphaRef);
  g_GPUState.SetRenderState(RS_ColourWriteEnable, s.mask);
  g_GPUState.SetRenderState(RS_CullMode, s.cull);
  GR_Batch_Flush();
}

// Every pixel of the window a colour of its own, alpha included, written as it is.
void PaintNoise() {
  ApplyStates(DrawStates{.blend = 0});
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  for (int y = 0; y < drawtest::kSize; ++y) {
    auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc_Quads(nullptr, 24, drawtest::kSize));
    ASSERT_NE(v, nullptr);
    for (int x = 0; x < drawtest::kSize; ++x)
      PixelQuad(v + x * 4, float(x), float(y),
                uint32_t(x * 4) | uint32_t(y * 4) << 8 | uint32_t(x ^ y) << 18 |
                    uint32_t(64 + ((x * 7 + y * 3) & 127)) << 24);
  }
  GR_Batch_Flush();
}

// How many window bytes differ between two readings.
int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// What the batch draws and what drawing the same vertices straight through OpenGL gives, each on
// the noise under the states; and the vertices of the batch's draws and its clears, made again
// under the fake.
struct Outcome {
  std::vector<uint8_t> noise, direct, viaBatch;
  std::vector<Drawn> drawn;
  std::vector<GLCall> clears;
};
template <typename Batched, typename Direct>
Outcome DrawBothWays(const DrawStates& states, Batched batched, Direct direct) {
  Outcome out;
  PaintNoise();
  out.noise = drawtest::Window();
  ApplyStates(states);
  direct();
  out.direct = drawtest::Window();
  PaintNoise();
  ApplyStates(states);
  batched();
  out.viaBatch = drawtest::Window();
  {
    GLFake fake;
    batched();
    out.drawn = DrawnVertices(fake);
    out.clears = fake.Named("Clear");
  }
  g_GPUState.ApplyAllStates();
  ApplyStates(DrawStates{});
  return out;
}

// Blend modes, no blending and the alpha test: the ways a fragment's colour reaches the window.
const DrawStates kColourModes[] = {
    {},
    {.dest = 2},
    {.src = 1, .dest = 4},
    {.src = 11, .dest = 3},
    {.src = 9, .dest = 8},
    {.blend = 0},
    {.alphaTest = 1, .alphaRef = 100},
};

// Triangles whose corners all have alpha 0 are left out of the draw where the applied states keep
// the target under such fragments, and drawn everywhere else. Either way the window holds, texel
// for texel, what drawing every triangle straight through OpenGL gives.
TEST_F(Batch, TrianglesOfAlphaZeroAreLeftOutOnlyWhereTheyChangeNoPixel) {
  GR_Batch_SetDrawSink(nullptr);
  constexpr float kFar = float(drawtest::kSize);
  // A triangle of alpha 128 across the window, then clear ones: two in colours that cover the window
  // between them and a black one inside it.
  const Vertex16 triangles[] = {
      {0, 0, 0, 0x80FF4020u},     {kFar, 8, 0, 0x80FF4020u},  {8, kFar, 0, 0x80FF4020u},  {-4, -4, 0, 0x00FFFFFFu},
      {kFar, -4, 0, 0x00FFFFFFu}, {-4, kFar, 0, 0x00FFFFFFu}, {kFar, -4, 0, 0x0040C0FFu}, {kFar, kFar, 0, 0x0040C0FFu},
      {-4, kFar, 0, 0x0040C0FFu}, {10, 10, 0, 0x00000000u},   {50, 12, 0, 0x00000000u},   {20, 60, 0, 0x00000000u},
  };
  constexpr int kCount = int(std::size(triangles));
  // Two quads as triangles: a clear one over the window and one of alpha 128.
  const Vertex24 quadTriangles[] = {
      {0, 0, 0, 0x00FF80FFu, 0, 0},   {kFar, 0, 0, 0x00FF80FFu, 1, 0},    {kFar, kFar, 0, 0x00FF80FFu, 1, 1},
      {0, 0, 0, 0x00FF80FFu, 0, 0},   {kFar, kFar, 0, 0x00FF80FFu, 1, 1}, {0, kFar, 0, 0x00FF80FFu, 0, 1},
      {30, 30, 0, 0x8000FF00u, 0, 0}, {31, 30, 0, 0x8000FF00u, 1, 0},     {31, 31, 0, 0x8000FF00u, 1, 1},
      {30, 30, 0, 0x8000FF00u, 0, 0}, {31, 31, 0, 0x8000FF00u, 1, 1},     {30, 31, 0, 0x8000FF00u, 0, 1},
  };
  struct Case {
    const char* name;
    DrawStates states;
    bool leftOut;
  };
  const Case cases[] = {
      {"normal", {}, true},
      {"additive", {.dest = 2}, true},
      {"zero over inverse alpha", {.src = 1}, true},
      {"saturated over one", {.src = 11, .dest = 2}, true},
      {"depth tested, not written", {.zTest = 1}, true},
      {"depth written, not tested", {.zWrite = 1}, true},
      {"subtractive", {.src = 1, .dest = 4}, false},
      {"one over inverse alpha", {.src = 2}, false},
      {"normal over source colour", {.dest = 3}, false},
      {"blending off", {.blend = 0}, false},
      {"depth tested and written", {.zTest = 1, .zWrite = 1}, false},
      {"stencil tested", {.stencil = 1}, false},
  };
  auto batched = [&] {
    auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(pr_trianglelist, nullptr, 16, kCount));
    ASSERT_NE(v, nullptr);
    std::copy(triangles, triangles + kCount, v);
    GR_Batch_Flush();
    auto* q = reinterpret_cast<Vertex24*>(GR_Batch_Alloc_Quads(nullptr, 24, 2));
    ASSERT_NE(q, nullptr);
    PixelQuad(q, 0, 0, 0x00FF80FFu);
    for (int k = 0; k < 4; ++k) {
      q[k].x *= kFar;
      q[k].y *= kFar;
    }
    PixelQuad(q + 4, 30, 30, 0x8000FF00u);
    GR_Batch_Flush();
  };
  auto direct = [&] {
    ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLES, 16, triangles, kCount));
    GR_Batch_BindTexture(nullptr);
    ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLES, 24, quadTriangles, int(std::size(quadTriangles))));
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome out = DrawBothWays(c.states, batched, direct);
    EXPECT_GT(Differing(out.direct, out.noise), 0);  // the triangle of alpha 128 shows
    EXPECT_EQ(Differing(out.direct, out.viaBatch), 0);
    ASSERT_EQ(out.drawn.size(), 2u);
    EXPECT_EQ(out.drawn[0].bytes, (c.leftOut ? 3 : kCount) * 16);
    EXPECT_EQ(out.drawn[1].bytes, (c.leftOut ? 1 : 2) * 4 * 24);
  }
}

// Two triangles of a list that make one rectangle over the whole viewport in one opaque colour, where
// the states write such a colour as it is, become a clear of the viewport, and what the list drew
// before them is left out; the window holds, texel for texel, what drawing every triangle gives.
TEST_F(Batch, AnOpaqueCoverOfTheViewportIsDrawnAsAClear) {
  GR_Batch_SetDrawSink(nullptr);
  TextureRecord* white = GR_White_Texture_Record();
  ASSERT_NE(white, nullptr);
  constexpr float kFar = float(drawtest::kSize);
  struct Case {
    const char* name;
    DrawStates states;
    uint32_t colour = 0xFF2080C0u;
    float inset = 0;        // how far inside the window's right edge the cover ends
    bool sameHalf = false;  // both triangles on one half of the rectangle
    bool smallViewport = false;
    bool cleared = true;
    bool hidden = false;  // the states leave every triangle out
  };
  const Case cases[] = {
      {.name = "normal", .states = {}},
      {.name = "blending off", .states = {.blend = 0}},
      {.name = "one over zero", .states = {.src = 2, .dest = 1}},
      {.name = "red and alpha written", .states = {.mask = 9}},
      {.name = "alpha test that keeps it", .states = {.alphaTest = 1, .alphaRef = 254}},
      {.name = "a viewport inside the window", .states = {}, .smallViewport = true},
      {.name = "not opaque", .states = {}, .colour = 0xFE2080C0u, .cleared = false},
      {.name = "additive", .states = {.dest = 2}, .cleared = false},
      {.name = "saturated source", .states = {.src = 11}, .cleared = false},
      {.name = "depth tested", .states = {.zTest = 1}, .cleared = false},
      {.name = "fog", .states = {.fog = 1}, .cleared = false},
      {.name = "alpha test that drops it",
       .states = {.alphaTest = 1, .alphaRef = 255},
       .cleared = false,
       .hidden = true},
      {.name = "faces culled", .states = {.cull = 1}, .cleared = false, .hidden = true},
      {.name = "the other faces culled", .states = {.cull = 2}, .cleared = false},
      {.name = "a pixel short", .states = {}, .inset = 1, .cleared = false},
      {.name = "one half twice", .states = {}, .sameHalf = true, .cleared = false},
  };
  // Before the cover a translucent triangle, after it another.
  const Vertex24 before[3] = {
      {2, 2, 0, 0xC0FF0000u, 0, 0}, {40, 4, 0, 0xC0FF0000u, 0, 0}, {6, 50, 0, 0xC0FF0000u, 0, 0}};
  const Vertex24 after[3] = {
      {8, 8, 0, 0x8000FF40u, 0, 0}, {60, 20, 0, 0x8000FF40u, 0, 0}, {20, 62, 0, 0x8000FF40u, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float right = kFar - c.inset;
    const Vertex24 corners[4] = {{-2, -2, 0, c.colour, 0, 0},
                                 {right, -2, 0, c.colour, 0, 0},
                                 {right, kFar + 2, 0, c.colour, 0, 0},
                                 {-2, kFar + 2, 0, c.colour, 0, 0}};
    const int halves[6] = {0, 1, 2, 2, 3, 0}, oneHalf[6] = {0, 1, 2, 0, 1, 2};
    Vertex24 vertices[12];
    std::copy(before, before + 3, vertices);
    for (int k = 0; k < 6; ++k) vertices[3 + k] = corners[(c.sameHalf ? oneHalf : halves)[k]];
    std::copy(after, after + 3, vertices + 9);
    auto viewport = [&](bool small) {
      if (small)
        GR_D3D_Set_Viewport(8, 4, 40, 48);
      else
        GR_D3D_Set_Viewport(0, 0, drawtest::kSize, drawtest::kSize);
    };
    auto batched = [&] {
      viewport(c.smallViewport);
      auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(pr_trianglelist, white, 24, 12));
      ASSERT_NE(v, nullptr);
      std::copy(vertices, vertices + 12, v);
      GR_Batch_Flush();
      viewport(false);
    };
    auto direct = [&] {
      viewport(c.smallViewport);
      GR_Batch_BindTexture(white);
      ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLES, 24, vertices, 12));
      viewport(false);
    };
    const Outcome out = DrawBothWays(c.states, batched, direct);
    if (!c.hidden) EXPECT_GT(Differing(out.direct, out.noise), 0);
    EXPECT_EQ(Differing(out.direct, out.viaBatch), 0);
    ASSERT_EQ(out.drawn.size(), 1u);
    EXPECT_EQ(out.drawn[0].bytes, (c.cleared ? 3 : 12) * 24);
    EXPECT_EQ(out.clears.size(), c.cleared ? 1u : 0u);
  }
}

// Vertices with texture coordinates drawn with an opaque white texture go through the untextured
// program: the white texture, or none (the default texture stands in), as lists and as strips. In
// every blend mode, over the noise, the window holds texel for texel what the textured program gives
// them.
TEST_F(Batch, AnOpaqueWhiteTextureOrNoneGivesWhatTheTexturedProgramGives) {
  GR_Batch_SetDrawSink(nullptr);
  TextureRecord* white = GR_White_Texture_Record();
  ASSERT_NE(white, nullptr);
  // Overlapping triangles over the window in colours of many alphas, a colour per corner.
  std::vector<Vertex24> vertices;
  for (int k = 0; k < 24; ++k) {
    const float x = float((k * 13) % 60), y = float((k * 29) % 60);
    const uint32_t a = uint32_t(k * 11 + 1) << 24;
    vertices.push_back({x, y, 0, a | uint32_t(k * 10) << 16 | 0x80u, 0, 0});
    vertices.push_back({x + 40, y + 5, 0, a | uint32_t(255 - k * 10) << 8 | 0x3Fu, 1, 0});
    vertices.push_back({x + 3, y + 37, 0, a | 0xFFu << 16 | uint32_t(k * 7), 0, 1});
  }
  const int count = int(vertices.size());
  struct Case {
    const char* name;
    TextureRecord* texture;
    int kind;
    GLenum primitive;
  };
  const Case cases[] = {{"white list", white, pr_trianglelist, GL_TRIANGLES},
                        {"white strip", white, pr_trianglestrip, GL_TRIANGLE_STRIP},
                        {"untextured list", nullptr, pr_trianglelist, GL_TRIANGLES},
                        {"untextured strip", nullptr, pr_trianglestrip, GL_TRIANGLE_STRIP}};
  for (const Case& c : cases) {
    for (const DrawStates& mode : kColourModes) {
      SCOPED_TRACE(testing::Message() << c.name << ", source " << mode.src << ", destination " << mode.dest
                                      << ", blending " << mode.blend << ", alpha test " << mode.alphaTest);
      auto batched = [&] {
        auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc(c.kind, c.texture, 24, count));
        ASSERT_NE(v, nullptr);
        std::copy(vertices.begin(), vertices.end(), v);
        GR_Batch_Flush();
      };
      auto direct = [&] {
        GR_Batch_BindTexture(c.texture);
        ASSERT_TRUE(gltest::DrawVertices(c.primitive, 24, vertices.data(), count));
      };
      const Outcome out = DrawBothWays(mode, batched, direct);
      EXPECT_GT(Differing(out.direct, out.noise), 0);
      EXPECT_EQ(Differing(out.direct, out.viaBatch), 0);
    }
  }
}

// A draw whose vertices all have one colour goes through the one-colour program, which hands every
// fragment that colour as it is. As lists, strips and quads, untextured or with the white texture,
// in thin bands that reach far past the window (so that clipping adds corners), in every blend mode,
// the window holds texel for texel what interpolating the colour gives; so it does where the
// corners' colours differ and the colour must be interpolated.
TEST_F(Batch, ADrawOfOneColourGivesWhatInterpolatingItGives) {
  GR_Batch_SetDrawSink(nullptr);
  TextureRecord* white = GR_White_Texture_Record();
  ASSERT_NE(white, nullptr);
  constexpr float kFar = 8.0f * float(drawtest::kSize);
  // Bands from points inside the window away from its middle, as a light's shadows fall, each band
  // four corners (a quad: near, far, far, near), and their corners in list order.
  std::vector<Vertex24> quads;
  for (int k = 0; k < 12; ++k) {
    const float x = float(5 + (k * 17) % 50), y = float(5 + (k * 23) % 50);
    const float dx = x - 32.0f, dy = y - 32.5f;
    const float w = 1.5f + float(k % 4);
    quads.push_back({x, y, 0, 0, 0, 0});
    quads.push_back({x + dx * kFar / 8, y + dy * kFar / 8, 0, 0, 1, 0});
    quads.push_back({x + w + dx * kFar / 8, y + w + dy * kFar / 8, 0, 0, 1, 1});
    quads.push_back({x + w, y + w, 0, 0, 0, 1});
  }
  const int quadCount = int(quads.size()) / 4;
  struct Case {
    const char* name;
    int kind;  // pr_trianglelist with `quads` for quads
    bool quads;
    TextureRecord* texture;
    bool oneColour;
  };
  const Case cases[] = {
      {"list", pr_trianglelist, false, nullptr, true},
      {"strip", pr_trianglestrip, false, nullptr, true},
      {"white quads", pr_trianglelist, true, white, true},
      {"white strip", pr_trianglestrip, false, white, true},
      {"list, corners differ", pr_trianglelist, false, nullptr, false},
      {"quads, corners differ", pr_trianglelist, true, white, false},
  };
  for (const Case& c : cases) {
    // The vertices as the kind takes them: the quads' corners, the list's triangles (0, 1, 2) and
    // (2, 3, 0) of every quad, or one strip through every corner.
    std::vector<Vertex24> vertices;
    if (c.quads || c.kind == pr_trianglestrip) {
      vertices = quads;
    } else {
      for (int q = 0; q < quadCount; ++q)
        for (int i : {0, 1, 2, 2, 3, 0}) vertices.push_back(quads[size_t(q * 4 + i)]);
    }
    for (size_t i = 0; i < vertices.size(); ++i)
      vertices[i].colour = c.oneColour ? 0x9A000000u | 0x203040u : uint32_t(0x40 + i * 5) << 24 | uint32_t(i * 37);
    std::vector<Vertex24> triangles;  // what the direct draw takes
    if (c.quads) {
      for (int q = 0; q < quadCount; ++q)
        for (int i : {0, 1, 2, 2, 3, 0}) triangles.push_back(vertices[size_t(q * 4 + i)]);
    } else {
      triangles = vertices;
    }
    for (const DrawStates& mode : kColourModes) {
      SCOPED_TRACE(testing::Message() << c.name << ", source " << mode.src << ", destination " << mode.dest
                                      << ", blending " << mode.blend << ", alpha test " << mode.alphaTest);
      auto batched = [&] {
        const int count = int(vertices.size());
        auto* v = reinterpret_cast<Vertex24*>(c.quads ? GR_Batch_Alloc_Quads(c.texture, 24, quadCount)
                                                      : GR_Batch_Alloc(c.kind, c.texture, 24, count));
        ASSERT_NE(v, nullptr);
        std::copy(vertices.begin(), vertices.end(), v);
        GR_Batch_Flush();
      };
      auto direct = [&] {
        GR_Batch_BindTexture(c.texture);
        const GLenum primitive = c.kind == pr_trianglestrip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
        ASSERT_TRUE(gltest::DrawVertices(primitive, 24, triangles.data(), int(triangles.size())));
      };
      const Outcome out = DrawBothWays(mode, batched, direct);
      EXPECT_GT(Differing(out.direct, out.noise), 0);
      EXPECT_EQ(Differing(out.direct, out.viaBatch), 0);
    }
  }
}

// A point, line, triangle or quad of a list whose every vertex has alpha 0 is left out of the draw
// while the blend would write each pixel it covers back unchanged (the normal blend, an additive
// one, with fog or without). Over a ground of pixels of every colour and
// alpha, the window then shows exactly what the same lists show when drawn whole: under a depth test
// that always passes and writes, or a stencil test that keeps every value, nothing is left out.
TEST_F(Batch, WhatTheNormalBlendWouldWriteBackUnchangedIsLeftOutOfTheDraw) {
  GR_Batch_SetDrawSink(nullptr);
  std::mt19937 random(7);
  const auto n = static_cast<uint32_t>(drawtest::kSize);
  std::vector<uint32_t> ground(size_t(n) * n);
  for (uint32_t& word : ground) word = static_cast<uint32_t>(random()) | 0x01000000u;  // never alpha 0
  // The lists: points (16-byte vertices), lines (24), triangles (36) and quads (24); of every three
  // primitives one is seen, one transparent and one transparent but for its last vertex.
  struct List {
    int kind, size, format;
    bool quads;
  };
  const List lists[] = {{pr_pointlist, 1, 16, false},
                        {pr_linelist, 2, 24, false},
                        {pr_trianglelist, 3, 36, false},
                        {pr_trianglelist, 4, 24, true}};
  constexpr int kPrimitives = 60;
  struct Corner {
    float x, y;
    uint32_t colour;
  };
  std::vector<std::vector<Corner>> corners;
  int seenBytes = 0, allBytes = 0;
  for (const List& list : lists) {
    std::vector<Corner>& c = corners.emplace_back();
    for (int p = 0; p < kPrimitives; ++p) {
      const float x = float(random() % n), y = float(random() % n);
      const bool partly = p % 3 == 2 && list.size > 1;
      for (int v = 0; v < list.size; ++v) {
        const uint32_t rgb = static_cast<uint32_t>(random()) & 0xFFFFFFu;
        const bool seen = p % 3 == 0 || (partly && v == list.size - 1);
        const uint32_t alpha = seen ? 1 + static_cast<uint32_t>(random()) % 255 : 0;
        const float dx = list.quads ? float(v == 1 || v == 2) * 5 : float(v % 2) * 9;
        const float dy = list.quads ? float(v >= 2) * 5 : float(v / 2) * 7 + float(v == 1) * 3;
        c.push_back({std::min(x + dx, float(n) - 0.5f), std::min(y + dy, float(n) - 0.5f), rgb | alpha << 24});
      }
      seenBytes += p % 3 == 0 || partly ? list.size * list.format : 0;
      allBytes += list.size * list.format;
    }
  }
  auto draw = [&] {
    for (int q = 0; q < int(ground.size()); q += 2048) {
      auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc_Quads(nullptr, 24, 2048));
      ASSERT_NE(v, nullptr);
      for (int k = 0; k < 2048; ++k) PixelQuad(v + k * 4, float((q + k) % n), float((q + k) / n), ground[q + k]);
      GR_Batch_Flush();
    }
    for (size_t l = 0; l < std::size(lists); ++l) {
      const List& list = lists[l];
      const int count = kPrimitives * list.size;
      uint8_t* at = list.quads ? GR_Batch_Alloc_Quads(nullptr, list.format, kPrimitives)
                               : GR_Batch_Alloc(list.kind, nullptr, list.format, count);
      ASSERT_NE(at, nullptr);
      for (int i = 0; i < count; ++i) {
        const Corner& c = corners[l][size_t(i)];
        uint8_t* vertex = at + size_t(i) * size_t(list.format);
        if (list.format == 36) {
          const Vertex36 v36{c.x, c.y, 0, 0, 0, 1, c.colour, 0, 0};
          std::memcpy(vertex, &v36, sizeof v36);
        } else if (list.format == 24) {
          const Vertex24 v24{c.x, c.y, 0, c.colour, 0, 0};
          std::memcpy(vertex, &v24, sizeof v24);
        } else {
          const Vertex16 v16{c.x, c.y, 0, c.colour};
          std::memcpy(vertex, &v16, sizeof v16);
        }
      }
      GR_Batch_Flush();
    }
  };
  const int groundBytes = int(ground.size()) * 4 * 24;
  const struct {
    const char* name;
    int state;
    uint32_t value;
    bool leftOut, samePixels;
  } cases[] = {
      {"the normal blend", RS_BlendEnable, 1, true, true},
      {"a depth test that writes", RS_ZTestEnable, 1, false, true},
      {"a stencil test", RS_StencilEnable, 1, false, true},
      {"an additive blend", RS_DestBlend, 2, true, false},
      {"no blending", RS_BlendEnable, 0, false, false},
      {"fog", RS_FogEnable, 1, true, false},
  };
  std::vector<uint8_t> normal;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    g_GPUState.SetRenderState(c.state, c.value);
    draw();
    const std::vector<uint8_t> window = drawtest::Window();
    int drawn = 0;
    {
      GLFake fake;
      draw();
      for (const Drawn& d : DrawnVertices(fake)) drawn += d.bytes;
    }
    EXPECT_EQ(drawn - groundBytes, c.leftOut ? seenBytes : allBytes);
    g_GPUState.SetRenderState(c.state, GR_RenderState_StartValue(c.state));
    GR_Batch_Flush();
    if (normal.empty()) {
      normal = window;
      continue;
    }
    if (!c.samePixels) continue;
    int differing = 0;
    for (size_t i = 0; i < window.size(); ++i) differing += window[i] != normal[i];
    EXPECT_EQ(differing, 0);
  }
  ASSERT_FALSE(normal.empty());
}

// A list of `kind` (`primitive` to OpenGL) drawn on the noise under `mode` through the batch and
// straight through OpenGL: the draw changes the window and both ways give the same bytes. Answers
// the bytes of vertices the batch draws for it under the fake answering the viewport, and the
// scissor box with the scissor test on when one is given (-1 when it draws other than once).
int ListBothWays(int kind, GLenum primitive, const std::vector<Vertex16>& vertices, const DrawStates& mode,
                 const int* viewport, const int* scissor) {
  const int count = int(vertices.size());
  auto batched = [&] {
    auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(kind, nullptr, 16, count));
    ASSERT_NE(v, nullptr);
    std::copy(vertices.begin(), vertices.end(), v);
    GR_Batch_Flush();
  };
  auto direct = [&] { ASSERT_TRUE(gltest::DrawVertices(primitive, 16, vertices.data(), count)); };
  const Outcome out = DrawBothWays(mode, batched, direct);
  EXPECT_GT(Differing(out.direct, out.noise), 0);
  EXPECT_EQ(Differing(out.direct, out.viaBatch), 0);
  std::vector<Drawn> drawn;
  {
    GLFake fake;
    std::copy(viewport, viewport + 4, fake.viewport);
    if (scissor) {
      std::copy(scissor, scissor + 4, fake.scissor);
      fake.integers[GL_SCISSOR_TEST] = 1;
    }
    batched();
    drawn = DrawnVertices(fake);
  }
  g_GPUState.ApplyAllStates();
  return drawn.size() == 1 ? drawn[0].bytes : -1;
}

// Triangles of a list too small or too thin to hold a pixel centre are left out of the draw: the
// wedges of small circles at every sub-pixel place, slivers and specks, and triangles whose edges
// and corners run through pixel centres exactly, mixed with larger ones. In the whole window and in
// a viewport of another size and place, under the normal blend, an additive one and none, the window holds texel for
// texel what drawing every triangle straight through OpenGL gives.
TEST_F(Batch, TrianglesThatHoldNoPixelCentreAreLeftOutWithTheSamePixels) {
  GR_Batch_SetDrawSink(nullptr);
  std::mt19937 random(11);
  auto uniform = [&](float low, float high) { return low + (high - low) * float(random() % 65536) / 65535.0f; };
  auto colour = [&] { return (static_cast<uint32_t>(random()) & 0xFFFFFFu) | uint32_t(1 + random() % 255) << 24; };
  std::vector<Vertex16> vertices;
  auto triangle = [&](float x1, float y1, float x2, float y2, float x3, float y3) {
    vertices.push_back({x1, y1, 0, colour()});
    vertices.push_back({x2, y2, 0, colour()});
    vertices.push_back({x3, y3, 0, colour()});
  };
  constexpr int kWedges = 64;
  constexpr float kTurn = 6.2831855f;
  for (int k = 0; k < 48; ++k) {
    const float cx = uniform(2, 62), cy = uniform(2, 62), r = uniform(0.2f, 4.0f);
    for (int i = 1; i <= kWedges; ++i) {
      const float a0 = kTurn * float(i - 1) / kWedges, a1 = kTurn * float(i) / kWedges;
      triangle(cx, cy, cx + std::cos(a0) * r, cy + std::sin(a0) * r, cx + std::cos(a1) * r, cy + std::sin(a1) * r);
    }
  }
  for (int k = 0; k < 400; ++k) {
    const float x = uniform(0, 64), y = uniform(0, 64), s = k % 2 ? 0.6f : 2.5f;
    triangle(x, y, x + uniform(-s, s), y + uniform(-s, s), x + uniform(-s, s), y + uniform(-s, s));
  }
  for (int k = 0; k < 200; ++k) {
    // Corners on the half-pixel grid: pixel centres on the corners and along the edges.
    const float x = float(random() % 120) * 0.5f, y = float(random() % 120) * 0.5f;
    const float dx = float(random() % 5) * 0.5f, dy = float(random() % 5) * 0.5f;
    triangle(x, y, x + dx, y + dy, k % 3 ? x + dx : x, k % 3 ? y : y + dy);
  }
  for (int k = 0; k < 12; ++k) {
    const float x = uniform(-10, 60), y = uniform(-10, 60);
    triangle(x, y, x + uniform(5, 30), y + uniform(-5, 20), x + uniform(-5, 10), y + uniform(5, 30));
  }
  const int count = int(vertices.size());
  const int viewports[][4] = {{0, 0, drawtest::kSize, drawtest::kSize}, {5, 9, 50, 41}};
  const DrawStates modes[] = {{}, {.dest = 2}, {.blend = 0}};
  for (const auto& viewport : viewports) {
    for (const DrawStates& mode : modes) {
      SCOPED_TRACE(testing::Message() << "viewport at " << viewport[0] << ", destination " << mode.dest << ", blending "
                                      << mode.blend);
      GRDevice_SetViewportScissor(viewport[0], viewport[1], viewport[2], viewport[3]);
      // Where the viewport is known, most of the triangles are not drawn.
      const int drawn = ListBothWays(pr_trianglelist, GL_TRIANGLES, vertices, mode, viewport, nullptr);
      EXPECT_LT(drawn, count * 16 / 2);
      EXPECT_GT(drawn, 0);
    }
  }
  GRDevice_SetViewportScissor(0, 0, drawtest::kSize, drawtest::kSize);
}

// Lines of a list that lie beyond one side of the scissor box by more than a line's reach are left
// out of the draw; those nearer, across an edge or inside are drawn. Around the whole window, a
// viewport of another size and place, and a scissor box inside the viewport, under the normal
// blend, an additive one and none, the window holds texel for texel what drawing every line
// straight through OpenGL gives.
TEST_F(Batch, LinesBeyondTheScissorBoxAreLeftOutWithTheSamePixels) {
  GR_Batch_SetDrawSink(nullptr);
  std::mt19937 random(5);
  auto uniform = [&](float low, float high) { return low + (high - low) * float(random() % 65536) / 65535.0f; };
  auto colour = [&] { return (static_cast<uint32_t>(random()) & 0xFFFFFFu) | uint32_t(1 + random() % 255) << 24; };
  const struct {
    int viewport[4], scissor[4];
  } places[] = {
      {{0, 0, drawtest::kSize, drawtest::kSize}, {0, 0, drawtest::kSize, drawtest::kSize}},
      {{5, 9, 50, 41}, {5, 9, 50, 41}},
      {{0, 0, drawtest::kSize, drawtest::kSize}, {12, 7, 30, 44}},
  };
  const DrawStates modes[] = {{}, {.dest = 2}, {.blend = 0}};
  for (const auto& place : places) {
    // In window pixels (y up, as the scissor box): lines from 2 pixels inside each side to 4 beyond
    // it, some along it and some at a slant away from it, then lines anywhere; drawn under the
    // window's own view.
    const float left = float(place.scissor[0]), bottom = float(place.scissor[1]);
    const float right = left + float(place.scissor[2]), top = bottom + float(place.scissor[3]);
    std::vector<Vertex16> vertices;
    auto line = [&](float x1, float y1, float x2, float y2) {
      vertices.push_back({x1, y1, 0, colour()});
      vertices.push_back({x2, y2, 0, colour()});
    };
    for (int k = 0; k < 160; ++k) {
      const float d = float(k % 13) * 0.5f - 2.0f, a = uniform(-8, 72), b = uniform(-8, 72), slant = uniform(0, 6);
      switch (k % 4) {
        case 0:
          line(left - d, a, left - d - slant, b);
          break;
        case 1:
          line(right + d, a, right + d + slant, b);
          break;
        case 2:
          line(a, bottom - d, b, bottom - d - slant);
          break;
        default:
          line(a, top + d, b, top + d + slant);
          break;
      }
    }
    for (int k = 0; k < 40; ++k) line(uniform(-20, 84), uniform(-20, 84), uniform(-20, 84), uniform(-20, 84));
    const int count = int(vertices.size());
    for (const DrawStates& mode : modes) {
      SCOPED_TRACE(testing::Message() << "viewport at " << place.viewport[0] << ", scissor at " << place.scissor[0]
                                      << ", destination " << mode.dest << ", blending " << mode.blend);
      GRDevice_SetViewportScissor(place.viewport[0], place.viewport[1], place.viewport[2], place.viewport[3]);
      g_GL.Scissor(place.scissor[0], place.scissor[1], place.scissor[2], place.scissor[3]);
      const float fx = float(drawtest::kSize) / float(place.viewport[2]);
      const float fy = float(drawtest::kSize) / float(place.viewport[3]);
      std::vector<Vertex16> inView = vertices;  // at those window pixels through the viewport (y down)
      for (Vertex16& v : inView) {
        v.x = (v.x - float(place.viewport[0])) * fx;
        v.y = float(drawtest::kSize) - (v.y - float(place.viewport[1])) * fy;
      }
      const int drawn = ListBothWays(pr_linelist, GL_LINES, inView, mode, place.viewport, place.scissor);
      EXPECT_LT(drawn, count * 16 * 3 / 4);
      EXPECT_GT(drawn, count * 16 / 4);
    }
  }
  GRDevice_SetViewportScissor(0, 0, drawtest::kSize, drawtest::kSize);
}

// Draws of the quad list counted while a test lives, passed on to the real context.
class QuadDrawCounter {
 public:
  QuadDrawCounter() : saved_(g_GL.DrawRangeElements) {
    real_ = saved_;
    count_ = 0;
    g_GL.DrawRangeElements = [](GLenum mode, GLuint start, GLuint end, GLsizei n, GLenum type, const void* at) {
      ++count_;
      real_(mode, start, end, n, type, at);
    };
  }
  ~QuadDrawCounter() { g_GL.DrawRangeElements = saved_; }
  int Count() const { return count_; }

 private:
  decltype(GLEntryPoints::DrawRangeElements) saved_;
  static inline decltype(GLEntryPoints::DrawRangeElements) real_ = nullptr;
  static inline int count_ = 0;
};

// A textured quad over clear texels (alpha 0) is drawn through scissor boxes that leave those
// texels' pixels out where its program gives clear fragments for them and the states keep the target
// under such fragments: the default programs, and a game shader marked so; elsewhere it is drawn
// whole. At many scales, mirrored, filtered or not, over the noise, the window holds texel for texel
// what drawing the quad straight through OpenGL gives, alpha included.
TEST_F(Batch, AQuadOverClearTexelsIsLeftOutThereOnlyWhereThoseChangeNoPixel) {
  GR_Batch_SetDrawSink(nullptr);
  // A frame two texels wide round a clear inside, which holds two small patches of their own; the
  // clear texels have colours of their own too.
  constexpr int kWidth = 192, kHeight = 176;
  std::vector<uint8_t> image(size_t(kWidth) * kHeight * 4);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* t = &image[(size_t(y) * kWidth + x) * 4];
      const bool frame = x < 2 || y < 2 || x >= kWidth - 2 || y >= kHeight - 2;
      const bool patch = (x >= 90 && x < 93 && y >= 70 && y < 73) || (x == 150 && y == 50);
      t[0] = uint8_t(x * 3);
      t[1] = uint8_t(y * 3);
      t[2] = uint8_t((x * 7) ^ (y * 5));
      t[3] = frame || patch ? uint8_t(40 + ((x + y * 3) % 200)) : 0;
    }
  }
  TextureRecord* texture = TextureRecord_CreateFromPixels(image.data(), kWidth, kHeight, nullptr);
  ASSERT_NE(texture, nullptr);
  const char* vs = R"(#version 120
attribute vec3 in_Position;
attribute vec4 in_Colour;
attribute vec2 in_TextureCoord;
uniform mat4 tl_Matrices[5];
varying vec2 v_vTexcoord;
varying vec4 v_vColour;
void main() { gl_Position = tl_Matrices[4] * vec4(in_Position, 1.0); v_vColour = in_Colour; v_vTexcoord = in_TextureCoord; })";
  // One shader whose fragments over clear texels are clear, one whose fragments are opaque.
  const char* keeps = R"(#version 120
varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D tl_BaseTexture;
void main() { vec4 c = v_vColour * texture2D(tl_BaseTexture, v_vTexcoord); gl_FragColor = vec4(c.rgb, c.a * 0.75); })";
  const char* opaque = R"(#version 120
varying vec2 v_vTexcoord;
varying vec4 v_vColour;
uniform sampler2D tl_BaseTexture;
void main() { gl_FragColor = vec4((v_vColour * texture2D(tl_BaseTexture, v_vTexcoord)).rgb, 1.0); })";
  const int marked = ShaderManager_Add(vs, keeps, nullptr);
  const int unmarked = ShaderManager_Add(vs, opaque, nullptr);
  ASSERT_GE(marked, 0);
  ASSERT_GE(unmarked, 0);
  ShaderManager_SetClearTexelsStayClear(marked);
  struct Quad {
    const char* name;
    float x0, y0, x1, y1;  // corners at texture coordinates (0, 0) and (1, 1)
    int boxes;             // draws where clear fragments change nothing; -1 any, -2 more than one
  };
  const Quad quads[] = {
      {"at its own size", 1, 2, 1 + kWidth, 2 + kHeight, -2},
      {"shrunk", 3.3f, 5.7f, 3.3f + kWidth * 0.29f, 5.7f + kHeight * 0.31f, -1},
      {"mirrored", 60.2f, 61.5f, 60.2f - kWidth * 0.3f, 61.5f - kHeight * 0.33f, -1},
      {"past the window's sides", -60.5f, -50.25f, -60.5f + kWidth * 0.6f, -50.25f + kHeight * 0.6f, -1},
      {"grown over clear texels only", -108, -108, -108 + kWidth * 6.0f, -108 + kHeight * 6.0f, 0},
  };
  struct Program {
    const char* name;
    int shader;
    bool clearStaysClear;
  };
  const Program programs[] = {{"default", -1, true}, {"marked", marked, true}, {"unmarked", unmarked, false}};
  const DrawStates modes[] = {{}, {.dest = 2}, {.src = 1}, {.blend = 0}, {.src = 2}, {.src = 1, .dest = 4}};
  for (const Program& program : programs) {
    for (const Quad& quad : quads) {
      for (const bool linear : {false, true}) {
        for (const DrawStates& mode : modes) {
          SCOPED_TRACE(testing::Message() << program.name << ", " << quad.name << ", linear " << linear << ", source "
                                          << mode.src << ", destination " << mode.dest << ", blending " << mode.blend);
          const Vertex24 corners[4] = {{quad.x0, quad.y0, 0, 0xC0FFE0D0u, 0, 0},
                                       {quad.x1, quad.y0, 0, 0xC0FFE0D0u, 1, 0},
                                       {quad.x1, quad.y1, 0, 0xC0FFE0D0u, 1, 1},
                                       {quad.x0, quad.y1, 0, 0xC0FFE0D0u, 0, 1}};
          const Vertex24 triangles[6] = {corners[0], corners[1], corners[2], corners[2], corners[3], corners[0]};
          int draws = -1;  // in the first batched draw, on the real context
          // A game shader is fed the matrices as the game's shader selection feeds them.
          auto select = [&] {
            GR_Texture_Set_Interpolation(linear);
            ShaderManager_SetPending(program.shader);
            GR_Batch_Flush();
            Matrix4 world;
            GR_D3D_Get_Matrix(MATRIX_WORLD, &world);
            GR_D3D_Set_Matrix(MATRIX_WORLD, world);
          };
          // The noise is drawn by the default programs.
          auto deselect = [] {
            ShaderManager_SetPending(-1);
            GR_Batch_Flush();
          };
          auto batched = [&] {
            select();
            QuadDrawCounter counter;
            auto* v = reinterpret_cast<Vertex24*>(GR_Batch_Alloc_Quads(texture, 24, 1));
            ASSERT_NE(v, nullptr);
            std::copy(corners, corners + 4, v);
            GR_Batch_Flush();
            if (draws < 0) draws = counter.Count();
            deselect();
          };
          auto direct = [&] {
            select();
            GR_Batch_BindTexture(texture);
            ASSERT_TRUE(gltest::DrawVertices(GL_TRIANGLES, 24, triangles, 6));
            deselect();
          };
          const Outcome out = DrawBothWays(mode, batched, direct);
          EXPECT_EQ(Differing(out.direct, out.viaBatch), 0);
          // The frame shows wherever it lies in the window; the patches are drawn through boxes of
          // their own where clear fragments change nothing.
          // Drawn whole where clear fragments may change pixels; elsewhere not at all over clear
          // texels only, and through boxes or whole (where the texels' blocks show over most of it)
          // for the others.
          const bool keepsTarget = mode.blend == 1 && mode.dest != 4 && mode.src != 2;
          if (!program.clearStaysClear || !keepsTarget) {
            EXPECT_EQ(draws, 1);
          } else if (quad.boxes >= 0) {
            EXPECT_EQ(draws, quad.boxes);
          } else if (quad.boxes == -2) {
            EXPECT_GT(draws, 1);
          }
          if (quad.boxes != 0) EXPECT_GT(Differing(out.direct, out.noise), 0);
        }
      }
    }
  }
  GR_Texture_Set_Interpolation(false);
  FreeTextureRecord(texture);
}

}  // namespace
