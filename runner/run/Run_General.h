// The general-information chunk ("GEN8"; "GEN7" and "GENL" share its layout).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bytes/Bytes_Reader.h"

struct GeneralInfo {
  bool present = false;           // the first pass found the chunk
  bool read = false;              // the chunk walk has read it (the built-in variables ask)
  const uint8_t* data = nullptr;  // the chunk's data in the image
  uint32_t size = 0;
  int32_t versionValue = 0;                         // 800 for "GEN8", 700 for "GEN7" and "GENL"
  uint8_t flagsByte = 0;                            // bit 0 set: debug_mode reads 0
  uint8_t formatVersion = 0;                        // V
  bool newCodeFormat = false;                       // V above 14
  std::string configName;                           // os_get_config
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
constexpr uint32_t kInfoFullScreen = 0x1;
constexpr uint32_t kInfoExternalCallsOff = 0x1000;
constexpr uint32_t kInfoScriptObjects = 0x8000;

// The offset of the room order count for a format version.
uint32_t General_RoomOrderOffset(uint8_t version);

// The first pass (Code_Load): the header fields, SecondGeneration, ScriptObjectMode and the
// external-call switch. Answers false for a damaged chunk.
bool General_ReadHeader(uint8_t* data, uint32_t size, const GameImage& image);

// The chunk walk's handlers: "GEN8", and "GEN7"/"GENL" (version value 700).
bool General_Load(uint8_t* data, uint32_t size, const GameImage& image);
bool General_LoadOld(uint8_t* data, uint32_t size, const GameImage& image);

// Back to the state before any game data.
void General_Reset();
