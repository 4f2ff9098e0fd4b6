// Weak interim definitions of the services declared in Graphics_Neighbours.h. Each is replaced by its
// owning area's definition.
#include "graphics/Graphics_Neighbours.h"

#include <cmath>

#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"

#define NEIGHBOUR __attribute__((weak))

namespace {
bool g_cullBypass = false;
}  // namespace

NEIGHBOUR float GR_D3D_Get_Depth() { return 0.0f; }
NEIGHBOUR bool GR_D3D_Get_Cull_Bypass() { return g_cullBypass; }
NEIGHBOUR void GR_D3D_Set_Cull_Bypass(bool on) { g_cullBypass = on; }

NEIGHBOUR void GR_D3D_Set_Projection_Ortho(float x, float y, float width, float height, float angle) {
  const float radians = -angle * 0.017453292f;
  const float eye[3] = {x + width * 0.5f, y + height * 0.5f, -16000.0f};
  const float target[3] = {eye[0], eye[1], 0.0f};
  const float up[3] = {std::sin(radians), std::cos(radians), 0.0f};
  Matrix4 view, projection;
  Matrix_Build_LookAt(&view, eye, target, up);
  Matrix_Build_Ortho(&projection, width, -(static_cast<float>(GR_Get_Target_Y_Direction()) * height), 1.0f, 32000.0f);
  GR_D3D_Set_Matrix(MATRIX_VIEW, view);
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, projection);
  GR_D3D_Mark_Cull_Dirty();
  GR_D3D_Set_Cull_Bypass(true);
}

NEIGHBOUR bool Matrix_Inverse(Matrix4* out, const Matrix4& in) {
  // Cofactor expansion in double precision.
  const float* m = in.m;
  double inv[16];
  inv[0] = double(m[5]) * m[10] * m[15] - double(m[5]) * m[11] * m[14] - double(m[9]) * m[6] * m[15] +
           double(m[9]) * m[7] * m[14] + double(m[13]) * m[6] * m[11] - double(m[13]) * m[7] * m[10];
  inv[4] = -double(m[4]) * m[10] * m[15] + double(m[4]) * m[11] * m[14] + double(m[8]) * m[6] * m[15] -
           double(m[8]) * m[7] * m[14] - double(m[12]) * m[6] * m[11] + double(m[12]) * m[7] * m[10];
  inv[8] = double(m[4]) * m[9] * m[15] - double(m[4]) * m[11] * m[13] - double(m[8]) * m[5] * m[15] +
           double(m[8]) * m[7] * m[13] + double(m[12]) * m[5] * m[11] - double(m[12]) * m[7] * m[9];
  inv[12] = -double(m[4]) * m[9] * m[14] + double(m[4]) * m[10] * m[13] + double(m[8]) * m[5] * m[14] -
            double(m[8]) * m[6] * m[13] - double(m[12]) * m[5] * m[10] + double(m[12]) * m[6] * m[9];
  inv[1] = -double(m[1]) * m[10] * m[15] + double(m[1]) * m[11] * m[14] + double(m[9]) * m[2] * m[15] -
           double(m[9]) * m[3] * m[14] - double(m[13]) * m[2] * m[11] + double(m[13]) * m[3] * m[10];
  inv[5] = double(m[0]) * m[10] * m[15] - double(m[0]) * m[11] * m[14] - double(m[8]) * m[2] * m[15] +
           double(m[8]) * m[3] * m[14] + double(m[12]) * m[2] * m[11] - double(m[12]) * m[3] * m[10];
  inv[9] = -double(m[0]) * m[9] * m[15] + double(m[0]) * m[11] * m[13] + double(m[8]) * m[1] * m[15] -
           double(m[8]) * m[3] * m[13] - double(m[12]) * m[1] * m[11] + double(m[12]) * m[3] * m[9];
  inv[13] = double(m[0]) * m[9] * m[14] - double(m[0]) * m[10] * m[13] - double(m[8]) * m[1] * m[14] +
            double(m[8]) * m[2] * m[13] + double(m[12]) * m[1] * m[10] - double(m[12]) * m[2] * m[9];
  inv[2] = double(m[1]) * m[6] * m[15] - double(m[1]) * m[7] * m[14] - double(m[5]) * m[2] * m[15] +
           double(m[5]) * m[3] * m[14] + double(m[13]) * m[2] * m[7] - double(m[13]) * m[3] * m[6];
  inv[6] = -double(m[0]) * m[6] * m[15] + double(m[0]) * m[7] * m[14] + double(m[4]) * m[2] * m[15] -
           double(m[4]) * m[3] * m[14] - double(m[12]) * m[2] * m[7] + double(m[12]) * m[3] * m[6];
  inv[10] = double(m[0]) * m[5] * m[15] - double(m[0]) * m[7] * m[13] - double(m[4]) * m[1] * m[15] +
            double(m[4]) * m[3] * m[13] + double(m[12]) * m[1] * m[7] - double(m[12]) * m[3] * m[5];
  inv[14] = -double(m[0]) * m[5] * m[14] + double(m[0]) * m[6] * m[13] + double(m[4]) * m[1] * m[14] -
            double(m[4]) * m[2] * m[13] - double(m[12]) * m[1] * m[6] + double(m[12]) * m[2] * m[5];
  inv[3] = -double(m[1]) * m[6] * m[11] + double(m[1]) * m[7] * m[10] + double(m[5]) * m[2] * m[11] -
           double(m[5]) * m[3] * m[10] - double(m[9]) * m[2] * m[7] + double(m[9]) * m[3] * m[6];
  inv[7] = double(m[0]) * m[6] * m[11] - double(m[0]) * m[7] * m[10] - double(m[4]) * m[2] * m[11] +
           double(m[4]) * m[3] * m[10] + double(m[8]) * m[2] * m[7] - double(m[8]) * m[3] * m[6];
  inv[11] = -double(m[0]) * m[5] * m[11] + double(m[0]) * m[7] * m[9] + double(m[4]) * m[1] * m[11] -
            double(m[4]) * m[3] * m[9] - double(m[8]) * m[1] * m[7] + double(m[8]) * m[3] * m[5];
  inv[15] = double(m[0]) * m[5] * m[10] - double(m[0]) * m[6] * m[9] - double(m[4]) * m[1] * m[10] +
            double(m[4]) * m[2] * m[9] + double(m[8]) * m[1] * m[6] - double(m[8]) * m[2] * m[5];
  const double det = double(m[0]) * inv[0] + double(m[1]) * inv[4] + double(m[2]) * inv[8] + double(m[3]) * inv[12];
  if (det == 0.0 || !std::isfinite(det)) return false;
  for (int i = 0; i < 16; ++i) out->m[i] = float(inv[i] / det);
  return true;
}


NEIGHBOUR int32_t RunState_ApplicationSurface = int32_t(0xFEEEDEADu);
NEIGHBOUR int32_t RunState_AppSurfaceWidth = -1;
NEIGHBOUR int32_t RunState_AppSurfaceHeight = -1;

NEIGHBOUR void SetViewCamera(float x, float y, float width, float height, float angle) {
  GR_D3D_Set_View(x, y, width, height, angle);
}
NEIGHBOUR bool Camera_GetMatrices(int32_t, Matrix4*, Matrix4*) { return false; }

NEIGHBOUR bool Camera_Active_Not_2D() { return false; }

NEIGHBOUR int32_t Run_DisplayCountdown = 0;
