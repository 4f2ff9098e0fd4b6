// Shader programs and the shader manager.
#include "graphics_api/GraphicsAPI_Shader.h"

#include <algorithm>
#include <cstring>

#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"

// Turns GLSL source pairs into linked programs, records the locations and tables the renderer
// needs from them, and decides which program OpenGL uses. Creation runs from ShaderProgram_Create
// through LinkRecord to ReadProgramInterface, and the same LinkRecord rebuilds a record in
// ShaderManager_Restore from its kept sources. Selection has two steps: ShaderManager_SetPending
// only notes an index, and ShaderManager_ApplyPending later activates it. Both work on g_shaders,
// where -1 stands for no program. The uniform setters address whichever program is in use, so they
// flush the batch before they write.
const char* const kFixedUniformNames[FU_Count] = {
    "tl_Matrices",
    "tl_BaseTexture",
    "tl_LightingEnabled",
    "tl_VS_FogEnabled",
    "tl_FogStart",
    "tl_RcpFogRange",
    "tl_PS_FogEnabled",
    "tl_FogColour",
    "tl_AlphaTestEnabled",
    "tl_AlphaRefValue",
    "u_LightEnv.ambientcol",
    "u_LightEnv.m_dirLights_dir",
    "u_LightEnv.m_dirLights_diffusecol",
    "u_LightEnv.m_pointLights_posrange",
    "u_LightEnv.m_pointLights_diffusecol",
};

