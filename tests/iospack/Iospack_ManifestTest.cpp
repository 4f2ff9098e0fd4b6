// The manifest: parsing, the game-data file it describes (loaded back by the runner), the
// generated C++ tables, and the errors that name their line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Iospack_Manifest.h"
#include "code/Code_Entry.h"
#include "object/Object_Class.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "option/Option_Main.h"
#include "run/Run_Code.h"
#include "run/Run_General.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "sound/Audio_Main.h"
#include "support/Support_GameData.h"
#include "support/Support_TempFolder.h"
#include "timeline/TimeLine_Class.h"
#include "timeline/TimeLine_Main.h"

using testsupport::LoaderScope;
using testsupport::LoadGameBytes;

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
  EXPECT_NE(sources.at("Game_Scripts.h").find("inline constexpr ScriptIndex globals_init{2};"), std::string::npos);
  EXPECT_NE(sources.at("Game_Timelines.h").find("inline constexpr TimelineIndex tl_flash{0};"), std::string::npos);
  const std::string& vars = sources.at("Game_Variables.h");
  EXPECT_NE(vars.find("constexpr int32_t kGlobalCount = 2;"), std::string::npos);
  EXPECT_NE(vars.find("inline constexpr GlobalSlot lives{1};"), std::string::npos);
  EXPECT_NE(vars.find("inline constexpr InstanceSlot hp{0};"), std::string::npos);
  const std::string& refs = sources.at("Game_Refs.h");
  EXPECT_NE(refs.find("extern FunctionRef draw_text;"), std::string::npos);
  EXPECT_NE(refs.find("extern VariableRef x;"), std::string::npos);
  // Every code entry's function is declared in namespace code, which the game's definitions name.
  const std::string& declarations = sources.at("Game_Code.h");
  EXPECT_NE(declarations.find("RValue& pvl_Script_player_move(CInstance* self, CInstance* other, RValue& result"),
            std::string::npos);
  EXPECT_NE(declarations.find("void pvl_Object_obj_player_Step_0(CInstance* self, CInstance* other);"),
            std::string::npos);
  const std::string& table = sources.at("Game_CodeTable.cpp");
  // The table lists the entries in code index order.
  size_t first = table.find("{\"pvl_Script_player_move\", Code_StoreScriptFunction(&code::pvl_Script_player_move)}");
  size_t fourth = table.find("{\"pvl_Object_obj_player_Step_0\", &code::pvl_Object_obj_player_Step_0}");
  ASSERT_NE(first, std::string::npos);
  ASSERT_NE(fourth, std::string::npos);
  EXPECT_LT(first, fourth);
  EXPECT_NE(table.find("info->codeCount = 5;"), std::string::npos);
  // A built-in variable's id is the runner's own, so a name the runner lacks does not compile.
  EXPECT_NE(table.find("VariableRef x{\"x\", Variable_BuiltInId(BuiltinVariableId::x)};"), std::string::npos);
}

// A game whose resources each have a file in the folder of their kind.
struct ContentFolder {
  TempFolder folder{"quorrin-content-"};
  void Write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(folder.Path() + "/" + name).parent_path());
    std::ofstream(folder.Path() + "/" + name) << text;
  }
  std::string Manifest() const { return folder.Path() + "/game.manifest"; }
};

