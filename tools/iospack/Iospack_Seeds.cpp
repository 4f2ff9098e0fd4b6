// Writes the seed files of the game-data fuzz target into a folder: small files of every chunk
// kind and both code formats, made with the authoring library.
#include <cstdio>
#include <string>

#include "Iospack_Game.h"

using namespace iospack;

namespace {

// Builds a handful of small games in memory and writes each to its own file in the folder given on
// the command line. Every game starts from Base, which sets the version and shared settings, and
// then changes the part its seed is meant to exercise. BuildGame turns the finished game into the
// data that WriteFile stores.
Game Base(uint8_t version) {
  Game g;
  g.general.version = version;
  g.general.roomOrder = {0, 1};
  g.options.constants = {{"VersionMajor", "1"}, {"VersionMinor", "2"}};
  return g;
}

Game WithCode(uint8_t version) {
  Game g = Base(version);
  g.code.entries = {{"pvl_Script_a", {0x40020000, 0, 0x13000000, 0x41000000, 1, 2}},
                    {"pvl_Object_obj_a_Step_0", {0x40020000, 0, 0x1F000000}}};
  g.code.functions = {{"alpha", {{0, 0}, {1, 0}}}, {"beta", {}}};
  // Locals are added only above version 14, so code_v15 has them and code_v14 does not.
  if (version > 14) g.code.codeLocals = {{"pvl_Script_a", {{0, "i"}}}};
  g.scripts = {Script{"a", 0}, std::nullopt};
  // The first moment runs code entry 1; the second has no event record, covering both branches of
  // WriteTimelines.
  g.timelines = {Timeline{"t", {{0, 1}, {5, -1}}}};
  g.globalInitialisers = {1};
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  Game textures = Base(14);
  textures.textures = {{1, {0x89, 'P', 'N', 'G', 1, 2, 3}}, {0, {}}};
  textures.texturePages.resize(2);
  textures.texturePages[1].texturePage = 1;
  Game words = Base(9);
  words.options.flagLayout = false;
  Game paths = Base(14);
  Path smooth{"pth_smooth", 1, true, 8, {{0, 0, 100}, {64, 0, 50}, {64, 64, 100}}, std::nullopt};
  // The empty middle slot puts a hole in the offset table between two real paths.
  paths.paths = {Path{"pth_line", 0, false, 4, {{0, 0, 100}, {30, 40, 100}}, std::nullopt}, std::nullopt, smooth};
  Game old = Base(9);
  old.general.tag = "GEN7";
  const std::pair<const char*, Game> seeds[] = {
      {"minimal_v14", Base(14)}, {"code_v14", WithCode(14)}, {"code_v15", WithCode(15)},
      {"textures", textures},    {"word_options", words},    {"gen7", old},
      {"paths", paths},
  };
  try {
    // The first exception ends the run with status 1, leaving the files already written in place.
    for (auto& [name, game] : seeds) WriteFile(dir + "/" + name, BuildGame(game));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
