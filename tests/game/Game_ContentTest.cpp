// The game's content as the runner loads it from the game.ios the build packs: the resources the
// game code names by index sit at those indices, the objects keep the parents their code relies
// on, the screen shows what the room draws, and the shader sources compile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "font/Font_Class.h"
#include "font/Font_Main.h"
#include "font/Font_Text.h"
#include "graphics/Graphics_Shader.h"
#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "object/Object_Class.h"
#include "code/Code_Entry.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "run/Run_DebugFile.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"

namespace {

using gametest::GameHarness;

class GameContent : public ::testing::Test {
 protected:
  // The first room without its controllers: the global controller's palette and cover would paint
  // over what these tests draw.
  void SetUp() override {
    ASSERT_TRUE(game_.Start("room_start"));
    game_.RemoveFrontEnd();
  }
  GameHarness& game_ = GameHarness::Get();
};

TEST_F(GameContent, ObjectsAndRoomsSitAtTheIndicesTheGameCodeUses) {
  const std::pair<const char*, int32_t> objects[] = {
      {"obj_pressA", 19},
      {"obj_circle_ender", 20},
      {"obj_wallFade", 42},
      {"obj_flashCircle", 44},
      {"obj_line_drawer", 55},
      {"obj_dots_drawing", 56},
      {"obj_dots_drawing_new", 57},
      {"obj_dots_range", 58},
      {"obj_dots_bg", 59},
      {"obj_quorrin_animation", 62},
      {"obj_ghostbody_powerup", 63},
      {"obj_screenShake", 68},
      {"obj_light", 72},
      {"obj_shadowcaster", 75},
      {"obj_body", 152},
      {"obj_body_emptiness", 154},
      {"obj_body2", 158},
      {"obj_player", 161},
      {"obj_player2", 162},
      {"obj_quorrin_2", 163},
      {"obj_player_camera", 168},
      {"obj_projectileParent", 178},
      {"obj_level_controller", 185},
      {"obj_wall_controller", 186},
      {"obj_camera_positionalzoom", 204},
      {"obj_wallParent_multi", 214},
      {"obj_orb128_multi", 240},
      {"obj_turret_parent", 252},
      {"obj_aim_multi", 256},
      {"obj_electric_parent", 313},
  };
  for (auto& [name, index] : objects) EXPECT_EQ(Object_Find(name), index) << name;
  // Objects the game names without a fixed index exist at free ones.
  for (const char* name : {"obj_camera_follow_multi", "obj_circWall64_multi", "obj_bouncing_circ"})
    EXPECT_GE(Object_Find(name), 0) << name;

  // Parents that the game's code reaches with `with` over the parent.
  const std::pair<const char*, const char*> parents[] = {
      {"obj_wall", "obj_wallParent"},
      {"obj_circWall64_multi", "obj_wallParent_multi"},
      {"obj_largeProjectile", "obj_projectileParent"},
  };
  for (auto& [child, parent] : parents) {
    CObjectTL* o = Object_Data(Object_Find(child));
    ASSERT_NE(o, nullptr) << child;
    EXPECT_EQ(int32_t(o->m_parentIndex), Object_Find(parent)) << child;
  }

  const std::pair<const char*, int32_t> rooms[] = {
      {"room_start", 0},  {"room_turtles_tut", 19},   {"room_big", 35},
      {"room_longg", 43}, {"room_electricfence", 91}, {"room_electricfence_ngp", 117},
  };
  for (auto& [name, index] : rooms) EXPECT_EQ(Room_Find(name), index) << name;
  for (const char* name : {"room_intro", "room_level_editor", "room_newage_level7", "room_turret_tut"})
    EXPECT_GE(Room_Find(name), 0) << name;
}

// The debug side file beside game.ios names the rooms' instance creation code, in the order the
// debugger takes the instances: rooms by index, each room's layout in order.
TEST_F(GameContent, TheDebugSideFileNamesEveryInstancesCreationCode) {
  std::vector<std::string> expected;
  for (int32_t index = 0; index < Room_Count(); ++index) {
    const CRoom* room = Room_Data(index);
    const RoomTemplate* layout = room ? room->roomTemplate : nullptr;
    for (int32_t n = 0; layout && n < layout->instanceCount; ++n) {
      const RoomInstanceRecord& record = layout->instances[n];
      const CCode* code = record.id >= 0 && record.creationCode >= 0 ? CodeList_Get(record.creationCode) : nullptr;
      if (code) expected.push_back(code->m_name);
    }
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected.front().rfind("pvl_RoomCC_", 0), 0u) << expected.front();
  const DebugRecords& list = g_DebugFile.Debug_InstanceCodeNames;
  ASSERT_NE(list.records, nullptr);
  std::vector<std::string> names;
  for (uint32_t at = 0, k = 0; k < list.count && at + 4 <= list.bytes; ++k) {
    uint32_t length = 0;
    std::memcpy(&length, list.records + at, 4);
    names.emplace_back(reinterpret_cast<const char*>(list.records + at + 4));
    at += 4 + (length + 3) / 4 * 4;
  }
  EXPECT_EQ(names, expected);
}

TEST_F(GameContent, SpritesAndFontsAreMadeAtTheirIndices) {
  // The square wall's sprite is 32 by 32; the button markers fill 133 to 285; sprite 286 is the
  // last picture.
  ASSERT_TRUE(Sprite_Exists(32));
  EXPECT_EQ(Sprite_Data(32)->width, 32);
  EXPECT_EQ(Sprite_Data(32)->height, 32);
  for (int32_t i : {0, 116, 133, 245, 285, 286}) EXPECT_TRUE(Sprite_Exists(i)) << i;
  EXPECT_EQ(Sprite_Data(117)->numFrames, 4);
  // Fonts 0 to 29 serve the language sets; each is rasterised at the size its name gives.
  for (int32_t i = 0; i < 30; ++i) EXPECT_TRUE(Font_Exists(i)) << i;
  EXPECT_EQ(Font_Find("font_60"), 16);
  EXPECT_EQ(Font_Data(16)->GetSize(), 60);
  EXPECT_EQ(Font_Data(Font_Find("font2_ru_26"))->GetSize(), 26);
  // The secret chapter's title, wrapped, begins its second line with the line feed of its break:
  // its font holds no box for the missing character, so that line shows and measures as AGE.
  ASSERT_TRUE(Font_Exists(12));
  EXPECT_EQ(Font_Data(12)->GetGlyph(0x25AF), nullptr);
  const int32_t kept = GR_Text_Get_Font();
  GR_Text_Set_Font(12);
  EXPECT_EQ(GR_Text_Width("NEW\r\nAGE", 0, 1280), std::max(GR_Text_Width("NEW", 0, -1), GR_Text_Width("AGE", 0, -1)));
  GR_Text_Set_Font(kept);
}

TEST_F(GameContent, TheScreenShowsTheRoomsColour) {
  struct Case {
    double colour;
    uint32_t rgba;
  };
  const Case cases[] = {{0x0000FF, 0xFF0000FF}, {0x00FF00, 0x00FF00FF}, {0x804020, 0x204080FF}};
  for (const Case& c : cases) {
    game_.SetBuiltIn("background_colour", c.colour);
    game_.Run(1);
    EXPECT_EQ(game_.Pixel(0, 0), c.rgba) << c.colour;
    EXPECT_EQ(game_.Pixel(63, 63), c.rgba) << c.colour;
  }
}

TEST_F(GameContent, AnInstanceShowsWhereItStandsInTheRoom) {
  // The first room's 1920 x 1080 view fills the game's 1280 x 720 window: a 16-pixel white dot drawn
  // far from the top-left corner, at (1350, 750), shows at two thirds of that, and nowhere else.
  game_.SetBuiltIn("background_colour", 0);
  CInstance* dot = game_.Find(game_.Call("instance_create", {1350, 750, double(game_.Object("obj_editor_group"))}));
  ASSERT_NE(dot, nullptr);
  game_.Set(dot, "sprite_index", Sprite_Find("spr_player"));
  game_.Run(1);
  // Near white: the texture page may filter the dot's texels a little.
  const uint32_t centre = game_.Pixel(900, 500);
  for (int shift : {24, 16, 8}) EXPECT_GE((centre >> shift) & 0xFF, 0xE0u) << std::hex << centre;
  for (auto [x, y] : {std::pair{880, 500}, std::pair{900, 480}, std::pair{40, 40}, std::pair{1279, 719}})
    EXPECT_EQ(game_.Pixel(x, y), 0x000000FFu) << x << "," << y;
}

}  // namespace

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The game's shaders compile and link on the offscreen context and have the uniforms the game code
// sets by name.
TEST_F(GameContent, TheShadersCompileWithTheUniformsTheGameSets) {
  struct Case {
    const char* file;
    std::vector<std::string> uniforms;
  };
  const Case cases[] = {
      {"shd_strength", {"strength"}},
      {"shd_radial_blur", {"time", "mouse_pos", "resolution", "radial_blur_offset", "radial_brightness", "strength"}},
      {"shd_ruby", {"rubyTextureSize"}},
      {"shd_application_surface", {}},
      {"shd_wave",
       {"time", "mouse_pos", "resolution", "strength", "wave_amount", "wave_distortion", "wave_speed", "alpha"}},
  };
  for (const Case& c : cases) {
    const std::string base = std::string(QUORRIN_CONTENT_DIR) + "/shaders/" + c.file;
    const std::string vertex = ReadText(base + ".vsh"), fragment = ReadText(base + ".fsh");
    ASSERT_FALSE(vertex.empty() || fragment.empty()) << base;
    std::string error;
    const ShaderProgram* program = ShaderManager_Get(ShaderManager_Add(vertex.c_str(), fragment.c_str(), &error));
    ASSERT_NE(program, nullptr) << c.file << ": " << error;
    for (const std::string& name : c.uniforms) {
      bool found = false;
      for (const ShaderUniform& u : program->uniforms) found |= u.name == name;
      EXPECT_TRUE(found) << c.file << " has no uniform " << name;
    }
  }
}

