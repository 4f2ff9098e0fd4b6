// 3D models and the graphics recorder: the model file written and read back, damaged and hostile model
// texts, the model table, recordings per texture with their re-colouring, strips and fans recorded as
// lists, vertex buffer objects of recordings, and the line list's unpaired vertex.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../sprite/SpriteDrawSupport.h"
#include "buffer/Buffer_SaveArea.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_3DModel.h"
#include "graphics/Graphics_3DPrimitive.h"
#include "graphics/Graphics_Recorder.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "platform/Platform_Console.h"
#include "support/BuiltinHarness.h"
#include "support/Support_TempFolder.h"

using drawtest::Draws;
using drawtest::Pixel;
using drawtest::SinkScope;

namespace {

class Models : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_FALSE(folder.Path().empty());
    const std::string root = folder.Path() + "/";
    LoadSave_SetRoots(root.c_str(), root.c_str(), root.c_str());
    GR_Draw_Set_Colour(0xFFFFFF);
  }
  void TearDown() override {
    D3DModel_DestroyAll();
    LoadSave_SetRoots(nullptr, nullptr, nullptr);
    DrawTest::TearDown();
  }
  TempFolder folder{"models"};
};

// One item of every kind, with values that come back to four decimals.
int32_t EveryKind() {
  const int32_t m = int32_t(call("d3d_model_create").Real());
  const auto add = [m](const char* name, std::vector<double> values) {
    values.insert(values.begin(), m);
    callReals(name, values);
  };
  add("d3d_model_primitive_begin", {4});
  add("d3d_model_vertex", {1.5, -2.25, 3});
  add("d3d_model_vertex_colour", {1, 2, 3, 0x123456, 0.5});
  add("d3d_model_vertex_texture", {1, 2, 3, 0.125, 0.75});
  add("d3d_model_vertex_texture_colour", {1, 2, 3, 0.5, 0.5, 0xFFFFFF, 1});
  add("d3d_model_vertex_normal", {1, 2, 3, 0, 0, 1});
  add("d3d_model_vertex_normal_colour", {1, 2, 3, 0, 1, 0, 255, 0.25});
  add("d3d_model_vertex_normal_texture", {1, 2, 3, 1, 0, 0, 0.5, 1});
  add("d3d_model_vertex_normal_texture_colour", {1, 2, 3, 1, 0, 0, 0.5, 1, 0xFF00, 1});
  add("d3d_model_primitive_end", {});
  add("d3d_model_block", {0, 0, 0, 10, 10, 10, 2, 3});
  add("d3d_model_cylinder", {0, 0, 0, 10, 10, 10, 1, 1, 1, 24});
  add("d3d_model_cone", {0, 0, 0, 10, 10, 10, 1, 1, 0, 7});
  add("d3d_model_ellipsoid", {0, 0, 0, 10, 10, 10, 1, 1, 16});
  add("d3d_model_wall", {0, 0, 0, 10, 0, 10, 1, 1});
  add("d3d_model_floor", {0, 0, 0, 10, 10, 0, 1, 1});
  return m;
}

TEST_F(Models, SavedModelsLoadBackTheSameItems) {
  const int32_t m = EveryKind();
  const std::vector<D3DModelItem> before = *D3DModel_Items(m);
  ASSERT_EQ(before.size(), 16u);
  call("d3d_model_save", {m, "sub/model.d3d"});
  int32_t length = 0;
  uint8_t* saved = LoadSave_ReadFile("sub/model.d3d", &length);
  ASSERT_NE(saved, nullptr);
  const std::string text(reinterpret_cast<char*>(saved), size_t(length));
  MemoryManager::Free(saved);
  EXPECT_EQ(text.substr(0, 7), "100\n16\n");
  EXPECT_NE(text.find("\n11     0.0000     0.0000     0.0000    10.0000    10.0000    10.0000     1.0000     "
                      "1.0000     1.0000    24.0000\n"),
            std::string::npos);

  const int32_t loaded = int32_t(call("d3d_model_create").Real());
  EXPECT_EQ(call("d3d_model_load", {loaded, "sub/model.d3d"}).Real(), 1.0);
  const std::vector<D3DModelItem>& after = *D3DModel_Items(loaded);
  ASSERT_EQ(after.size(), before.size());
  for (size_t k = 0; k < after.size(); ++k) {
    EXPECT_EQ(after[k].kind, before[k].kind) << k;
    for (int32_t n = 0; n < 10; ++n) {
      if (D3DModel_IsInteger(after[k].kind, n))
        EXPECT_EQ(after[k].value[n].i, before[k].value[n].i) << k << " " << n;
      else
        EXPECT_NEAR(after[k].value[n].f, before[k].value[n].f, 0.0001) << k << " " << n;
    }
  }
}

