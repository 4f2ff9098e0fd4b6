// The program in a process whose address space is limited: it starts, decodes its sounds and plays
// its first room, since it reserves only the address space it uses. The run is the program's own
// body in a child process, headless, ended by the first room's creation code.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Iospack_Game.h"
#include "Iospack_Sounds.h"
#include "Iospack_Writer.h"
#include "Shell_Program.h"
#include "code/Code_CompiledCode.h"
#include "run/Run_Engine.h"
#include "support/Support_EngineClock.h"
#include "support/Support_GameData.h"
#include "support/Support_TempFolder.h"

namespace {

void pvl_Room_room_small_Create(CInstance*, CInstance*) {}

const CodeTableEntry kCodeTable[] = {{"pvl_Room_room_small_Create", pvl_Room_room_small_Create}};

void FillCode(CompiledCodeInfo* info) {
  info->codeTable = kCodeTable;
  info->codeCount = 1;
}

// One room with creation code (a headless run ends once it has run) and two Ogg sounds decoded at
// load.
iospack::Game SmallGame() {
  iospack::Game game = testsupport::MinimalGame();
  game.options.newAudio = true;
  for (int i = 0; i < 2; ++i) {
    iospack::Sound tone;
    tone.name = "snd_tone" + std::to_string(i);
    tone.kind = iospack::kSoundDecoded;
    tone.file = tone.name + ".ogg";
    tone.audioIndex = i;
    game.sounds.push_back(tone);
    game.audio.push_back(
        iospack::EncodeOggVorbis(iospack::SynthesizeSound("tone", 300 + 100 * i, 500, 44100), 1, 44100));
  }
  game.code.entries = {{"pvl_Room_room_small_Create", {}}};
  iospack::Room room;
  room.name = "room_small";
  room.creationCode = 0;
  game.rooms = {room};
  game.general.roomOrder = {0};
  return game;
}

TempFolder* g_folder = nullptr;
void RemoveFolder() { delete g_folder; }

[[noreturn, maybe_unused]] void RunTheProgramWithin(uint64_t bytes) {
  g_folder = new TempFolder("quorrin_address_space_");
  std::atexit(RemoveFolder);
  std::string path = g_folder->Path() + "/game.ios";
  iospack::WriteFile(path, iospack::BuildGame(SmallGame()));
  const rlimit space{bytes, bytes};
  if (setrlimit(RLIMIT_AS, &space) != 0) std::exit(3);
  std::string program = "quorrin", headless = "-headless", option = "-game";
  char* argv[] = {program.data(), headless.data(), option.data(), path.data(), nullptr};
  Engine_SetClock(testsupport::HurriedEngineClock);  // the splash passes in milliseconds
  std::exit(Shell_Main(4, argv, FillCode));
}

TEST(ProgramAddressSpace, TheGameRunsWithinTwoGigabytesOfAddressSpace) {
#if defined(__SANITIZE_ADDRESS__) || defined(QUORRIN_SANITIZE)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of shadow memory up front";
#else
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunTheProgramWithin(uint64_t(2) << 30), ::testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
