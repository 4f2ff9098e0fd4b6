// The projection setters, world transforms, the two matrix stacks and the frustum planes.
#include "graphics/Graphics_Transform.h"

#include <cmath>
#include <cstring>

#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"

namespace {

// Turns degrees into the radians that the field-of-view builder and the sine and cosine calls
// take.
constexpr float kDegToRad = 0.0174532924f;

// `top` is the index of the newest entry and -1 means empty, so the stack is full at 50 with 51
// entries held.
struct TransformStack {
  int32_t top = -1;
  Matrix4 entries[kTransformStackSize];
};
TransformStack g_transformStack;

// `depth` is the index of the current top, not a count of free slots. Entry 0 is the base and is
// never popped away, so pushes fill entries 1 to 50 and there is a top to read at any depth.
struct MatrixStack {
  int32_t depth = 0;
  Matrix4 entries[kMatrixStackMaxDepth + 1] = {};
};
MatrixStack g_matrixStack;

// The six planes (a, b, c, d) of the last frustum_build; a point is inside one when a x + b y + c z + d >= 0.
float FrustumPlanes[6][4];

Matrix4 World() {
  Matrix4 world;
  GR_D3D_Get_Matrix(MATRIX_WORLD, &world);
  return world;
}

// The culling state is marked after the matrix is written, because what was worked out from the
// old world no longer holds. A new way of changing the world should go through here to keep that
// pairing.
void SetWorld(const Matrix4& world) {
  GR_D3D_Set_Matrix(MATRIX_WORLD, world);
  GR_D3D_Mark_Cull_Dirty();
}

// world := world x factor
void AddToWorld(const Matrix4& factor) {
  Matrix4 product;
  // Points are row vectors, so a factor on the right acts after the transform already there. With
  // a world that moves by 10 in x, adding a scale of 2 sends x = 1 to 11 and then to 22; the other
  // order would give 12.
  Matrix_Multiply(&product, World(), factor);
  SetWorld(product);
}

Matrix4 Translation(float x, float y, float z) {
  // The offsets go into the fourth row, which Matrix_TransformPoint adds after the products.
  Matrix4 m = Matrix4::Identity();
  m.m[12] = x;
  m.m[13] = y;
  m.m[14] = z;
  return m;
}

Matrix4 Scaling(float x, float y, float z) {
  Matrix4 m = Matrix4::Identity();
  m.m[0] = x;
  m.m[5] = y;
  m.m[10] = z;
  return m;
}

Matrix4 AxisRotation(float x, float y, float z, float degrees) {
  float axis[3] = {x, y, z};
  Matrix4 m;
  // The angle is negated here, once, so the Set and Add forms of the axis rotation turn the same
  // way.
  Matrix_Build_Rotation_Axis(&m, axis, -degrees);
  return m;
}

// The builder is a template argument, so one wrapper turns all three axis builders into functions
// that return a matrix for SetWorld or AddToWorld.
template <void (*Build)(Matrix4*, float)>
Matrix4 Rotation(float degrees) {
  Matrix4 m;
  Build(&m, degrees);
  return m;
}

void SetViewAndProjection(const Matrix4& view, const Matrix4* projection) {
  GR_D3D_Set_Matrix(MATRIX_VIEW, view);
  GR_D3D_Mark_Cull_Dirty();
  // A null projection means that the current one stays in force; only the view has changed by
  // then.
  if (!projection) return;
  GR_D3D_Set_Matrix(MATRIX_PROJECTION, *projection);
  GR_D3D_Mark_Cull_Dirty();
}

// The look-at of a rectangle's centre from an eye distance in front of it, turned by an angle.
Matrix4 RectangleView(float x, float y, float width, float height, float angle, float eyeZ) {
  // The angle turns the up vector, not the eye. At 0 degrees up is (0, 1, 0), and at 90 degrees it
  // is (-1, 0, 0).
  const float radians = -angle * kDegToRad;
  // Eye and target share x and y, so the view looks straight along z at the centre. A 640 x 480
  // rectangle at the origin puts both at (320, 240).
  const float eye[3] = {x + width * 0.5f, y + height * 0.5f, eyeZ};
  const float target[3] = {eye[0], eye[1], 0.0f};
  const float up[3] = {std::sin(radians), std::cos(radians), 0.0f};
  Matrix4 view;
  Matrix_Build_LookAt(&view, eye, target, up);
  return view;
}

}  // namespace

// ---- Projection setters ----

void GR_D3D_Set_Projection(const float from[3], const float to[3], const float up[3]) {
  Matrix4 view;
  Matrix_Build_LookAt(&view, from, to, up);
  SetViewAndProjection(view, nullptr);
}

