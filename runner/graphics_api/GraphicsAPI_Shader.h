// Shader programs: one linked GLSL program with its kept sources, the locations of the standard vertex
// attributes and of the engine's fixed uniforms, its samplers with their texture stages and its other
// uniforms. The shader manager keeps every program in one table (the index is the program id) and the
// current and pending programs: a change requested between draws takes effect at the next batch flush.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Attribute usages of a program's attribute list (and of vertex-format elements).
enum AttributeUsage : int {
  kUsagePosition = 1,
  kUsageColour = 2,
  kUsageNormal = 3,
  kUsageTextureCoord = 4,
};

// Fixed uniforms, in the order of the program record's location table.
enum FixedUniform : int {
  FU_Matrices,
  FU_BaseTexture,
  FU_LightingEnabled,
  FU_VSFogEnabled,
  FU_FogStart,
  FU_RcpFogRange,
  FU_PSFogEnabled,
  FU_FogColour,
  FU_AlphaTestEnabled,
  FU_AlphaRefValue,
  FU_LightAmbient,
  FU_LightDirDirection,
  FU_LightDirColour,
  FU_LightPointPosRange,
  FU_LightPointColour,
  FU_Count,
};
extern const char* const kFixedUniformNames[FU_Count];

struct ShaderSampler {
  std::string name;
  int32_t location = -1;
  int32_t stage = 0;
};

struct ShaderUniform {
  std::string name;
  int32_t location = -1;
  uint32_t type = 0x8B52;  // GL_FLOAT_VEC4
  int32_t components = 4;
  int32_t dimension = 1;
  int32_t total = 4;  // components x dimension
  int32_t arraySize = 1;
};

struct ShaderAttribute {
  std::string name;
  int32_t location = -1;
  int32_t usage = kUsageTextureCoord;
  int32_t ordinal = 0;  // earlier names of the same usage in the list
};

struct ShaderProgram {
  int32_t vertexShader = -1;
  int32_t fragmentShader = -1;
  int32_t program = -1;
  std::string vertexSource;
  std::string fragmentSource;
  std::vector<ShaderSampler> samplers;  // entry index == stage
  int32_t positionAttribute = -1;
  int32_t normalAttribute = -1;
  int32_t textureCoordAttribute = -1;
  int32_t colourAttribute = -1;
  bool hasAttributeList = false;
  std::vector<ShaderAttribute> attributes;
  int32_t fixed[FU_Count];
  std::vector<ShaderUniform> uniforms;
  // Set by the game for a program that places vertices by the world-view-projection matrix and gives
  // a fragment alpha 0 wherever every texel it reads of the base texture has alpha 0, as the default
  // textured program does: the batch may then leave out the parts of a quad over clear texels where
  // the blend keeps the target under such fragments.
  bool clearTexelsStayClear = false;
  // Set by the game for a program whose every fragment has alpha 1: under a blend by which an opaque
  // fragment replaces the target, its draws are made with the blend off, which leaves the same
  // pixels without reading the target's.
  bool opaqueFragments = false;

  ShaderProgram() {
    for (int32_t& location : fixed) location = -1;
  }
};

// Compiles one shader; the object name, or 0 with the log in *error.
uint32_t Shader_Compile(uint32_t type, const char* source, std::string* error);
// New linked program record, or null (both sources must be given). With attribute names the record
// gets an attribute list, which maps vertex-format elements to the program's inputs.
ShaderProgram* ShaderProgram_Create(const char* vertexSource, const char* fragmentSource, std::string* error,
                                    int attributeCount = 0, const char* const* attributeNames = nullptr);
// Deletes a record made by ShaderProgram_Create that no table holds, with its OpenGL objects.
void ShaderProgram_Free(ShaderProgram* record);
// Usage of an attribute name ("in_Position", "in_Colour0".."in_Colour16", "in_Color..", "in_Normal"; any
// other name is a texture coordinate).
int Shader_AttributeUsage(const char* name);

int ShaderManager_Add(const char* vertexSource, const char* fragmentSource, std::string* error, int attributeCount = 0,
                      const char* const* attributeNames = nullptr);
ShaderProgram* ShaderManager_Get(int index);
// Marks the game shader `index` as one whose fragments over clear texels are clear (see
// ShaderProgram::clearTexelsStayClear); nothing for an index without a program.
void ShaderManager_SetClearTexelsStayClear(int index);
// Marks (or unmarks) the game shader `index` as one whose fragments are all opaque (see
// ShaderProgram::opaqueFragments); nothing for an index without a program.
void ShaderManager_SetOpaqueFragments(int index, bool opaque);
int ShaderManager_Count();
void ShaderManager_SetPending(int index);
void ShaderManager_ApplyPending();
bool ShaderManager_ChangePending();
int ShaderManager_GetCurrent();
int ShaderManager_GetPending();
void ShaderManager_Restore();
void ShaderManager_ReleaseGL();
void ShaderManager_FreeAll();

// The location OpenGL gives a uniform name in a linked program, -1 when none.
int32_t Shader_UniformLocation(const ShaderProgram* program, const char* name);

// Makes a program active in OpenGL (null: none) and remembers it as the active one.
void Shader_Activate(const ShaderProgram* program);
const ShaderProgram* Shader_GetActive();
// Uploads the five transform matrices to the active program's matrix array, when it has one.
void Shader_UploadMatricesToActive();

// Uniform writers for the active program: nothing for location -1 or no values; otherwise the vertex
// batch is flushed first, so the values reach the program that draws next.
void Shader_SetUniformFloats(int location, int components, int count, const float* values);
void Shader_SetUniformInts(int location, int components, int count, const int32_t* values);
void Shader_SetUniformMatrices(int location, int dimension, int count, const float* values);

// The same writes without the flush, for the program selection inside a flush.
void Shader_WriteFloats(int location, int components, int count, const float* values);
void Shader_WriteInts(int location, int components, int count, const int32_t* values);
