// The general-information chunk: the header fields of the first pass and the walk's handler.
#include "run/Run_General.h"

#include <algorithm>

#include "room/Room_Main.h"
#include "base/Base_GamePath.h"
#include "support/Support_FrameClock.h"

namespace {

// The 64-bit values at 0x68 and 0x70: the low word sign-extended, OR-ed with the high word.
int64_t Wide(uint32_t low, uint32_t high) { return int64_t(uint64_t(int64_t(int32_t(low))) | (uint64_t(high) << 32)); }

// The smallest chunk a version's header needs: every field it reads and the room order count.
uint32_t HeaderSize(uint8_t version) { return std::max<uint32_t>(0x30, General_RoomOrderOffset(version) + 4); }

std::string Copy(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

// Each version from 10 to 14 puts its new field before the room order: four bytes in 10, eight in
// 11 and in 12, four in 13 and in 14.
uint32_t General_RoomOrderOffset(uint8_t v) {
  if (v <= 7) return 0x24;
  if (v <= 9) return 0x64;
  if (v == 10) return 0x68;
  if (v == 11) return 0x70;
  if (v == 12) return 0x78;
  if (v == 13) return 0x7C;
  return 0x80;
}

void General_Reset() { g_General = GeneralInfo{}; }

bool General_ReadHeader(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  if (r.Remaining() < 2) return false;
  GeneralInfo& g = g_General;
  g.present = true;
  g.data = data;
  g.size = size;
  g.flagsByte = data[0];
  g.formatVersion = data[1];
  const uint8_t v = g.formatVersion;
  // Covers the fixed-offset reads below. Version 7 gives 0x24 + 4 = 0x28, raised to 0x30 so that
  // the major version at 0x2C fits; version 14 needs 0x84.
  if (size < HeaderSize(v)) return false;

  r.Seek(r.Begin() + 0x08);
  g.Game_ConfigName = Copy(r.Text());
  r.Seek(r.Begin() + 0x28);
  g.projectName = Copy(r.Text());
  r.Seek(r.Begin() + 0x14);
  g.gameId = r.I32();
  if (v >= 10) {
    r.Seek(r.Begin() + 0x64);
    if (const char* name = r.Text()) g.displayName = name;
  }
  if (v > 10) {
    r.Seek(r.Begin() + 0x68);
    uint32_t low = r.U32(), high = r.U32();
    g.value68 = Wide(low, high);
  }
  g.value70 = -1;
  if (v > 11) {
    r.Seek(r.Begin() + 0x70);
    uint32_t low = r.U32(), high = r.U32();
    g.value70 = Wide(low, high);
  }
  if (v >= 13) {
    r.Seek(r.Begin() + 0x78);
    g.storeAppId = r.U32();
  }
  if (v >= 14) {
    r.Seek(r.Begin() + 0x7C);
    g.debuggerPort = r.U32();
  }
  if (v >= 8) {
    r.Seek(r.Begin() + 0x3C);
    g.windowWidth = r.I32();
    g.windowHeight = r.I32();
    g.infoFlags = r.U32();
    Flags_SetScriptObjectMode((g.infoFlags & kInfoScriptObjects) != 0);
    if (CommandLine_InAWindow) g.infoFlags &= ~kInfoFullScreen;
  }
  // This can only switch external calls off; a clear flag leaves an earlier setting as it is.
  if ((g.infoFlags & kInfoExternalCallsOff) || ChildGame) Flags_SetExternalCallsDisabled(true);
  g.newCodeFormat = v > 14;
  g.versionValue = 800;
  r.Seek(r.Begin() + 0x2C);
  g.majorVersion = r.I32();
  // General_Load tests SecondGeneration before it reads the game speed, so this pass has to come
  // before the walk.
  Flags_SetSecondGeneration(g.majorVersion > 1);
  return r.Ok();
}

bool General_Load(uint8_t* data, uint32_t size, const GameImage& image) {
  ChunkReader r(image, data, size);
  if (r.Remaining() < 2) return false;
  GeneralInfo& g = g_General;
  g.data = data;
  g.size = size;
  g.formatVersion = data[1];
  const uint8_t v = g.formatVersion;
  if (size < HeaderSize(v)) return false;
  // Keeps the 700 that General_LoadOld sets before it calls here.
  if (g.versionValue == 0) g.versionValue = 800;

  r.Seek(r.Begin() + 0x0C);
  // Consecutive reads from 0x0C: the instance id, the tile id at 0x10, then the game id at 0x14,
  // the same word that General_ReadHeader takes.
  g.lastInstanceId = r.I32();
  g.lastTileId = r.I32();
  Room_SetLastInstanceId(g.lastInstanceId);
  Room_SetLastTileId(g.lastTileId);
  g.gameId = r.I32();
  for (uint32_t& w : g.roomWords) w = r.U32();
  if (v >= 8) {
    r.Seek(r.Begin() + 0x3C);
    g.windowWidth = r.I32();
    g.windowHeight = r.I32();
    g.infoFlags = r.U32();
    // The flags were just read from the chunk again, so the first pass's clearing of this bit has
    // to be repeated.
    if (CommandLine_InAWindow) g.infoFlags &= ~kInfoFullScreen;
    g.word48 = r.U32();
    for (uint32_t& w : g.words4C) w = r.U32();
    g.value5C = r.I64();
  }
  // Jumps over the fields that only the first pass reads, such as the display name at 0x64.
  r.Seek(r.Begin() + General_RoomOrderOffset(v));
  if (!Room_ReadOrder(r)) return false;
  g.read = true;
  if (v >= 14 && SecondGeneration) {
    // After the room order: 40 reserved bytes, then the game speed.
    r.Skip(40);
    g.gameSpeed = double(r.F32());
    // HeaderSize does not cover this tail, so a chunk that ends early is caught here, before the
    // speed reaches the clock.
    if (!r.Ok()) return false;
    GameClock.SetFps(g.gameSpeed);
  }
  return true;
}

bool General_LoadOld(uint8_t* data, uint32_t size, const GameImage& image) {
  g_General.versionValue = 700;
  return General_Load(data, size, image);
}