TEST(Manifest, ResourcesFromTheirFilesGiveTheCodeListInOneOrder) {
  ContentFolder c;
  c.Write("game.manifest",
          "[general]\nversion = 15\nroom_order = room_b\n"
          "include_all objects .object\ninclude_all rooms .room\ninclude_all scripts .scripts\n");
  c.Write("scripts/s.scripts", "[scripts]\n* scr_b\n0 scr_a\n");
  // Objects: a fixed index and free ones (the lowest left, in path order), a parent by name, events
  // in any order.
  c.Write("objects/b/obj_child.object", "[objects]\n* obj_child parent=obj_parent events=Step_0,Create_0\n");
  c.Write("objects/a/obj_parent.object",
          "[objects]\n3 obj_parent depth=-5 visible=0 solid=1 events=Alarm_2,Step_1,Collision_3,Create_0\n");
  c.Write("objects/a/obj_plain.object", "[objects]\n* obj_plain persistent=1\n");
  c.Write("rooms/room_b.room",
          "[rooms]\n1 room_b width=320 height=240 creation=1 views=1 clearviews=1\n"
          "[instances]\nroom_b obj_child 10 20 code=1\nroom_b obj_parent 30 40 id=100050 xscale=2\n"
          "room_b obj_plain 0 0\nroom_b obj_plain 0 0 code=1 unit=1899\n"
          "[views]\nroom_b 0 wview=160 hview=120 object=obj_child\n");
  c.Write("rooms/room_a.room", "[rooms]\n0 room_a\n");
  iospack::Manifest m = iospack::ReadManifest(c.Manifest());

  const std::vector<std::string> code = {
      "pvl_Script_scr_a",
      "pvl_Script_scr_b",
      "pvl_Object_obj_child_Create_0",
      "pvl_Object_obj_child_Step_0",
      "pvl_Object_obj_parent_Create_0",
      "pvl_Object_obj_parent_Alarm_2",
      "pvl_Object_obj_parent_Step_1",
      "pvl_Object_obj_parent_Collision_3",
      "pvl_Room_room_b_Create",
      "pvl_RoomCC_room_b_100001_Create",
      "pvl_RoomCC_room_b_1899_Create",  // named by the number its unit gives
  };
  EXPECT_EQ(m.code, code);

  iospack::Game game = iospack::GameFromManifest(m);
  ASSERT_EQ(game.objects.size(), 4u);
  ASSERT_TRUE(game.objects[0] && game.objects[1] && game.objects[3]);
  EXPECT_EQ(game.objects[0]->name, "obj_plain");
  EXPECT_TRUE(game.objects[0]->persistent);
  EXPECT_EQ(game.objects[1]->name, "obj_child");
  EXPECT_EQ(game.objects[1]->parent, 3);
  EXPECT_EQ(game.objects[3]->depth, -5);
  EXPECT_FALSE(game.objects[3]->visible);
  EXPECT_TRUE(game.objects[3]->solid);
  ASSERT_EQ(game.objects[3]->events.size(), 4u);
  // Collision 3 is event type 4, number 3, running its own entry.
  EXPECT_EQ(game.objects[3]->events[3].type, 4);
  EXPECT_EQ(game.objects[3]->events[3].subNumber, 3);
  EXPECT_EQ(game.objects[3]->events[3].codeIndex, 7);

  // The game has no compiled code: its entries are named by its code chunk, as a bytecode game's.
  Code_SetCompiledCodeMode(false);
  LoaderScope scope;
  const bool loaded = LoadGameBytes(iospack::BuildGame(game));
  Code_SetCompiledCodeMode(true);
  ASSERT_TRUE(loaded) << scope.Log();
  EXPECT_EQ(Object_Find("obj_parent"), 3);
  EXPECT_EQ(int32_t(Object_Data(1)->m_parentIndex), 3);
  CRoom* room = Room_Data(1);
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->width, 320);
  EXPECT_TRUE(room->viewsEnabled);
  EXPECT_TRUE(room->clearViewsWithWindowColour);
  EXPECT_FALSE(Room_Data(0)->clearViewsWithWindowColour);
  EXPECT_EQ(room->views[0].wview, 160);
  EXPECT_EQ(room->views[0].object, 1);
  ASSERT_NE(room->roomTemplate, nullptr);
  ASSERT_EQ(room->roomTemplate->instanceCount, 4);
  const RoomInstanceRecord& child = room->roomTemplate->instances[0];
  const RoomInstanceRecord& parent = room->roomTemplate->instances[1];
  const RoomInstanceRecord& plain = room->roomTemplate->instances[2];
  const RoomInstanceRecord& unit = room->roomTemplate->instances[3];
  // Instance ids: given, or the next after the highest so far.
  EXPECT_EQ(child.id, 100001);
  EXPECT_EQ(parent.id, 100050);
  EXPECT_EQ(plain.id, 100051);
  EXPECT_EQ(unit.id, 100052);
  EXPECT_EQ(parent.xscale, 2.0f);
  EXPECT_EQ(g_General.lastInstanceId, 100052);
  // Creation code: named by the id, or by the number of its unit.
  EXPECT_EQ(plain.creationCode, -1);
  for (const auto& [record, name] :
       {std::pair{&child, "pvl_RoomCC_room_b_100001_Create"}, std::pair{&unit, "pvl_RoomCC_room_b_1899_Create"}}) {
    const CCode* entry = CodeList_Get(record->creationCode);
    ASSERT_NE(entry, nullptr) << name;
    EXPECT_STREQ(entry->m_name, name);
  }

  // The depfile names every file and folder read.
  const std::string depfile = iospack::DepfileText(m, "game.ios");
  for (const char* file : {"/game.manifest", "/objects", "/objects/a/obj_plain.object", "/rooms/room_b.room"})
    EXPECT_NE(depfile.find(c.folder.Path() + file), std::string::npos) << file;
}

