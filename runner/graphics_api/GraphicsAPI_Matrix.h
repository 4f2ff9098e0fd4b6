// Matrix arithmetic and the five transform matrices of the renderer. Conventions of Direct3D: row-major
// storage, row vectors multiplied on the left (v' = v x M), translation in entries 12..14, left-handed,
// projected depth 0..1.
#pragma once

struct Matrix4 {
  float m[16];
  static Matrix4 Identity();
};

enum MatrixIndex : int {
  MATRIX_VIEW = 0,
  MATRIX_PROJECTION = 1,
  MATRIX_WORLD = 2,
  MATRIX_WORLD_VIEW = 3,
  MATRIX_WORLD_VIEW_PROJECTION = 4,
  MATRICES_MAX = 5,
};

// Copies one of the five matrices (an index outside 0..4 gives the identity).
void GR_D3D_Get_Matrix(int index, Matrix4* out);
// Sets view, projection or world and derives world-view and world-view-projection; flushes the batch first,
// re-sends the cull mode after a projection change and uploads the five to the active shader program.
// Nothing before graphics start-up or for an index outside 0..4.
void GR_D3D_Set_Matrix(int index, const Matrix4& matrix);
// The five matrices one after another, for one upload into a program's matrix array.
const float* GR_D3D_Matrices();
// Zeroes all five (program load and graphics shutdown); graphics start-up then sets world to the identity.
void GR_D3D_Reset_Matrices();

// D = A x B; D must not be A or B.
void Matrix_Multiply(Matrix4* dest, const Matrix4& a, const Matrix4& b);
void Matrix_Transpose(Matrix4* dest, const Matrix4& source);
void Matrix_Build_LookAt(Matrix4* out, const float eye[3], const float target[3], const float up[3]);
void Matrix_Build_Rotation_X(Matrix4* out, float degrees);
void Matrix_Build_Rotation_Y(Matrix4* out, float degrees);
void Matrix_Build_Rotation_Z(Matrix4* out, float degrees);
// The axis is normalised in place.
void Matrix_Build_Rotation_Axis(Matrix4* out, float axis[3], float degrees);
void Matrix_Build_Ortho(Matrix4* out, float width, float height, float nearZ, float farZ);
void Matrix_Build_Perspective(Matrix4* out, float width, float height, float nearZ, float farZ);
void Matrix_Build_Perspective_FOV(Matrix4* out, float fovRadians, float aspect, float nearZ, float farZ);
// The inverse of a matrix by cofactors; false (out untouched) when the determinant is 0 or not a number.
bool Matrix_Inverse(Matrix4* out, const Matrix4& in);
// 1 / sqrt(x): the hardware estimate refined by one Newton step.
float Matrix_ReciprocalSqrt(float lengthSquared);
