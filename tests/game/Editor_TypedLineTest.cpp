// The level editor's line of typed keys, in the editor room reached as a player reaches it (N on the
// title): the shell draws the whole typed text from its column, so a text wider than the room right
// of the column runs on past the view's right edge. The shell's drawing is read back from a surface
// that it draws onto, black but for what it draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GameHarness.h"
#include "content/Game_Code.h"
#include "io/IO_View.h"

namespace gametest {
namespace {

constexpr int32_t kN = 78, kC = 67, kTitleRoom = 1, kEditorRoom = 2;
// The line's column and row in the view.
constexpr int32_t kColumn = 1000, kRow = 690;

TEST(EditorTypedLine, TheWholeTextIsDrawnFromItsColumn) {
  GameHarness& game = GameHarness::Get();
  ASSERT_TRUE(game.Boot());
  for (int32_t f = 0; f < 1200 && game.Room() != kTitleRoom; ++f) game.Run(1);
  ASSERT_EQ(game.Room(), kTitleRoom);
  for (int32_t key : {kN, kC}) {  // to the editor; C takes the view's frame away
    game.Run(1, KeysHeld({key}));
    game.Run(1);
  }
  ASSERT_EQ(game.Room(), kEditorRoom);
  CInstance* shell = game.First("obj_editor_controller");
  ASSERT_NE(shell, nullptr);
  ASSERT_EQ(game.Real(shell, "center_screen"), 0);
  const int32_t right = int32_t(game.Real(shell, "view_wview", 0));
  const int32_t bottom = int32_t(game.Real(shell, "view_hview", 0));

  const std::string typed = std::string(120, 'x') + "END";
  for (char ch : typed) IO_View_AppendChar(ch);
  game.Run(2);
  ASSERT_EQ(game.Text(shell, "keyboard_string"), typed);

  // The shell drawn onto a black surface of the view's size, at the view's origin, with the text
  // aligned to the left (the shell sets no alignment: with the left one the line runs furthest
  // right).
  const double surface = game.Call("surface_create", {double(right), double(bottom)});
  game.Call("surface_set_target", {surface});
  game.Call("draw_clear_alpha", {0, 1});
  game.Call("draw_set_halign", {0});
  game.Call("draw_set_valign", {0});
  game.Set(shell, "view_xview", 0, 0);
  game.Set(shell, "view_yview", 0, 0);
  code::pvl_Object_obj_editor_controller_Draw_0(shell, shell);
  game.Call("surface_reset_target", {});
  int32_t first = -1, last = -1;
  for (int32_t y = kRow - 2; y < kRow + 30 && y < bottom; ++y)
    for (int32_t x = 0; x < right; ++x)
      if (game.Call("surface_getpixel", {surface, double(x), double(y)}) != 0) {
        if (first < 0 || x < first) first = x;
        if (x > last) last = x;
      }
  game.Call("surface_free", {surface});
  ASSERT_GE(first, 0) << "nothing of the typed text shows";
  EXPECT_GE(first, kColumn);
  EXPECT_LT(first, kColumn + 12);
  EXPECT_GE(last, right - 4) << "the text stops short of the view's edge";
  EXPECT_TRUE(game.Errors().messages.empty()) << game.Errors().reports.front();
  game.RemoveLevelLeftovers();
}

}  // namespace
}  // namespace gametest
