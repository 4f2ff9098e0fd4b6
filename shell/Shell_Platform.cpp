// The platform hooks' answers from SDL: preferred locales and display density.
#include "Shell_Platform.h"

#include <SDL.h>

#include <string>

#include "platform/Platform_Hooks.h"

namespace {

std::string PreferredLocale() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (!locales) return "";
  std::string text;
  if (locales[0].language) {
    text = locales[0].language;
    if (locales[0].country) text += std::string("_") + locales[0].country;
  }
  SDL_free(locales);
  return text;
}

bool DisplayDpi(float* x, float* y) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetNumVideoDisplays() < 1) return false;
  float diagonal = 0;
  return SDL_GetDisplayDPI(0, &diagonal, x, y) == 0;
}

}  // namespace

void Shell_Platform_Install() {
  g_PlatformHost.preferredLocale = PreferredLocale;
  g_PlatformHost.displayDpi = DisplayDpi;
  Platform_ForgetLocale();
}
