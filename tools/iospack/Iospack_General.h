// The general-information chunk ("GEN8"; "GEN7" and "GENL" share its layout).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Iospack_Writer.h"

namespace iospack {

struct General {
  std::string tag = chunk::kGeneral;
  uint8_t flagsByte = 0;  // bit 0: debug_mode reads 0
  uint8_t version = 14;   // format version V; above 14 the code chunks use the new format
  std::string configName = "Default";
  int32_t lastInstanceId = 100000;
  int32_t lastTileId = 10000000;
  int32_t gameId = 0;
  uint32_t roomWords[4] = {};
  std::string projectName = "Game";
  int32_t majorVersion = 1;   // above 1: a data file of the second generation
  int32_t windowWidth = 800;  // V >= 8
  int32_t windowHeight = 480;
  uint32_t infoFlags = 2;
  uint32_t word48 = 0;
  uint32_t words4C[4] = {};
  int64_t value5C = 0;
  std::string displayName = "Game";  // V >= 10
  int64_t value68 = 0;               // V >= 11 (low word, then high word)
  int64_t value70 = 0;               // V >= 12
  uint32_t storeAppId = 0;           // V >= 13
  uint32_t debuggerPort = 6502;      // V >= 14
  std::vector<int32_t> roomOrder;
  float gameSpeed = 60.0f;  // V >= 14 (read for the second generation only)
};

// The byte offset of the room order count for a format version.
uint32_t RoomOrderOffset(uint8_t version);

void WriteGeneral(DataFile& file, const General& general);

}  // namespace iospack