TEST_F(Models, LoadingFindsTheFileOrKeepsTheModel) {
  const int32_t m = EveryKind();
  spritetest::DebugConsoleCapture console;
  EXPECT_EQ(call("d3d_model_load", {m, "missing.d3d"}).Real(), 0.0);
  EXPECT_EQ(D3DModel_Items(m)->size(), 16u);
  EXPECT_NE(console.Text().find("d3d_model_load - unable to find file missing.d3d\n"), std::string::npos);

  ASSERT_TRUE(LoadSave_WriteFile("v101.d3d", "101\n1\n2 0 0 0 0 0 0 0 0 0 0\n", 27));
  EXPECT_EQ(call("d3d_model_load", {m, "v101.d3d"}).Real(), 1.0);
  EXPECT_TRUE(D3DModel_Items(m)->empty());
  // A bad index still answers whether the file is there.
  EXPECT_EQ(call("d3d_model_load", {77, "v101.d3d"}).Real(), 1.0);
}

// The count of a model text only bounds the reading: a huge count with two lines gives two items,
// and lines that are not items are passed over.
TEST_F(Models, ModelTextsAreReadWithinTheirBytes) {
  const struct {
    std::string text;
    std::vector<int32_t> kinds;
  } cases[] = {
      {"100\n2147483647\n2 1 2 3 0 0 0 0 0 0 0\n1 0 0 0 0 0 0 0 0 0 0\n", {2, 1}},
      {"100\r\n\r\n3\r\n2 1 2 3 0 0 0 0 0 0 0\r\n\r\n1 0 0 0 0 0 0 0 0 0 0", {2, 1}},
      {"100\n3\n99 1 2 3 0 0 0 0 0 0 0\n2 1 2\n-1 0 0 0 0 0 0 0 0 0 0\n", {}},
      {"100\n2\n3 0 0 0 1e30 1 0 0 0 0 0\n0 4 0 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0 0 0\n", {3, 0}},
      {"100\n0\n2 0 0 0 0 0 0 0 0 0 0\n", {}},
      {"100\n-5\n", {}},
      {"100\n", {}},
      {"", {}},
      {"100\n1\n2 1 2 3 4 5 6 7 8 9 1", {2}},  // the last line ends with the text
  };
  for (const auto& c : cases) {
    // The text is handed over in a block of exactly its size, so a read past it is caught.
    std::vector<char> bytes(c.text.begin(), c.text.end());
    const std::vector<D3DModelItem> items = D3DModel_Parse(bytes.data(), bytes.size());
    std::vector<int32_t> kinds;
    for (const D3DModelItem& item : items) kinds.push_back(item.kind);
    EXPECT_EQ(kinds, c.kinds) << c.text;
  }
  // A colour beyond the integer range comes back as the conversion's indefinite value.
  const std::string huge = "100\n1\n3 0 0 0 1e30 1 0 0 0 0 0\n";
  EXPECT_EQ(D3DModel_Parse(huge.data(), huge.size())[0].value[3].i, INT32_MIN);
}

TEST_F(Models, TheTableReusesFreedSlots) {
  EXPECT_EQ(call("d3d_model_create").Real(), 0.0);
  EXPECT_EQ(call("d3d_model_create").Real(), 1.0);
  call("d3d_model_destroy", {0});
  EXPECT_EQ(call("d3d_model_create").Real(), 0.0);
  for (int bad : {-1, 9}) {
    EXPECT_TRUE(call("d3d_model_vertex", {bad, 1, 2, 3}).Quiet());
    EXPECT_TRUE(call("d3d_model_draw", {bad, 0, 0, 0, -1}).Quiet());
    EXPECT_TRUE(call("d3d_model_clear", {bad}).Quiet());
  }
}

