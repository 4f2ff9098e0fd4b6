// The external-call table: definitions of native library functions and their calls.
#include "extension/Extension_External.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "extension/Extension_Package.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "buffer/Buffer_AsyncList.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Locations.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// The handle of the library that the engine serves itself (no file is opened for it).
int g_builtinLibraryMarker;
void* const kBuiltinLibrary = &g_builtinLibraryMarker;

// The game's borderless-window library, served by the engine over its own window. Its set-up takes
// the window's handle as a number argument, the pointer's bits (as window_handle's value reaches a
// number argument): 1 when it names the game window, 0 for anything else.
double RemoveBorder() {
  GR_Window_Set_Bordered(false);
  return 0;
}
double RestoreBorder() {
  GR_Window_Set_Bordered(true);
  return 0;
}
double InitBorderControl(double window) {
  void* const game = GR_Native_Handles().window;
  return game && std::bit_cast<void*>(window) == game ? 1 : 0;
}

struct BuiltinSymbol {
  const char* library;  // the file name the game declares
  const char* name;
  void* address;
};
const BuiltinSymbol kBuiltinSymbols[] = {
    {"RemoveBorder.dll", "RemoveBorder", reinterpret_cast<void*>(&RemoveBorder)},
    {"RemoveBorder.dll", "RestoreBorder", reinterpret_cast<void*>(&RestoreBorder)},
    {"RemoveBorder.dll", "InitBorderControl", reinterpret_cast<void*>(&InitBorderControl)},
};

bool IsBuiltinLibrary(const char* name) {
  for (const BuiltinSymbol& s : kBuiltinSymbols)
    if (std::strcmp(s.library, name) == 0) return true;
  return false;
}

struct ExternalFunction {
  std::string path;        // the resolved path
  void* handle = nullptr;  // null after External_Free
  std::string name;
  void* address = nullptr;
  int32_t callType = 0;
  int32_t argCount = 0;
  int32_t argTypes[EXTERNAL_MAX_ARGS] = {};
  int32_t resultType = EXTERNAL_TY_REAL;
};

// Every definition, owned; a function's id is its index.
using ExternalFunctionTable = std::vector<std::unique_ptr<ExternalFunction>>;
ExternalFunctionTable g_functions;

// The executable's folder: the only place libraries load from.
std::string LibraryFolder() {
  std::string exe = GetExecutablePathM() ? GetExecutablePathM() : "";
  size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}

// A library is named by a plain file name: no folder, no "..", nothing over-long.
bool PlainFileName(const char* name) {
  size_t n = std::strlen(name);
  return n > 0 && n < 256 && !std::strchr(name, '/') && !std::strchr(name, '\\') && std::strcmp(name, ".") != 0 &&
         std::strcmp(name, "..") != 0;
}

// Libraries load only from the executable's folder (never the save area, where downloaded or
// written files lie), as ".so" files: the nearest this platform has to the bundle's libraries.
// Opens a library of the executable's folder by its plain file name (sharing a handle that a definition
// from the same path already holds). Null after the console line of the loader's error.
void* External_LoadLibrary(const char* name, std::string* path) {
  if (IsBuiltinLibrary(name)) {
    *path = name;
    return kBuiltinLibrary;
  }
  *path = LibraryFolder() + "/" + name;
  for (auto it = g_functions.rbegin(); it != g_functions.rend(); ++it)
    if ((*it)->path == *path) {
      if ((*it)->handle) return (*it)->handle;
      break;
    }
  struct stat st;
  if (stat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    MessageConsole->Output("error trying to load %s - %s\n", path->c_str(), "no such file");
    return nullptr;
  }
  void* handle = dlopen(path->c_str(), RTLD_LAZY);
  if (!handle) {
    const char* why = dlerror();
    MessageConsole->Output("error trying to load %s - %s\n", path->c_str(), why ? why : "unknown error");
  }
  return handle;
}

void* Symbol(void* handle, const char* name) {
  if (handle == kBuiltinLibrary) {
    for (const BuiltinSymbol& s : kBuiltinSymbols)
      if (std::strcmp(s.name, name) == 0) return s.address;
    return nullptr;
  }
  return dlsym(handle, name);
}

// The engine's entry points handed to a library's RegisterCallbacks function.
using RegisterCallbacksFn = void (*)(void*, void*, void*, void*);
// Libraries call the asynchronous-event maker without a result.
void CreateAsyncEventForLibrary(int32_t map, int32_t eventNumber) { CreateAsyncEventWithDSMap(map, eventNumber); }
void RegisterCallbacks(void* address) {
  void (*create)(int32_t, int32_t) = CreateAsyncEventForLibrary;
  int32_t (*fromPairs)(int32_t, const DSMapPair*) = DsMap_CreateFromPairs;
  bool (*addReal)(int32_t, const char*, double) = DsMap_AddReal;
  bool (*addString)(int32_t, const char*, const char*) = DsMap_AddString;
  reinterpret_cast<RegisterCallbacksFn>(address)(reinterpret_cast<void*>(create), reinterpret_cast<void*>(fromPairs),
                                                 reinterpret_cast<void*>(addReal), reinterpret_cast<void*>(addString));
}