TEST(Manifest, PlaceholderSpritesAndFontsAreMadeByTheTool) {
  iospack::Game game = iospack::GameFromManifest(Parse(
      "[sprites]\n0 spr_ball shape=circle width=8 height=6 xorigin=1 colour=0xFF0000 frames=2\n"
      "1 spr_block\n"
      "2 spr_caption shape=text text=Paint_walls size=24\n"
      "3 spr_blank shape=text text=_ size=24\n"
      "[fonts]\n0 fnt_text size=12 first=65 last=70\n1 fnt_words size=12 first=65 last=66 more=0xE9-0xE9,1046-1047\n"
      "2 fnt_bare size=12 first=65 last=66 fallback=0\n"));
  ASSERT_EQ(game.sprites.size(), 4u);
  const iospack::Sprite& ball = *game.sprites[0];
  EXPECT_EQ(ball.xOrigin, 1);
  EXPECT_EQ(ball.yOrigin, 3);  // the centre unless given
  EXPECT_EQ(ball.frames.size(), 2u);
  // The mask is the disc: covered in the middle, clear in the corners; the box fits it.
  const std::vector<uint8_t>& mask = ball.masks.at(0);
  EXPECT_EQ(mask[size_t(3 * 8 + 4)], 1);
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(ball.left, 0);
  EXPECT_EQ(ball.right, 7);
  EXPECT_EQ(game.sprites[1]->width, 32);  // a 32-pixel square by default
  // A caption is the picture of its text, as large as the line, centred; an underscore is a blank.
  const iospack::Sprite& caption = *game.sprites[2];
  EXPECT_GT(caption.width, 4 * caption.height);
  EXPECT_GE(caption.height, 24);
  EXPECT_EQ(caption.xOrigin, caption.width / 2);
  EXPECT_LT(caption.left, caption.width / 8);
  EXPECT_GT(caption.right, caption.width * 7 / 8);
  const std::vector<uint8_t>& blank = game.sprites[3]->masks.at(0);
  EXPECT_EQ(std::count(blank.begin(), blank.end(), 1), 0);
  ASSERT_EQ(game.fonts.size(), 3u);
  EXPECT_EQ(game.fonts[0]->first, 65);
  ASSERT_GE(game.fonts[0]->glyphs.size(), 6u);
  EXPECT_EQ(game.fonts[0]->glyphs[0].ch, 65);
  EXPECT_GE(game.fonts[0]->entry, 0);
  // Further ranges add their letters: the font holds A, B, é, Ж, З (and the missing-glyph box), its
  // range from the lowest to the highest of them.
  std::vector<uint16_t> letters;
  for (const iospack::FontGlyph& g : game.fonts[1]->glyphs) letters.push_back(g.ch);
  EXPECT_EQ(letters, (std::vector<uint16_t>{65, 66, 0xE9, 1046, 1047, 0x25AF}));
  EXPECT_EQ(game.fonts[1]->first, 65);
  EXPECT_EQ(game.fonts[1]->last, 1047);
  // Without the fallback the font holds its letters alone.
  letters.clear();
  for (const iospack::FontGlyph& g : game.fonts[2]->glyphs) letters.push_back(g.ch);
  EXPECT_EQ(letters, (std::vector<uint16_t>{65, 66}));
  EXPECT_THROW(iospack::GameFromManifest(Parse("[fonts]\n0 fnt_bad size=12 more=300-200\n")), std::runtime_error);
}

// A font's line height spaces its lines: every glyph cell is that high, or the face's own line where
// the line height asks for less; a line height below 0 or above four times the size is refused.
TEST(Manifest, AFontsLineHeightIsTheHeightOfItsGlyphCells) {
  iospack::Game game = iospack::GameFromManifest(
      Parse("[fonts]\n0 fnt_face size=22 first=65 last=70\n1 fnt_spaced size=22 first=65 last=70 line_height=32\n"
            "2 fnt_tight size=22 first=65 last=70 line_height=10\n"));
  ASSERT_EQ(game.fonts.size(), 3u);
  const int32_t face = game.fonts[0]->glyphs.at(0).height;
  EXPECT_GT(face, 22);
  EXPECT_LT(face, 32);
  for (size_t f = 0; f < 3; ++f)
    for (const iospack::FontGlyph& g : game.fonts[f]->glyphs)
      EXPECT_EQ(g.height, f == 1 ? 32 : face) << game.fonts[f]->name << " " << g.ch;
  for (const char* bad : {"line_height=-1", "line_height=89"})
    EXPECT_THROW(iospack::GameFromManifest(Parse(std::string("[fonts]\n0 fnt_bad size=22 ") + bad + "\n")),
                 std::runtime_error)
        << bad;
}