// A triangle of default-coloured vertices and one of a given colour, drawn flat in 2D.
int32_t TwoTriangles() {
  const int32_t m = int32_t(call("d3d_model_create").Real());
  callReals("d3d_model_primitive_begin", {double(m), 4});
  const double plain[3][2] = {{2, 2}, {30, 2}, {2, 30}}, given[3][2] = {{34, 34}, {62, 34}, {34, 62}};
  for (const auto& v : plain) callReals("d3d_model_vertex", {double(m), v[0], v[1], 0});
  for (const auto& v : given) callReals("d3d_model_vertex_colour", {double(m), v[0], v[1], 0, 0x00FF00, 1});
  callReals("d3d_model_primitive_end", {double(m)});
  return m;
}

TEST_F(Models, RecordingsPerTextureAndRecolouring) {
  const int32_t m = TwoTriangles();
  const std::vector<uint8_t> given = {1, 255, 0, 255};  // a given colour carries bit 0 of red
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  call("d3d_model_draw", {m, 0, 0, 0, -1});
  EXPECT_EQ(Pixel(8, 8)[0], 254);
  EXPECT_EQ(Pixel(40, 40), given);
  EXPECT_EQ(D3DModel_RecordingCount(m), 1);

  // Another draw colour re-colours the default vertices only; the same texture keeps one recording.
  GR_Draw_Set_Colour(0x0000FF);
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  call("d3d_model_draw", {m, 0, 0, 0, -1});
  EXPECT_EQ(Pixel(8, 8), (std::vector<uint8_t>{254, 0, 0, 255}));
  EXPECT_EQ(Pixel(40, 40), given);
  EXPECT_EQ(D3DModel_RecordingCount(m), 1);

  // Drawn moved, and with a texture: a second recording.
  const uint8_t white[] = {255, 255, 255, 255};
  const int32_t texture = GR_Texture_Create_From_Pixels(1, 1, white, 4);
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  call("d3d_model_draw", {m, 2, 0, 0, texture});
  EXPECT_EQ(D3DModel_RecordingCount(m), 2);
  EXPECT_EQ(Pixel(3, 8), drawtest::kBlack);
  EXPECT_EQ(Pixel(5, 8)[0], 254);

  // Items added after a draw are not seen until the model is cleared.
  callReals("d3d_model_block", {double(m), 40, 2, 0, 60, 20, 1, 1, 1});
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  call("d3d_model_draw", {m, 0, 0, 0, -1});
  EXPECT_EQ(Pixel(50, 10), drawtest::kBlack);
  call("d3d_model_clear", {m});
  EXPECT_EQ(D3DModel_RecordingCount(m), 0);
  EXPECT_TRUE(D3DModel_Items(m)->empty());
}

// ---- The recorder ----

Vertex36 At(float x) { return Vertex36{x, 0, 0, 0, 0, 0, 0xFFFFFFFEu, 0, 0}; }

std::vector<float> Xs(const RecorderVertexList& list) {
  std::vector<float> xs;
  for (const Vertex36& v : list.vertices) xs.push_back(v.x);
  return xs;
}

TEST(GraphicsRecorder, StripsFansAndLineStripsBecomeLists) {
  const struct {
    int kind;
    int count;
    std::vector<float> triangles, lines, points;
  } cases[] = {
      {5, 5, {0, 1, 2, 3, 2, 1, 2, 3, 4}, {}, {}},
      {6, 4, {0, 1, 2, 0, 2, 3}, {}, {}},
      {3, 3, {}, {0, 1, 1, 2}, {}},
      {2, 4, {}, {0, 1, 2, 3}, {}},
      {4, 3, {0, 1, 2}, {}, {}},
      {1, 2, {}, {}, {0, 1}},
      {9, 2, {}, {}, {0, 1}},
      {5, 2, {}, {}, {}},
      {6, 2, {}, {}, {}},
      {3, 1, {}, {}, {}},
  };
  for (const auto& c : cases) {
    GraphicsRecorder record;
    std::vector<Vertex36> v;
    for (int i = 0; i < c.count; ++i) v.push_back(At(float(i)));
    GraphicsRecorder_Record(&record, c.kind, c.count, v.data());
    EXPECT_EQ(Xs(record.triangles), c.triangles) << c.kind << "/" << c.count;
    EXPECT_EQ(Xs(record.lines), c.lines) << c.kind << "/" << c.count;
    EXPECT_EQ(Xs(record.points), c.points) << c.kind << "/" << c.count;
  }
}

