// The program ended by each of its exit roads while Ogg sounds stream: the decoding thread and the
// output's mixing must be over before the process's tables go, whether or not the road runs the
// audio shutdown. Each run is the program's own body in a child process, with a small game whose
// compiled code starts the streams and then takes the road.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Iospack_Game.h"
#include "Iospack_Sounds.h"
#include "Shell_Program.h"
#include "code/Code_Entry.h"
#include "code/Code_Function.h"
#include "run/Run_Engine.h"
#include "support/Support_EngineClock.h"
#include "support/Support_GameData.h"
#include "support/Support_TempFolder.h"

namespace {

// ---- The compiled code of the game ----

FunctionRef g_playSound{"audio_play_sound", -1};
FunctionRef g_gameEnd{"game_end", -1};
FunctionRef g_stringLength{"string_length", -1};
FunctionRef* const g_functionRefs[] = {&g_playSound, &g_gameEnd, &g_stringLength, nullptr};

// The roads out of a running game; the last is the headless run's end right after the creation code
// of its room.
enum class Road { kGameEnd, kTermination, kFatalError, kFatalErrorAtCreation, kHeadlessEnd };

Road g_road = Road::kGameEnd;
int g_steps = 0;

void Call(CInstance* self, const FunctionRef& builtin, std::vector<RValue> values) {
  std::vector<RValue*> args;
  for (RValue& v : values) args.push_back(&v);
  RValue result{};
  result.kind = KIND_UNDEFINED;
  VM_CallBuiltin(self, self, result, int32_t(args.size()), builtin.id, args.data());
  RValue_Free(&result);
}

RValue Real(double v) {
  RValue r{};
  r.kind = KIND_REAL;
  r.val = v;
  return r;
}

void TakeTheRoad(CInstance* self) {
  switch (g_road) {
    case Road::kGameEnd:
      Call(self, g_gameEnd, {});
      break;
    case Road::kTermination:
      raise(SIGTERM);  // as the desktop asks a program to end
      break;
    case Road::kFatalError:
    case Road::kFatalErrorAtCreation:
      Call(self, g_stringLength, {});  // a builtin without its argument
      break;
    case Road::kHeadlessEnd:
      break;
  }
}

// obj_streams: eight looping voices of the compressed Ogg sound, each on a streaming channel.
void pvl_Object_obj_streams_Create_0(CInstance* self, CInstance*) {
  for (int i = 0; i < 8; ++i) Call(self, g_playSound, {Real(0), Real(1), Real(1)});
  if (g_road == Road::kFatalErrorAtCreation) TakeTheRoad(self);
}

void pvl_Object_obj_streams_Step_0(CInstance* self, CInstance*) {
  if (++g_steps == 6) TakeTheRoad(self);
}

void pvl_Room_room_streams_Create(CInstance*, CInstance*) {}

const CodeTableEntry kCodeTable[] = {
    {"pvl_Object_obj_streams_Create_0", pvl_Object_obj_streams_Create_0},
    {"pvl_Object_obj_streams_Step_0", pvl_Object_obj_streams_Step_0},
    {"pvl_Room_room_streams_Create", pvl_Room_room_streams_Create},
};

void FillStreamingCode(CompiledCodeInfo* info) {
  info->codeTable = kCodeTable;
  info->codeCount = g_road == Road::kHeadlessEnd ? 3 : 2;
  info->functionRefs = g_functionRefs;
}

iospack::Game StreamingGame() {
  iospack::Game game = testsupport::MinimalGame();
  game.options.newAudio = true;
  iospack::Sound song;
  song.name = "snd_song";
  song.kind = iospack::kSoundCompressed;
  song.file = "song.ogg";
  song.audioIndex = 0;
  game.sounds = {song};
  game.audio.push_back(iospack::EncodeOggVorbis(iospack::SynthesizeSound("tone", 330, 2000, 44100), 1, 44100));
  iospack::Object streams;
  streams.name = "obj_streams";
  streams.events = {{0 /* create */, 0, 0}, {3 /* step */, 0, 1}};
  game.objects = {streams};
  game.code.entries = {{"pvl_Object_obj_streams_Create_0", {}}, {"pvl_Object_obj_streams_Step_0", {}}};
  iospack::Room room;
  room.name = "room_streams";
  if (g_road == Road::kHeadlessEnd) {
    game.code.entries.push_back({"pvl_Room_room_streams_Create", {}});
    room.creationCode = 2;
  }
  iospack::RoomInstance instance;
  instance.id = 100001;
  room.instances = {instance};
  game.rooms = {room};
  game.general.roomOrder = {0};
  return game;
}

// The child's folder, with the game file in it; removed at the child's exit.
TempFolder* g_folder = nullptr;
void RemoveFolder() { delete g_folder; }

// Writes the game and runs the program's body on it, as the executable does, taking the road; the
// child ends with the program's status.
[[noreturn]] void RunTheProgram(Road road) {
  g_road = road;
  g_folder = new TempFolder("quorrin_exit_");
  std::atexit(RemoveFolder);
  std::string path = g_folder->Path() + "/game.ios";
  iospack::WriteFile(path, iospack::BuildGame(StreamingGame()));
  std::string program = "quorrin", headless = "-headless", option = "-game";
  char* argv[] = {program.data(), headless.data(), option.data(), path.data(), nullptr};
  Engine_SetClock(testsupport::HurriedEngineClock);  // the splash passes in milliseconds
  std::exit(Shell_Main(4, argv, FillStreamingCode));
}

TEST(ProgramExit, EveryRoadOutDuringStreamsIsCleanUnderTheSanitizers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The output pulls blocks as fast as it can (into nothing), so the decoding thread is kept busy.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  // What is checked is that the threads are over before the tables go: an exit that skips the
  // shutdown frees nothing on purpose, and the OpenGL driver, unloaded at the end, leaves blocks the
  // leak checker would count as the program's.
  const char* asan = getenv("ASAN_OPTIONS");
  const std::string asanBefore = asan ? asan : "";
  setenv("ASAN_OPTIONS", (asanBefore + ":detect_leaks=0").c_str(), 1);
  struct Case {
    const char* name;
    Road road;
    int status;
  };
  for (const Case& c : {Case{"game_end", Road::kGameEnd, 0}, Case{"termination request", Road::kTermination, 0},
                        Case{"fatal error", Road::kFatalError, 1},
                        Case{"fatal error in the first room's creation", Road::kFatalErrorAtCreation, 1},
                        Case{"headless end after the room's creation code", Road::kHeadlessEnd, 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(RunTheProgram(c.road), ::testing::ExitedWithCode(c.status),
                ::testing::Not(::testing::HasSubstr("Sanitizer")));
  }
  setenv("ASAN_OPTIONS", asanBefore.c_str(), 1);
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_DISKAUDIODELAY");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
