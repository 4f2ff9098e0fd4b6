// The two roots every file name is resolved against: the game directory (the folder of the
// game-data file, read-only use) and the save directory ($XDG_DATA_HOME/<game id>/, by default
// ~/.local/share/<game id>/), plus the executable's path. Both roots end in "/"; they are
// computed on first use and again after the game-data path or the game id changes.
#pragma once
#include <string>

// The game's identifier, the name of its save folder (default "quorrin"). Names that are empty,
// ".", "..", or hold "/" or NUL are refused (false).
bool Locations_SetGameId(const char* id);
// The game-data file chosen at launch (null: none); marks the roots for recomputation.
void Locations_SetGameDataPath(const char* path);

// The save folder without the trailing "/", created with its missing parents when absent.
std::string GetApplicationSupportPathM();
// The executable's path (from /proc/self/exe), computed once.
const char* GetExecutablePathM();
// The folder of the game-data file followed by "/". A relative game-data path is taken from the
// current directory; without a game-data path it is the executable's folder.
const char* GetGameFileDirectoryM();
// The save folder followed by "/".
const char* GetSaveDirectoryM();
// The process's current directory ("/" when it cannot be told).
std::string Platform_CurrentDirectory();
