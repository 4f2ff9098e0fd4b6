// The attributes of the game's OpenGL context (2.1 compatibility, 8-bit RGBA, 24-bit depth, 8-bit
// stencil, double-buffered) and the software renderer's options, set before its window is made.
// Header-only, so that the idle benchmark's plain window asks for exactly the same context without
// linking the shell.
#pragma once
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>

// The software renderer draws simple textured draws into a target without a depth buffer through a
// rasteriser of its own, whose pixels are not those of its general one (a surface drawn into another
// that way loses its colours). Surfaces make their depth buffer only when something first needs it,
// so that rasteriser is turned off: every target is drawn as one with a depth buffer is. Options
// already set are kept.
inline void Shell_GL_SetRendererOptions() {
  constexpr const char* kOption = "no_rast_linear";
  const char* set = std::getenv("LP_PERF");
  if (set && std::strstr(set, kOption)) return;
  const std::string options = set && *set ? std::string(set) + "," + kOption : std::string(kOption);
  setenv("LP_PERF", options.c_str(), 1);
}

inline void Shell_GL_SetContextAttributes() {
  Shell_GL_SetRendererOptions();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}
