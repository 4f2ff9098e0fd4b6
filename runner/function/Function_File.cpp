// Binary-file builtins, file-system and file-name builtins, program and environment builtins,
// and the registration of the "File.." family.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdio.h>
#include <unistd.h>
#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/Base_CommandLine.h"
#include "base/RValue.h"
#include "buffer/Buffer_FileHandle.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_File.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_FileSystem.h"
#include "platform/Platform_Text.h"

namespace {

// ---- Binary files ----

constexpr int kBinSlots = 32;  // slots 1 to 31
struct BinSlot {
  std::string path;
  int mode = 0;  // 0 read, 1 write, 2 read and write
  LoadSaveFile* handle = nullptr;
  bool open = false;
};
BinSlot g_bin[kBinSlots];

void CloseBin(BinSlot& s) {
  if (s.handle) LoadSave_fclose(s.handle);
  s.handle = nullptr;
  s.path.clear();
  s.open = false;
}

BinSlot* OpenBin(RValue* args, const char* message) {
  int32_t i = Arg_GetInt32(args, 0);
  if (i < 1 || i >= kBinSlots || !g_bin[i].open || !g_bin[i].handle) {
    Error_Report(message, false);
    return nullptr;
  }
  return &g_bin[i];
}

void F_file_bin_open(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const char* name = Arg_GetText(args, 0);
  int32_t mode = Arg_GetInt32(args, 1);
  int slot = -1;
  for (int i = 1; i < kBinSlots && slot < 0; ++i) {
    if (!g_bin[i].open) slot = i;
  }
  if (slot < 0) {
    Error_Report("Cannot open another file (maximum exceeded).", false);
    return;
  }
  std::string path = name ? LoadSave_ExistingPath(name) : std::string();
  if (path.empty()) path = LoadSave_SavePath(name);  // a new file in the save area
  if (mode != 0 && mode != 1) mode = 2;
  if (mode != 0 && !path.empty()) File_CreateParentDirectory(path.c_str());
  LoadSaveFile* f = path.empty() ? nullptr : LoadSave_fopen(path.c_str(), mode == 0 ? "rb" : mode == 1 ? "wb" : "rw");
  if (!f) {
    DebugConsole->Output("Error opening binary file %s\n", name ? name : "");
    return;
  }
  g_bin[slot].path = path;
  g_bin[slot].mode = mode;
  g_bin[slot].handle = f;
  g_bin[slot].open = true;
  RValue_SetReal(&result, slot);
}

void F_file_bin_rewrite(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  BinSlot* s = OpenBin(args, "Trying to rewrite unopened file.");
  if (!s) return;
  LoadSave_fclose(s->handle);
  s->handle = LoadSave_fopen(s->path.c_str(), "wb+");
  s->mode = 1;
  if (!s->handle) CloseBin(*s);
}

void F_file_bin_close(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (BinSlot* s = OpenBin(args, "Trying to close unopened file.")) CloseBin(*s);
}

void F_file_bin_seek(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  BinSlot* s = OpenBin(args, "File is not opened.");
  if (!s) return;
  int32_t position = Arg_GetInt32(args, 1);
  LoadSave_fseek(s->handle, position < 0 ? 0 : position, 0);
}

void F_file_bin_size(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (BinSlot* s = OpenBin(args, "File is not opened.")) RValue_SetReal(&result, s->handle->contents->Size());
}

void F_file_bin_position(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (BinSlot* s = OpenBin(args, "File is not opened.")) {
    RValue_SetReal(&result, double(LoadSave_ftell(s->handle)));
  }
}

void F_file_bin_read_byte(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  BinSlot* s = OpenBin(args, "File is not opened.");
  if (!s) return;
  uint8_t byte = 0;
  if (s->mode == 1 || LoadSave_fread(&byte, 1, 1, s->handle) != 1) {
    Error_Report("Error reading byte.", false);
    byte = 0;
  }
  RValue_SetReal(&result, byte);
}

void F_file_bin_write_byte(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  BinSlot* s = OpenBin(args, "File is not opened.");
  if (!s || s->mode == 0) return;
  uint8_t byte = uint8_t(Arg_GetInt32(args, 1));
  LoadSave_fwrite(&byte, 1, 1, s->handle);
}

// ---- File system ----

void F_file_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* name = Arg_GetString(args, 0);
  RValue_SetReal(&result, name && File_Exists(name) ? 1 : 0);
}

