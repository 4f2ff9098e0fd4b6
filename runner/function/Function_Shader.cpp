// Shader builtins: selecting a game shader, its uniforms and samplers, and the typed uniform setters.
// A uniform handle is an index of a shader's uniform table; the setters write the uniform of that
// index in the table of the shader current when they run (nothing for -1 or without a shader).
#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_GraphicsRest.h"
#include "function/Function_Matrix.h"
#include "graphics/Graphics_Frame.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics/Graphics_Shader.h"
#include "graphics_api/GraphicsAPI_Batch.h"

#include <vector>

namespace {

#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args)

// The shader of argument 0; null after "Illegal shader handle".
ShaderResource* ShaderArg(RValue* args) {
  ShaderResource* r = Shader_Get(Arg_GetInt32(args, 0));
  if (!r) Error_Report("Illegal shader handle", false);
  return r;
}

// What every uniform setter does first: draw what was batched and carry out a pending selection.
void BeforeUniformWrite() {
  GR_Batch_Flush();
  if (Shader_ChangePending()) Shader_Apply();
}

BUILTIN(F_ShaderSet) {
  (void)result, (void)argc;
  const int32_t index = Arg_GetInt32(args, 0);
  ShaderResource* r = Shader_Get(index);
  if (!r && index != -1) return Error_Report("Illegal shader handle", false);
  Shader_Select(r);
}

BUILTIN(F_ShaderReset) {
  (void)result, (void)args;
  if (argc != 0) return VM_RuntimeError("shader_reset: no arguments expected");
  GR_Batch_Flush();
  Shader_Select(nullptr);
}

BUILTIN(F_ShaderIsCompiled) {
  (void)argc;
  if (ShaderResource* r = ShaderArg(args)) RValue_SetReal(&result, r->failed ? 0.0 : 1.0);
}

BUILTIN(F_ShadersAreSupported) {
  (void)argc, (void)args;
  RValue_SetReal(&result, GR_Shaders_Supported() ? 1.0 : 0.0);
}

BUILTIN(F_ShaderGetUniform) {
  (void)argc;
  if (ShaderResource* r = ShaderArg(args)) RValue_SetReal(&result, Shader_GetUniformIndex(r, Arg_GetText(args, 1)));
}

BUILTIN(F_ShaderGetSamplerIndex) {
  (void)argc;
  if (ShaderResource* r = ShaderArg(args)) RValue_SetReal(&result, Shader_GetSamplerStage(r, Arg_GetText(args, 1)));
}

template <bool (*Setter)(int32_t, int32_t, const double*)>
BUILTIN(F_ShaderSetUniform) {
  (void)result;
  BeforeUniformWrite();
  if (argc < 1) return;
  const int32_t n = std::min(argc - 1, 4);
  double values[4] = {};
  for (int i = 0; i < n; ++i) values[i] = Arg_GetReal(args, i + 1);
  Setter(Arg_GetInt32(args, 0), n, values);
}

// The first row of an array argument; null after the builtin's message.
const ArrayRow* ArrayArg(RValue* args, int32_t minimum) {
  if (args[1].Kind() != KIND_ARRAY) {
    Error_Report("Illegal argument type", false);
    return nullptr;
  }
  const ArrayRow* row = Arg_ArrayFirstRow(&args[1]);
  if (!row || row->length < minimum) {
    Error_Report("Illegal array count", false);
    return nullptr;
  }
  return row;
}

// The array setters: the first row read with the getter of the element type.
template <typename T, T (*Get)(RValue*, int), bool (*Set)(int32_t, int32_t, const T*)>
BUILTIN(F_ShaderSetUniformArray) {
  (void)result, (void)argc;
  BeforeUniformWrite();
  const ArrayRow* row = ArrayArg(args, 1);
  if (!row) return;
  std::vector<T> values(size_t(row->length));
  for (int32_t i = 0; i < row->length; ++i) values[size_t(i)] = Get(row->items, i);
  Set(Arg_GetInt32(args, 0), row->length, values.data());
}

BUILTIN(F_ShaderSetUniformMatrix) {
  (void)result, (void)argc;
  BeforeUniformWrite();
  Matrix4 world;
  GR_D3D_Get_Matrix(MATRIX_WORLD, &world);
  Shader_SetUniformMatrix4(Arg_GetInt32(args, 0), 1, world.m);
}

BUILTIN(F_ShaderSetUniformMatrixArray) {
  (void)result, (void)argc;
  BeforeUniformWrite();
  const ArrayRow* row = ArrayArg(args, 16);
  if (!row) return;
  const int32_t count = row->length / 16;
  std::vector<float> values(size_t(count) * 16);
  for (int32_t i = 0; i < count * 16; ++i) values[size_t(i)] = Arg_GetFloat(row->items, i);
  Shader_SetUniformMatrix4(Arg_GetInt32(args, 0), count, values.data());
}

const BuiltinTableEntry kShaderBuiltins[] = {
    {"shader_set", F_ShaderSet, 1, 1},
    {"shader_reset", F_ShaderReset, 1, 1},
    {"shader_is_compiled", F_ShaderIsCompiled, 1, 1},
    {"shaders_are_supported", F_ShadersAreSupported, 0, 1},
    {"shader_get_uniform", F_ShaderGetUniform, 2, 1},
    {"shader_get_sampler_index", F_ShaderGetSamplerIndex, 2, 1},
    {"shader_set_uniform_i", F_ShaderSetUniform<Shader_SetUniformI>, -1, 1},
    {"shader_set_uniform_f", F_ShaderSetUniform<Shader_SetUniformF>, -1, 1},
    {"shader_set_uniform_i_array", F_ShaderSetUniformArray<int32_t, Arg_GetInt32, Shader_SetUniformIArray>, 2, 1},
    {"shader_set_uniform_f_array", F_ShaderSetUniformArray<float, Arg_GetFloat, Shader_SetUniformFArray>, 2, 1},
    {"shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1, 1},
    {"shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2, 1},
};

}  // namespace

void Function_Shader_Register() {
  Builtin_RegisterTable(kShaderBuiltins);
  Function_TextureStage_Register();
}
