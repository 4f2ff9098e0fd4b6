// The game's shaders: one resource per entry of the "SHDR" chunk, each linked into a program of the
// shader manager at load; the selection of a shader for drawing (pending until applied, when the
// engine's matrices and legacy lights are fed to it); and the typed uniform setters on the current
// shader, which skip a write that would not change the value.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GameImage;

constexpr int kShaderSourceCount = 8;  // four vertex/fragment pairs
constexpr int kShaderDesktopPair = 2;  // the pair at words 4 and 5: desktop GLSL

struct ShaderResource {
  int32_t index = -1;
  std::string name;
  uint32_t type = 0;
  std::string sources[kShaderSourceCount];
  int32_t extensionVersion = 0;
  uint32_t blobOffsets[4] = {}, blobSizes[4] = {};
  uint32_t extraOffsets[2] = {};
  std::vector<std::string> attributes;
  bool failed = false;  // true: `error` holds why
  std::string error;
  int32_t program = -1;
  int32_t baseTextureStage = -1;
  // Uniform-table indices of the engine's inputs (-1 when absent).
  int32_t matrices = -1, lightsDirection = -1, lightsPosRange = -1, lightsColour = -1, ambientColour = -1,
          lightingEnabled = -1;
};

// Frees every resource, then makes one per entry of the chunk and links it. False (and nothing
// loaded) when the chunk's layout is damaged; a shader that fails to build still gets its resource.
bool Shader_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image);
// Links the resource's desktop pair; on failure the log becomes its error text and program -1.
bool Shader_Load(ShaderResource* resource);
void Shader_FreeAll();
int32_t Shader_Count();
ShaderResource* Shader_Get(int32_t index);
// Marks the game shader `index` as one that gives clear fragments over clear texels and places
// vertices as the default programs do (ShaderProgram::clearTexelsStayClear): the game knows this of
// its own shaders. Nothing for an index without a linked program.
void Shader_SetClearTexelsStayClear(int32_t index);
// Marks (or unmarks) the game shader `index` as one that gives every fragment alpha 1
// (ShaderProgram::opaqueFragments): the game knows this of its own shaders. Nothing for an index
// without a linked program.
void Shader_SetOpaqueFragments(int32_t index, bool opaque);
bool Shader_Exists(int32_t index);
// The index of the first shader with exactly that name, -1 when none.
int32_t Shader_Find(const char* name);

// Selection: the pending shader becomes current at Shader_Apply; null selects the default programs.
void Shader_SetPending(ShaderResource* resource);
bool Shader_ChangePending();
void Shader_Apply();
ShaderResource* Shader_Current();
// Selects a shader (null: the default programs) and carries the change out at once.
void Shader_Select(ShaderResource* resource);
// Forgets the current and pending shader (a new game).
void Shader_ResetSelection();

// Typed setters on the current shader's program by uniform-table index; false (nothing written) for a
// bad index, no current shader or a shader without a program.
bool Shader_SetUniformI(int32_t index, int32_t n, const double values[4]);
bool Shader_SetUniformF(int32_t index, int32_t n, const double values[4]);
bool Shader_SetUniformIArray(int32_t index, int32_t count, const int32_t* values);
bool Shader_SetUniformFArray(int32_t index, int32_t count, const float* values);
bool Shader_SetUniformMatrix4(int32_t index, int32_t count, const float* values);

// The uniform-table index of a name in a shader's program (an array is also found by its bare name),
// -1 when none; and the texture stage of a sampler, -1 when none.
int32_t Shader_GetUniformIndex(const ShaderResource* resource, const char* name);
int32_t Shader_GetSamplerStage(const ShaderResource* resource, const char* name);
