// Matrix builders and the five transform matrices.
#include "graphics_api/GraphicsAPI_Matrix.h"

#include <cmath>
#include <cstring>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"

namespace {

// Indexed by MatrixIndex. View, projection and world are inputs; the last two entries are products
// recomputed on each set. All five start as zeros, not as identities.
Matrix4 g_matrices[MATRICES_MAX] = {};

constexpr float kDegToRad = 0.017453292f;

// Reciprocal square root: the hardware estimate refined by one Newton step.
float ReciprocalSqrt(float lengthSquared) {
#if defined(__SSE__)
  const float r0 = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(lengthSquared)));
#else
  const float r0 = 1.0f / std::sqrt(lengthSquared);
#endif
  // One step of r = r0 * (3 - x * r0 * r0) / 2. For x = 4 and an estimate of 0.49 it gives 0.245 *
  // 2.0396, about 0.4997, against the exact 0.5. The input must be above 0: for 0 the estimate is
  // infinite and the product becomes NaN.
  return 0.5f * r0 * (3.0f - lengthSquared * r0 * r0);
}

// Works in place and needs a vector of non-zero length, because the reciprocal root of 0 is not a
// number.
void Normalise(float v[3]) {
  const float r = ReciprocalSqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  v[0] *= r;
  v[1] *= r;
  v[2] *= r;
}

// The output must be separate from both inputs, since later components still read entries that
// earlier ones would have overwritten.
void Cross(float out[3], const float a[3], const float b[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float a[3], const float b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The projection builders' check: the first two arguments non-zero and near != far (NaN fails).
bool ProjectionArgumentsValid(float a, float b, float nearZ, float farZ) {
  // Rejects just the values that would divide by zero or spread NaN. Negative sizes and a near
  // plane beyond the far one pass.
  return a != 0.0f && b != 0.0f && !std::isnan(a) && !std::isnan(b) && nearZ != farZ && !std::isnan(nearZ) &&
         !std::isnan(farZ);
}

}  // namespace

Matrix4 Matrix4::Identity() {
  Matrix4 m{};
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
  return m;
}

void GR_D3D_Get_Matrix(int index, Matrix4* out) {
  // Reading does not depend on the graphics-ready flag, unlike setting; before anything is set, a
  // valid index gives a zero matrix.
  if (!out) return;
  *out = (index >= 0 && index < MATRICES_MAX) ? g_matrices[index] : Matrix4::Identity();
}

void GR_D3D_Set_Matrix(int index, const Matrix4& matrix) {
  if (!Graphics_Available || index < 0 || index >= MATRICES_MAX) return;
  // Vertices already batched belong to the old transform, so they must be drawn before the matrix
  // changes.
  GR_FlushBatch();
  g_matrices[index] = matrix;
  // World-view has to be computed first because the next product reads it. An index of 3 or 4
  // passes the range check, but these products replace the value just stored.
  Matrix_Multiply(&g_matrices[MATRIX_WORLD_VIEW], g_matrices[MATRIX_WORLD], g_matrices[MATRIX_VIEW]);
  Matrix_Multiply(&g_matrices[MATRIX_WORLD_VIEW_PROJECTION], g_matrices[MATRIX_WORLD_VIEW],
                  g_matrices[MATRIX_PROJECTION]);
  if (index == MATRIX_PROJECTION) GR_GL_Set_Render_State(RS_CullMode, GR_GL_Last_Cull_Mode());
  Shader_UploadMatricesToActive();
}

// The pointer covers 80 consecutive floats in MatrixIndex order and refers to the live array, so
// later sets show through it.
const float* GR_D3D_Matrices() { return g_matrices[0].m; }

// Neither flushes nor uploads, and works whatever the ready flag says; the active program keeps
// its old matrices until the next upload.
void GR_D3D_Reset_Matrices() { std::memset(g_matrices, 0, sizeof g_matrices); }

void Matrix_Multiply(Matrix4* dest, const Matrix4& a, const Matrix4& b) {
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      // Row r of a times column c of b, so a is applied first to a row vector. A move by (5, 0, 0)
      // times a move by (0, 0, 10) gives the last row (5, 0, 10, 1).
      dest->m[4 * r + c] = a.m[4 * r + 0] * b.m[c] + a.m[4 * r + 1] * b.m[4 + c] + a.m[4 * r + 2] * b.m[8 + c] +
                           a.m[4 * r + 3] * b.m[12 + c];
    }
  }
}

void Matrix_Transpose(Matrix4* dest, const Matrix4& source) {
  // Building in a temporary lets dest and source be the same matrix.
  Matrix4 t;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t.m[4 * c + r] = source.m[4 * r + c];
  *dest = t;
}

// Builds a view matrix from three perpendicular axes: z from eye to target, x from up and z, y
// from z and x. The eye must differ from the target and up must not be parallel to the view
// direction, or a zero vector reaches Normalise.
void Matrix_Build_LookAt(Matrix4* out, const float eye[3], const float target[3], const float up[3]) {
  float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
  Normalise(z);
  float x[3];
  Cross(x, up, z);
  Normalise(x);
  float y[3];
  // The given up vector need not be perpendicular to the view direction; this derives the one that
  // is.
  Cross(y, z, x);
  Normalise(y);
  // The axes stand in columns, so multiplying a row vector takes its dot product with each axis,
  // and the last row moves the eye to the origin. With eye (0, 0, -10), target (0, 0, 0) and up
  // (0, 1, 0) the last row is (0, 0, 10, 1): the target lies 10 in front.
  const float rows[16] = {x[0],         y[0],         z[0],         0.0f,  //
                          x[1],         y[1],         z[1],         0.0f,  //
                          x[2],         y[2],         z[2],         0.0f,  //
                          -Dot(x, eye), -Dot(y, eye), -Dot(z, eye), 1.0f};
  std::memcpy(out->m, rows, sizeof rows);
}

