// The extension registry: the packages of the "EXTN" chunk, their preparation, the initialisation
// and finalisation walks and the calls of extension functions by id.
#include "extension/Extension_Package.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "code/Code_Constant.h"
#include "code/Code_Error.h"
#include "extension/Extension_External.h"
#include "object/Object_Instance.h"
#include "script/Script_Main.h"
#include "support/Support_Random.h"

namespace {

std::vector<std::unique_ptr<CExtensionPackage>> g_packages;  // a slot may be null

// Packages the registry no longer reaches: the engine maker's, dropped by the preparation, and those
// a reset or a new chunk put out of it. Like every package they live to the end of the process, so
// their destruction (which draws from the random generator) does not shift a game's random numbers.
std::vector<std::unique_ptr<CExtensionPackage>>& Unreachable() {
  static std::vector<std::unique_ptr<CExtensionPackage>> packages;
  return packages;
}

void PutOutOfReach(std::unique_ptr<CExtensionPackage>& slot) {
  if (slot) Unreachable().push_back(std::move(slot));
}
int32_t g_highestId = 0;
std::vector<int32_t> g_handles{-1};
std::vector<int32_t> g_callKinds{EXTENSION_CALL_EXTERNAL};

// What the records of one chunk may still take: honest records do not share bytes, so together
// they fit the chunk; records that point at each other again and again run out of it.
struct RecordBudget {
  uint64_t left;
  bool Take(uint64_t bytes) {
    if (bytes > left) return false;
    left -= bytes;
    return true;
  }
};

// Reads a text field into a string; false when the reader failed. *present is false for a null text.
void ReadText(ChunkReader& r, std::string* out, bool* present = nullptr) {
  const char* text = r.Text();
  *out = text ? text : "";
  if (present) *present = text != nullptr;
}

bool ReadFunction(const ChunkReader& chunk, uint32_t offset, CExtensionFunction* f, RecordBudget& budget) {
  if (offset == 0 || !budget.Take(24)) return false;
  ChunkReader r = chunk.Sub(offset);
  ReadText(r, &f->name);
  f->id = r.I32();
  f->kind = r.I32();
  f->returnType = r.I32();
  ReadText(r, &f->externalName);
  uint32_t count = r.Count(4);
  if (!r.Ok() || f->id < 0 || f->id > EXTENSION_MAX_FUNCTION_ID || !budget.Take(uint64_t(count) * 4)) return false;
  f->argCount = int32_t(count);
  for (uint32_t i = 0; i < count; ++i) {
    int32_t type = r.I32();
    if (i < 16) f->argTypes[i] = type;
  }
  return r.Ok();
}

bool ReadFile(const ChunkReader& chunk, uint32_t offset, CExtensionFile* file, RecordBudget& budget) {
  ChunkReader r = chunk.Sub(offset);
  ReadText(r, &file->name);
  ReadText(r, &file->finalName, &file->hasFinal);
  ReadText(r, &file->initName, &file->hasInit);
  file->kind = r.I32();
  uint32_t count = r.Count(4);
  if (!r.Ok() || !budget.Take(20 + uint64_t(count) * 4)) return false;
  file->functions.resize(count);
  for (CExtensionFunction& f : file->functions)
    if (!ReadFunction(chunk, r.U32(), &f, budget)) return false;
  return r.Ok();
}

bool ReadPackage(const ChunkReader& chunk, uint32_t offset, CExtensionPackage* p, RecordBudget& budget) {
  ChunkReader r = chunk.Sub(offset);
  ReadText(r, &p->folder, &p->hasFolder);
  ReadText(r, &p->name);
  ReadText(r, &p->className);
  uint32_t count = r.Count(4);
  if (!r.Ok() || !budget.Take(16 + uint64_t(count) * 4)) return false;
  p->files.resize(count);
  for (CExtensionFile& file : p->files) {
    uint32_t fileOffset = r.U32();
    if (fileOffset != 0 && !ReadFile(chunk, fileOffset, &file, budget)) return false;
  }
  return r.Ok();
}

// Runs the named function of each file; `init` chooses the initialisation names.
bool RunWalk(bool init) {
  for (auto& package : g_packages) {
    if (!package) continue;
    for (CExtensionFile& file : package->files) {
      const std::string& s = init ? file.initName : file.finalName;
      if (!(init ? file.hasInit : file.hasFinal)) continue;
      if (s.empty() && init) continue;
      CInstance temporary(0, 0, 0, 0, false);
      if (s.empty()) continue;
      RValue result{};
      result.kind = KIND_UNDEFINED;
      int32_t script = Script_Find(s.c_str());
      if (script >= 0) {
        // A runtime error inside the script is shown (fatal) by the error path itself; the walk
        // stops there.
        const bool reportedBefore = Error_FatalReported;
        ArgumentBlock none{0, nullptr};
        const bool ran = Script_Call(script, &temporary, &temporary, 0, &result, &none);
        RValue_Release(&result);
        if (!ran || (!reportedBefore && Error_FatalReported)) return false;
        continue;
      }
      CExtensionFunction* f = package->FindFunction(s.c_str());
      if (!f) {
        char text[1024];
        std::snprintf(
            text, sizeof text,
            init ? "Could not locate initialization function %s" : "Could not locate finalization function %s",
            s.c_str());
        Error_Show(text, true);
        return false;
      }
      if (f->id >= 0 && f->id <= g_highestId && g_callKinds[size_t(f->id)] == EXTENSION_CALL_EXTERNAL)
        External_Call(g_handles[size_t(f->id)], 0, nullptr, &result);
      RValue_Release(&result);
    }
  }
  return true;
}

}  // namespace