// A grid's walls have a door in the middle of each cell's stretch but around its closed cells,
// which a sprite of several frames lists frame by frame.
TEST(Manifest, AGridSpriteOpensItsClosedCellOnTheLaterFrame) {
  iospack::Game game = iospack::GameFromManifest(
      Parse("[sprites]\n0 spr_grid shape=grid cells=3 pitch=10 line=2 door=4 frames=2 precise=1 closed=1:1;\n"));
  const iospack::Sprite& grid = *game.sprites.at(0);
  EXPECT_EQ(grid.width, 32);
  EXPECT_EQ(grid.height, 32);
  ASSERT_EQ(grid.masks.size(), 2u);
  EXPECT_NE(grid.frames[0], grid.frames[1]);
  auto at = [&](size_t frame, int x, int y) { return grid.masks[frame][size_t(y * 32 + x)]; };
  const struct {
    int x, y;
    int closed, open;  // covered on frame 0 and frame 1
  } pixels[] = {
      {10, 15, 1, 0},  // the door between cells (0, 1) and (1, 1)
      {15, 20, 1, 0},  // the door below the closed cell
      {10, 12, 1, 1},  // beside the door: wall
      {10, 5, 0, 0},   // a door between open cells
      {0, 25, 0, 0},   // a door of the outer wall
      {10, 10, 1, 1},  // where two walls cross
      {5, 5, 0, 0},    // inside a cell
  };
  for (const auto& p : pixels) {
    EXPECT_EQ(at(0, p.x, p.y), p.closed) << p.x << "," << p.y;
    EXPECT_EQ(at(1, p.x, p.y), p.open) << p.x << "," << p.y;
  }
}

