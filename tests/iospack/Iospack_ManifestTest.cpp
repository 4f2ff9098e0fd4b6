// The manifest: parsing, the game-data file it describes (loaded back by the runner), the
// generated C++ tables, and the errors that name their line.
#include <gtest/gtest.h>

#include <fstream>

#include "Iospack_Manifest.h"
#include "option/Option_Main.h"
#include "run/Run_Code.h"
#include "run/Run_General.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "support/Support_GameData.h"
#include "support/Support_TempFolder.h"
#include "timeline/TimeLine_Class.h"
#include "timeline/TimeLine_Main.h"

using testsupport::LoadGameBytes;
using testsupport::LoaderScope;

namespace {

const char* kManifest = R"(# a small game
[general]
name = Tiny
display_name = Tiny Game   # shown in the window
game_id = 7
version = 15
window_width = 640
window_height = 360
game_speed = 60

[options]
layout = words
cursor = 0
window_colour = 0x102030
errors_fatal = 1

[constants]
VersionMajor = 3
VersionMinor = 1

[code]
pvl_Script_player_move
Timeline_tl_flash_0
Timeline_tl_flash_30
pvl_Object_obj_player_Step_0
pvl_Script_globals_init

[globals]
score
lives

[instance]
hp

[builtins]
instance_create
draw_text

[builtin_variables]
x

[global_init]
pvl_Script_globals_init

[scripts]
0 player_move
2 globals_init

[timelines]
0 tl_flash moments=0,30
)";

iospack::Manifest Parse(const std::string& text) { return iospack::ParseManifest(text, "game.manifest", "."); }

TEST(Manifest, DescribesAGameTheRunnerLoads) {
  iospack::Game game = iospack::GameFromManifest(Parse(kManifest));
  LoaderScope scope;
  ASSERT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
  EXPECT_EQ(g_General.projectName, "Tiny");
  EXPECT_EQ(g_General.displayName, "Tiny Game");
  EXPECT_EQ(g_General.gameId, 7);
  EXPECT_EQ(g_General.windowWidth, 640);
  EXPECT_EQ(g_GameOptions.windowColour, 0x102030u);
  EXPECT_FALSE(g_GameOptions.showCursor);
  EXPECT_TRUE(g_GameOptions.errorsFatal);
  EXPECT_EQ(g_GameOptions.versionMajor, 3);

  // Code entries in list order; scripts and timelines find theirs by name.
  ASSERT_EQ(g_CodeChunk.count, 5u);
  CodeEntryView v;
  ASSERT_TRUE(Code_GetEntry(3, &v));
  EXPECT_STREQ(v.name, "pvl_Object_obj_player_Step_0");
  ASSERT_EQ(Script_Count(), 3);
  EXPECT_FALSE(Script_Exists(1));
  EXPECT_EQ(Script_Find("globals_init"), 2);
  EXPECT_EQ(Script_Data(0)->m_codeIndex, 0);
  EXPECT_EQ(Script_Data(2)->m_codeIndex, 4);
  ASSERT_EQ(TimeLine_Find("tl_flash"), 0);
  EXPECT_EQ(TimeLine_Data(0)->GetMomentCount(), 2);
  EXPECT_EQ(TimeLine_Data(0)->GetMomentTime(1), 30);
  EXPECT_EQ(Loader_GlobalInitCount(), 1);
  EXPECT_EQ(Loader_GlobalInitCode(0), 4);
}

TEST(Manifest, GeneratedTablesFollowTheLists) {
  auto sources = iospack::GenerateSources(Parse(kManifest));
  const std::string& res = sources.at("Game_Resources.h");
  EXPECT_NE(res.find("constexpr int32_t globals_init = 2;"), std::string::npos);
  EXPECT_NE(res.find("constexpr int32_t tl_flash = 0;"), std::string::npos);
  const std::string& vars = sources.at("Game_Variables.h");
  EXPECT_NE(vars.find("constexpr int32_t kGlobalCount = 2;"), std::string::npos);
  EXPECT_NE(vars.find("constexpr int32_t lives = 1;"), std::string::npos);
  EXPECT_NE(vars.find("constexpr int32_t hp = 0;"), std::string::npos);
  const std::string& refs = sources.at("Game_Refs.h");
  EXPECT_NE(refs.find("extern FunctionRef draw_text;"), std::string::npos);
  EXPECT_NE(refs.find("extern VariableRef x;"), std::string::npos);
  const std::string& table = sources.at("Game_CodeTable.cpp");
  EXPECT_NE(table.find("RValue& pvl_Script_player_move(CInstance* self, CInstance* other, RValue& result"),
            std::string::npos);
  EXPECT_NE(table.find("void pvl_Object_obj_player_Step_0(CInstance* self, CInstance* other);"), std::string::npos);
  // The table lists the entries in code index order.
  size_t first = table.find("{\"pvl_Script_player_move\", Code_StoreScriptFunction(&pvl_Script_player_move)}");
  size_t fourth = table.find("{\"pvl_Object_obj_player_Step_0\", &pvl_Object_obj_player_Step_0}");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(fourth, std::string::npos);
  EXPECT_LT(first, fourth);
  EXPECT_NE(table.find("info->codeCount = 5;"), std::string::npos);
}

