// Shader resources of the "SHDR" chunk, the shader selection and the typed uniform setters.
#include "graphics/Graphics_Shader.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/Base_Truncate.h"
#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_Lights.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "bytes/Bytes_Reader.h"

namespace {

// Owns the resources; g_current and g_pending are plain pointers to them, so the selection has to
// be reset before this list is emptied. A resource's index is its position here.
std::vector<std::unique_ptr<ShaderResource>> g_shaders;
ShaderResource* g_current = nullptr;
ShaderResource* g_pending = nullptr;
bool g_changePending = false;

// Top bit of the type word: extension fields follow the attribute names. A type word of 0x80000001
// gives type 1 and an extension.
constexpr uint32_t kExtensionFlag = 0x80000000u;
constexpr uint32_t kMaxAttributes = 64;

// Reads one entry; false when any offset or text lies outside the file.
bool ReadEntry(const GameImage& image, uint32_t offset, ShaderResource* out) {
  ChunkReader entry(image, offset, image.length);
  const char* name = entry.Text();
  const uint32_t type = entry.U32();
  const char* sources[kShaderSourceCount];
  for (const char*& source : sources) source = entry.Text();
  const uint32_t attributeCount = entry.U32();
  if (!entry.Ok() || attributeCount > kMaxAttributes) return false;
  out->name = name ? name : "";
  out->type = type & ~kExtensionFlag;
  for (int i = 0; i < kShaderSourceCount; ++i) out->sources[i] = sources[i] ? sources[i] : "";
  for (uint32_t i = 0; i < attributeCount; ++i) {
    const char* attribute = entry.Text();
    out->attributes.emplace_back(attribute ? attribute : "");
  }
  // The fields grow with the version: from 1 on four offset and size pairs, from 2 on also the two
  // extra offsets. A version of 0 or less adds nothing more.
  if (type & kExtensionFlag) {
    out->extensionVersion = entry.I32();
    if (out->extensionVersion >= 1) {
      for (int i = 0; i < 4; ++i) {
        out->blobOffsets[i] = entry.U32();
        out->blobSizes[i] = entry.U32();
      }
    }
    if (out->extensionVersion >= 2) {
      out->extraOffsets[0] = entry.U32();
      entry.U32();
      out->extraOffsets[1] = entry.U32();
    }
  }
  return entry.Ok();
}

// The uniform-table entry whose location OpenGL gives for the name, -1 when none.
int32_t UniformByLocation(const ShaderProgram* program, int32_t location) {
  // OpenGL answers -1 for a name that is no active uniform; without this test it could match a
  // table entry that also holds -1.
  if (!program || location == -1) return -1;
  for (size_t i = 0; i < program->uniforms.size(); ++i)
    if (program->uniforms[i].location == location) return int32_t(i);
  return -1;
}

const ShaderProgram* CurrentProgram() { return g_current ? ShaderManager_Get(g_current->program) : nullptr; }

// The entry of the current program at a uniform-table index, or null.
const ShaderUniform* CurrentUniform(int32_t index) {
  // An absent engine input is stored as index -1, which ends here as null; FeedEngineInputs and
  // the setters skip their write on it.
  const ShaderProgram* program = CurrentProgram();
  if (!program || index < 0 || size_t(index) >= program->uniforms.size()) return nullptr;
  return &program->uniforms[size_t(index)];
}

void WriteFloats(const ShaderUniform* u, int components, int count, const float* values) {
  if (count > 0) Shader_SetUniformFloats(u->location, components, count, values);
}

void WriteInts(const ShaderUniform* u, int components, int count, const int32_t* values) {
  if (count > 0) Shader_SetUniformInts(u->location, components, count, values);
}

void WriteMatrices(const ShaderUniform* u, int dimension, int count, const float* values) {
  if (count > 0) Shader_SetUniformMatrices(u->location, dimension, count, values);
}

// Uploads the engine's matrices and legacy lights to the current shader.
void FeedEngineInputs(const ShaderResource* r) {
  // The indices come from r but are looked up in the current program, so r must be g_current.
  const ShaderUniform* u = CurrentUniform(r->matrices);
  // A shader may declare a shorter array than the engine has matrices; the smaller size limits the
  // upload.
  if (u) Shader_SetUniformMatrices(u->location, 4, std::min(int32_t(MATRICES_MAX), u->arraySize), GR_D3D_Matrices());
  const GRLightSet& lights = g_GRLights;
  // Zero-filled because a light fills just one of direction and posRange; its slot in the other
  // stays zero.
  float direction[kMaxLights * 4] = {}, colour[kMaxLights * 4] = {}, posRange[kMaxLights * 4] = {};
  for (int i = 0; i < kMaxLights; ++i) {
    const GRLight& light = lights.lights[i];
    // A disabled light keeps its slot and its direction or position but gets colour 0. With
    // enableMask 5, lights 0 and 2 keep their colours and light 1 turns black.
    const float enabled = ((lights.enableMask >> i) & 1u) ? 1.0f : 0.0f;
    for (int k = 0; k < 4; ++k) colour[i * 4 + k] = light.colour[k] * enabled;
    if (light.type == 0) {
      // Game shaders get the way towards the light, as scripts defined it.
      for (int k = 0; k < 3; ++k) direction[i * 4 + k] = -light.vector[k];
      direction[i * 4 + 3] = light.vector[3];
    } else {
      for (int k = 0; k < 3; ++k) posRange[i * 4 + k] = light.vector[k];
      posRange[i * 4 + 3] = light.range;
    }
  }
  const struct {
    int32_t index;
    const float* values;
    int count;
  } vectors[] = {{r->ambientColour, lights.ambient, 1},
                 {r->lightsDirection, direction, kMaxLights},
                 {r->lightsColour, colour, kMaxLights},
                 {r->lightsPosRange, posRange, kMaxLights}};
  for (const auto& v : vectors) {
    if (!(u = CurrentUniform(v.index))) continue;
    Shader_SetUniformFloats(u->location, 4, std::min(v.count, u->arraySize), v.values);
  }
  if ((u = CurrentUniform(r->lightingEnabled))) {
    const int32_t on = g_GRShaderGlobals.lightingEnabled ? 1 : 0;
    Shader_SetUniformInts(u->location, 1, 1, &on);
  }
}

}  // namespace

