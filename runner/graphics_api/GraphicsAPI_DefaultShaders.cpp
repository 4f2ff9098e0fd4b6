// The default programs and the program selection of every draw.
#include "graphics_api/GraphicsAPI_DefaultShaders.h"

#include <algorithm>

#include "graphics_api/GraphicsAPI_Matrix.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Lights.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"

// Builds GLSL sources for a small set of program families, keeps the index of each built program,
// and picks and feeds one for a draw. A slot number carries the draw state in bits (1 fog, 2 alpha
// test, and for lit programs the light count above them), and building and selecting have to agree
// on those bits. Shader_CreateDefaultPrograms fills the slot arrays that GR_Select_Program reads.
// Selecting also records the attribute arrays it enables, so GR_Disable_Attributes has to run
// after the draw and before the next selection. Fog, alpha test and light values come from shared
// globals at selection time.
GRLightSet g_GRLights;

namespace {

// GLSL wants #version ahead of any other directive, so this prefix goes first and the variant
// defines follow it.
constexpr const char* kPrefix = "#version 120\n#define LOWPREC \n";
// The one-colour programs need the qualifier that turns interpolation off, of version 1.30.
constexpr const char* kOneColourPrefix = "#version 130\n#define LOWPREC \n";

// The five matrix indices have to match the order of the array Shader_UploadMatrices sends as one
// block. MAX_VS_LIGHTS sizes the LightEnv arrays and both light loops, so it must be defined
// before this text. The world normal is negated because light vectors run from the light to the
// surface: a face turned to the light then gives a positive dot product. A point light has full
// strength inside its range and none from the range on. Vertex colour scales the lights' sum but
// not the ambient colour, which is added afterwards.
constexpr const char* kVertexHeader = R"(#define MATRIX_VIEW 0
#define MATRIX_PROJECTION 1
#define MATRIX_WORLD 2
#define MATRIX_WORLD_VIEW 3
#define MATRIX_WORLD_VIEW_PROJECTION 4
#define MATRICES_MAX 5

uniform mat4 tl_Matrices[MATRICES_MAX];
uniform bool tl_LightingEnabled;
uniform bool tl_VS_FogEnabled;
uniform float tl_FogStart;
uniform float tl_RcpFogRange;

#ifndef MAX_VS_LIGHTS
#define MAX_VS_LIGHTS 8
#endif
#define MIRROR_WIN32_LIGHTING_EQUATION

struct LightEnv {
  vec4 ambientcol;
  vec4 m_dirLights_dir[MAX_VS_LIGHTS];
  vec4 m_dirLights_diffusecol[MAX_VS_LIGHTS];
  vec4 m_pointLights_posrange[MAX_VS_LIGHTS];
  vec4 m_pointLights_diffusecol[MAX_VS_LIGHTS];
};
uniform LightEnv u_LightEnv;

float CalcFogFactor(vec4 pos)
{
#ifdef USE_FOG
  vec4 viewpos = tl_Matrices[MATRIX_WORLD_VIEW] * pos;
  return (viewpos.z - tl_FogStart) * tl_RcpFogRange;
#else
  return 0.0;
#endif
}

vec4 DoDirLight(vec3 ws_normal, vec4 dir, vec4 diffusecol)
{
  float dotresult = max(0.0, dot(ws_normal, dir.xyz));
  return dotresult * diffusecol;
}

vec4 DoPointLight(vec3 ws_pos, vec3 ws_normal, vec4 posrange, vec4 diffusecol)
{
  vec3 diffvec = ws_pos - posrange.xyz;
  float len = length(diffvec);
  float atten;
#ifdef MIRROR_WIN32_LIGHTING_EQUATION
  atten = len < posrange.w ? 1.0 : 0.0;
#else
  atten = clamp(1.0 - len / posrange.w, 0.0, 1.0);
#endif
  diffvec = normalize(diffvec);
  float dotresult = max(0.0, dot(ws_normal, diffvec));
  return dotresult * atten * diffusecol;
}

vec4 DoLighting(vec4 vertexcolour, vec4 objectspacepos, vec3 objectspacenormal)
{
  vec3 ws_normal = -normalize((tl_Matrices[MATRIX_WORLD] * vec4(objectspacenormal, 0.0)).xyz);
  vec3 ws_pos = (tl_Matrices[MATRIX_WORLD] * objectspacepos).xyz;
  vec4 accumcol = vec4(0.0);
  for (int i = 0; i < MAX_VS_LIGHTS; ++i) {
    accumcol += DoDirLight(ws_normal, u_LightEnv.m_dirLights_dir[i], u_LightEnv.m_dirLights_diffusecol[i]);
  }
  for (int i = 0; i < MAX_VS_LIGHTS; ++i) {
    accumcol += DoPointLight(ws_pos, ws_normal, u_LightEnv.m_pointLights_posrange[i],
                             u_LightEnv.m_pointLights_diffusecol[i]);
  }
  accumcol *= vertexcolour;
  accumcol += u_LightEnv.ambientcol;
  // Every channel, alpha too, is the lit sum clamped at 1.
  return min(accumcol, vec4(1.0));
}
)";