// A text picture with lines, a key-cap frame and a text per frame: the lines stand one under the
// other, the frame runs round the edge with the text clear of it, and frames of other sizes stand
// centred in the largest; a backslash takes ';' as it is.
TEST(Manifest, TextPicturesTakeLinesAKeyFrameAndATextPerFrame) {
  iospack::Game game =
      iospack::GameFromManifest(Parse("[sprites]\n0 spr_one shape=text text=Enter size=24\n"
                                      "1 spr_two shape=text text=Enter|Enter size=24\n"
                                      "2 spr_key shape=text text=W size=24 box=3 frames=2 precise=1\n"
                                      "3 spr_frames shape=text text=A;Enter;\\; size=24 box=3 frames=4 precise=1\n"));
  const iospack::Sprite &one = *game.sprites.at(0), &two = *game.sprites.at(1), &key = *game.sprites.at(2),
                        &frames = *game.sprites.at(3);
  EXPECT_EQ(two.width, one.width);
  EXPECT_EQ(two.height, 2 * one.height);
  // A key cap: at least as wide as it is high, covered on its edge, clear between the edge and the
  // letter, the letter in the middle.
  EXPECT_GE(key.width, key.height);
  auto covered = [](const iospack::Sprite& s, size_t frame, int32_t x, int32_t y) {
    return s.masks.at(frame)[size_t(y) * size_t(s.width) + size_t(x)] != 0;
  };
  for (int32_t i = 0; i < key.width; ++i) EXPECT_TRUE(covered(key, 0, i, 1) && covered(key, 0, i, key.height - 2));
  for (int32_t i = 0; i < key.height; ++i) EXPECT_TRUE(covered(key, 0, 1, i) && covered(key, 0, key.width - 2, i));
  for (int32_t i = 3; i < key.width - 3; ++i) EXPECT_FALSE(covered(key, 0, i, 4)) << i;
  int32_t letter = 0;
  for (int32_t y = 9; y < key.height - 9; ++y)
    for (int32_t x = 9; x < key.width - 9; ++x) letter += covered(key, 0, x, y);
  EXPECT_GT(letter, 20);
  // Frames by text: "A", "Enter", ";" and the last again; the smaller caps centred in the widest.
  ASSERT_EQ(frames.masks.size(), 4u);
  EXPECT_GT(frames.width, key.width);
  EXPECT_NE(frames.frames[0], frames.frames[1]);
  EXPECT_NE(frames.frames[1], frames.frames[2]);
  EXPECT_EQ(frames.frames[2], frames.frames[3]);
  EXPECT_FALSE(covered(frames, 0, 1, frames.height / 2));  // left of the narrow "A" cap
  EXPECT_TRUE(covered(frames, 1, 1, frames.height / 2));   // the edge of the wide "Enter" cap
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
      {"[scripts]\n0 a colour=red\n", "game.manifest:2: unknown attribute \"colour\""},
      {"[general]\nversion = 15x\n", "game.manifest:2: \"15x\" is not a whole number"},
      {"[general]\nspeed = 60\n", "game.manifest:2: unknown key \"speed\""},
      {"[general]\nname = A\nname = B\n", "game.manifest:3: \"name\" is given twice in [general]"},
      {"[general]\nroom_order = room_a\n", "game.manifest:2: no room room_a in [rooms]"},
      {"[code]\ninclude no-such-file.list\n", "cannot read ./no-such-file.list"},
      {"[code]\nTimeline_t_5\n[timelines]\n0 t moments=5,5\n", "game.manifest:4: moment times rise"},
      {"[objects]\n0 o events=Step_0,Jump_0\n", "game.manifest:2: \"Jump_0\" is not an event"},
      {"[objects]\n0 o events=Step_0,Step_0\n", "game.manifest:2: the event Step_0 is given twice"},
      {"[objects]\n0 o parent=p\n", "game.manifest:2: no p in [objects]"},
      {"[objects]\n0 o sprite=s\n", "game.manifest:2: no s in [sprites]"},
      {"[objects]\n0 o parent=1\n1 p parent=0\n", "is its own ancestor"},
      {"[rooms]\n0 r\n[instances]\nr o 0 0\n", "game.manifest:4: no o in [objects]"},
      {"[rooms]\n0 r\n[objects]\n0 o\n[instances]\nr o 0\n", "game.manifest:6: an instance is <room> <object> <x> <y>"},
      {"[objects]\n0 o\n[rooms]\n0 r\n[instances]\nr o 0 0 id=7\n", "game.manifest:6: an instance id from 100001"},
      {"[objects]\n0 o\n[rooms]\n0 r\n[instances]\nr o 0 0 code=1 unit=5\nr o 0 0 code=1 unit=5\n",
       "game.manifest:7: the creation code pvl_RoomCC_r_5_Create is given twice"},
      {"[rooms]\n0 r\n[views]\nr 9\n", "game.manifest:4: views are numbered 0 to 7"},
      {"[sprites]\n0 s shape=star\n", "game.manifest:2: no placeholder shape \"star\""},
      {"[sprites]\n0 s width=0\n", "game.manifest:2: a placeholder is 1 to 4096 pixels"},
      {"[sprites]\n0 s shape=grid cells=2 closed=2:0\n", "game.manifest:2: a closed cell lies inside the grid"},
      {"[sprites]\n0 s shape=grid closed=1\n", "game.manifest:2: a closed cell is column:row"},
      {"[sprites]\n0 s shape=grid pitch=2 line=2\n", "game.manifest:2: a grid has 1 or more cells"},
      {"[sprites]\n0 s shape=text\n", "game.manifest:2: a text picture needs a UTF-8 text"},
      {"[sprites]\n0 s shape=text text=\xC3\n", "game.manifest:2: a text picture needs a UTF-8 text"},
      {"[sprites]\n0 s shape=text text=A size=0\n", "game.manifest:2: a text picture's size is 1 to 512"},
      {"[sprites]\n0 s shape=text text=A box=65\n", "game.manifest:2: a text picture's box is 0 to 64 pixels"},
      {"[sprites]\n0 s shape=text text=A|\n", "game.manifest:2: a text picture needs a UTF-8 text"},
      {"[sprites]\n0 s shape=text text=A;B\n", "game.manifest:2: a text picture has one text per frame at most"},
      {"include_all no-such-folder .object\n", "game.manifest:1: no folder ./no-such-folder"},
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
  game.textures.clear();  // no texture support in this suite: the entries are enough
  LoaderScope scope;
  EXPECT_TRUE(LoadGameBytes(iospack::BuildGame(game))) << scope.Log();
  EXPECT_EQ(g_General.projectName, "Quorrin");
  // Every sound index the game plays has a sound.
  for (int32_t i = 0; i <= 164; ++i) EXPECT_NE(Audio_GetAsset(i), nullptr) << i;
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
