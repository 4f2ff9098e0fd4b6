// INI builtins: one current INI text at a time over IniFile.
#include <cstring>

#include "base/Base_RealText.h"
#include "base/RValue.h"
#include "buffer/Buffer_IniFile.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_File.h"
#include "platform/MemoryManager.h"

namespace {

IniFile* g_ini = nullptr;

// The last INI closed under a file name, kept with the text it was written as: opening that file
// again while it still holds exactly that text takes the model back instead of parsing the text
// (several writers taking turns on one file read it back right after writing it).
IniFile* g_kept = nullptr;
char* g_keptText = nullptr;
int64_t g_keptLength = 0;

void DropKept() {
  delete g_kept;
  g_kept = nullptr;
  MEM_FREE(g_keptText);
  g_keptText = nullptr;
  g_keptLength = 0;
}

// Keeps a closed INI and takes its text when the text parses back into the model; false (nothing
// taken) otherwise.
bool Keep(IniFile* ini, char* text) {
  DropKept();
  if (!ini->FileName() || !text || !ini->TextReadsBack()) return false;
  g_kept = ini;
  g_keptText = text;
  g_keptLength = int64_t(std::strlen(text));
  return true;
}

// Closes the current INI (writing it when it is dirty and named) and answers its text, which stays
// with the kept INI when `kept` comes back true and is the caller's to free otherwise.
const char* CloseKeeping(bool* kept) {
  char* text = g_ini->WriteText();
  *kept = Keep(g_ini, text);
  if (!*kept) delete g_ini;
  g_ini = nullptr;
  return text;
}

// The kept INI for the file when the file holds its text now (as the file is read for opening:
// the save area first, then the program directory); the kept one is given up either way.
IniFile* TakeKept(const char* fileName) {
  if (!g_kept || std::strcmp(g_kept->FileName(), fileName) != 0) {
    DropKept();
    return nullptr;
  }
  int32_t length = 0;
  uint8_t* text = LoadSave_ReadSaveThenBundle(fileName, &length);
  IniFile* ini = nullptr;
  if (text && int64_t(length) == g_keptLength && std::memcmp(text, g_keptText, size_t(length)) == 0) {
    ini = g_kept;
    g_kept = nullptr;
    ini->TakeOwnTextBack();
  }
  MEM_FREE(text);
  DropKept();
  return ini;
}

// A section or key argument: its text when it is a string, else no name (after the getter's type
// report), which nothing matches and with which a write stores nothing. Callers read the section
// before the key, into variables, so that the reports come in the arguments' order.
const char* NameArg(RValue* args, int i) {
  const char* text = Arg_GetString(args, i);
  return args[i].Kind() == KIND_STRING ? text : nullptr;
}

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

void F_ini_open(RValue&, CInstance*, CInstance*, int32_t, RValue* args) { F_IniOpen(Arg_GetText(args, 0)); }

void F_ini_close(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  if (!g_ini) {
    RValue_AssignString(&result, "");
    return;
  }
  bool kept = false;
  const char* text = CloseKeeping(&kept);
  RValue_AssignString(&result, text ? text : "");
  if (!kept) MEM_FREE(const_cast<char*>(text));
}

void F_ini_read_string(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!g_ini) {
    Error_Report("Trying to read from undefined INI file", false);
    return;
  }
  const char* section = NameArg(args, 0);
  const char* key = NameArg(args, 1);
  IniKey* k = g_ini->GetKey(section, key);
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
  const char* section = NameArg(args, 0);
  const char* key = NameArg(args, 1);
  RValue_SetReal(&result, F_IniReadReal(section, key, def));
}

void F_ini_write_string(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!g_ini) {
    Error_Report("Trying to change undefined INI file", false);
    return;
  }
  const char* section = NameArg(args, 0);
  const char* key = NameArg(args, 1);
  g_ini->WriteString(section, key, Arg_GetText(args, 2));
}

void F_ini_write_real(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* section = NameArg(args, 0);
  const char* key = NameArg(args, 1);
  F_IniWriteReal(section, key, Arg_GetReal(args, 2));
}

void F_ini_key_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (!g_ini) {
    Error_Report("Trying to read from undefined INI file", false);
    return;
  }
  const char* section = NameArg(args, 0);
  const char* key = NameArg(args, 1);
  RValue_SetReal(&result, g_ini->GetKey(section, key) ? 1.0 : 0.0);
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
  const char* section = NameArg(args, 0);
  const char* key = NameArg(args, 1);
  g_ini->DeleteKey(section, key);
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
  g_ini = TakeKept(fileName);
  if (!g_ini) g_ini = new IniFile(fileName, false);
}

void F_IniOpenFromString(const char* text) {
  CloseCurrent();
  g_ini = new IniFile();
  g_ini->OpenFromString(text ? text : "");
}

char* F_IniClose() {
  if (!g_ini) return nullptr;
  bool kept = false;
  const char* text = CloseKeeping(&kept);
  return kept ? String_Dup(text) : const_cast<char*>(text);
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
  char text[kRealSixDecimalsRoom];
  Real_SixDecimals(value, text);
  g_ini->WriteString(section, key, text);
}

void Function_Ini_GameEnd() {
  // The INI still open is not saved: its changes reach the file only at a close or an open.
  delete g_ini;
  g_ini = nullptr;
  DropKept();
}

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