// USE_FOG and USE_ALPHATEST decide what is compiled in; the bool uniforms are not read here. An
// alpha equal to the reference is discarded too. Fog is clamped per fragment, after interpolation,
// and leaves alpha as it was.
constexpr const char* kFragmentHeader = R"(uniform sampler2D tl_BaseTexture;
uniform bool tl_PS_FogEnabled;
uniform vec4 tl_FogColour;
uniform bool tl_AlphaTestEnabled;
uniform float tl_AlphaRefValue;

void DoAlphaTest(vec4 colour)
{
#ifdef USE_ALPHATEST
  if (colour.a <= tl_AlphaRefValue) discard;
#endif
}

vec4 DoFog(vec4 colour, float fog)
{
#ifdef USE_FOG
  return vec4(mix(colour.rgb, tl_FogColour.rgb, clamp(fog, 0.0, 1.0)), colour.a);
#else
  return colour;
#endif
}
)";

// The family bodies, assembled from the inputs they take and the colour they compute; a flat colour
// is passed on from one corner of each primitive.
std::string VertexBody(bool textured, bool lit, bool flat) {
  std::string body = "\nattribute vec3 in_Position;\n";
  if (lit) body += "attribute vec3 in_Normal;\n";
  body += "attribute vec4 in_Colour;\n";
  if (textured) body += "attribute vec2 in_TextureCoord;\nvarying vec2 v_vTexcoord;\n";
  // The qualifier here has to match the one FragmentBody gives v_vColour, or the two stages do not
  // link.
  body += flat ? "flat out vec4 v_vColour;\n" : "varying vec4 v_vColour;\n";
  body += R"(varying float v_fFog;

void main()
{
  vec4 pos = vec4(in_Position, 1.0);
  v_fFog = CalcFogFactor(pos);
  gl_Position = tl_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * pos;
  gl_PointSize = 1.0;
)";
  body += lit ? "  v_vColour = DoLighting(in_Colour, pos, in_Normal);\n" : "  v_vColour = in_Colour;\n";
  if (textured) body += "  v_vTexcoord = in_TextureCoord;\n";
  return body + "}\n";
}

// The varyings declared here mirror those of VertexBody for the same arguments; change both
// together.
std::string FragmentBody(bool textured, bool flat) {
  std::string body = "\n";
  if (textured) body += "varying vec2 v_vTexcoord;\n";
  body += flat ? "flat in vec4 v_vColour;\n" : "varying vec4 v_vColour;\n";
  body += "varying float v_fFog;\n\nvoid main()\n{\n";
  body += textured ? "  vec4 colour = v_vColour * texture2D(tl_BaseTexture, v_vTexcoord);\n"
                   : "  vec4 colour = v_vColour;\n";
  return body + "  DoAlphaTest(colour);\n  gl_FragColor = DoFog(colour, v_fFog);\n}\n";
}

// Has to equal the number of families Slots knows: the loops that build and reset use the array it
// returns without a null check.
constexpr int kFamilyCount = 5;
// Each entry is a program index from ShaderManager_Add, or -1 while not built. The position is the
// state: 0 plain, 1 fog, 2 alpha test, 3 both.
int DefaultProgramsTextured[kDefaultFamilySlots] = {-1, -1, -1, -1};
int DefaultProgramsNormal[kDefaultFamilySlots] = {-1, -1, -1, -1};
// Four fog and alpha test states times four light counts (1, 2, 4, 8); the light choice sits in
// bits 2 and 3.
int DefaultProgramsLit[kDefaultLitSlots] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int DefaultProgramsUntextured[kDefaultFamilySlots] = {-1, -1, -1, -1};
int DefaultProgramsOneColour[kDefaultFamilySlots] = {-1, -1, -1, -1};