TEST(GraphicsRecorder, RecolouringChangesOnlyTheKeyedVertices) {
  GraphicsRecorder record;
  record.colourKey = 0xFF0000A0u;
  const Vertex36 keyed = {0, 0, 0, 0, 0, 0, 0xFF0000A0u, 0, 0}, given = {0, 0, 0, 0, 0, 0, 0xFF0000A1u, 0, 0};
  const Vertex36 v[3] = {keyed, given, keyed};
  GraphicsRecorder_Record(&record, 4, 3, v);
  GraphicsRecorder_SetColour(&record, 0x12345679u);
  EXPECT_EQ(record.colourKey, 0x12345678u);
  EXPECT_EQ(record.triangles.vertices[0].colour, 0x12345678u);
  EXPECT_EQ(record.triangles.vertices[1].colour, 0xFF0000A1u);
  EXPECT_EQ(record.triangles.vertices[2].colour, 0x12345678u);
  record.colourKey = 1;
  GraphicsRecorder_SetColour(&record, 0x55555554u);
  EXPECT_EQ(record.triangles.vertices[0].colour, 0x12345678u);
  EXPECT_EQ(record.colourKey, 1u);
}

class RecorderDraws : public DrawTest {};

TEST_F(RecorderDraws, LargeRecordingsSpreadOverBufferObjects) {
  std::vector<Vertex36> v(2500000, At(0));
  const std::vector<VertexBufferGL> buffers = GraphicsRecorder_CreateBuffers(v.data(), int32_t(v.size()));
  std::vector<int32_t> counts;
  for (const VertexBufferGL& b : buffers) counts.push_back(b.vertexCount);
  EXPECT_EQ(counts, (std::vector<int32_t>{999999, 999999, 500002}));
  for (const VertexBufferGL& b : buffers) EXPECT_TRUE(VertexBufferGL_IsUsable(&b));
  std::vector<VertexBufferGL> owned = buffers;
  for (VertexBufferGL& b : owned) VertexBuffer_DeleteGLBuffer(&b);
  for (const VertexBufferGL& b : owned) EXPECT_FALSE(VertexBufferGL_IsUsable(&b));
}

// A line list recorded with an odd number of vertices: the unpaired last vertex is left out, and the
// draw comes to its end.
TEST_F(RecorderDraws, AnUnpairedLineVertexIsDropped) {
  GraphicsRecorder record;
  const Vertex36 v[3] = {At(1), At(2), At(3)};
  GraphicsRecorder_Record(&record, 2, 3, v);
  SinkScope sink;
  GraphicsRecorder_Draw(&record, 0, 0, 0);
  ASSERT_EQ(Draws().size(), 1u);
  EXPECT_EQ(Draws()[0].kind, 2);
  EXPECT_EQ(Draws()[0].count, 2);
  GraphicsRecorder_Destroy(&record);
}

// The world matrix and the texture-repeat setting come back after a draw.
TEST_F(RecorderDraws, DrawingRestoresTheWorldMatrixAndRepeat) {
  GraphicsRecorder record;
  const Vertex36 v[3] = {At(1), At(2), At(3)};
  GraphicsRecorder_Record(&record, 4, 3, v);
  Matrix4 before, after;
  GR_D3D_Get_Matrix(MATRIX_WORLD, &before);
  GR_Texture_Set_Repeat(false);
  GraphicsRecorder_Draw(&record, 5, 6, 7);
  GR_D3D_Get_Matrix(MATRIX_WORLD, &after);
  EXPECT_EQ(std::vector<float>(before.m, before.m + 16), std::vector<float>(after.m, after.m + 16));
  EXPECT_FALSE(GR_Texture_Get_Repeat());
  EXPECT_EQ(record.buffers.size(), 1u);
  GraphicsRecorder_Destroy(&record);
  EXPECT_TRUE(record.buffers.empty());
}

}  // namespace
