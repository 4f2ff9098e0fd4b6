// Loading of the OpenGL entry-point table.
#include "graphics_api/GraphicsAPI_GL.h"

// Looks up each listed entry point into a local table and copies it to g_GL only when none is
// missing, so callers see a full set or nulls.
GLEntryPoints g_GL;

namespace {
bool g_loaded = false;
uint32_t g_generation = 0;
}  // namespace

bool GL_LoadEntryPoints(GLProcLoader loader, const char** missing) {
  GLEntryPoints table;
  const char* absent = nullptr;
// Lookup goes on after a miss, but absent keeps the first one: with glDepthMask and glClear both
// missing, it stays "glDepthMask".
#define QUORRIN_GL_LOAD(ret, name, params, args)                                              \
  table.name = reinterpret_cast<decltype(table.name)>(loader ? loader("gl" #name) : nullptr); \
  if (!table.name && !absent) absent = "gl" #name;
  QUORRIN_GL_FUNCTIONS(QUORRIN_GL_LOAD)
#undef QUORRIN_GL_LOAD
  if (missing) *missing = absent;
  if (absent) {
    // Pointers from an earlier successful load are dropped here too, while g_generation keeps its
    // count.
    g_GL = GLEntryPoints{};
    g_loaded = false;
    return false;
  }
  g_GL = table;
  g_loaded = true;
  ++g_generation;
  return true;
}

uint32_t GL_EntryPointsGeneration() { return g_generation; }