// ---- Resources ----

bool Shader_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader chunk(image, data, size);
  const uint32_t count = chunk.Count(4);
  if (!chunk.Ok()) return false;
  // Entries are gathered apart from g_shaders, so a damaged chunk returns false with the earlier
  // shaders and the selection untouched.
  std::vector<std::unique_ptr<ShaderResource>> loaded;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = chunk.U32();
    if (!chunk.Ok()) return false;
    // A zero offset marks an empty entry and takes no index: offsets of 200, 0 and 300 give
    // shaders 0 and 1.
    if (offset == 0) continue;
    auto resource = std::make_unique<ShaderResource>();
    if (!ReadEntry(image, offset, resource.get())) return false;
    resource->index = int32_t(loaded.size());
    loaded.push_back(std::move(resource));
  }
  // Comes after the last return of false and before the move, which would destroy the resources
  // that the selection points to.
  Shader_FreeAll();
  g_shaders = std::move(loaded);
  for (auto& resource : g_shaders) {
    // Shader_Load can return false with an empty log and failed still unset; such a shader gets a
    // general message here. A bad shader stays in the list, and loading goes on with the next.
    if (!Shader_Load(resource.get()) && !resource->failed) {
      GR_Console_Printf("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                        resource->name.c_str());
      resource->failed = true;
      resource->error = "Invalid shader";
    }
  }
  return true;
}

