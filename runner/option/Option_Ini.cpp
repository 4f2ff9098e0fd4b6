// "options.ini": the section "Mac".
#include "option/Option_Ini.h"

#include <sys/stat.h>

#include <cstdlib>

#include "buffer/Buffer_IniFile.h"
#include "platform/MemoryManager.h"
#include "code/Code_Image.h"
#include "base/Base_Flags.h"
#include "code/Code_Log.h"

MacOptions g_MacOptions;

namespace {
IniFile* g_optionsIni = nullptr;

const char* MacKey(void* ini, const char* key) {
  IniKey* k = static_cast<IniFile*>(ini)->GetKey("Mac", key);
  return k ? k->value : nullptr;
}
}  // namespace

IniFile* Option_IniFile() { return g_optionsIni; }

void Option_ReadOrientations(IniKeyLookup lookup, void* ini) {
  auto orientation = [&](const char* key) {
    const char* v = lookup(ini, key);
    return v == nullptr || std::atoi(v) != 0;
  };
  g_MacOptions.orientLandscape = orientation("OrientLandscape");
  g_MacOptions.orientLandscapeFlipped = orientation("OrientLandscapeFlipped");
  g_MacOptions.orientPortrait = orientation("OrientPortrait");
  g_MacOptions.orientPortraitFlipped = orientation("OrientPortraitFlipped");
}

void Option_ReadMacSection(IniKeyLookup lookup, void* ini) {
  MacOptions& m = g_MacOptions;
  if (const char* v = lookup(ini, "DisplayName")) m.displayName = v;
  if (const char* v = lookup(ini, "Copyright")) m.copyright = v;
  if (const char* v = lookup(ini, "MajorVersion")) m.majorVersion = std::atoi(v);
  if (const char* v = lookup(ini, "MinorVersion")) m.minorVersion = std::atoi(v);
  if (const char* v = lookup(ini, "BuildVersion")) m.buildVersion = std::atoi(v);
  Option_ReadOrientations(lookup, ini);
  if (const char* v = lookup(ini, "Debug")) {
    Flags_SetDebugMode(std::atoi(v) != 0);
    if (DebugMode) Flags_SetDebugBits(int32_t(kOverlayFps));
  }
  if (const char* v = lookup(ini, "Trace")) Flags_SetTraceEnabled(std::atoi(v) != 0);
  if (const char* v = lookup(ini, "KxMacSteamId")) {
    m.hasSteamId = true;
    m.steamId = v;
  }
}

bool Option_ReadIniFile(const char* path) {
  Option_CloseIniFile();
  // A settings file holds a few keys: one far larger than that is refused, not read whole.
  struct stat st;
  if (stat(path, &st) == 0 && uint64_t(st.st_size) > kOptionsIniMaxBytes) {
    Run_Log("options.ini is too large (%lld bytes, at most %llu): its settings are ignored\n",
            static_cast<long long>(st.st_size), static_cast<unsigned long long>(kOptionsIniMaxBytes));
    return false;
  }
  GameImage text;
  if (!Run_ReadFileUpTo(path, kOptionsIniMaxBytes, &text)) return false;
  // The block is cleared past the file's bytes, so the text is terminated.
  g_optionsIni = new IniFile();
  g_optionsIni->OpenFromString(reinterpret_cast<const char*>(text.data));
  MEM_FREE(text.data);
  // The virtual-button options of the input layer read their sections from Option_IniFile() when
  // the input starts; then the section "Mac".
  Option_ReadMacSection(MacKey, g_optionsIni);
  return true;
}

void Option_CloseIniFile() {
  delete g_optionsIni;
  g_optionsIni = nullptr;
}
