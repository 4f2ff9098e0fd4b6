// Matrix builtins: matrix values, the frustum, the script matrix stack, and the first-generation
// projection setters and world-transform stack; and the "3D.." registration.
#include "function/Function_Matrix.h"

#include <cmath>

#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_GraphicsRest.h"
#include "graphics/Graphics_TPage.h"
#include "graphics/Graphics_Transform.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "base/Base_Flags.h"

namespace {

// Builtins here turn script values into floats or a Matrix4, call the graphics or matrix
// functions, and hand matrices back as arrays of 16 reals. Arg_GetMatrix and CreateMatrixArray are
// the two ends of that conversion, so what one builtin returns another accepts. Three kinds of
// state lie behind the calls: the current graphics matrices, the script matrix stack, and the
// first-generation world transform with its own stack. Builtins that only change state mostly
// leave result untouched. D3D_RegisterBuiltins enters the tables, which also say for which
// generation of game a name exists.
constexpr float kDegToRad = 0.0174532924f;

// Fixes the parameter names that the bodies rely on. A body that does not use one of them casts it
// to void to keep the compiler from warning.
#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args)

// Returns void, so a builtin can report and leave in one statement: return Fatal(...).
void Fatal(const char* message) { Error_Report(message, true); }

void SetTriple(RValue& result, float x, float y, float z) {
  const double v[3] = {x, y, z};
  CreateRealArray(&result, 3, v);
}

// Takes three consecutive arguments starting at first: with first 3 it reads args[3], args[4] and
// args[5].
void ReadVector(RValue* args, int first, float out[3]) { Arg_GetFloats(args, first, 3, out); }

// ---- Matrix values ----

BUILTIN(F_MatrixGet) {
  const int32_t type = Arg_GetInt32(args, 0);
  // The unsigned cast checks both ends at once: -1 becomes 4294967295 and is refused, leaving 0, 1
  // and 2.
  if (uint32_t(type) > 2) return Fatal("Illegal matrix type");
  Matrix4 m;
  GR_D3D_Get_Matrix(type, &m);
  CreateMatrixArray(&result, m);
  (void)argc;
}

BUILTIN(F_MatrixSet) {
  const int32_t type = Arg_GetInt32(args, 0);
  if (uint32_t(type) > 2) return Fatal("Illegal matrix type");
  Matrix4 m;
  // The count is tested first because args[1] exists only with two arguments. An array whose first
  // row does not hold exactly 16 items gets the same error.
  if (argc < 2 || !Arg_GetMatrix(&args[1], &m)) return Fatal("Illegal matrix");
  // Reached only when type and matrix are both valid, so a refused call does not touch the current
  // matrix.
  GR_D3D_Set_Matrix(type, m);
}

BUILTIN(F_MatrixBuildIdentity) {
  (void)argc, (void)args;
  CreateMatrixArray(&result, Matrix4::Identity());
}

BUILTIN(F_MatrixBuild) {
  if (argc != 9) return Fatal("Illegal argument count or type");
  // The whole list is checked before any value is used, since the next loop reads val directly,
  // without conversion, and that field is read here only for a real.
  for (int i = 0; i < 9; ++i)
    if (args[i].kind != KIND_REAL) return Fatal("Illegal argument type");
  float v[9];
  for (int i = 0; i < 9; ++i) v[i] = float(args[i].val);
  // The nine arguments are position (0 to 2), angles in degrees about x, y and z (3 to 5), and
  // scale (6 to 8).
  const float ax = v[3] * kDegToRad, ay = v[4] * kDegToRad, az = v[5] * kDegToRad;
  const float cX = std::cos(ax), sX = std::sin(ax), cY = std::cos(ay), sY = std::sin(ay);
  const float cZ = std::cos(az), sZ = std::sin(az);
  const float kx = v[6], ky = v[7], kz = v[8];
  // With points as row vectors, this rotates about y, then x, then z, then scales, then moves.
  // Each scale factor multiplies a column, so it acts along the axes after rotation. With position
  // (10, 0, 0), a z angle of 90 and scale (2, 1, 1), the second row is about (2, 0, 0), so the
  // point (0, 1, 0) lands at about (12, 0, 0).
  const Matrix4 m = {{(cZ * cY + sZ * sX * sY) * kx, (cZ * sX * sY - sZ * cY) * ky, cX * sY * kz, 0.0f,  //
                      cX * sZ * kx, cX * cZ * ky, -sX * kz, 0.0f,                                        //
                      (sZ * sX * cY - cZ * sY) * kx, (sZ * sY + cZ * sX * cY) * ky, cX * cY * kz, 0.0f,  //
                      v[0], v[1], v[2], 1.0f}};
  CreateMatrixArray(&result, m);
}

BUILTIN(F_MatrixBuildLookAt) {
  (void)argc;
  float from[3], to[3], up[3];
  // Nine arguments make three triples: 0 to 2 the eye position, 3 to 5 the point looked at, 6 to 8
  // the up direction.
  ReadVector(args, 0, from);
  ReadVector(args, 3, to);
  ReadVector(args, 6, up);
  Matrix4 m;
  Matrix_Build_LookAt(&m, from, to, up);
  CreateMatrixArray(&result, m);
}

BUILTIN(F_MatrixBuildProjectionOrtho) {
  (void)argc;
  float v[4];
  Arg_GetFloats(args, 0, 4, v);
  Matrix4 m;
  Matrix_Build_Ortho(&m, v[0], v[1], v[2], v[3]);
  CreateMatrixArray(&result, m);
}

BUILTIN(F_MatrixBuildProjectionPerspective) {
  (void)argc;
  float v[4];
  Arg_GetFloats(args, 0, 4, v);
  // The test is on the narrowed floats, so a real too small for a float, such as 1e-60, also
  // counts as zero. Negative sizes pass.
  if (v[0] == 0.0f || v[1] == 0.0f)
    return Fatal("matrix_build_projection_perspective() - can't have width or height of zero");
  Matrix4 m;
  Matrix_Build_Perspective(&m, v[0], v[1], v[2], v[3]);
  CreateMatrixArray(&result, m);
}

BUILTIN(F_MatrixBuildProjectionPerspectiveFOV) {
  (void)argc;
  float v[4];
  Arg_GetFloats(args, 0, 4, v);
  if (v[0] == 0.0f || v[1] == 0.0f)
    return Fatal("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
  Matrix4 m;
  // Only the field of view is an angle: it comes in degrees and goes on in radians, so 60 becomes
  // about 1.047. The aspect and the last two values pass unchanged.
  Matrix_Build_Perspective_FOV(&m, v[0] * kDegToRad, v[1], v[2], v[3]);
  CreateMatrixArray(&result, m);
}

BUILTIN(F_MatrixMultiply) {
  if (argc != 2) return Fatal("Illegal argument count");
  // Kinds are tested before contents so that a non-array and an array of the wrong length get
  // different messages.
  if (args[0].kind != KIND_ARRAY || args[1].kind != KIND_ARRAY) return Fatal("Illegal argument type");
  Matrix4 a, b, product;
  if (!Arg_GetMatrix(&args[0], &a) || !Arg_GetMatrix(&args[1], &b)) return Fatal("Illegal matrix");
  // Matrix products depend on order: the first argument is the left factor, and swapping the two
  // generally gives another matrix.
  Matrix_Multiply(&product, a, b);
  CreateMatrixArray(&result, product);
}

BUILTIN(F_MatrixTransformVertex) {
  (void)argc;
  if (args[0].kind != KIND_ARRAY) return Fatal("Illegal argument type");
  Matrix4 m;
  if (!Arg_GetMatrix(&args[0], &m)) return Fatal("Illegal matrix");
  float p[3];
  // The matrix is argument 0, so the point starts at argument 1. It is transformed in place and
  // returned as an array of three.
  ReadVector(args, 1, p);
  Matrix_TransformPoint(m, &p[0], &p[1], &p[2]);
  SetTriple(result, p[0], p[1], p[2]);
}

BUILTIN(F_FrustumBuild) {
  (void)argc, (void)args;
  Matrix4 view, projection, viewProjection;
  GR_D3D_Get_Matrix(MATRIX_VIEW, &view);
  GR_D3D_Get_Matrix(MATRIX_PROJECTION, &projection);
  // View goes on the left and projection on the right, so with row vectors a point meets the view
  // first. The product is taken from the matrices current at this call; a later matrix_set does
  // not rebuild the frustum, so the script has to call frustum_build again.
  Matrix_Multiply(&viewProjection, view, projection);
  Frustum_Build(viewProjection);
  RValue_SetReal(&result, 0.0);
}

BUILTIN(F_FrustumTestSphere) {
  (void)argc;
  float v[4];
  Arg_GetFloats(args, 0, 4, v);
  // Only the sphere's four numbers are passed; the matrices come in through F_FrustumBuild, which
  // a script should therefore call beforehand.
  RValue_SetReal(&result, Frustum_TestSphere(v[0], v[1], v[2], v[3]));
}

BUILTIN(F_DrawFlush) {
  (void)argc, (void)args;
  GR_Batch_Flush();
  RValue_SetReal(&result, 0.0);
}

// Also drops the OpenGL objects of every texture, made again at their next use.
BUILTIN(F_DrawTextureFlush) {
  (void)argc, (void)args;
  // Pending drawing goes out first, while the textures it uses still have their OpenGL objects.
  GR_Batch_Flush();
  GR_Texture_Flush_All();
  RValue_SetReal(&result, 0.0);
}

// ---- Script matrix stack ----

BUILTIN(F_MatrixStackPush) {
  (void)result;
  // Tested before the argument is looked at, so a full stack is reported even when the argument is
  // wrong as well.
  if (MatrixStack_Depth() >= kMatrixStackMaxDepth) return Fatal("matrix_stack_push() - stack is full");
  // The matrix is optional; without one, a null factor is passed and args[0] is not read.
  if (argc < 1) {
    MatrixStack_Push(nullptr);
    return;
  }
  // A value that is not an array gives a report that is not fatal, and nothing is pushed. An array
  // that fails Arg_GetMatrix is fatal.
  if (args[0].Kind() != KIND_ARRAY) return Error_Report("matrix_stack_push() - argument must be matrix", false);
  Matrix4 factor;
  if (!Arg_GetMatrix(&args[0], &factor)) return Fatal("matrix_stack_multiply() - matrix not valid");
  MatrixStack_Push(&factor);
}

BUILTIN(F_MatrixStackPop) {
  (void)result, (void)argc, (void)args;
  MatrixStack_Pop();
}

BUILTIN(F_MatrixStackSet) {
  (void)result;
  if (argc == 1 && args[0].Kind() == KIND_ARRAY) return Fatal("matrix_stack_set() - Illegal matrix");
  Error_Report("matrix_stack_set() - expects matrix", false);
}

BUILTIN(F_MatrixStackClear) {
  (void)result, (void)argc, (void)args;
  MatrixStack_Clear();
}

BUILTIN(F_MatrixStackTop) {
  (void)argc, (void)args;
  // The script gets the numbers copied into an array, so changing that array does not change the
  // stack.
  CreateMatrixArray(&result, MatrixStack_Top());
}

BUILTIN(F_MatrixStackIsEmpty) {
  (void)argc, (void)args;
  RValue_SetReal(&result, MatrixStack_Depth() == 0 ? 1.0 : 0.0);
}

// ---- First-generation projection setters and world transform ----

BUILTIN(F_D3DSetProjection) {
  (void)result, (void)argc;
  float from[3], to[3], up[3];
  ReadVector(args, 0, from);
  ReadVector(args, 3, to);
  ReadVector(args, 6, up);
  GR_D3D_Set_Projection(from, to, up);
}

BUILTIN(F_D3DSetProjectionExt) {
  (void)result, (void)argc;
  float from[3], to[3], up[3], rest[4];
  ReadVector(args, 0, from);
  ReadVector(args, 3, to);
  ReadVector(args, 6, up);
  // The last four of the 13 arguments, 9 to 12, follow the three vectors.
  Arg_GetFloats(args, 9, 4, rest);
  GR_D3D_Set_Projection_Ext(from, to, up, rest[0], rest[1], rest[2], rest[3]);
}

// Core is a template argument, so each table entry gets its own instance with a direct call, and
// all of them share this reading of five floats.
template <void (*Core)(float, float, float, float, float)>
BUILTIN(F_RectangleProjection) {
  (void)result, (void)argc;
  float v[5];
  Arg_GetFloats(args, 0, 5, v);
  Core(v[0], v[1], v[2], v[3], v[4]);
}

BUILTIN(F_TransformSetIdentity) {
  (void)result, (void)argc, (void)args;
  GR_D3D_Transform_Set_Identity();
}

template <void (*Core)(float)>
BUILTIN(F_Transform1) {
  (void)result, (void)argc;
  Core(Arg_GetFloat(args, 0));
}

// Serves both the set and the add forms; whether the transform is replaced or extended is up to
// Core.
template <void (*Core)(float, float, float)>
BUILTIN(F_Transform3) {
  (void)result, (void)argc;
  float v[3];
  ReadVector(args, 0, v);
  Core(v[0], v[1], v[2]);
}

template <void (*Core)(float, float, float, float)>
BUILTIN(F_Transform4) {
  (void)result, (void)argc;
  float v[4];
  Arg_GetFloats(args, 0, 4, v);
  Core(v[0], v[1], v[2], v[3]);
}

BUILTIN(F_TransformVertex) {
  (void)argc;
  float p[3];
  ReadVector(args, 0, p);
  // Uses the current world transform, whereas matrix_transform_vertex takes its matrix as an
  // argument. The three coordinates are overwritten in place before they are returned.
  GR_D3D_Transform_Vertex(&p[0], &p[1], &p[2]);
  SetTriple(result, p[0], p[1], p[2]);
}

// The stack functions answer with a bool, which the script receives as real 1 or 0.
template <bool (*Core)()>
BUILTIN(F_TransformStack) {
  (void)argc, (void)args;
  RValue_SetReal(&result, Core() ? 1.0 : 0.0);
}

BUILTIN(F_TransformStackClear) {
  (void)result, (void)argc, (void)args;
  GR_D3D_Transform_Stack_Clear();
}

// These names are marked for first-generation games only. The count has to match what the function
// reads: d3d_set_projection_ext has three vectors and four single values, 3 * 3 + 4 = 13.
const BuiltinTableEntry kFirstGeneration[] = {
    {"d3d_set_projection", F_D3DSetProjection, 9, 1, BuiltinWhen::FirstGeneration},
    {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13, 1, BuiltinWhen::FirstGeneration},
    {"d3d_set_projection_ortho", F_RectangleProjection<GR_D3D_Set_Projection_Ortho>, 5, 1,
     BuiltinWhen::FirstGeneration},
    {"d3d_set_projection_perspective", F_RectangleProjection<GR_D3D_Set_Projection_Perspective>, 5, 1,
     BuiltinWhen::FirstGeneration},
    {"d3d_transform_set_identity", F_TransformSetIdentity, 0, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_set_translation", F_Transform3<GR_D3D_Transform_Set_Translation>, 3, 1,
     BuiltinWhen::FirstGeneration},
    {"d3d_transform_set_scaling", F_Transform3<GR_D3D_Transform_Set_Scaling>, 3, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_set_rotation_x", F_Transform1<GR_D3D_Transform_Set_Rotation_X>, 1, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_set_rotation_y", F_Transform1<GR_D3D_Transform_Set_Rotation_Y>, 1, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_set_rotation_z", F_Transform1<GR_D3D_Transform_Set_Rotation_Z>, 1, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_set_rotation_axis", F_Transform4<GR_D3D_Transform_Set_Rotation_Axis>, 4, 1,
     BuiltinWhen::FirstGeneration},
    {"d3d_transform_add_translation", F_Transform3<GR_D3D_Transform_Add_Translation>, 3, 1,
     BuiltinWhen::FirstGeneration},
    {"d3d_transform_add_scaling", F_Transform3<GR_D3D_Transform_Add_Scaling>, 3, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_add_rotation_x", F_Transform1<GR_D3D_Transform_Add_Rotation_X>, 1, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_add_rotation_y", F_Transform1<GR_D3D_Transform_Add_Rotation_Y>, 1, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_add_rotation_z", F_Transform1<GR_D3D_Transform_Add_Rotation_Z>, 1, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_add_rotation_axis", F_Transform4<GR_D3D_Transform_Add_Rotation_Axis>, 4, 1,
     BuiltinWhen::FirstGeneration},
    {"d3d_transform_stack_clear", F_TransformStackClear, 0, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_stack_empty", F_TransformStack<GR_D3D_Transform_Stack_Empty>, 0, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_stack_push", F_TransformStack<GR_D3D_Transform_Stack_Push>, 0, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_stack_pop", F_TransformStack<GR_D3D_Transform_Stack_Pop>, 0, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_stack_top", F_TransformStack<GR_D3D_Transform_Stack_Top>, 0, 1, BuiltinWhen::FirstGeneration},
    {"d3d_transform_stack_discard", F_TransformStack<GR_D3D_Transform_Stack_Discard>, 0, 1,
     BuiltinWhen::FirstGeneration},
    {"d3d_transform_vertex", F_TransformVertex, 3, 1, BuiltinWhen::FirstGeneration},
};

// These entries name no generation and so take the default of the table entry. For
// matrix_transform_vertex the count of 4 is one matrix and three coordinates.
const BuiltinTableEntry kEveryGame[] = {
    {"matrix_get", F_MatrixGet, 1, 1},
    {"matrix_set", F_MatrixSet, 2, 1},
    {"matrix_build_identity", F_MatrixBuildIdentity, 0, 1},
    {"matrix_build", F_MatrixBuild, 9, 1},
    {"matrix_build_lookat", F_MatrixBuildLookAt, 9, 1},
    {"matrix_build_projection_ortho", F_MatrixBuildProjectionOrtho, 4, 1},
    {"matrix_build_projection_perspective", F_MatrixBuildProjectionPerspective, 4, 1},
    {"matrix_build_projection_perspective_fov", F_MatrixBuildProjectionPerspectiveFOV, 4, 1},
    {"matrix_multiply", F_MatrixMultiply, 2, 1},
    {"matrix_transform_vertex", F_MatrixTransformVertex, 4, 1},
    {"frustum_build", F_FrustumBuild, 0, 1},
    {"frustum_test_sphere", F_FrustumTestSphere, 4, 1},
    {"draw_texture_flush", F_DrawTextureFlush, 0, 0},
    {"draw_flush", F_DrawFlush, 0, 0},
};

// Marked for second-generation games only. matrix_stack_push is listed with 0 arguments although
// it accepts one, which is why its function looks at argc itself.
const BuiltinTableEntry kMatrixStack[] = {
    {"matrix_stack_push", F_MatrixStackPush, 0, 1, BuiltinWhen::SecondGeneration},
    {"matrix_stack_pop", F_MatrixStackPop, 0, 1, BuiltinWhen::SecondGeneration},
    {"matrix_stack_set", F_MatrixStackSet, 1, 1, BuiltinWhen::SecondGeneration},
    {"matrix_stack_clear", F_MatrixStackClear, 0, 1, BuiltinWhen::SecondGeneration},
    {"matrix_stack_top", F_MatrixStackTop, 0, 1, BuiltinWhen::SecondGeneration},
    {"matrix_stack_is_empty", F_MatrixStackIsEmpty, 0, 1, BuiltinWhen::SecondGeneration},
};

}  // namespace

const ArrayRow* Arg_ArrayFirstRow(RValue* value) {
  // The tests run left to right, each guarding the next access; an array with no rows also gives
  // null. The returned pointer leads into the array's own storage, so use it only while the array
  // is alive and unchanged.
  if (!value || value->Kind() != KIND_ARRAY || !value->arr || value->arr->rowCount < 1) return nullptr;
  return &value->arr->rows[0];
}

bool Arg_GetMatrix(RValue* value, Matrix4* out) {
  const ArrayRow* row = Arg_ArrayFirstRow(value);
  // Only the first row counts, and it must hold exactly 16 items; further rows are ignored. On
  // failure out keeps its old contents, so callers must test the answer before using it.
  if (!row || row->length != 16) return false;
  // Each item is converted to a real and narrowed to float, so an element of 0.1 reads back as
  // about 0.1000000015.
  for (int i = 0; i < 16; ++i) out->m[i] = float(RValue_ToReal(&row->items[i]));
  return true;
}

void CreateMatrixArray(RValue* result, const Matrix4& matrix) {
  double values[16];
  // Widening float to double is exact, so a matrix returned to a script and passed in again keeps
  // the same floats.
  for (int i = 0; i < 16; ++i) values[i] = matrix.m[i];
  CreateRealArray(result, 16, values);
}

void D3D_RegisterBuiltins() {
  Function_D3DSwitches_Register();
  Builtin_RegisterTable(kFirstGeneration);
  Function_D3DModels_Register();
  Builtin_RegisterTable(kEveryGame);
  Builtin_RegisterTable(kMatrixStack);
  Function_GPU_Register();
  Function_DrawLights_Register();
  // The script stack is prepared only where its builtins are marked to exist. SecondGeneration
  // must therefore have its final value before this function runs.
  if (SecondGeneration) MatrixStack_Clear();
}