TEST(Manifest, ErrorsNameTheirLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"[general]\nname = A\n[colours]\n", "game.manifest:3: unknown section [colours]"},
      {"name = A\n", "game.manifest:1: a line before the first section"},
      {"[code]\npvl_Script_a\npvl_Script_a\n", "game.manifest:3: \"pvl_Script_a\" is listed twice"},
      {"[code]\npvl-Script\n", "game.manifest:2: \"pvl-Script\" is not a name"},
      {"[scripts]\n0 a\n0 b\n", "game.manifest:3: index 0 is used twice"},
      {"[scripts]\n0 a\n[timelines]\n0 a\n", "game.manifest:4: the resource name \"a\" is used twice"},
      {"[scripts]\nx a\n", "game.manifest:2: \"x\" is not a whole number"},
      {"[scripts]\n0 a\n", "game.manifest:2: no code entry pvl_Script_a in [code]"},
      {"[scripts]\n0 a colour=red\n", "game.manifest:2: unknown attribute \"colour\""},
      {"[general]\nversion = 15x\n", "game.manifest:2: \"15x\" is not a whole number"},
      {"[general]\nspeed = 60\n", "game.manifest:2: unknown key \"speed\""},
      {"[general]\nname = A\nname = B\n", "game.manifest:3: \"name\" is given twice in [general]"},
      {"[general]\nroom_order = room_a\n", "game.manifest:2: no room room_a in [rooms]"},
      {"[code]\ninclude no-such-file.list\n", "cannot read ./no-such-file.list"},
      {"[code]\nTimeline_t_5\n[timelines]\n0 t moments=5,5\n", "game.manifest:4: moment times rise"},
  };
  for (auto& [text, message] : cases) {
    try {
      iospack::GenerateSources(Parse(text));
      ADD_FAILURE() << "accepted: " << text;
    } catch (const iospack::ManifestError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST(Manifest, TheGamesOwnManifestBuilds) {
  const std::string root = QUORRIN_SOURCE_ROOT;
  iospack::Manifest m = iospack::ReadManifest(root + "/content/game.manifest");
  iospack::Game game = iospack::GameFromManifest(m);
  LoaderScope scope;
  EXPECT_TRUE(LoadGameBytes(iospack::BuildGame(game)));
  EXPECT_EQ(g_General.projectName, "Quorrin");
}

}  // namespace

namespace {

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

TEST(Manifest, ShadersComeFromTheirGLSLFiles) {
  TempFolder folder("manifest_shaders");
  std::string shaders = folder.Path() + "/shaders";
  Directory_Create(shaders.data());
  WriteTextFile(folder.Path() + "/shaders/sh_blur.vsh", "// blur vertex\n");
  WriteTextFile(folder.Path() + "/shaders/sh_blur.fsh", "// blur fragment\n");
  WriteTextFile(folder.Path() + "/own.glsl", "// own\n");
  const std::string manifest = folder.Path() + "/game.manifest";
  WriteTextFile(manifest,
                "[shaders]\n1 sh_colour vertex=own.glsl fragment=own.glsl attributes=in_Position,in_Normal\n"
                "0 sh_blur\n");
  const iospack::Game game = iospack::GameFromManifest(iospack::ReadManifest(manifest));
  ASSERT_EQ(game.shaders.size(), 2u);
  EXPECT_EQ(game.shaders[0].name, "sh_blur");
  EXPECT_EQ(game.shaders[0].sources[4], "// blur vertex\n");
  EXPECT_EQ(game.shaders[0].sources[5], "// blur fragment\n");
  EXPECT_EQ(game.shaders[0].attributes, (std::vector<std::string>{"in_Position", "in_Colour", "in_TextureCoord"}));
  EXPECT_EQ(game.shaders[1].sources[4], "// own\n");
  EXPECT_EQ(game.shaders[1].attributes, (std::vector<std::string>{"in_Position", "in_Normal"}));
  EXPECT_NE(iospack::FindChunkOffset(iospack::BuildGame(game), "SHDR"), SIZE_MAX);

  const std::pair<const char*, const char*> errors[] = {
      {"[shaders]\n1 sh_a vertex=own.glsl fragment=own.glsl\n", "game.manifest:2: shader indices run from 0"},
      {"[shaders]\n0 sh_missing\n", "game.manifest:2: cannot read"},
      {"[shaders]\n0 sh_a vertex=own.glsl fragment=own.glsl colour=1\n", "unknown attribute \"colour\""},
  };
  for (auto& [text, message] : errors) {
    WriteTextFile(manifest, text);
    try {
      iospack::GameFromManifest(iospack::ReadManifest(manifest));
      ADD_FAILURE() << "accepted: " << text;
    } catch (const iospack::ManifestError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
