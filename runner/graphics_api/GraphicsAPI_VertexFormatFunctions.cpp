// The vertex_format_* builtins: thin adapters over the vertex-format cores. Each sets its result to -1
// first and reports misuse through Error_Report with its own name.
#include <string>

#include "base/RValue.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"

namespace {

void Report(const char* builtin, VertexFormatError error) {
  // Lets the adapters pass on whatever the core answers, success included, without testing it
  // first.
  if (error == VertexFormatError::None) return;
  Error_Report(VertexFormat_ErrorText(builtin, error).c_str(), false);
}

// The zero-argument builtins check their argument count first.
bool ArgumentCountIs(const char* builtin, int32_t argCount, int32_t expected) {
  if (argCount == expected) return true;
  // The name is put in front as in VertexFormat_ErrorText, giving for example
  // "vertex_format_end(): Illegal argument count".
  Error_Report((std::string(builtin) + "(): Illegal argument count").c_str(), false);
  return false;
}

// Shared by the fixed element builtins. Their type and usage are constants, so custom is false and
// the range checks are skipped. The result stays -1 even when the element is added; only the
// report tells failure from success.
void AddElement(const char* builtin, RValue& result, int32_t argCount, int32_t type, int32_t usage) {
  RValue_SetReal(&result, -1);
  if (!ArgumentCountIs(builtin, argCount, 0)) return;
  Report(builtin, VertexFormat_Add(type, usage, false));
}

void F_VertexFormatBegin(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue*) {
  RValue_SetReal(&result, -1);
  if (!ArgumentCountIs("vertex_format_begin", argCount, 0)) return;
  // Success also leaves the result at -1, as the handle does not exist until vertex_format_end.
  Report("vertex_format_begin", VertexFormat_Begin());
}

void F_VertexFormatAddPosition(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue*) {
  AddElement("vertex_format_add_position", result, argCount, kVertexFloat2, kUsagePosition);
}

// Has the same usage as the 2D position, with 12 bytes instead of 8; a format holding both gets
// ordinals 0 and 1 for them.
void F_VertexFormatAddPosition3D(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue*) {
  AddElement("vertex_format_add_position_3d", result, argCount, kVertexFloat3, kUsagePosition);
}

void F_VertexFormatAddNormal(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue*) {
  AddElement("vertex_format_add_normal", result, argCount, kVertexFloat3, kUsageNormal);
}

void F_VertexFormatAddColour(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue*) {
  AddElement("vertex_format_add_colour", result, argCount, kVertexColour, kUsageColour);
}

void F_VertexFormatAddTextcoord(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue*) {
  AddElement("vertex_format_add_textcoord", result, argCount, kVertexFloat2, kUsageTextureCoord);
}

void F_VertexFormatAddCustom(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const int32_t type = Arg_GetInt32(args, 0);
  const int32_t usage = Arg_GetInt32(args, 1);
  // These values come from the script, so custom is true and both are range-checked: type 7
  // reports "vertex_format_add_custom(): illegal types". A refused element leaves the format under
  // construction unchanged, and further adds continue from there.
  Report("vertex_format_add_custom", VertexFormat_Add(type, usage, true));
}

void F_VertexFormatEnd(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue*) {
  RValue_SetReal(&result, -1);
  if (!ArgumentCountIs("vertex_format_end", argCount, 0)) return;
  VertexFormatError error = VertexFormatError::None;
  const int32_t handle = VertexFormat_End(&error);
  if (error != VertexFormatError::None) {
    Report("vertex_format_end", error);
    return;
  }
  // The only builtin here that replaces the -1. The first format in an empty table answers
  // 16777216, the handle base itself.
  RValue_SetReal(&result, handle);
}

// Unlike the other builtins, this one reports misuse through VM_RuntimeError. The count is tested
// before args[0] is read, and the result is -1 even after a successful delete.
void F_VertexFormatDelete(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue_SetReal(&result, -1);
  if (argCount != 1) {
    VM_RuntimeError("vertex_format_delete() - wrong number of arguments");
    return;
  }
  // The mask leaves out bits that are not part of the kind, so they cannot make a real fail the
  // comparison.
  if ((args[0].kind & KIND_MASK) != KIND_REAL) {
    VM_RuntimeError("vertex_format_delete() - argument is not a number");
    return;
  }
  VertexFormat_Delete(Arg_GetUInt32(args, 0));
}

}  // namespace

// Both spellings, textcoord and texcoord, lead to one function, so an error from either is
// reported under the name vertex_format_add_textcoord.
const BuiltinTableEntry kVertexFormatBuiltins[] = {
    {"vertex_format_begin", F_VertexFormatBegin, 0, 1},
    {"vertex_format_add_position", F_VertexFormatAddPosition, 0, 1},
    {"vertex_format_add_position_3d", F_VertexFormatAddPosition3D, 0, 1},
    {"vertex_format_add_normal", F_VertexFormatAddNormal, 0, 1},
    {"vertex_format_add_colour", F_VertexFormatAddColour, 0, 1},
    {"vertex_format_add_textcoord", F_VertexFormatAddTextcoord, 0, 1},
    {"vertex_format_add_texcoord", F_VertexFormatAddTextcoord, 0, 1},
    {"vertex_format_add_custom", F_VertexFormatAddCustom, 2, 1},
    {"vertex_format_end", F_VertexFormatEnd, 0, 1},
    {"vertex_format_delete", F_VertexFormatDelete, 1, 1},
};

void VertexFormat_RegisterBuiltins() { Builtin_RegisterTable(kVertexFormatBuiltins); }
