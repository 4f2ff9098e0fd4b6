// Matrix builders and the five transform matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "support/GLFake.h"

namespace {

// (x, y, z, 1) x M
void Transform(const Matrix4& m, float x, float y, float z, float out[3]) {
  // Row r starts at m[4 * r] and points are row vectors, so the translation sits in m[12] to
  // m[14]. The fourth component is neither returned nor divided by, which suits rotations and
  // translations but not a perspective matrix.
  for (int c = 0; c < 3; ++c) out[c] = x * m.m[c] + y * m.m[4 + c] + z * m.m[8 + c] + m.m[12 + c];
}

void ExpectIdentity(const Matrix4& m) {
  const Matrix4 identity = Matrix4::Identity();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.m[i], identity.m[i]) << "entry " << i;
}

TEST(MatrixBuilders, ProjectionsGiveTheDocumentedEntries) {
  Matrix4 m;
  // The negative height flips y: 2 / -480 is -1/240. Depth runs from 0 to 1: z = 1 gives 1/31999 -
  // 1/31999 = 0, and z = 32000 gives 31999/31999 = 1.
  Matrix_Build_Ortho(&m, 640, -480, 1, 32000);
  EXPECT_FLOAT_EQ(m.m[0], 2.0f / 640);
  EXPECT_FLOAT_EQ(m.m[5], -1.0f / 240);
  EXPECT_FLOAT_EQ(m.m[10], 1.0f / 31999);
  EXPECT_FLOAT_EQ(m.m[14], -1.0f / 31999);
  EXPECT_EQ(m.m[15], 1.0f);
  EXPECT_EQ(m.m[11], 0.0f);

  // Entry 11 copies z into w for the later divide. At z = 1 the depth is 100/99 - 100/99 = 0; at z
  // = 100 it is 9900/99 = 100, which divided by w = 100 gives 1.
  Matrix_Build_Perspective(&m, 640, 480, 1, 100);
  EXPECT_FLOAT_EQ(m.m[0], 2.0f / 640);
  EXPECT_FLOAT_EQ(m.m[10], 100.0f / 99);
  EXPECT_EQ(m.m[11], 1.0f);
  EXPECT_FLOAT_EQ(m.m[14], -100.0f / 99);
  EXPECT_EQ(m.m[15], 0.0f);

  // Half the angle is 45 degrees, whose cotangent is 1, so the y scale is 1 and the x scale is
  // that divided by the aspect of 2.
  Matrix_Build_Perspective_FOV(&m, 3.14159265f / 2, 2.0f, 1, 100);
  EXPECT_NEAR(m.m[0], 0.5f, 1e-6);
  EXPECT_NEAR(m.m[5], 1.0f, 1e-6);
  EXPECT_EQ(m.m[11], 1.0f);
}

// A zero width or equal near and far planes would divide by zero. NaN needs its own care because
// it compares unequal to everything, so a test against zero lets it through.
TEST(MatrixBuilders, InvalidProjectionArgumentsGiveTheIdentity) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Matrix4 m;
  Matrix_Build_Perspective(&m, 0, 480, 1, 100);
  ExpectIdentity(m);
  Matrix_Build_Ortho(&m, 640, 480, 5, 5);
  ExpectIdentity(m);
  Matrix_Build_Ortho(&m, nan, 480, 1, 100);
  ExpectIdentity(m);
  Matrix_Build_Perspective_FOV(&m, 1.0f, 1.0f, nan, 100);
  ExpectIdentity(m);
}

TEST(MatrixBuilders, RotationsTurnPointsAsDocumented) {
  Matrix4 m;
  float p[3];
  Matrix_Build_Rotation_Z(&m, 90);
  Transform(m, 1, 0, 0, p);
  EXPECT_NEAR(p[0], 0, 1e-6);
  EXPECT_NEAR(p[1], -1, 1e-6);

  // The axis has length 2 on purpose: the builder normalises it in the caller's array, which ends
  // as (0, 0, 1). It also turns the other way from Matrix_Build_Rotation_Z, taking +x to +y
  // instead of -y.
  float axis[3] = {0, 0, 2};
  Matrix_Build_Rotation_Axis(&m, axis, 90);
  Transform(m, 1, 0, 0, p);
  EXPECT_NEAR(p[0], 0, 1e-5);
  EXPECT_NEAR(p[1], 1, 1e-5);
  EXPECT_NEAR(axis[0], 0, 1e-6);
  EXPECT_NEAR(axis[2], 1, 1e-6);

  Matrix_Build_Rotation_X(&m, 90);
  Transform(m, 0, 1, 0, p);
  EXPECT_NEAR(p[1], 0, 1e-6);
  EXPECT_NEAR(p[2], -1, 1e-6);
  Matrix_Build_Rotation_Y(&m, 90);
  Transform(m, 1, 0, 0, p);
  EXPECT_NEAR(p[0], 0, 1e-6);
  EXPECT_NEAR(p[2], 1, 1e-6);
}

TEST(MatrixBuilders, LookAtPutsTheEyeAtTheOrigin) {
  // Looking along +z with y up, the camera's axes match the world's, so the matrix is a pure
  // translation by minus the eye. The target, 16000 ahead, lands at z = +16000. The wider
  // tolerance there allows for floats near 16000 being about 0.001 apart.
  const float eye[3] = {320, 240, -16000}, target[3] = {320, 240, 0}, up[3] = {0, 1, 0};
  Matrix4 m;
  Matrix_Build_LookAt(&m, eye, target, up);
  EXPECT_NEAR(m.m[12], -320, 1e-3);
  EXPECT_NEAR(m.m[13], -240, 1e-3);
  EXPECT_NEAR(m.m[14], 16000, 1e-2);
  EXPECT_EQ(m.m[15], 1.0f);
  float p[3];
  Transform(m, 320, 240, 0, p);
  EXPECT_NEAR(p[0], 0, 1e-3);
  EXPECT_NEAR(p[1], 0, 1e-3);
  EXPECT_NEAR(p[2], 16000, 1e-2);
}