void GR_D3D_Set_Projection_Ext(const float from[3], const float to[3], const float up[3], float angle, float aspect,
                               float znear, float zfar) {
  const float f = static_cast<float>(GR_Get_Target_Y_Direction());
  Matrix4 view, projection;
  Matrix_Build_LookAt(&view, from, to, up);
  // The target's y direction multiplies both the angle and the aspect. In the usual field-of-view
  // matrix the x scale is the y scale divided by the aspect, so a factor of -1 cancels in x and
  // flips y alone.
  Matrix_Build_Perspective_FOV(&projection, angle * kDegToRad * f, aspect * f, znear, zfar);
  SetViewAndProjection(view, &projection);
  GR_D3D_Set_Cull_Bypass(false);
}

void GR_D3D_Set_Projection_Ortho(float x, float y, float width, float height, float angle) {
  const float f = static_cast<float>(GR_Get_Target_Y_Direction());
  Matrix4 projection;
  // With the eye at z = -16000, the near and far distances 1 and 32000 cover z from -15999 to
  // 16000, which leaves room for depths on both sides of the plane z = 0.
  Matrix_Build_Ortho(&projection, width, -(f * height), 1.0f, 32000.0f);
  SetViewAndProjection(RectangleView(x, y, width, height, angle, -16000.0f), &projection);
  GR_D3D_Set_Cull_Bypass(true);
}

void GR_D3D_Set_Projection_Perspective(float x, float y, float width, float height, float angle) {
  const float f = static_cast<float>(GR_Get_Target_Y_Direction());
  Matrix4 projection;
  // The near plane is 1 wide and height / width high at distance 1. The eye stands `width` away,
  // so the rectangle at z = 0 fills the view exactly: for 640 x 480, 1 x 0.75 grows to 640 x 480
  // at distance 640.
  Matrix_Build_Perspective(&projection, 1.0f, f * (height / width), 1.0f, 32000.0f);
  SetViewAndProjection(RectangleView(x, y, width, height, angle, -width), &projection);
  GR_D3D_Set_Cull_Bypass(false);
}

// ---- World transform ----

void GR_D3D_Transform_Set_Identity() { SetWorld(Matrix4::Identity()); }
void GR_D3D_Transform_Set_Translation(float x, float y, float z) { SetWorld(Translation(x, y, z)); }
void GR_D3D_Transform_Set_Scaling(float x, float y, float z) { SetWorld(Scaling(x, y, z)); }
void GR_D3D_Transform_Set_Rotation_X(float d) { SetWorld(Rotation<Matrix_Build_Rotation_X>(d)); }
void GR_D3D_Transform_Set_Rotation_Y(float d) { SetWorld(Rotation<Matrix_Build_Rotation_Y>(d)); }
void GR_D3D_Transform_Set_Rotation_Z(float d) { SetWorld(Rotation<Matrix_Build_Rotation_Z>(d)); }
void GR_D3D_Transform_Set_Rotation_Axis(float x, float y, float z, float d) { SetWorld(AxisRotation(x, y, z, d)); }
void GR_D3D_Transform_Add_Translation(float x, float y, float z) { AddToWorld(Translation(x, y, z)); }
void GR_D3D_Transform_Add_Scaling(float x, float y, float z) { AddToWorld(Scaling(x, y, z)); }
void GR_D3D_Transform_Add_Rotation_X(float d) { AddToWorld(Rotation<Matrix_Build_Rotation_X>(d)); }
void GR_D3D_Transform_Add_Rotation_Y(float d) { AddToWorld(Rotation<Matrix_Build_Rotation_Y>(d)); }
void GR_D3D_Transform_Add_Rotation_Z(float d) { AddToWorld(Rotation<Matrix_Build_Rotation_Z>(d)); }
void GR_D3D_Transform_Add_Rotation_Axis(float x, float y, float z, float d) { AddToWorld(AxisRotation(x, y, z, d)); }

void Matrix_TransformPoint(const Matrix4& m, float* x, float* y, float* z) {
  // The outputs are also the inputs, so the old values are copied first; otherwise y would be
  // computed from the new x.
  const float px = *x, py = *y, pz = *z;
  *x = px * m.m[0] + py * m.m[4] + pz * m.m[8] + m.m[12];
  *y = px * m.m[1] + py * m.m[5] + pz * m.m[9] + m.m[13];
  *z = px * m.m[2] + py * m.m[6] + pz * m.m[10] + m.m[14];
}

void GR_D3D_Transform_Vertex(float* x, float* y, float* z) { Matrix_TransformPoint(World(), x, y, z); }

// ---- World-transform stack ----

bool GR_D3D_Transform_Stack_Clear() {
  // Only the index moves; the world matrix keeps its value.
  g_transformStack.top = -1;
  return true;
}

bool GR_D3D_Transform_Stack_Empty() { return g_transformStack.top < 0; }

