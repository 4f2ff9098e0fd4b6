// INI builtins: one current INI text at a time over IniFile.
#include <cstdio>

#include "base/RValue.h"
#include "buffer/Buffer_IniFile.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_File.h"
#include "platform/MemoryManager.h"

namespace {

IniFile* g_ini = nullptr;

// A section, key or value argument: its text when it is a string, else no name.
const char* NameArg(RValue* args, int i) { return args[i].Kind() == KIND_STRING ? Arg_GetString(args, i) : nullptr; }

// Closes the current INI, writing it back when it is dirty and named.
void CloseCurrent() {
  if (!g_ini) return;
  MEM_FREE(g_ini->WriteText());
  delete g_ini;
  g_ini = nullptr;
}

void F_ini_open_from_string(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* text = args[0].Kind() == KIND_STRING ? Arg_GetString(args, 0) : nullptr;
  F_IniOpenFromString(text ? text : "");
}

void F_ini_open(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { F_IniOpen(Arg_GetString(args, 0)); }

void F_ini_close(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  char* text = F_IniClose();
  RValue_AssignString(&result, text ? text : "");
  MEM_FREE(text);
}

void F_ini_read_string(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!g_ini) {
    Error_Report("Trying to read from undefined INI file", false);
    return;
  }
  IniKey* k = g_ini->GetKey(NameArg(args, 0), NameArg(args, 1));
  if (k) {
    RValue_AssignString(&result, k->value);
    return;
  }
  char* start = nullptr;
  char* pos = nullptr;
  int32_t capacity = 0;
  RValue_ToText(&pos, &start, &capacity, &args[2]);
  RValue_AssignString(&result, start ? start : "");
  MEM_FREE(start);
}

void F_ini_read_real(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  double def = Arg_GetReal(args, 2);
  RValue_SetReal(&result, F_IniReadReal(NameArg(args, 0), NameArg(args, 1), def));
}

void F_ini_write_string(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!g_ini) {
    Error_Report("Trying to change undefined INI file", false);
    return;
  }
  g_ini->WriteString(NameArg(args, 0), NameArg(args, 1), NameArg(args, 2));
}

void F_ini_write_real(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  F_IniWriteReal(NameArg(args, 0), NameArg(args, 1), Arg_GetReal(args, 2));
}

void F_ini_key_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!g_ini) {
    Error_Report("Trying to read from undefined INI file", false);
    return;
  }
  RValue_SetReal(&result, g_ini->GetKey(NameArg(args, 0), NameArg(args, 1)) ? 1.0 : 0.0);
}

void F_ini_section_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!g_ini) {
    Error_Report("Trying to read from undefined INI file", false);
    return;
  }
  RValue_SetReal(&result, g_ini->GetSection(NameArg(args, 0)) ? 1.0 : 0.0);
}

void F_ini_key_delete(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!g_ini) {
    Error_Report("Trying to change undefined INI file", false);
    return;
  }
  g_ini->DeleteKey(NameArg(args, 0), NameArg(args, 1));
}

void F_ini_section_delete(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!g_ini) {
    Error_Report("Trying to change undefined INI file", false);
    return;
  }
  g_ini->DeleteSection(NameArg(args, 0));
}

}  // namespace

void F_IniOpen(const char* fileName) {
  if (!fileName) return;
  CloseCurrent();
  g_ini = new IniFile(fileName, false);
}

void F_IniOpenFromString(const char* text) {
  CloseCurrent();
  g_ini = new IniFile();
  g_ini->OpenFromString(text ? text : "");
}

char* F_IniClose() {
  if (!g_ini) return nullptr;
  char* text = g_ini->WriteText();
  delete g_ini;
  g_ini = nullptr;
  return text;
}

double F_IniReadReal(const char* section, const char* key, double def) {
  if (!g_ini) {
    Error_Report("Trying to read from undefined INI file", false);
    return def;
  }
  IniKey* k = g_ini->GetKey(section, key);
  return k ? Ini_LeadingReal(k->value) : def;
}

void F_IniWriteReal(const char* section, const char* key, double value) {
  if (!g_ini) {
    Error_Report("Trying to change undefined INI file", false);
    return;
  }
  char text[256];
  std::snprintf(text, sizeof text, "%f", value);
  g_ini->WriteString(section, key, text);
}

void Function_Ini_GameEnd() { CloseCurrent(); }

const BuiltinTableEntry kIniBuiltins[] = {
    {"ini_open_from_string", F_ini_open_from_string, 1, 0},
    {"ini_open", F_ini_open, 1, 0},
    {"ini_close", F_ini_close, 0, 0},
    {"ini_read_string", F_ini_read_string, 3, 0},
    {"ini_read_real", F_ini_read_real, 3, 0},
    {"ini_write_string", F_ini_write_string, 3, 0},
    {"ini_write_real", F_ini_write_real, 3, 0},
    {"ini_key_exists", F_ini_key_exists, 2, 0},
    {"ini_section_exists", F_ini_section_exists, 1, 0},
    {"ini_key_delete", F_ini_key_delete, 2, 0},
    {"ini_section_delete", F_ini_section_delete, 1, 0},
};

// Registers the eleven INI builtins.
void Function_Ini_Register() { Builtin_RegisterTable(kIniBuiltins); }