CExtensionPackage::CExtensionPackage() { folder = "temp" + std::to_string(Random_Int(999)); }
CExtensionPackage::~CExtensionPackage() { Random_Int(999); }

CExtensionFunction* CExtensionPackage::FindFunction(const char* functionName) {
  for (CExtensionFile& file : files)
    for (CExtensionFunction& f : file.functions)
      if (f.name == functionName) return &f;
  return nullptr;
}

bool Extension_LoadChunk(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader chunk(image, data, size);
  ChunkReader r = chunk;
  uint32_t count = r.Count(4);
  if (!r.Ok()) return false;
  RecordBudget budget{size};
  std::vector<std::unique_ptr<CExtensionPackage>> packages(count);
  for (auto& slot : packages) {
    uint32_t offset = r.U32();
    if (offset == 0) continue;
    slot = std::make_unique<CExtensionPackage>();
    if (!ReadPackage(chunk, offset, slot.get(), budget)) return false;
  }
  if (!r.Ok()) return false;
  // The registry takes the new count: the packages past it are destroyed, those of the slots it
  // keeps give way to the new records.
  for (size_t i = 0; i < g_packages.size(); ++i) {
    if (i < packages.size())
      PutOutOfReach(g_packages[i]);
    else
      g_packages[i].reset();
  }
  g_packages = std::move(packages);
  return true;
}

bool Extension_Prepare() {
  for (auto& package : g_packages)
    if (package && package->hasFolder && package->folder == "VarnGames") PutOutOfReach(package);
  for (auto& package : g_packages)
    if (package)
      for (const CExtensionFile& file : package->files)
        for (const CExtensionConstant& c : file.constants) Code_Constant_Define(c.name.c_str());
  g_highestId = 0;
  for (auto& package : g_packages)
    if (package)
      for (CExtensionFile& file : package->files)
        for (CExtensionFunction& f : file.functions) g_highestId = std::max(g_highestId, f.id);
  g_handles.assign(size_t(g_highestId) + 1, -1);
  g_callKinds.assign(size_t(g_highestId) + 1, EXTENSION_CALL_EXTERNAL);
  for (auto& package : g_packages) {
    if (!package) continue;
    for (CExtensionFile& file : package->files) {
      for (CExtensionFunction& f : file.functions) {
        f.package = package.get();
        if (file.kind == EXTENSION_FILE_LIBRARY) {
          int32_t types[17] = {};
          int32_t n = std::min(f.argCount, 16);
          for (int32_t i = 0; i < n; ++i) types[i] = f.argTypes[i] == EXTENSION_TYPE_STRING ? 1 : 0;
          g_handles[size_t(f.id)] = External_Define(file.name.c_str(), f.externalName.c_str(), f.kind == 12 ? 0 : 1,
                                                    f.argCount, types, f.returnType == EXTENSION_TYPE_STRING);
        } else if (file.kind == EXTENSION_FILE_NO_CODE) {
          g_callKinds[size_t(f.id)] = EXTENSION_CALL_NONE;
        }
      }
    }
  }
  return true;
}

bool Extension_RunInit() { return RunWalk(true); }
bool Extension_RunFinal() { return RunWalk(false); }

bool Extension_CallFunction(int32_t index, int32_t argCount, RValue* args, RValue* result) {
  if (index < 0 || index > g_highestId) return false;
  switch (g_callKinds[size_t(index)]) {
    case EXTENSION_CALL_EXTERNAL:
      External_Call(g_handles[size_t(index)], argCount, args, result);
      return true;
    case EXTENSION_CALL_NONE:
      return true;
    default:
      return false;
  }
}

int32_t Extension_FindFunctionId(const char* name) {
  if (!name) return -1;
  for (auto& package : g_packages)
    if (package)
      if (CExtensionFunction* f = package->FindFunction(name)) return f->id;
  return -1;
}

namespace {
// The first function with that id in a package; null when none.
const CExtensionFunction* FirstWithId(const CExtensionPackage& package, int32_t id) {
  for (const CExtensionFile& file : package.files)
    for (const CExtensionFunction& f : file.functions)
      if (f.id == id) return &f;
  return nullptr;
}
}  // namespace

int32_t Extension_GetArgCount(int32_t id) {
  int32_t found = -100;
  for (auto& package : g_packages) {
    if (!package) continue;
    const CExtensionFunction* f = FirstWithId(*package, id);
    if (!f) continue;
    found = f->argCount;
    if (found >= 0) break;
  }
  return found;
}

const char* Extension_GetFunctionName(int32_t id) {
  const char* found = nullptr;
  for (auto& package : g_packages) {
    if (!package) continue;
    const CExtensionFunction* f = FirstWithId(*package, id);
    if (!f) continue;
    found = f->name.c_str();
    if (*found) break;
  }
  return found;
}

int32_t Extension_GetCallKind(int32_t index) {
  return index >= 0 && index <= g_highestId ? g_callKinds[size_t(index)] : -1;
}
int32_t Extension_HighestId() { return g_highestId; }

CExtensionPackage* Extension_Package(int32_t i) {
  return i >= 0 && size_t(i) < g_packages.size() ? g_packages[size_t(i)].get() : nullptr;
}

void Extension_Reset() {
  for (auto& package : g_packages) PutOutOfReach(package);
  g_packages.clear();
  g_highestId = 0;
  g_handles.assign(1, -1);
  g_callKinds.assign(1, EXTENSION_CALL_EXTERNAL);
}
