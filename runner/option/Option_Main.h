// The game options: process-wide settings carried by the game-data file's options chunk ("OPTN").
// Option_InitDefaults resets them when a chunk walk starts; Option_Load reads the chunk.
#pragma once
#include <cstdint>

struct GameOptions {
  bool fullScreen = false;
  bool newAudio = false;  // the new audio system (not reset by the defaults)
  bool showCursor = true;
  uint32_t windowColour = 0xFFFFFF;
  bool setDisplayMode = false;      // set the display mode at start ("Init Graphics")
  bool errorsFatal = false;         // every shown error is fatal
  bool unsetVariableError = false;  // reading a variable that was never set is an error
  bool collisionTree = false;       // instances live in the collision tree (not reset by the defaults)
  // The settings nothing on this platform reads: flags 1 to 20 (flag 15 is stored as 0 or 1,
  // 255 by default), integers 1 to 6 and text 1 (an address inside the game-data image).
  int32_t flag[21] = {};
  int32_t integer[7] = {};
  const char* text1 = nullptr;
  // The constant list: names and values (copies; a value may be null).
  int32_t constantCount = 0;
  char** constantNames = nullptr;
  char** constantValues = nullptr;
  // The game version from the constants "VersionMajor" and "VersionMinor" (not reset).
  int32_t versionMajor = 0;
  int32_t versionMinor = 0;
};

extern GameOptions g_GameOptions;

// Sets every option that has a default to it, empties the constant list and turns the
// show-errors switch on again.
void Option_InitDefaults();

// Reads the options chunk (its data and size; the image resolves the text offsets). Answers false
// for a flag-word chunk of another layout version (nothing is set) and for a damaged chunk.
// damaged (optional) tells a damaged chunk apart from a layout that is not read.
struct GameImage;
bool Option_Load(const uint8_t* data, uint32_t size, const GameImage& image, bool* damaged = nullptr);

// The window layer's colour setter (GR_Window_Set_Colour), called as soon as the colour is read.
void Option_SetWindowColourHandler(void (*setColour)(uint32_t colour));
// Turns the error path's show-errors switch on ("-noerrors" holds only until the game data).
void Option_ShowErrorsOn();

// Frees the constant copies (game-data release).
void Option_Free();
