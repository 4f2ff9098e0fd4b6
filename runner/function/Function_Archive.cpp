// zip_unzip and load_csv: an archive extracted into the save area, a comma-separated file read
// into a new grid.
#include <string>

#include "base/RValue.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_File.h"
#include "room/Room_Command.h"
#include "support/Support_Data_Structures.h"

namespace {

// The save-area folder a destination names; the save area itself for a name that resolves to it.
std::string DestinationFolder(const char* name) {
  std::string folder = LoadSave_SavePath(name);
  if (!folder.empty()) return folder;
  if (!name || !*name) {
    folder = LoadSave_SaveDirectory();
    if (folder.size() > 1) folder.pop_back();  // without its trailing "/"
    return folder;
  }
  const std::string probe = LoadSave_SavePath((std::string(name ? name : "") + "/x").c_str());
  if (probe.size() < 2) return std::string();
  return probe.substr(0, probe.size() - 2);
}

void F_zip_unzip(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, 0);
  const char* archive = Arg_GetText(args, 0);
  const char* destination = Arg_GetText(args, 1);
  std::string path = LoadSave_ExistingPath(archive);
  if (path.empty()) path = LoadSave_SavePath(archive);
  const std::string folder = DestinationFolder(destination);
  if (path.empty() || folder.empty()) return;
  RValue_SetReal(&result, UnzipArchive(path.c_str(), folder.c_str(), 0, 0, nullptr));
}

void F_load_csv(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  if (args[0].Kind() != KIND_STRING) {
    Error_Report("load_csv - parameter should be a filename", false);
    return;
  }
  RValue_SetReal(&result, CSV_LoadGrid(Arg_GetText(args, 0)));
}

}  // namespace

const BuiltinTableEntry kArchiveBuiltins[] = {
    {"zip_unzip", F_zip_unzip, 2, 0},
    {"load_csv", F_load_csv, 1, 0},
};

void Function_Archive_Register() { Builtin_RegisterTable(kArchiveBuiltins); }