// Gives the family's array and its length in *count; an unknown family gives null and 0, which
// Shader_DefaultProgram turns into -1.
int* Slots(DefaultFamily family, int* count) {
  switch (family) {
    case kFamilyTextured:
      *count = kDefaultFamilySlots;
      return DefaultProgramsTextured;
    case kFamilyNormal:
      *count = kDefaultFamilySlots;
      return DefaultProgramsNormal;
    case kFamilyLit:
      *count = kDefaultLitSlots;
      return DefaultProgramsLit;
    case kFamilyUntextured:
      *count = kDefaultFamilySlots;
      return DefaultProgramsUntextured;
    case kFamilyOneColour:
      *count = kDefaultFamilySlots;
      return DefaultProgramsOneColour;
  }
  *count = 0;
  return nullptr;
}

constexpr int kMaxEnabledAttributes = 16;
int g_enabled[kMaxEnabledAttributes];
int g_enabledCount = 0;

// A negative location, an attribute the program does not have, is skipped. A full list also
// enables nothing, so no array is turned on that GR_Disable_Attributes could not turn off again.
void EnableAttribute(int location) {
  if (location < 0 || g_enabledCount >= kMaxEnabledAttributes) return;
  g_GL.EnableVertexAttribArray(static_cast<GLuint>(location));
  g_enabled[g_enabledCount++] = location;
}

}  // namespace

int Shader_DefaultProgram(DefaultFamily family, int slot) {
  int count = 0;
  const int* slots = Slots(family, &count);
  return slots && slot >= 0 && slot < count ? slots[slot] : -1;
}

// Both stages of a program must be built with the same variant. In the lit family, variant 6
// (binary 0110) defines USE_ALPHATEST and, as 6 >> 2 is 1, MAX_VS_LIGHTS 2.
std::string Shader_BuildSource(DefaultFamily family, bool vertex, int variant) {
  const bool flat = family == kFamilyOneColour;
  std::string source = flat ? kOneColourPrefix : kPrefix;
  if (variant & 1) source += "#define USE_FOG\n";
  if (variant & 2) source += "#define USE_ALPHATEST\n";
  if (family == kFamilyLit) source += "#define MAX_VS_LIGHTS " + std::to_string(1 << ((variant >> 2) & 3)) + "\n";
  source += vertex ? kVertexHeader : kFragmentHeader;
  const bool textured = family != kFamilyUntextured && !flat;
  source += vertex ? VertexBody(textured, family == kFamilyLit, flat) : FragmentBody(textured, flat);
  return source;
}

void Shader_CreateDefaultPrograms() {
  for (int f = 0; f < kFamilyCount; ++f) {
    const auto family = static_cast<DefaultFamily>(f);
    int count = 0;
    int* slots = Slots(family, &count);
    // The first slot speaks for the whole family: once it is set the family is skipped, so a
    // repeated call builds nothing until Shader_ResetDefaultPrograms has run.
    if (slots[0] != -1) continue;
    for (int slot = 0; slot < count; ++slot) {
      const std::string vs = Shader_BuildSource(family, true, slot);
      const std::string fs = Shader_BuildSource(family, false, slot);
      slots[slot] = ShaderManager_Add(vs.c_str(), fs.c_str(), nullptr);
    }
  }
}

// Only forgets the indices; no program is deleted here.
void Shader_ResetDefaultPrograms() {
  for (int f = 0; f < kFamilyCount; ++f) {
    int count = 0;
    int* slots = Slots(static_cast<DefaultFamily>(f), &count);
    for (int slot = 0; slot < count; ++slot) slots[slot] = -1;
  }
}

int Shader_LayoutFlags(int format) {
  if (format == 16) return 3;
  if (format == 24) return 7;
  if (format < kVertexFormatHandleBase) return 15;
  const VertexFormat* vf = VertexFormat_Get(format);
  if (!vf) return -1;
  int flags = 0;
  // Repeated usages set the same bit once, and usages other than these four leave no trace in the
  // flags.
  for (const VertexElement& element : vf->elements) {
    switch (element.usage) {
      case kUsagePosition:
        flags |= 1;
        break;
      case kUsageColour:
        flags |= 2;
        break;
      case kUsageNormal:
        flags |= 8;
        break;
      case kUsageTextureCoord:
        flags |= 4;
        break;
      default:
        break;
    }
  }
  return flags;
}