TEST(MatrixBuilders, MultiplyAndTranspose) {
  Matrix4 a, b, d, t;
  // Small whole numbers keep each sum exact in float, so the products can be compared with
  // EXPECT_EQ. The matrices differ, which makes the order of the factors matter.
  for (int i = 0; i < 16; ++i) {
    a.m[i] = static_cast<float>(i + 1);
    b.m[i] = static_cast<float>(i % 5) - 2.0f;
  }
  Matrix_Multiply(&d, a, b);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[4 * r + k] * b.m[4 * k + c];
      EXPECT_EQ(d.m[4 * r + c], sum);
    }
  Matrix_Transpose(&t, a);
  EXPECT_EQ(t.m[1], a.m[4]);
  EXPECT_EQ(t.m[14], a.m[11]);
  // Source and destination may be the same matrix: a.m[1] held 2 and now holds 5, the former
  // a.m[4].
  Matrix_Transpose(&a, a);  // in place
  EXPECT_EQ(a.m[1], 5.0f);
}

class TransformMatrices : public ::testing::Test {
 protected:
  void SetUp() override {
    GR_Graphics_SetReady(true);
    GR_Batch_Install(GRBatchLink{});
    GR_D3D_Reset_Matrices();
    g_GPUState.Init();
    g_GPUState.ApplyDirtyStates();
    // The fake also records what the state set-up sends, so the record is emptied last and a test
    // sees just its own calls.
    gl.Clear();
  }
  void TearDown() override { GR_Graphics_SetReady(false); }
  GLFake gl;
};

int g_flushes = 0;
void CountFlush() { ++g_flushes; }

TEST_F(TransformMatrices, SettingWorldDerivesWorldViewAndProjection) {
  // The counter outlives a test, so it starts from zero here. The four sets that follow, including
  // the one on a derived matrix, each add one flush.
  g_flushes = 0;
  GR_Batch_Install(GRBatchLink{CountFlush, nullptr});
  Matrix4 world = Matrix4::Identity();
  world.m[12] = 10;
  world.m[13] = 20;
  GR_D3D_Set_Matrix(MATRIX_VIEW, Matrix4::Identity());
  Matrix4 projection;
  Matrix_Build_Ortho(&projection, 640, -480, 1, 32000);
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, projection);
  GR_D3D_Set_Matrix(MATRIX_WORLD, world);
  Matrix4 m;
  GR_D3D_Get_Matrix(MATRIX_WORLD_VIEW, &m);
  EXPECT_EQ(m.m[12], 10);
  EXPECT_EQ(m.m[13], 20);
  GR_D3D_Get_Matrix(MATRIX_WORLD_VIEW_PROJECTION, &m);
  // With an identity view, the translation (10, 20) only passes through the projection's scales,
  // 1/320 and -1/240.
  EXPECT_FLOAT_EQ(m.m[12], 10.0f / 320);
  EXPECT_FLOAT_EQ(m.m[13], -20.0f / 240);
  // Writing a derived matrix is overwritten at once.
  GR_D3D_Set_Matrix(MATRIX_WORLD_VIEW, Matrix4{});
  GR_D3D_Get_Matrix(MATRIX_WORLD_VIEW, &m);
  EXPECT_EQ(m.m[12], 10);
  EXPECT_EQ(g_flushes, 4);  // the batch is flushed before every set
  GR_Batch_Install(GRBatchLink{});
}

TEST_F(TransformMatrices, NothingChangesBeforeGraphicsStartOrForABadIndex) {
  GR_Graphics_SetReady(false);
  GR_D3D_Set_Matrix(MATRIX_WORLD, Matrix4::Identity());
  // The identity's ones would show on the diagonal if the set had been accepted, so zeros
  // throughout mean it was ignored.
  for (int i = 0; i < MATRICES_MAX; ++i) {
    Matrix4 m;
    GR_D3D_Get_Matrix(i, &m);
    for (float v : m.m) EXPECT_EQ(v, 0.0f);
  }
  EXPECT_TRUE(gl.calls.empty());
  GR_Graphics_SetReady(true);
  GR_D3D_Set_Matrix(7, Matrix4::Identity());
  GR_D3D_Set_Matrix(-1, Matrix4::Identity());
  EXPECT_TRUE(gl.calls.empty());
}

// The winding follows the target's y direction, because flipping y reverses the order in which a
// triangle's corners appear: CW for 1, CCW for -1. A projection change sends it again; a view
// change does not.
TEST_F(TransformMatrices, AProjectionChangeResendsTheCullWindingForTheTarget) {
  GR_GL_Set_Render_State(RS_CullMode, 2);
  gl.Clear();
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, Matrix4::Identity());
  ASSERT_EQ(gl.Count("FrontFace"), 1);
  EXPECT_EQ(gl.Named("FrontFace")[0].args[0], GL_CW);
  GR_Set_Target_Y_Direction(-1);
  gl.Clear();
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, Matrix4::Identity());
  ASSERT_EQ(gl.Count("FrontFace"), 1);
  EXPECT_EQ(gl.Named("FrontFace")[0].args[0], GL_CCW);
  // The direction is global state and goes back to the window's value for whatever runs next.
  GR_Set_Target_Y_Direction(1);
  gl.Clear();
  GR_D3D_Set_Matrix(MATRIX_VIEW, Matrix4::Identity());
  EXPECT_EQ(gl.Count("FrontFace"), 0);
}

}  // namespace
