// "options.ini" beside the game-data file: its section "Mac".
#pragma once
#include <cstdint>
#include <string>

struct MacOptions {
  std::string displayName;   // the window layer's display name
  std::string copyright;     // the window layer's copyright text
  int32_t majorVersion = 1;  // for the about window
  int32_t minorVersion = 0;
  int32_t buildVersion = 0;
  bool orientLandscape = true;
  bool orientLandscapeFlipped = true;
  bool orientPortrait = true;
  bool orientPortraitFlipped = true;
  // "KxMacSteamId": the game-platform app id text, when the key is there.
  bool hasSteamId = false;
  std::string steamId;
};

extern MacOptions g_MacOptions;

// A key of the section "Mac": its text, or null when the key is absent.
using IniKeyLookup = const char* (*)(void* ini, const char* key);

// Reads the section "Mac": display name, copyright and versions, then the orientations, then
// "Debug" and "Trace", then "KxMacSteamId". An absent key leaves its setting unchanged, except the orientations, which
// are allowed when absent.
void Option_ReadMacSection(IniKeyLookup lookup, void* ini);
// The orientation keys alone.
void Option_ReadOrientations(IniKeyLookup lookup, void* ini);

// The largest "options.ini" read; a larger one is refused with a console line.
constexpr uint64_t kOptionsIniMaxBytes = 4u << 20;

// Opens "options.ini" (a file that is not text reads as empty) and runs the reader of the section
// "Mac"; the object stays open as the game's options file.
bool Option_ReadIniFile(const char* path);
// The game's options file, or null when there is none.
class IniFile;
IniFile* Option_IniFile();
void Option_CloseIniFile();
