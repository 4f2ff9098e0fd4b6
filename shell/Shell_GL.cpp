// SDL2 window and OpenGL context creation.
#include "Shell_GL.h"

#include <SDL.h>

#include "Shell_GLAttributes.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"

namespace {

SDL_Window* g_window = nullptr;
SDL_GLContext g_context = nullptr;

void* LoadProc(const char* name) { return SDL_GL_GetProcAddress(name); }

void SetWindowSize(int width, int height) {
  if (g_window && width > 0 && height > 0) SDL_SetWindowSize(g_window, width, height);
}

void Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
}

}  // namespace

bool Shell_GL_CreateContext(int width, int height, bool hidden, std::string* error) {
  if (g_context) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Fail(error, std::string("SDL video could not start: ") + SDL_GetError());
    return false;
  }
  Shell_GL_SetContextAttributes();
  const Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  g_window = SDL_CreateWindow("quorrin", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, flags);
  if (!g_window) {
    Fail(error, std::string("window could not be made: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  g_context = SDL_GL_CreateContext(g_window);
  if (!g_context) {
    Fail(error, std::string("OpenGL 2.1 context could not be made: ") + SDL_GetError());
    Shell_GL_DestroyContext();
    return false;
  }
  SDL_GL_MakeCurrent(g_window, g_context);
  const char* missing = nullptr;
  if (!GL_LoadEntryPoints(LoadProc, &missing)) {
    Fail(error, std::string("OpenGL entry point missing: ") + (missing ? missing : "?"));
    Shell_GL_DestroyContext();
    return false;
  }
  GR_Window_Install(GRWindowLink{SetWindowSize, nullptr});
  GR_Native_Install(GRNativeHandles{g_window, g_context});
  return true;
}

void Shell_GL_DestroyContext() {
  if (g_context) SDL_GL_DeleteContext(g_context);
  if (g_window) SDL_DestroyWindow(g_window);
  if (g_context || g_window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  g_context = nullptr;
  g_window = nullptr;
  GR_Window_Install(GRWindowLink{});
  GR_Native_Install(GRNativeHandles{});
}

bool Shell_GL_HasContext() { return g_context != nullptr; }

void Shell_GL_Swap() {
  if (g_window) SDL_GL_SwapWindow(g_window);
}

void SetVSyncM(bool waitForVBlank) { SDL_GL_SetSwapInterval(waitForVBlank ? 1 : 0); }