bool GR_D3D_Transform_Stack_Push() {
  if (g_transformStack.top >= kTransformStackSize - 1) return false;
  // The world is copied and left unchanged, so a caller can push, add transforms, draw and pop
  // back to where it was.
  g_transformStack.entries[++g_transformStack.top] = World();
  return true;
}

bool GR_D3D_Transform_Stack_Pop() {
  if (g_transformStack.top < 0) return false;
  SetWorld(g_transformStack.entries[g_transformStack.top--]);
  return true;
}

bool GR_D3D_Transform_Stack_Top() {
  if (g_transformStack.top < 0) return false;
  GR_D3D_Set_Matrix(MATRIX_WORLD, g_transformStack.entries[g_transformStack.top]);
  return true;
}

// Drops the saved matrix without loading it, so the current world stays in force.
bool GR_D3D_Transform_Stack_Discard() {
  if (g_transformStack.top < 0) return false;
  --g_transformStack.top;
  return true;
}

// ---- Script matrix stack ----

bool MatrixStack_Push(const Matrix4* factor) {
  MatrixStack& s = g_matrixStack;
  if (s.depth >= kMatrixStackMaxDepth) return false;
  // The new entry is built beside the old top, which stays intact for the matching pop. The factor
  // goes on the right, as in AddToWorld.
  if (factor)
    Matrix_Multiply(&s.entries[s.depth + 1], s.entries[s.depth], *factor);
  else
    s.entries[s.depth + 1] = s.entries[s.depth];
  ++s.depth;
  return true;
}

void MatrixStack_Pop() {
  MatrixStack& s = g_matrixStack;
  // A pop too many is accepted, but it wipes the base. A pop from depth 1 returns to the base as
  // it was.
  if (s.depth <= 0) {
    s.depth = 0;
    s.entries[0] = Matrix4::Identity();
    return;
  }
  --s.depth;
}

void MatrixStack_Clear() {
  g_matrixStack.depth = 0;
  g_matrixStack.entries[0] = Matrix4::Identity();
}

// The reference is tied to the slot, not to the top: after a push it still shows the old entry,
// and a later push into the same slot changes what it shows.
const Matrix4& MatrixStack_Top() { return g_matrixStack.entries[g_matrixStack.depth]; }
int32_t MatrixStack_Depth() { return g_matrixStack.depth; }

// ---- Frustum ----

void Frustum_Reset() {
  for (float* plane : FrustumPlanes) {
    // A sphere passes these planes only if its radius is at least 99999 (x + y + z). At (1, 0, 0)
    // with radius 10 the sum is -99989, so it fails.
    plane[0] = plane[1] = plane[2] = -99999.0f;
    plane[3] = 0.0f;
  }
}

namespace {
// Runs the reset during static initialisation. Planes left at zero would let through every sphere
// with a radius of 0 or more.
struct FrustumStart {
  FrustumStart() { Frustum_Reset(); }
} g_frustumStart;
}  // namespace

void Frustum_Build(const Matrix4& m) {
  // Column j of the matrix: (m[j], m[4 + j], m[8 + j], m[12 + j]); plane = column 3 + sign x column j.
  struct Rule {
    int column;
    float sign;  // 0: the column alone
  };
  // Clip x, y, z and w are the point's products with columns 0 to 3. So x >= -w becomes (column 3
  // + column 0) >= 0, and x <= w takes the minus sign. Depth starts at 0 instead of -w, so that
  // plane is column 2 alone.
  const Rule rules[6] = {{0, 1.0f}, {0, -1.0f}, {1, -1.0f}, {1, 1.0f}, {2, 0.0f}, {2, -1.0f}};
  for (int p = 0; p < 6; ++p) {
    float* plane = FrustumPlanes[p];
    for (int k = 0; k < 4; ++k) {
      const float c = m.m[4 * k + rules[p].column];
      plane[k] = rules[p].sign == 0.0f ? c : m.m[4 * k + 3] + rules[p].sign * c;
    }
    // The length comes from the normal alone, but d is scaled with it. That makes the plane sum a
    // true distance, to which a radius can be added: (0, 0, 2, 4) becomes (0, 0, 1, 2).
    const float r = Matrix_ReciprocalSqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    for (int k = 0; k < 4; ++k) plane[k] *= r;
  }
}

float Frustum_TestSphere(float x, float y, float z, float radius) {
  for (const float* plane : FrustumPlanes) {
    const float e = plane[0] * x + plane[1] * y + plane[2] * z + plane[3] + radius;
    // Written as a negated >= so that a NaN sum counts as outside; a plain e < 0 would let it
    // pass.
    if (!(e >= 0.0f)) return 0.0f;
  }
  return 1.0f;
}
