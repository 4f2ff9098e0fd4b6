// What scripts do with the renderer's matrices beyond reading and writing them: the first-generation
// projection setters and world transforms, the world-transform stack, the script matrix stack and the
// six frustum planes with their sphere test.
#pragma once
#include <cstdint>

#include "graphics_api/GraphicsAPI_Matrix.h"

// ---- Projection setters (first-generation 3D interface) ----
// View from a look-at; the projection and the cull bypass are left alone.
void GR_D3D_Set_Projection(const float from[3], const float to[3], const float up[3]);
// Look-at view and a perspective projection of a vertical angle (degrees) and aspect; clears the cull bypass.
void GR_D3D_Set_Projection_Ext(const float from[3], const float to[3], const float up[3], float angle, float aspect,
                               float znear, float zfar);
// View and orthographic projection of a rectangle turned by an angle; sets the cull bypass.
void GR_D3D_Set_Projection_Ortho(float x, float y, float width, float height, float angle);
// The same rectangle seen through a perspective projection; clears the cull bypass.
void GR_D3D_Set_Projection_Perspective(float x, float y, float width, float height, float angle);

// ---- World transform (each writes the world matrix and marks the culling rectangle stale) ----
void GR_D3D_Transform_Set_Identity();
void GR_D3D_Transform_Set_Translation(float x, float y, float z);
void GR_D3D_Transform_Set_Scaling(float x, float y, float z);
void GR_D3D_Transform_Set_Rotation_X(float degrees);
void GR_D3D_Transform_Set_Rotation_Y(float degrees);
void GR_D3D_Transform_Set_Rotation_Z(float degrees);
void GR_D3D_Transform_Set_Rotation_Axis(float x, float y, float z, float degrees);
void GR_D3D_Transform_Add_Translation(float x, float y, float z);
void GR_D3D_Transform_Add_Scaling(float x, float y, float z);
void GR_D3D_Transform_Add_Rotation_X(float degrees);
void GR_D3D_Transform_Add_Rotation_Y(float degrees);
void GR_D3D_Transform_Add_Rotation_Z(float degrees);
void GR_D3D_Transform_Add_Rotation_Axis(float x, float y, float z, float degrees);
// Transforms the point in place by the world matrix.
void GR_D3D_Transform_Vertex(float* x, float* y, float* z);
// Row-vector transform of a point by any matrix, without division by w.
void Matrix_TransformPoint(const Matrix4& m, float* x, float* y, float* z);

// ---- World-transform stack (51 entries) ----
constexpr int kTransformStackSize = 51;
bool GR_D3D_Transform_Stack_Clear();
bool GR_D3D_Transform_Stack_Empty();
bool GR_D3D_Transform_Stack_Push();     // false when full; nothing changes
bool GR_D3D_Transform_Stack_Pop();      // world := top, culling stale; false when empty
bool GR_D3D_Transform_Stack_Top();      // world := top, culling left alone; false when empty
bool GR_D3D_Transform_Stack_Discard();  // false when empty

// ---- Script matrix stack (base entry 0 plus 50) ----
constexpr int kMatrixStackMaxDepth = 50;
// A full stack refuses the push and keeps its contents; otherwise the new top is the old top (times
// the factor when one is given).
bool MatrixStack_Push(const Matrix4* factor);
// One entry down; at depth 0 the base becomes the identity.
void MatrixStack_Pop();
void MatrixStack_Clear();
const Matrix4& MatrixStack_Top();
int32_t MatrixStack_Depth();

// ---- Frustum ----
// The six planes of a view-projection (x >= -w, x <= w, y <= w, y >= -w, z >= 0, z <= w), normalised.
void Frustum_Build(const Matrix4& viewProjection);
// 1 when the sphere lies on the inner side of (or reaches into) every plane, else 0.
float Frustum_TestSphere(float x, float y, float z, float radius);
// Back to the start planes, which nearly every sphere fails.
void Frustum_Reset();