namespace {

// The shader manager: the table of every program (the default programs first, then the game's),
// the program in use, the one asked for next and the program last made active.
struct ShaderManagerM {
  // Owns its records. Entries are only appended until ShaderManager_FreeAll empties the table, so
  // an index handed out stays valid that long.
  std::vector<ShaderProgram*> programs;
  // Index last applied, or -1 for none. It survives ShaderManager_ReleaseGL, which is how
  // ShaderManager_Restore knows what to activate again.
  int current = -1;
  int pending = -1;
  // True while pending differs from current and has not been applied. Asking for the current
  // program again clears it.
  bool changePending = false;
  // Follows what was last passed to glUseProgram. It is kept apart from current because
  // Shader_Activate also accepts records outside the table.
  const ShaderProgram* active = nullptr;
};
ShaderManagerM g_shaders;

// Size of the name buffer including its terminating zero, so a reported uniform name holds at most
// 127 characters.
constexpr int kUniformNameMax = 128;

// Reads an info log; a reported length of 1 or less counts as 1024.
template <typename GetLength, typename GetLog>
std::string ReadLog(GetLength getLength, GetLog getLog) {
  GLint length = 0;
  getLength(&length);
  // Some drivers report 0 or 1 although a log exists, hence a fixed buffer instead of an empty
  // one.
  if (length <= 1) length = 1024;
  std::string log(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  getLog(length, &written, log.data());
  if (written < 0) written = 0;
  // The reported length counts the terminating zero but written does not: length 20 with 19
  // written leaves 19 characters. The min keeps a larger written value from growing the string.
  log.resize(std::min<size_t>(static_cast<size_t>(written), log.size()));
  return log;
}

void CopyError(std::string* error, const std::string& log) {
  // Printed even when the caller passed no error string, as ShaderManager_Restore does.
  GR_Console_Printf("Copying error %s\n", log.c_str());
  if (error) *error = log;
}

// Components and matrix dimension of a GLSL uniform type.
void DescribeType(GLenum type, int32_t* components, int32_t* dimension) {
  // For a matrix this is the number of components in one column, so that components x dimension
  // gives its float count. The default takes vec4 and mat4.
  switch (type) {
    case GL_INT:
    case GL_FLOAT:
    case GL_BOOL:
      *components = 1;
      break;
    case GL_FLOAT_VEC2:
    case GL_INT_VEC2:
    case GL_BOOL_VEC2:
    case GL_FLOAT_MAT2:
      *components = 2;
      break;
    case GL_FLOAT_VEC3:
    case GL_INT_VEC3:
    case GL_BOOL_VEC3:
    case GL_FLOAT_MAT3:
      *components = 3;
      break;
    default:
      *components = 4;
      break;
  }
  // Vectors and scalars have dimension 1. A mat3 gives 3 and 3, nine floats in total, while a vec3
  // gives 3 and 1.
  switch (type) {
    case GL_FLOAT_MAT2:
      *dimension = 2;
      break;
    case GL_FLOAT_MAT3:
      *dimension = 3;
      break;
    case GL_FLOAT_MAT4:
      *dimension = 4;
      break;
    default:
      *dimension = 1;
      break;
  }
}

// Can be called at any stage of building and more than once, because names still at -1 are skipped
// and deleted ones return to -1. Sources and the attribute list stay, so LinkRecord can build the
// record again.
void DeleteGLObjects(ShaderProgram* record) {
  if (record->program != -1) g_GL.DeleteProgram(static_cast<GLuint>(record->program));
  if (record->vertexShader != -1) g_GL.DeleteShader(static_cast<GLuint>(record->vertexShader));
  if (record->fragmentShader != -1) g_GL.DeleteShader(static_cast<GLuint>(record->fragmentShader));
  record->program = record->vertexShader = record->fragmentShader = -1;
  // Callers may delete the record next, so the active pointer must not go on naming it.
  if (g_shaders.active == record) g_shaders.active = nullptr;
}

// Reads the attribute and fixed uniform locations and the sampler and uniform tables of a linked program.
void ReadProgramInterface(ShaderProgram* record) {
  const GLuint program = static_cast<GLuint>(record->program);
  record->positionAttribute = g_GL.GetAttribLocation(program, "in_Position");
  record->normalAttribute = g_GL.GetAttribLocation(program, "in_Normal");
  record->textureCoordAttribute = g_GL.GetAttribLocation(program, "in_TextureCoord");
  record->colourAttribute = g_GL.GetAttribLocation(program, "in_Colour");
  // A uniform that the program lacks, or that the compiler dropped as unused, gets -1. Code that
  // uses these locations has to test for that.
  for (int i = 0; i < FU_Count; ++i) record->fixed[i] = g_GL.GetUniformLocation(program, kFixedUniformNames[i]);

  // glUniform1i writes to the program in use, so this program must be made current for the sampler
  // stages below. The earlier one is put back at the end.
  const ShaderProgram* previous = g_shaders.active;
  g_GL.UseProgram(program);
  GLint activeCount = 0;
  g_GL.GetProgramiv(program, GL_ACTIVE_UNIFORMS, &activeCount);
  struct Active {
    std::string name;
    GLenum type;
    GLint size;
    GLint location;
  };
  std::vector<Active> actives;
  bool hasBase = false;
  for (GLint i = 0; i < activeCount; ++i) {
    char name[kUniformNameMax] = {};
    GLsizei length = 0;
    GLint size = 0;
    GLenum type = 0;
    g_GL.GetActiveUniform(program, static_cast<GLuint>(i), kUniformNameMax, &length, &size, &type, name);
    name[kUniformNameMax - 1] = '\0';
    const GLint location = g_GL.GetUniformLocation(program, name);
    actives.push_back({name, type, size, location});
    // The base texture is recognised by its location, not by the text of the reported name.
    if (type == GL_SAMPLER_2D && location != -1 && location == record->fixed[FU_BaseTexture]) hasBase = true;
  }
  // A record relinked by ShaderManager_Restore still holds its old tables, and without clearing
  // them the entries would double.
  record->samplers.clear();
  record->uniforms.clear();
  // The base texture goes in first whatever order OpenGL reports, which gives it stage 0.
  if (hasBase) {
    record->samplers.push_back({kFixedUniformNames[FU_BaseTexture], record->fixed[FU_BaseTexture], 0});
  }
  for (const Active& active : actives) {
    if (active.type == GL_SAMPLER_2D) {
      if (hasBase && active.location == record->fixed[FU_BaseTexture]) continue;
      // The size before the push is the new entry's index, which keeps index and stage equal. With
      // a base texture the next two samplers get stages 1 and 2; without one the first sampler
      // found gets 0.
      record->samplers.push_back({active.name, active.location, static_cast<int32_t>(record->samplers.size())});
    } else if (active.type != GL_SAMPLER_CUBE) {
      ShaderUniform uniform;
      uniform.name = active.name;
      uniform.location = active.location;
      uniform.type = active.type;
      DescribeType(active.type, &uniform.components, &uniform.dimension);
      uniform.total = uniform.components * uniform.dimension;
      // Element count for an array uniform, 1 for a plain one.
      uniform.arraySize = active.size;
      record->uniforms.push_back(uniform);
    }
  }
  // A sampler uniform holds a texture unit number. The value belongs to the program object, so
  // setting it once per link is enough.
  for (const ShaderSampler& sampler : record->samplers) {
    if (sampler.location != -1) g_GL.Uniform1i(sampler.location, sampler.stage);
  }
  // Clearing both sides first leaves no program in use when there was no previous one.
  g_GL.UseProgram(0);
  g_shaders.active = nullptr;
  if (previous) Shader_Activate(previous);
}

// Compiles, links and reads the interface of a record from its kept sources.
bool LinkRecord(ShaderProgram* record, std::string* error) {
  // On failure the record ends with its three object names at -1, so program == -1 reliably means
  // not linked. ShaderManager_Restore and Shader_Activate depend on that.
  const GLuint vs = Shader_Compile(GL_VERTEX_SHADER, record->vertexSource.c_str(), error);
  if (vs == 0) return false;
  // Each name is stored as soon as it exists, so that DeleteGLObjects can release what was made
  // when a later step fails.
  record->vertexShader = static_cast<int32_t>(vs);
  const GLuint fs = Shader_Compile(GL_FRAGMENT_SHADER, record->fragmentSource.c_str(), error);
  if (fs == 0) {
    DeleteGLObjects(record);
    return false;
  }
  record->fragmentShader = static_cast<int32_t>(fs);
  const GLuint program = g_GL.CreateProgram();
  if (program == 0) {
    if (error) *error = "Could not create GL program object\n";
    DeleteGLObjects(record);
    return false;
  }
  record->program = static_cast<int32_t>(program);
  g_GL.AttachShader(program, vs);
  g_GL.AttachShader(program, fs);
  // A binding only takes effect at the next link, so it has to come before glLinkProgram. The
  // linker picks the other attribute locations, which are read back afterwards.
  g_GL.BindAttribLocation(program, 0, "in_Position");
  g_GL.LinkProgram(program);
  GLint linked = GL_FALSE;
  g_GL.GetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    // The log belongs to the program object and must be read before DeleteGLObjects removes it.
    const std::string log = ReadLog(
        [&](GLint* n) { g_GL.GetProgramiv(program, GL_INFO_LOG_LENGTH, n); },
        [&](GLsizei size, GLsizei* written, char* text) { g_GL.GetProgramInfoLog(program, size, written, text); });
    GR_Console_Printf("Error linking program:\n%s\n", log.c_str());
    CopyError(error, log);
    DeleteGLObjects(record);
    return false;
  }
  ReadProgramInterface(record);
  // Locations may differ after a relink, so the list is looked up again each time. A name the
  // program does not use gets -1.
  for (ShaderAttribute& attribute : record->attributes) {
    attribute.location = g_GL.GetAttribLocation(program, attribute.name.c_str());
  }
  return true;
}

}  // namespace