const ShaderProgram* GR_Select_Program(int format, bool oneColour) {
  // Forgets the list without disabling anything: arrays still enabled from an earlier selection
  // would stay on. It also leaves the list empty when a null return follows.
  g_enabledCount = 0;
  const int flags = Shader_LayoutFlags(format);
  if (flags < 0) return nullptr;
  const GRShaderGlobals& globals = g_GRShaderGlobals;
  const ShaderProgram* program = ShaderManager_Get(ShaderManager_GetCurrent());
  int lightSlots = 0;
  // A current program is used as it is: it is neither activated nor given matrices here, and
  // lightSlots stays 0, so it gets no lights either.
  if (!program) {
    const int base = (globals.fogEnabled ? 1 : 0) | (globals.alphaTestEnabled ? 2 : 0);
    int index = -1;
    // The default programs need an exact set of usages. Position with texture coordinates but no
    // colour gives 5, which matches no family, and the draw gets null.
    if (flags == 15) {
      if (globals.lightingEnabled) {
        // The larger count decides, not the sum, since the shader has that many slots of each
        // kind. Three directional lights and one point light take 4 slots, variant 2; with fog
        // only, the index is 1 | 2 << 2 = 9. Counts above 8 still get 8 slots.
        const int c = std::max(g_GRLights.directionalCount, g_GRLights.pointCount);
        int variant = 0;
        if (c <= 1) {
          lightSlots = 1;
          variant = 0;
        } else if (c == 2) {
          lightSlots = 2;
          variant = 1;
        } else if (c <= 4) {
          lightSlots = 4;
          variant = 2;
        } else {
          lightSlots = 8;
          variant = 3;
        }
        index = DefaultProgramsLit[base | variant << 2];
      } else {
        index = DefaultProgramsNormal[base];
      }
    } else if (flags == 7) {
      index = DefaultProgramsTextured[base];
    } else if (flags == 3) {
      // A context without the qualifier's shading language has no one-colour program: the
      // untextured one draws the same.
      const ShaderProgram* flat = oneColour ? ShaderManager_Get(DefaultProgramsOneColour[base]) : nullptr;
      index = flat && flat->program != -1 ? DefaultProgramsOneColour[base] : DefaultProgramsUntextured[base];
    } else {
      return nullptr;
    }
    program = ShaderManager_Get(index);
    if (!program || program->program == -1) return nullptr;
    // Uniform writes go to the program in use, so activation comes before every upload.
    Shader_Activate(program);
    Shader_UploadMatrices(program);
  }
  if (globals.fogEnabled) Shader_UploadFog(program);
  if (globals.alphaTestEnabled) Shader_UploadAlphaTest(program);
  if (lightSlots > 0) Shader_UploadLights(program, lightSlots);

  const VertexFormat* vf = format >= kVertexFormatHandleBase ? VertexFormat_Get(format) : nullptr;
  // An attribute is paired with the first element of the same usage and ordinal, which tells apart
  // several elements of one usage. vf->attributes runs parallel to vf->elements. An attribute
  // without a partner stays disabled and reads GL's constant value.
  if (vf && program->hasAttributeList) {
    for (const ShaderAttribute& attribute : program->attributes) {
      if (attribute.location < 0) continue;
      for (size_t i = 0; i < vf->elements.size(); ++i) {
        if (vf->elements[i].usage == attribute.usage && vf->attributes[i].ordinal == attribute.ordinal) {
          EnableAttribute(attribute.location);
          break;
        }
      }
    }
  } else {
    if (flags & 1) EnableAttribute(program->positionAttribute);
    if (flags & 8) EnableAttribute(program->normalAttribute);
    if (flags & 2) EnableAttribute(program->colourAttribute);
    if (flags & 4) EnableAttribute(program->textureCoordAttribute);
  }
  return program;
}

// Emptying the list makes a second call do nothing.
void GR_Disable_Attributes() {
  for (int i = 0; i < g_enabledCount; ++i) g_GL.DisableVertexAttribArray(static_cast<GLuint>(g_enabled[i]));
  g_enabledCount = 0;
}

int GR_Enabled_Attribute_Count() { return g_enabledCount; }

void Shader_UploadMatrices(const ShaderProgram* program) {
  if (!program || program->fixed[FU_Matrices] == -1) return;
  g_GL.UniformMatrix4fv(program->fixed[FU_Matrices], MATRICES_MAX, GL_FALSE, GR_D3D_Matrices());
}