bool Shader_Load(ShaderResource* r) {
  r->program = -1;
  if (!Graphics_Available) {
    // Without an OpenGL context (a tool or test that reads the file alone) nothing is compiled.
    r->failed = true;
    r->error = "Shaders are not compiled before graphics start-up";
    return false;
  }
  std::vector<const char*> names;
  for (const std::string& a : r->attributes) names.push_back(a.c_str());
  std::string error;
  // Pair k lies at sources 2k and 2k + 1, so pair 2 gives the vertex text at 4 and the fragment
  // text at 5.
  r->program =
      ShaderManager_Add(r->sources[2 * kShaderDesktopPair].c_str(), r->sources[2 * kShaderDesktopPair + 1].c_str(),
                        &error, int(names.size()), names.empty() ? nullptr : names.data());
  const ShaderProgram* program = ShaderManager_Get(r->program);
  if (!program) {
    r->program = -1;
    if (!error.empty()) {
      r->failed = true;
      r->error = error;
    }
    return false;
  }
  r->failed = false;
  r->error.clear();
  // Looked up once per link and kept, so that feeding the inputs needs no search by name; a name
  // the shader lacks gives -1.
  r->baseTextureStage = Shader_GetSamplerStage(r, "tl_BaseTexture");
  r->matrices = Shader_GetUniformIndex(r, "tl_Matrices");
  r->lightsDirection = Shader_GetUniformIndex(r, "tl_Lights_Direction");
  r->lightsPosRange = Shader_GetUniformIndex(r, "tl_Lights_PosRange");
  r->lightsColour = Shader_GetUniformIndex(r, "tl_Lights_Colour");
  r->ambientColour = Shader_GetUniformIndex(r, "tl_AmbientColour");
  r->lightingEnabled = Shader_GetUniformIndex(r, "tl_LightingEnabled");
  return true;
}

void Shader_FreeAll() {
  Shader_ResetSelection();
  g_shaders.clear();
}

int32_t Shader_Count() { return int32_t(g_shaders.size()); }

ShaderResource* Shader_Get(int32_t index) {
  return index >= 0 && index < Shader_Count() ? g_shaders[size_t(index)].get() : nullptr;
}

void Shader_SetClearTexelsStayClear(int32_t index) {
  if (const ShaderResource* resource = Shader_Get(index)) ShaderManager_SetClearTexelsStayClear(resource->program);
}

void Shader_SetOpaqueFragments(int32_t index, bool opaque) {
  if (const ShaderResource* resource = Shader_Get(index)) ShaderManager_SetOpaqueFragments(resource->program, opaque);
}

bool Shader_Exists(int32_t index) { return Shader_Get(index) != nullptr; }

int32_t Shader_Find(const char* name) {
  if (!name) return -1;
  for (const auto& r : g_shaders)
    if (r->name == name) return r->index;
  return -1;
}

int32_t Shader_GetUniformIndex(const ShaderResource* r, const char* name) {
  const ShaderProgram* program = r ? ShaderManager_Get(r->program) : nullptr;
  if (!program || !name) return -1;
  // OpenGL lists an array uniform under its first element, so tl_Matrices has to match
  // tl_Matrices[0] as well.
  const std::string arrayName = std::string(name) + "[0]";
  for (size_t i = 0; i < program->uniforms.size(); ++i) {
    const std::string& n = program->uniforms[i].name;
    if (n == name || n == arrayName) return int32_t(i);
  }
  return UniformByLocation(program, Shader_UniformLocation(program, name));
}

int32_t Shader_GetSamplerStage(const ShaderResource* r, const char* name) {
  const ShaderProgram* program = r ? ShaderManager_Get(r->program) : nullptr;
  if (!program || !name) return -1;
  const std::string arrayName = std::string(name) + "[0]";
  for (const ShaderSampler& s : program->samplers)
    if (s.name == name || s.name == arrayName) return s.stage;
  return -1;
}

// ---- Selection ----