void F_file_delete(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* name = Arg_GetString(args, 0);
  if (!name || !LoadSave_SaveFileExists(name)) return;
  RValue_SetReal(&result, LoadSave_DeleteFile(name) ? 1 : 0);
}

void F_file_rename(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* from = Arg_GetString(args, 0);
  const char* to = Arg_GetText(args, 1);
  if (!from || !LoadSave_SaveFileExists(from)) return;
  std::string a = LoadSave_SavePath(from);
  std::string b = LoadSave_SavePath(to);
  RValue_SetReal(&result, !b.empty() && LoadSave_RenamePath(a, b) ? 1 : 0);
}

void F_file_copy(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  const char* from = Arg_GetString(args, 0);
  const char* to = Arg_GetText(args, 1);
  int32_t length = 0;
  uint8_t* bytes = from ? LoadSave_ReadSaveThenBundle(from, &length) : nullptr;
  if (!bytes) {
    DebugConsole->Output("Unable to open source file %s\n", from ? from : "");
    return;
  }
  std::string dest = LoadSave_SavePath(to);
  bool ok = !dest.empty() && LoadSave_WritePath(dest, bytes, length);
  MEM_FREE(bytes);
  if (!ok) {
    DebugConsole->Output("Unable to open destination file %s\n", to ? to : "");
    return;
  }
  RValue_SetReal(&result, 0);
}

void F_directory_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* name = Arg_GetString(args, 0);
  bool found =
      name && (LoadSave_IsDirectory(LoadSave_SavePath(name)) || LoadSave_IsDirectory(LoadSave_BundlePath(name)));
  RValue_SetReal(&result, found ? 1 : 0);
}

void F_directory_create(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  std::string path = LoadSave_SavePath(Arg_GetText(args, 0));
  RValue_SetReal(&result, !path.empty() && LoadSave_CreateDirectory(path) ? 1 : 0);
}

void F_directory_destroy(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (args[0].Kind() != KIND_STRING) return;
  std::string path = LoadSave_SavePath(Arg_GetText(args, 0));
  if (LoadSave_IsDirectory(path)) LoadSave_DestroyDirectory(path);
}

void F_file_attributes(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { RValue_SetReal(&result, 0); }

// The current file search: names in order and a cursor.
struct FileSearch {
  std::vector<std::string> names;
  size_t next = 0;
  bool active = false;
};
FileSearch g_search;

// Composed UTF-8 of a name read from the file system.
std::string Composed(const char* name) {
  utf8proc_uint8_t* out = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>(name));
  if (!out) return name;
  std::string s(reinterpret_cast<char*>(out));
  std::free(out);
  return s;
}

// The entries of one folder (opened below its root) that a shell pattern matches ("*", "?" and sets,
// a leading "." matched only by a "."); "." and ".." never. Directories only when `folders`.
std::vector<std::string> FolderMatches(const std::string& folder, const std::string& pattern, bool folders) {
  std::vector<std::string> found;
  const int fd = LoadSave_OpenPath(folder.empty() ? "/" : folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return found;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    close(fd);
    return found;
  }
  while (const dirent* e = readdir(dir)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (fnmatch(pattern.c_str(), e->d_name, FNM_PERIOD | FNM_NOESCAPE) != 0) continue;
    if (folders && !LoadSave_IsDirectory(folder + "/" + e->d_name)) continue;
    found.emplace_back(e->d_name);
  }
  closedir(dir);
  return found;
}

bool HasWildcard(const std::string& part) { return part.find_first_of("*?[") != std::string::npos; }

// The paths below the root (relative, in `out`) that the mask's parts from `k` on match, walked one
// folder at a time: a part with wildcards lists the folders it matches, a plain part is taken as it
// is, the last part lists the entries it matches.
void MatchParts(const std::string& root, const std::string& relative, const std::vector<std::string>& parts, size_t k,
                std::vector<std::string>& out) {
  const std::string folder = relative.empty() ? root : root + "/" + relative;
  const bool last = k + 1 == parts.size();
  if (!last && !HasWildcard(parts[k])) {
    MatchParts(root, relative.empty() ? parts[k] : relative + "/" + parts[k], parts, k + 1, out);
    return;
  }
  for (const std::string& name : FolderMatches(folder, parts[k], !last)) {
    const std::string path = relative.empty() ? name : relative + "/" + name;
    if (last)
      out.push_back(path);
    else
      MatchParts(root, path, parts, k + 1, out);
  }
}

