// The general information of the game data (the "GEN8" chunk's fields; "GEN7" and "GENL" share its
// layout): what the loader read, for every area that asks. The chunk's loader is in run/Run_General.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct GeneralInfo {
  bool present = false;           // the first pass found the chunk
  bool read = false;              // the chunk walk has read it (the built-in variables ask)
  const uint8_t* data = nullptr;  // the chunk's data in the image
  uint32_t size = 0;
  int32_t versionValue = 0;                         // 800 for "GEN8", 700 for "GEN7" and "GENL"
  uint8_t flagsByte = 0;                            // bit 0 set: debug_mode reads 0
  uint8_t formatVersion = 0;                        // V
  bool newCodeFormat = false;                       // V above 14
  std::string Game_ConfigName;                      // os_get_config
  std::string projectName;                          // game_project_name
  std::string displayName = "Made with Tessaloom";  // game_display_name (V >= 10)
  int32_t lastInstanceId = 0;
  int32_t lastTileId = 0;
  int32_t gameId = 0;
  uint32_t roomWords[4] = {};
  int32_t majorVersion = 0;
  int32_t windowWidth = 800;  // V >= 8
  int32_t windowHeight = 480;
  uint32_t infoFlags = 2;  // InfoFlags
  uint32_t word48 = 0;
  uint32_t words4C[4] = {};
  int64_t value5C = 0;
  int64_t value68 = 0;           // V >= 11
  int64_t value70 = -1;          // V >= 12
  uint32_t storeAppId = 0;       // V >= 13
  uint32_t debuggerPort = 6502;  // V >= 14
  std::vector<int32_t> roomOrder;
  double gameSpeed = 0;  // V >= 14, second generation
};

extern GeneralInfo g_General;

// Bits of the flags word (InfoFlags).
constexpr uint32_t kInfoFullScreen = 0x1;           // start in full screen ("-inawindow" clears it)
constexpr uint32_t kInfoVSync = 0x2;                // wait for the vertical blank
constexpr uint32_t kInfoInterpolate = 0x8;          // interpolate textures
constexpr uint32_t kInfoKeepAspect = 0x10;          // keep the game's aspect ratio in the window
constexpr uint32_t kInfoShowCursor = 0x20;          // show the system cursor
constexpr uint32_t kInfoSizeable = 0x40;            // the window can be resized
constexpr uint32_t kInfoExternalCallsOff = 0x1000;  // external calls are switched off
constexpr uint32_t kInfoScriptObjects = 0x8000;     // the script object model is used