uint32_t Shader_Compile(uint32_t type, const char* source, std::string* error) {
  const GLuint shader = g_GL.CreateShader(type);
  if (shader == 0) {
    if (error) *error = "Could not create GL shader object\n";
    return 0;
  }
  // A null source is compiled as empty text rather than handed to OpenGL.
  const char* text = source ? source : "";
  g_GL.ShaderSource(shader, 1, &text, nullptr);
  g_GL.CompileShader(shader);
  GLint compiled = GL_FALSE;
  g_GL.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled == GL_TRUE) return shader;
  const std::string log =
      ReadLog([&](GLint* n) { g_GL.GetShaderiv(shader, GL_INFO_LOG_LENGTH, n); },
              [&](GLsizei size, GLsizei* written, char* out) { g_GL.GetShaderInfoLog(shader, size, written, out); });
  GR_Console_Printf("Error compiling shader:\n%s\n", log.c_str());
  GR_Console_Printf("\n%s\n", text);
  CopyError(error, log);
  g_GL.DeleteShader(shader);
  return 0;
}

int Shader_AttributeUsage(const char* name) {
  if (std::strcmp(name, "in_Position") == 0) return kUsagePosition;
  if (std::strcmp(name, "in_Normal") == 0) return kUsageNormal;
  // "in_Colour16" leaves the digits "16" and is a colour. "in_Colour17" and "in_Colour07" match
  // neither digit rule and end as texture coordinates.
  for (const char* stem : {"in_Colour", "in_Color"}) {
    const size_t n = std::strlen(stem);
    if (std::strncmp(name, stem, n) != 0) continue;
    const char* digits = name + n;
    if (*digits == '\0') return kUsageColour;
    // "0" to "16" without leading zeros on two-digit numbers.
    const size_t count = std::strlen(digits);
    if (count == 1 && digits[0] >= '0' && digits[0] <= '9') return kUsageColour;
    if (count == 2 && digits[0] == '1' && digits[1] >= '0' && digits[1] <= '6') return kUsageColour;
  }
  return kUsageTextureCoord;
}