void Shader_SetPending(ShaderResource* resource) {
  if (resource == g_pending) return;
  // Measured against the current shader: with A current and B pending, asking for A again drops
  // the change.
  g_changePending = resource != g_current;
  g_pending = resource;
}

bool Shader_ChangePending() { return g_changePending; }
ShaderResource* Shader_Current() { return g_current; }

void Shader_ResetSelection() {
  g_current = g_pending = nullptr;
  g_changePending = false;
  ShaderManager_SetPending(-1);
}

void Shader_Select(ShaderResource* resource) {
  Shader_SetPending(resource);
  // Choosing the shader already in use skips Shader_Apply, so its matrices and lights are not fed
  // again.
  if (g_changePending) Shader_Apply();
}

void Shader_Apply() {
  // Vertices already batched belong to the old shader and must be drawn before the change.
  GR_FlushBatch();
  g_changePending = false;
  g_current = g_pending;
  ShaderManager_SetPending(g_current ? g_current->program : -1);
  // A shader that failed to link still becomes g_current; drawing falls back to the default
  // programs and the typed setters return false.
  if (!g_current || g_current->program == -1) {
    // Without a program the default programs draw; carry the change out now.
    GR_FlushBatch();
    return;
  }
  // The first write flushes, which makes the program active before the values reach it.
  GR_FlushBatch();
  FeedEngineInputs(g_current);
}

// ---- Typed setters ----

bool Shader_SetUniformI(int32_t index, int32_t n, const double values[4]) {
  const ShaderUniform* u = CurrentUniform(index);
  if (!u) return false;
  // Values beyond the uniform's width are dropped: n = 4 on a two-component uniform writes two. An
  // n of 0 or less writes nothing and still returns true. v has four places, so components must
  // not exceed 4.
  n = std::clamp(n, 0, u->components);
  int32_t v[4] = {};
  for (int i = 0; i < n; ++i) v[i] = Double_ToInt32(values[i]);
  if (n > 0) WriteInts(u, n, 1, v);
  return true;
}

bool Shader_SetUniformF(int32_t index, int32_t n, const double values[4]) {
  const ShaderUniform* u = CurrentUniform(index);
  if (!u) return false;
  n = std::clamp(n, 0, u->components);
  float v[4] = {};
  for (int i = 0; i < n; ++i) v[i] = float(values[i]);
  if (n > 0) WriteFloats(u, n, 1, v);
  return true;
}

bool Shader_SetUniformFArray(int32_t index, int32_t count, const float* values) {
  const ShaderUniform* u = CurrentUniform(index);
  if (!u || count <= 0 || !values) return false;
  // count is in floats, not elements. For a 4 by 4 matrix uniform 32 floats make 32 / (4 * 4) = 2
  // matrices; for a three-component vector 10 floats make 3 vectors and the last float is left
  // out.
  if (u->dimension > 1) {
    WriteMatrices(u, u->dimension, count / (u->components * u->dimension), values);
  } else {
    WriteFloats(u, u->components, count / u->components, values);
  }
  return true;
}

bool Shader_SetUniformIArray(int32_t index, int32_t count, const int32_t* values) {
  const ShaderUniform* u = CurrentUniform(index);
  if (!u || count <= 0 || !values) return false;
  if (u->dimension > 1) {
    // OpenGL has no integer matrix uniforms, so the values are turned into floats and take the
    // float path; integers beyond 2^24 in size may be rounded.
    std::vector<float> floats(values, values + count);
    return Shader_SetUniformFArray(index, count, floats.data());
  }
  WriteInts(u, u->components, count / u->components, values);
  return true;
}

bool Shader_SetUniformMatrix4(int32_t index, int32_t count, const float* values) {
  const ShaderUniform* u = CurrentUniform(index);
  // count is in whole matrices here, unlike the array setters: a count of 2 reads 32 floats from
  // values.
  if (!u || u->components != 4 || count <= 0 || !values) return false;
  WriteMatrices(u, 4, count, values);
  return true;
}