// The names (the part after the last "/") that the mapped mask matches, in the order of the paths
// they come from, added to `names` when not there yet. Wildcards match below the root the mask maps
// into (the save area, the program directory, or a whitelisted folder), never in the root's own path,
// and every folder is opened below that root.
void AddMatches(const std::string& mapped, const std::string& root, std::vector<std::string>& names) {
  if (mapped.empty()) return;
  std::string base = root;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::vector<std::string> matched;
  if (!base.empty() && mapped.size() > base.size() + 1 && mapped.compare(0, base.size(), base) == 0 &&
      mapped[base.size()] == '/') {
    std::vector<std::string> parts;
    const std::string relative = mapped.substr(base.size() + 1);
    for (size_t i = 0; i <= relative.size();) {
      size_t j = relative.find('/', i);
      if (j == std::string::npos) j = relative.size();
      if (j > i) parts.push_back(relative.substr(i, j - i));
      i = j + 1;
    }
    if (!parts.empty()) MatchParts(base, "", parts, 0, matched);
  } else {
    // A whitelisted path: its last part is matched in its one folder.
    const size_t cut = mapped.rfind('/');
    if (cut == std::string::npos) return;
    for (const std::string& name : FolderMatches(mapped.substr(0, cut), mapped.substr(cut + 1), false))
      matched.push_back(name);
  }
  std::sort(matched.begin(), matched.end());
  for (const std::string& path : matched) {
    const size_t slash = path.rfind('/');
    std::string name = Composed((slash == std::string::npos ? path : path.substr(slash + 1)).c_str());
    bool seen = false;
    for (const std::string& n : names) seen = seen || n == name;
    if (!seen) names.push_back(name);
  }
}

void ResultNextName(RValue& result) {
  if (g_search.active && g_search.next < g_search.names.size()) {
    RValue_AssignString(&result, g_search.names[g_search.next++].c_str());
  } else {
    RValue_AssignString(&result, "");
  }
}

void F_file_find_first(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  g_search = FileSearch();
  g_search.active = true;
  const char* mask = Arg_GetText(args, 0);
  if (mask) {
    AddMatches(LoadSave_SavePath(mask), LoadSave_SaveDirectory(), g_search.names);
    AddMatches(LoadSave_BundlePath(mask), LoadSave_GameFileDirectory(), g_search.names);
  }
  ResultNextName(result);
}

void F_file_find_next(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { ResultNextName(result); }

void F_file_find_close(RValue&, CInstance*, CInstance*, int32_t, RValue*) { g_search = FileSearch(); }

// ---- File names ----

void AssignOwned(RValue& result, char* text) {
  RValue_AssignString(&result, text ? text : "");
  MEM_FREE(text);
}

void F_filename_name(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  AssignOwned(result, Filename_Name(Arg_GetText(args, 0)));
}

// The folder part of a path; a bare name takes the folder of the file it names in the save area
// (when it exists there) or in the program directory.
std::string FolderOf(const char* path) {
  char* dir = Filename_Dir(path);
  std::string folder = dir ? dir : "";
  MEM_FREE(dir);
  if (folder.empty() && !std::strchr(path, '/') && !std::strchr(path, '\\') && path[0]) {
    std::string mapped = LoadSave_SaveFileExists(path) ? LoadSave_SavePath(path) : LoadSave_BundlePath(path);
    size_t cut = mapped.rfind('/');
    if (cut != std::string::npos) folder = mapped.substr(0, cut);
  }
  return folder;
}

void F_filename_path(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* path = args[0].Kind() == KIND_STRING ? Arg_GetString(args, 0) : nullptr;
  if (!path) {
    Error_Report("null string passed to filename_path", true);
    return;
  }
  std::string folder = FolderOf(path);
  RValue_AssignString(&result, folder.empty() ? "" : (folder + "/").c_str());
}

void F_filename_dir(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* path = args[0].Kind() == KIND_STRING ? Arg_GetString(args, 0) : nullptr;
  if (!path) {
    Error_Report("null string passed to filename_dir", true);
    return;
  }
  std::string folder = FolderOf(path);
  while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  RValue_AssignString(&result, folder.c_str());
}

void F_filename_drive(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  AssignOwned(result, Filename_Drive(Arg_GetText(args, 0)));
}

void F_filename_ext(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  AssignOwned(result, Filename_Ext(Arg_GetText(args, 0)));
}

void F_filename_change_ext(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* p = Arg_GetString(args, 0);
  const char* e = Arg_GetString(args, 1);
  std::string path = p ? p : "";
  std::string ext = e ? e : "";
  size_t dot = path.rfind('.');
  std::string out;
  if (dot != std::string::npos) {
    out = path.substr(0, dot) + ext;
  } else if (!ext.empty() && ext[0] != '.') {
    out = path + "." + ext;
  } else {
    out = path + ext;
  }
  RValue_AssignString(&result, out.c_str());
}

// ---- Programs, parameters and the environment ----

void F_execute_program(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* program = Arg_GetString(args, 0);
  const char* arguments = Arg_GetText(args, 1);
  bool wait = Arg_GetBool(args, 2);
  if (Platform_ExecuteProgram(program, arguments, nullptr, wait)) {
    RValue_SetReal(&result, 0);
    return;
  }
  DebugConsole->Output("Cannot execute %s\n", program ? program : "");
  RValue_SetReal(&result, -1);
}

void F_execute_shell(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (args[0].Kind() != KIND_STRING) return;
  const char* program = Arg_GetString(args, 0);
  const char* arguments = args[1].Kind() == KIND_STRING ? Arg_GetText(args, 1) : nullptr;
  if (Platform_LaunchShell(program, arguments)) {
    RValue_SetReal(&result, 0);
    return;
  }
  DebugConsole->Output("Cannot execute %s\n", program ? program : "");
  RValue_SetReal(&result, -1);
}

void F_parameter_count(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  RValue_SetReal(&result, double(CommandLine_ParameterCount()));
}

void F_parameter_string(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_AssignString(&result, CommandLine_Parameter(Arg_GetInt32(args, 0)));
}

void F_environment_get_variable(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  AssignOwned(result, Environment_Get(Arg_GetText(args, 0)));
}

}  // namespace