ShaderProgram* ShaderProgram_Create(const char* vertexSource, const char* fragmentSource, std::string* error,
                                    int attributeCount, const char* const* attributeNames) {
  // This failure leaves *error untouched, unlike a compile or link failure.
  if (!vertexSource || !fragmentSource) return nullptr;
  auto* record = new ShaderProgram;
  record->vertexSource = vertexSource;
  record->fragmentSource = fragmentSource;
  if (attributeCount > 0 && attributeNames) {
    record->hasAttributeList = true;
    // Indexed by usage. Shader_AttributeUsage returns 1 to 4, so slot 0 stays unused.
    int perUsage[5] = {};
    for (int i = 0; i < attributeCount; ++i) {
      ShaderAttribute attribute;
      attribute.name = attributeNames[i] ? attributeNames[i] : "";
      attribute.usage = Shader_AttributeUsage(attribute.name.c_str());
      // The names in_TextureCoord, in_Colour0, in_TextureCoord1 get ordinals 0, 0 and 1.
      attribute.ordinal = perUsage[attribute.usage]++;
      record->attributes.push_back(attribute);
    }
  }
  // LinkRecord has already released its OpenGL objects when it fails, so only the record itself
  // remains to be deleted.
  if (!LinkRecord(record, error)) {
    delete record;
    return nullptr;
  }
  return record;
}

void ShaderProgram_Free(ShaderProgram* record) {
  if (!record) return;
  DeleteGLObjects(record);
  delete record;
}

int ShaderManager_Add(const char* vertexSource, const char* fragmentSource, std::string* error, int attributeCount,
                      const char* const* attributeNames) {
  ShaderProgram* record = ShaderProgram_Create(vertexSource, fragmentSource, error, attributeCount, attributeNames);
  // A failed program takes no table slot, so the next success gets the index this one would have
  // had.
  if (!record) return -1;
  g_shaders.programs.push_back(record);
  return static_cast<int>(g_shaders.programs.size()) - 1;
}

ShaderProgram* ShaderManager_Get(int index) {
  // The range test is what lets -1 and stale indexes pass through the manager as "no program".
  if (index < 0 || index >= static_cast<int>(g_shaders.programs.size())) return nullptr;
  return g_shaders.programs[static_cast<size_t>(index)];
}

void ShaderManager_SetClearTexelsStayClear(int index) {
  if (ShaderProgram* program = ShaderManager_Get(index)) program->clearTexelsStayClear = true;
}

void ShaderManager_SetOpaqueFragments(int index, bool opaque) {
  if (ShaderProgram* program = ShaderManager_Get(index)) program->opaqueFragments = opaque;
}

int ShaderManager_Count() { return static_cast<int>(g_shaders.programs.size()); }

void ShaderManager_SetPending(int index) {
  if (index == g_shaders.pending) return;
  // With current 2, asking for 5 sets the flag. Asking for 2 again before the flush clears it, and
  // no program switch happens.
  g_shaders.changePending = index != g_shaders.current;
  g_shaders.pending = index;
}

void ShaderManager_ApplyPending() {
  if (!g_shaders.changePending) return;
  if (ShaderProgram* record = ShaderManager_Get(g_shaders.pending)) {
    g_shaders.current = g_shaders.pending;
    Shader_Activate(record);
  } else {
    // An index without a program makes current -1 and leaves the program in use as it is. Pending
    // keeps the number that was asked for.
    g_shaders.current = -1;
  }
  g_shaders.changePending = false;
}

bool ShaderManager_ChangePending() { return g_shaders.changePending; }
int ShaderManager_GetCurrent() { return g_shaders.current; }
int ShaderManager_GetPending() { return g_shaders.pending; }

void ShaderManager_Restore() {
  for (ShaderProgram* record : g_shaders.programs) {
    // Only records without a program are linked, so live ones keep their locations. A failure is
    // printed and leaves that record unlinked.
    if (record->program == -1) LinkRecord(record, nullptr);
  }
  if (ShaderProgram* record = ShaderManager_Get(g_shaders.current)) {
    Shader_Activate(record);
  } else {
    g_shaders.current = -1;
  }
  // A request that was not yet applied is dropped here: pending falls back to the program just
  // reactivated.
  if (g_shaders.pending != g_shaders.current) {
    g_shaders.pending = g_shaders.current;
    g_shaders.changePending = false;
  }
}