// Calls a function of 0 to 4 arguments with exactly its signature: each argument a double or a
// text pointer as its kind says, the result a double or a text pointer.
template <typename R, typename... A>
R CallExact(const ExternalFunction& f, const double* reals, const char* const* texts, A... a) {
  constexpr int32_t i = int32_t(sizeof...(A));
  if constexpr (i < 4) {
    if (i < f.argCount) {
      if (f.argTypes[i] == EXTERNAL_TY_STRING) return CallExact<R>(f, reals, texts, a..., texts[i]);
      return CallExact<R>(f, reals, texts, a..., reals[i]);
    }
  }
  return reinterpret_cast<R (*)(A...)>(f.address)(a...);
}

// Functions of 5 to 16 arguments (all numbers) take 16 doubles: the arguments, then zeros.
template <typename R>
R CallSixteen(const ExternalFunction& f, const double* d) {
  using Fn = R (*)(double, double, double, double, double, double, double, double, double, double, double, double,
                   double, double, double, double);
  return reinterpret_cast<Fn>(f.address)(d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7], d[8], d[9], d[10], d[11],
                                         d[12], d[13], d[14], d[15]);
}

template <typename R>
R Invoke(const ExternalFunction& f, const double* reals, const char* const* texts) {
  return f.argCount > 4 ? CallSixteen<R>(f, reals) : CallExact<R>(f, reals, texts);
}

// A number argument: the value's number (a pointer value's 8 bytes as they are; 0 for a value that
// has none); a text argument: the value's text, the address of a pointer value, or an empty text,
// never a null the library would read through.
double NumberOf(RValue* v) {
  switch (v->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      return v->val;
    case KIND_INT32:
      return v->v32;
    case KIND_INT64:
      return double(v->v64);
    case KIND_PTR:
      return std::bit_cast<double>(v->v64);
    default:
      return 0;
  }
}

const char* TextOf(RValue* v) {
  if (v->Kind() == KIND_STRING && v->str && v->str->text) return v->str->text;
  if (v->Kind() == KIND_PTR && v->ptr) return static_cast<const char*>(v->ptr);
  return "";
}

}  // namespace

int32_t External_Define(const char* library, const char* function, int32_t callType, int32_t argCount,
                        const int32_t* argTypes, int32_t resultIsString) {
  if (!library || !function || argCount < 0 || argCount > EXTERNAL_MAX_ARGS) return -1;
  if (argCount > 4)
    for (int32_t i = 0; i < argCount; ++i)
      if (argTypes[i] == EXTERNAL_TY_STRING) return -1;
  if (!PlainFileName(library)) {
    MessageConsole->Output("error trying to load %s - %s\n", library,
                           "libraries load only by file name from the executable's folder");
    return -1;
  }
  std::string path;
  void* handle = External_LoadLibrary(library, &path);
  if (!handle) {
    const char* dot = std::strrchr(library, '.');
    if (!dot) return -1;
    std::string stem(library, size_t(dot - library));
    for (const std::string& alternative : {stem + ".so", "lib" + stem + ".so"}) {
      handle = External_LoadLibrary(alternative.c_str(), &path);
      if (handle) break;
    }
    if (!handle) return -1;
  }
  void* address = Symbol(handle, function);
  if (!address) return -1;
  auto f = std::make_unique<ExternalFunction>();
  f->path = path;
  f->handle = handle;
  f->name = function;
  f->address = address;
  f->callType = callType;
  f->argCount = argCount;
  for (int32_t i = 0; i < argCount; ++i) f->argTypes[i] = argTypes[i] == EXTERNAL_TY_STRING ? 1 : 0;
  f->resultType = resultIsString == 1 ? EXTERNAL_TY_STRING : EXTERNAL_TY_REAL;
  g_functions.push_back(std::move(f));
  if (std::strstr(function, "RegisterCallbacks")) RegisterCallbacks(address);
  return int32_t(g_functions.size() - 1);
}

void External_Call(int32_t id, int32_t argCount, RValue* args, RValue* result) {
  RValue_SetReal(result, 0);
  if (id < 0 || size_t(id) >= g_functions.size()) return;
  const ExternalFunction& f = *g_functions[size_t(id)];
  if (argCount != f.argCount || !f.handle) return;
  double reals[EXTERNAL_MAX_ARGS] = {};
  const char* texts[EXTERNAL_MAX_ARGS] = {};
  for (int32_t i = 0; i < argCount; ++i) {
    if (f.argTypes[i] == EXTERNAL_TY_STRING)
      texts[i] = TextOf(&args[i]);
    else
      reals[i] = NumberOf(&args[i]);
  }
  if (f.resultType == EXTERNAL_TY_STRING) {
    const char* text = Invoke<const char*>(f, reals, texts);
    RValue_AssignString(result, text);
  } else {
    RValue_SetReal(result, Invoke<double>(f, reals, texts));
  }
}

void External_Free(const char* library) {
  if (!library) return;
  void* closed = nullptr;
  for (auto& f : g_functions) {
    // Only the resolved path matches (the executable's folder and the file name).
    if (!f->handle || f->path != library) continue;
    if (!closed) {
      closed = f->handle;
      if (closed != kBuiltinLibrary) dlclose(closed);
    }
    f->handle = nullptr;
  }
}

bool External_CallExtension(int32_t id, int32_t argCount, RValue* args, RValue* result) {
  return Extension_CallFunction(id - 500000, argCount, args, result);
}
