// The 32 default programs that stand in for the fixed-function pipeline (vertex colour times texture,
// alpha test, linear fog, per-vertex lighting with up to eight directional and eight point lights), and
// the choice and feeding of a program for each draw.
#pragma once
#include <cstdint>
#include <string>

struct ShaderProgram;

constexpr int kDefaultFamilySlots = 4;
constexpr int kDefaultLitSlots = 16;

enum DefaultFamily : int {
  kFamilyTextured = 0,
  kFamilyNormal = 1,
  kFamilyLit = 2,
  kFamilyUntextured = 3,
  // Untextured, the colour of each primitive taken as it is from one corner instead of interpolated
  // between its corners: for draws whose corners all have one colour.
  kFamilyOneColour = 4,
};

// Program index of a family's slot (-1 while not built).
int Shader_DefaultProgram(DefaultFamily family, int slot);

// The source of one default shader: version prefix, variant defines, the header and the family's body.
std::string Shader_BuildSource(DefaultFamily family, bool vertex, int variant);

void Shader_CreateDefaultPrograms();
void Shader_ResetDefaultPrograms();

// Usage flags of a layout: position 1, colour 2, texture coordinates 4, normal 8. Built-in strides 16, 24
// and 36 (any other built-in value counts as 36), or a vertex-format handle (bit 24 set); -1 for a handle
// that names no format.
int Shader_LayoutFlags(int format);

// Chooses, activates and feeds the program for a draw in the given layout, and enables the attribute
// arrays the layout feeds; null when no program serves it (the draw is then skipped). `oneColour`
// asks for the one-colour program in place of the untextured one, where that one would be chosen.
const ShaderProgram* GR_Select_Program(int format, bool oneColour = false);
// Disables the attribute arrays the last selection enabled.
void GR_Disable_Attributes();
// The attribute arrays the last selection enabled.
int GR_Enabled_Attribute_Count();

void Shader_UploadFog(const ShaderProgram* program);
void Shader_UploadAlphaTest(const ShaderProgram* program);
void Shader_UploadLights(const ShaderProgram* program, int lightSlots);
void Shader_UploadMatrices(const ShaderProgram* program);