void ShaderManager_ReleaseGL() {
  // OpenGL defers deleting a program while it is in use, so none may be in use before the loop.
  Shader_Activate(nullptr);
  for (ShaderProgram* record : g_shaders.programs) DeleteGLObjects(record);
}

void ShaderManager_FreeAll() {
  // After ShaderManager_ReleaseGL there is no active program and the names are -1, so this
  // function then makes no OpenGL calls.
  if (g_shaders.active) Shader_Activate(nullptr);
  for (ShaderProgram* record : g_shaders.programs) {
    DeleteGLObjects(record);
    delete record;
  }
  g_shaders.programs.clear();
  g_shaders.programs.shrink_to_fit();
  g_shaders.current = -1;
  g_shaders.pending = -1;
  g_shaders.changePending = false;
}

// A null or unlinked record selects program 0. The same test guards the pointer, so a non-null
// active record has a linked program.
void Shader_Activate(const ShaderProgram* program) {
  g_GL.UseProgram(program && program->program != -1 ? static_cast<GLuint>(program->program) : 0);
  g_shaders.active = program && program->program != -1 ? program : nullptr;
}

const ShaderProgram* Shader_GetActive() { return g_shaders.active; }

int32_t Shader_UniformLocation(const ShaderProgram* program, const char* name) {
  if (!program || program->program == -1 || !name) return -1;
  return g_GL.GetUniformLocation(static_cast<GLuint>(program->program), name);
}

void Shader_UploadMatricesToActive() {
  if (!g_shaders.active || g_shaders.active->fixed[FU_Matrices] == -1) return;
  // Uploads the matrix array in one call without transposing, so OpenGL reads it column by column
  // as stored.
  g_GL.UniformMatrix4fv(g_shaders.active->fixed[FU_Matrices], MATRICES_MAX, GL_FALSE, GR_D3D_Matrices());
}

// count is in array elements, not floats: 3 components with count 8 reads 24 floats from values.
// Component counts outside 1 to 4 write nothing.
void Shader_WriteFloats(int location, int components, int count, const float* values) {
  if (location == -1 || !values || count <= 0) return;
  switch (components) {
    case 1:
      g_GL.Uniform1fv(location, count, values);
      break;
    case 2:
      g_GL.Uniform2fv(location, count, values);
      break;
    case 3:
      g_GL.Uniform3fv(location, count, values);
      break;
    case 4:
      g_GL.Uniform4fv(location, count, values);
      break;
    default:
      break;
  }
}

void Shader_WriteInts(int location, int components, int count, const int32_t* values) {
  if (location == -1 || !values || count <= 0) return;
  switch (components) {
    case 1:
      g_GL.Uniform1iv(location, count, values);
      break;
    case 2:
      g_GL.Uniform2iv(location, count, values);
      break;
    case 3:
      g_GL.Uniform3iv(location, count, values);
      break;
    case 4:
      g_GL.Uniform4iv(location, count, values);
      break;
    default:
      break;
  }
}

void Shader_SetUniformFloats(int location, int components, int count, const float* values) {
  if (location == -1 || !values || count <= 0) return;
  // Vertices already queued must be drawn with the old value, so the flush comes before the write.
  // The test above it spares ignored writes a needless batch break.
  GR_FlushBatch();
  Shader_WriteFloats(location, components, count, values);
}

void Shader_SetUniformInts(int location, int components, int count, const int32_t* values) {
  if (location == -1 || !values || count <= 0) return;
  GR_FlushBatch();
  Shader_WriteInts(location, components, count, values);
}

// values must hold count x dimension x dimension floats, for example 18 for two 3x3 matrices.
void Shader_SetUniformMatrices(int location, int dimension, int count, const float* values) {
  if (location == -1 || !values || count <= 0) return;
  GR_FlushBatch();
  switch (dimension) {
    case 2:
      g_GL.UniformMatrix2fv(location, count, GL_FALSE, values);
      break;
    case 3:
      g_GL.UniformMatrix3fv(location, count, GL_FALSE, values);
      break;
    case 4:
      g_GL.UniformMatrix4fv(location, count, GL_FALSE, values);
      break;
    default:
      break;
  }
}