void Function_File_GameEnd() {
  Function_Ini_GameEnd();
  Function_TextFile_GameEnd();
  for (BinSlot& s : g_bin) CloseBin(s);
  g_search = FileSearch();
}

const BuiltinTableEntry kFileBuiltins[] = {
    {"file_bin_open", F_file_bin_open, 2, 0},
    {"file_bin_rewrite", F_file_bin_rewrite, 1, 0},
    {"file_bin_close", F_file_bin_close, 1, 0},
    {"file_bin_position", F_file_bin_position, 1, 0},
    {"file_bin_size", F_file_bin_size, 1, 0},
    {"file_bin_seek", F_file_bin_seek, 2, 0},
    {"file_bin_read_byte", F_file_bin_read_byte, 1, 0},
    {"file_bin_write_byte", F_file_bin_write_byte, 2, 0},
    {"file_exists", F_file_exists, 1, 0},
    {"file_delete", F_file_delete, 1, 0},
    {"file_rename", F_file_rename, 2, 0},
    {"file_copy", F_file_copy, 2, 0},
    {"directory_exists", F_directory_exists, 1, 0},
    {"directory_create", F_directory_create, 1, 0},
    {"directory_destroy", F_directory_destroy, 1, 0},
    {"file_attributes", F_file_attributes, 2, 0},
    {"file_find_first", F_file_find_first, 2, 0},
    {"file_find_next", F_file_find_next, 0, 0},
    {"file_find_close", F_file_find_close, 0, 0},
    {"filename_name", F_filename_name, 1, 0},
    {"filename_path", F_filename_path, 1, 0},
    {"filename_dir", F_filename_dir, 1, 0},
    {"filename_drive", F_filename_drive, 1, 0},
    {"filename_ext", F_filename_ext, 1, 0},
    {"filename_change_ext", F_filename_change_ext, 2, 0},
    {"execute_program", F_execute_program, 3, 0},
    {"execute_shell", F_execute_shell, 2, 0},
    {"parameter_count", F_parameter_count, 0, 0},
    {"parameter_string", F_parameter_string, 1, 0},
    {"environment_get_variable", F_environment_get_variable, 1, 0},
};

// Registers the "File.." family: INI, text and single files, then binary files, the file system,
// file names, programs, parameters and the environment. The file tables start cleared.
void Function_File_Register() {
  for (BinSlot& s : g_bin) CloseBin(s);
  g_search = FileSearch();
  Function_Ini_Register();
  Function_TextFile_Register();
  Builtin_RegisterTable(kFileBuiltins);
  Function_Http_Register();
  Function_Json_Register();
  Function_Archive_Register();
}