// A rotation about one axis: entries a and b take the cosine, entry plusSine takes the sine and
// minusSine its negation.
static void BuildRotation(Matrix4* out, float degrees, int a, int b, int plusSine, int minusSine) {
  const float angle = degrees * kDegToRad, c = std::cos(angle), s = std::sin(angle);
  *out = Matrix4::Identity();
  out->m[a] = c;
  out->m[b] = c;
  out->m[plusSine] = s;
  out->m[minusSine] = -s;
}

// The index arguments fix the sense of each turn: 90 degrees about X takes (0, 1, 0) to (0, 0,
// -1).
void Matrix_Build_Rotation_X(Matrix4* out, float degrees) { BuildRotation(out, degrees, 5, 10, 9, 6); }
void Matrix_Build_Rotation_Y(Matrix4* out, float degrees) { BuildRotation(out, degrees, 0, 10, 2, 8); }
// Takes (1, 0, 0) to (0, -1, 0) at 90 degrees.
void Matrix_Build_Rotation_Z(Matrix4* out, float degrees) { BuildRotation(out, degrees, 0, 5, 4, 1); }

void Matrix_Build_Rotation_Axis(Matrix4* out, float axis[3], float degrees) {
  Normalise(axis);
  const float x = axis[0], y = axis[1], z = axis[2];
  const float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a), t = 1.0f - c;
  // The sine signs are opposite to those of the three single-axis builders, so the two are not
  // interchangeable: 90 degrees about the axis (0, 0, 1) takes (1, 0, 0) to (0, 1, 0) here. The
  // axis must have a non-zero length.
  const float rows[16] = {t * x * x + c,
                          t * x * y + s * z,
                          t * x * z - s * y,
                          0.0f,  //
                          t * x * y - s * z,
                          t * y * y + c,
                          t * y * z + s * x,
                          0.0f,  //
                          t * x * z + s * y,
                          t * y * z - s * x,
                          t * z * z + c,
                          0.0f,  //
                          0.0f,
                          0.0f,
                          0.0f,
                          1.0f};
  std::memcpy(out->m, rows, sizeof rows);
}

void Matrix_Build_Ortho(Matrix4* out, float width, float height, float nearZ, float farZ) {
  *out = Matrix4::Identity();
  // Refused arguments leave the identity written just before, so the caller gets a usable matrix
  // but no failure signal.
  if (!ProjectionArgumentsValid(width, height, nearZ, farZ)) return;
  std::memset(out->m, 0, sizeof out->m);
  out->m[0] = 2.0f / width;
  out->m[5] = 2.0f / height;
  // Depth is scaled and shifted so that near maps to 0 and far to 1. For near 1 and far 101 the
  // entries are 0.01 and -0.01: z = 1 gives 0 and z = 101 gives 1.
  out->m[10] = 1.0f / (farZ - nearZ);
  out->m[14] = nearZ / (nearZ - farZ);
  out->m[15] = 1.0f;
}

void Matrix_Build_Perspective(Matrix4* out, float width, float height, float nearZ, float farZ) {
  *out = Matrix4::Identity();
  if (!ProjectionArgumentsValid(width, height, nearZ, farZ)) return;
  std::memset(out->m, 0, sizeof out->m);
  // Width and height are measured on the near plane: a point there at x = width / 2 gets x = near
  // and w = near, which divides to 1.
  out->m[0] = 2.0f * nearZ / width;
  out->m[5] = 2.0f * nearZ / height;
  out->m[10] = farZ / (farZ - nearZ);
  // Copies view depth into w, so the later division by w makes distant points smaller.
  out->m[11] = 1.0f;
  // For near 1 and far 101 the depth entries are 1.01 and -1.01. At z = 1 the result is 0; at z =
  // 101 it is 101, divided by w = 101 to give 1.
  out->m[14] = -nearZ * farZ / (farZ - nearZ);
}

void Matrix_Build_Perspective_FOV(Matrix4* out, float fovRadians, float aspect, float nearZ, float farZ) {
  *out = Matrix4::Identity();
  if (!ProjectionArgumentsValid(fovRadians, aspect, nearZ, farZ)) return;
  // The angle is the full vertical one, in radians, whereas the rotation builders take degrees. A
  // quarter turn (pi / 2) with aspect 2 gives a y scale of 1 and an x scale of 0.5.
  const float y = 1.0f / std::tan(fovRadians / 2.0f);
  std::memset(out->m, 0, sizeof out->m);
  out->m[0] = y / aspect;
  out->m[5] = y;
  out->m[10] = farZ / (farZ - nearZ);
  out->m[11] = 1.0f;
  out->m[14] = -nearZ * farZ / (farZ - nearZ);
}

float Matrix_ReciprocalSqrt(float lengthSquared) { return ReciprocalSqrt(lengthSquared); }

bool Matrix_Inverse(Matrix4* out, const Matrix4& in) {
  // Cofactor expansion in double precision.
  const float* m = in.m;
  // Holds the transposed cofactors, not yet divided by the determinant. Because they are complete
  // before out is written, out and in may be the same matrix. The casts make each product run in
  // double.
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
  // The first row of the input times the first column of the cofactor table gives the determinant,
  // with no further minors to compute.
  const double det = double(m[0]) * inv[0] + double(m[1]) * inv[4] + double(m[2]) * inv[8] + double(m[3]) * inv[12];
  // Only an exact 0 counts as singular; a nearly singular matrix still passes and yields very
  // large entries.
  if (det == 0.0 || !std::isfinite(det)) return false;
  for (int i = 0; i < 16; ++i) out->m[i] = float(inv[i] / det);
  return true;
}