// The scripts that hand a colour to a shader's uniform scale the channels to 0..1: the wave shader's
// two-component resolution takes red and green.
TEST_F(GameContent, TheShaderColourScriptsScaleTheChannels) {
  constexpr double kWave = 8;
  game_.Call("shader_set", {kWave});
  const ShaderResource* wave = Shader_Get(int32_t(kWave));
  ASSERT_NE(wave, nullptr);
  const double resolution = Shader_GetUniformIndex(wave, "resolution");
  auto readBack = [] {
    const ShaderProgram* program = ShaderManager_Get(Shader_Current()->program);
    GLfloat v[2] = {};
    g_GL.GetUniformfv(GLuint(program->program), g_GL.GetUniformLocation(GLuint(program->program), "resolution"), v);
    return std::vector<double>{v[0], v[1]};
  };
  game_.RunScriptByName(nullptr, "shader_set_uniform_color", {resolution, 255 + 51 * 256 + 128 * 65536.0, 0.5});
  EXPECT_NEAR(readBack()[0], 1.0, 1e-6);
  EXPECT_NEAR(readBack()[1], 0.2, 1e-6);
  game_.RunScriptByName(nullptr, "shader_set_uniform_rgba", {resolution, 510, 128, 0, 1});
  EXPECT_NEAR(readBack()[0], 2.0, 1e-6);  // not clamped
  EXPECT_NEAR(readBack()[1], 128.0 / 255, 1e-6);
  game_.Call("shader_reset", {});
  EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front();
}

}  // namespace
