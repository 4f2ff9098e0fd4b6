// Matrix values of scripts (one-row arrays of 16 reals) and the registration of the "3D.." family:
// matrices, the frustum, the matrix and world-transform stacks, the projection setters and the GPU
// state builtins.
#pragma once
#include <cstdint>

#include "base/RValue.h"
#include "graphics_api/GraphicsAPI_Matrix.h"

// The first row of an array value; null when the value is not an array or has no row.
const ArrayRow* Arg_ArrayFirstRow(RValue* value);
// Reads a matrix value (an array whose first row holds exactly 16 values, each narrowed to a
// float); false, with out untouched, for anything else.
bool Arg_GetMatrix(RValue* value, Matrix4* out);
// Makes the result a new 16-element array of the matrix's values.
void CreateMatrixArray(RValue* result, const Matrix4& matrix);

// "3D..": the names of the generation in force (matrices, frustum and flushes in every game).
void D3D_RegisterBuiltins();
// The GPU state builtins (second-generation games), in their registration order.
void Function_GPU_Register();
// The 3D builtins of first-generation games: the 3D switches with the immediate primitives and
// shapes, then the models with the light table and alpha blending; and the light builtins of
// second-generation games.
void Function_D3DSwitches_Register();
void Function_D3DModels_Register();
void Function_DrawLights_Register();