void Shader_UploadFog(const ShaderProgram* program) {
  const GRShaderGlobals& g = g_GRShaderGlobals;
  const int32_t on = g.fogEnabled ? 1 : 0;
  Shader_WriteInts(program->fixed[FU_VSFogEnabled], 1, 1, &on);
  Shader_WriteInts(program->fixed[FU_PSFogEnabled], 1, 1, &on);
  Shader_WriteFloats(program->fixed[FU_FogStart], 1, 1, &g.fogStart);
  const float range = g.fogEnd - g.fogStart;
  // Turns depth into a factor from 0 at fogStart to 1 at fogEnd: with 100 and 300 this is 0.005,
  // so a view depth of 200 gives 0.5. An empty or reversed range would divide by zero or turn the
  // fog round; it gets 1 instead, full fog one unit beyond the start.
  const float reciprocal = range > 0.0f ? 1.0f / range : 1.0f;
  Shader_WriteFloats(program->fixed[FU_RcpFogRange], 1, 1, &reciprocal);
  Shader_WriteFloats(program->fixed[FU_FogColour], 4, 1, g.fogColour);
}

void Shader_UploadAlphaTest(const ShaderProgram* program) {
  const GRShaderGlobals& g = g_GRShaderGlobals;
  const int32_t on = g.alphaTestEnabled ? 1 : 0;
  Shader_WriteInts(program->fixed[FU_AlphaTestEnabled], 1, 1, &on);
  // Brings the 0..255 reference to the shader's 0..1 alpha: 128 becomes about 0.502.
  const float reference = static_cast<float>(g.alphaRef) * (1.0f / 255.0f);
  Shader_WriteFloats(program->fixed[FU_AlphaRefValue], 1, 1, &reference);
}

// Packs the enabled lights by kind, in index order, into the front of each array. lightSlots must
// be the program's MAX_VS_LIGHTS, as that many entries are sent per array.
void Shader_UploadLights(const ShaderProgram* program, int lightSlots) {
  if (lightSlots < 1) return;
  if (lightSlots > kMaxLights) lightSlots = kMaxLights;
  float dirVector[kMaxLights][4], dirColour[kMaxLights][4], pointVector[kMaxLights][4], pointColour[kMaxLights][4];
  for (int i = 0; i < kMaxLights; ++i) {
    // The shader runs over every slot, so unfilled ones need defined values; their black colour
    // makes them add nothing.
    const float emptyVector[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    for (int c = 0; c < 4; ++c) {
      dirVector[i][c] = pointVector[i][c] = emptyVector[c];
      dirColour[i][c] = pointColour[i][c] = 0.0f;
    }
  }
  int dirs = 0, points = 0;
  for (int i = 0; i < kMaxLights; ++i) {
    if (!(g_GRLights.enableMask & (1u << i))) continue;
    const GRLight& light = g_GRLights.lights[i];
    float(*vector)[4] = nullptr;
    float(*colour)[4] = nullptr;
    // Once a kind has filled its slots, further lights of that kind are dropped. The counter moves
    // on only with the colour, so vector and colour share one index.
    if (light.type == 0 && dirs < lightSlots) {
      vector = &dirVector[dirs];
      colour = &dirColour[dirs++];
    } else if (light.type == 1 && points < lightSlots) {
      vector = &pointVector[points];
      colour = &pointColour[points++];
    } else {
      continue;
    }
    (*vector)[0] = light.vector[0];
    (*vector)[1] = light.vector[1];
    (*vector)[2] = light.vector[2];
    (*vector)[3] = light.range;
    for (int c = 0; c < 4; ++c) (*colour)[c] = light.colour[c];
  }
  // The lit colour's alpha is the clamped sum too: the ambient colour goes in with alpha 1, so a lit
  // face is opaque also where no light reaches it (a script's colour has no alpha of its own).
  const float ambient[4] = {g_GRLights.ambient[0], g_GRLights.ambient[1], g_GRLights.ambient[2], 1.0f};
  Shader_WriteFloats(program->fixed[FU_LightAmbient], 4, 1, ambient);
  // Each array sends lightSlots vectors of four floats. The fourth is the range, which the shader
  // reads for point lights only.
  Shader_WriteFloats(program->fixed[FU_LightDirDirection], 4, lightSlots, &dirVector[0][0]);
  Shader_WriteFloats(program->fixed[FU_LightDirColour], 4, lightSlots, &dirColour[0][0]);
  Shader_WriteFloats(program->fixed[FU_LightPointPosRange], 4, lightSlots, &pointVector[0][0]);
  Shader_WriteFloats(program->fixed[FU_LightPointColour], 4, lightSlots, &pointColour[0][0]);
}
