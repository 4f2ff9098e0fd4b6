// "options.ini": the section "Mac".
#include "option/Option_Ini.h"

#include <cstdlib>

#include "run/Run_Globals.h"
#include "run/Run_Log.h"

MacOptions g_MacOptions;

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
    DebugMode = std::atoi(v) != 0;
    if (DebugMode) DebugBits = 2;
  }
  if (const char* v = lookup(ini, "Trace")) TraceEnabled = std::atoi(v) != 0;
}

bool Option_ReadIniFile(const char* path) {
  Run_Log("options.ini: no INI reader in this runner, %s not read\n", path);
  return false;
}
