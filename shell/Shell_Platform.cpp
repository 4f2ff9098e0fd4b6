// The platform hooks' answers from SDL: preferred locales, display density and the screens.
#include "Shell_Platform.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Platform_Hooks.h"

namespace {

// SDL lists locales in order of preference, so only the first entry counts: language "en" with
// country "US" gives "en_US", and without a country just "en". The text is empty when SDL reports
// nothing.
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
  // Displays can be asked only while SDL's video subsystem is up; x and y stay untouched on this
  // path.
  if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetNumVideoDisplays() < 1) return false;
  float diagonal = 0;
  return SDL_GetDisplayDPI(0, &diagonal, x, y) == 0;
}

}  // namespace

char* Display_GetScreensDescription() {
  const int count = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetNumVideoDisplays() : 0;
  std::string text;
  for (int i = 0; i < count; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) != 0) continue;
    char entry[64];
    // The separator depends on the text gathered so far, not on the index, so a skipped first
    // display leaves no leading ";". Four ints of at most 11 characters plus the separators always
    // fit in 64 bytes.
    std::snprintf(entry, sizeof entry, "%s%dx%d+%d+%d", text.empty() ? "" : ";", r.w, r.h, r.x, r.y);
    text += entry;
  }
  return text.empty() ? nullptr : strdup(text.c_str());
}

void Shell_Platform_Install() {
  g_PlatformHost.preferredLocale = PreferredLocale;
  g_PlatformHost.displayDpi = DisplayDpi;
  g_PlatformHost.screensDescription = Display_GetScreensDescription;
  Platform_ForgetLocale();
}
