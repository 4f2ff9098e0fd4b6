// The options screen drawn by the options menu's Draw event in the menu test room: each row's label
// and value where the screen puts them, the cursor row in the painted wall colour and the others in
// the wall colour, the values the menu and the globals hold, and the two volume sliders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MenuRoom.h"
#include "ValueCalls.h"
#include "content/Game_Code.h"
#include "support/GLTestContext.h"

namespace {

constexpr uint32_t kWall = 0x9E006DFFu, kPainted = 0xEAE92DFFu;  // the fixture's two colours as RGBA
constexpr double kFont16 = 11, kFont22 = 13;
constexpr int32_t kCx = 640, kY0 = 100;

// The colours drawn in a rectangle of the screen: how many pixels have each of the two row colours,
// and the leftmost and rightmost columns where anything is drawn.
struct Ink {
  int32_t wall = 0, painted = 0;
  int32_t left = -1, right = -1;
  int32_t top = -1;
};

class OptionsScreen : public gametest::MenuRoom {
 protected:
  void SetUp() override {
    MenuRoom::SetUp();
    languages_ = game_.First("obj_languages");
    // Labels and flag texts of clearly different widths.
    for (int32_t k = 0; k <= 15; ++k)
      game_.SetText(languages_, "options_text_" + std::to_string(k), "Label" + std::string(size_t(k % 4), 'W'));
    game_.SetText(languages_, "options_text_2", "On");
    game_.SetText(languages_, "options_text_3", "Off, not shown");
    game_.SetText(languages_, "options_text_12", "English");
    game_.SetGlobal("difficulty", 2);
    game_.SetGlobal("time_mode", 1);
    game_.SetGlobal("music_volume", 0.5);
    game_.SetGlobal("effects_volume", 0);
    game_.Call("draw_set_valign", {0});  // the screen leaves the vertical alignment as it finds it
    menu_ = Make("obj_options_select", 0, kY0);
    game_.Set(menu_, "active", 1);
    game_.Set(menu_, "alpha", 1);
    game_.Set(menu_, "os_pc", 1);
    game_.Set(menu_, "res_w", 4);  // 1280 x 720
    game_.Set(menu_, "fullscreen", 0.5);
    game_.Set(menu_, "aa", 2);  // 4x
    game_.Set(menu_, "deadzone_left_current", 0.3);
    game_.Set(menu_, "deadzone_right_current", 1);
  }
  void TearDown() override {
    ExpectNoErrors();
    // The language holder lives on: its texts are the language's again.
    game_.RunScript(code::pvl_Script_language_refresh, languages_);
  }

  // One frame drawn with the cursor on the entry of that index; the screen read back.
  void Frame(int32_t cursor) {
    game_.Set(menu_, "current_pos", cursor);
    game_.Run(1);
    const int32_t h = gametest::GameHarness::kScreenHeight;
    pixels_ = gltest::ReadPixels(0, 0, gametest::GameHarness::kScreenWidth, h);
    background_ = At(0, 0) & 0xFFFFFF00u;  // the palette's background, in the corner no row reaches
  }
  uint32_t At(int32_t x, int32_t y) const {
    const size_t i =
        (size_t(gametest::GameHarness::kScreenHeight - 1 - y) * gametest::GameHarness::kScreenWidth + x) * 4;
    return uint32_t(pixels_[i]) << 24 | uint32_t(pixels_[i + 1]) << 16 | uint32_t(pixels_[i + 2]) << 8 | pixels_[i + 3];
  }
  // Public for the row checks.
 public:
  Ink InkIn(int32_t x0, int32_t x1, int32_t y0, int32_t y1) const {
    Ink ink;
    for (int32_t y = y0; y < y1; ++y)
      for (int32_t x = x0; x < x1; ++x) {
        const uint32_t p = At(x, y);
        if (p == kWall) ++ink.wall;
        if (p == kPainted) ++ink.painted;
        if ((p & 0xFFFFFF00u) == background_) continue;
        if (ink.top < 0) ink.top = y;
        if (ink.left < 0 || x < ink.left) ink.left = x;
        if (x > ink.right) ink.right = x;
      }
    return ink;
  }
  double Width(double font, const std::string& text) {
    game_.Call("draw_set_font", {font});
    return gametest::CallBuiltin(menu_, "string_width", {text.c_str()}).Real();
  }

  CInstance* languages_ = nullptr;
  CInstance* menu_ = nullptr;
  std::vector<uint8_t> pixels_;
  uint32_t background_ = 0;
};

// A row of the screen: its key's index in the menu's list, its offset below the menu, its label and
// its value ("" for a slider), or its one centred text.
struct RowCase {
  const char* key;
  int32_t cursor;
  int32_t dy;
  const char* label;
  const char* value;
  bool centred = false;
};

const RowCase kDesktopRows[] = {
    {"res", 0, 60, "Label", "1280 x 720"},   {"fullscreen", 1, 85, "LabelW", "Off, not shown"},  // a flag of 0.5 is off
    {"aa", 2, 110, "Label", "4x"},           {"left_dz", 3, 160, "LabelW", "0.30"},
    {"right_dz", 4, 185, "LabelWW", "1"},    {"music", 5, 235, "LabelWW", ""},
    {"effects", 6, 260, "LabelWWW", ""},     {"difficulty", 7, 310, "LabelWWW", "2"},
    {"timer", 8, 335, "Label", "On"},        {"language", 9, 360, "LabelWWW", "English"},
    {"unlock", 10, 410, "LabelW", "", true}, {"credits", 11, 460, "Credits", "", true},
};

// Each row in the painted colour under the cursor and in the wall colour otherwise; with the value
// the menu or the globals hold, the label ending 50 pixels left of the centre and the value starting at
// the centre (one text centred 30 pixels left of it).
void ExpectRows(OptionsScreen& screen, Ink (OptionsScreen::*inkIn)(int32_t, int32_t, int32_t, int32_t) const,
                const RowCase* rows, size_t count, int32_t cursor, double font,
                const std::function<double(double, const std::string&)>& width) {
  int32_t inkBelowRow = -1;
  for (size_t r = 0; r < count; ++r) {
    const RowCase& row = rows[r];
    // From just below the row's offset to the small font's baseline: the descenders of the row above
    // reach a few pixels past this row's offset, as the rows stand as close as that font's lines.
    const int32_t top = kY0 + row.dy + 4, bottom = kY0 + row.dy + 23;
    const bool slider = !row.centred && row.value[0] == 0;
    const Ink all = (screen.*inkIn)(200, slider ? kCx - 40 : 1000, top, bottom);
    // Every row's text stands at the same height below its offset.
    if (r == 0) inkBelowRow = all.top - top;
    EXPECT_EQ(all.top - top, inkBelowRow) << row.key;
    const bool under = row.cursor == cursor;
    EXPECT_EQ(all.painted > 0, under) << row.key << " with the cursor at " << cursor;
    EXPECT_EQ(all.wall > 0, !under) << row.key << " with the cursor at " << cursor;
    if (row.centred) {
      const double w = width(font, row.label);
      EXPECT_NEAR(all.left, kCx - 30 - w / 2, 3) << row.key;
      EXPECT_NEAR(all.right, kCx - 30 + w / 2, 3) << row.key;
      continue;
    }
    const Ink label = (screen.*inkIn)(200, kCx - 40, top, bottom);
    EXPECT_NEAR(label.left, kCx - 50 - width(font, row.label), 3) << row.key;
    EXPECT_NEAR(label.right, kCx - 50, 3) << row.key;
    if (slider) continue;
    const Ink value = (screen.*inkIn)(kCx - 40, 1000, top, bottom);
    EXPECT_NEAR(value.left, kCx, 3) << row.key;
    EXPECT_NEAR(value.right, kCx + width(font, row.value), 3) << row.key << " shows " << row.value;
  }
}

}  // namespace

TEST_F(OptionsScreen, DesktopRowsShowTheirValuesAndTheCursorRowInThePaintedColour) {
  const auto width = [&](double font, const std::string& text) { return Width(font, text); };
  for (int32_t cursor = 0; cursor < 12; ++cursor) {
    Frame(cursor);
    ExpectRows(*this, &OptionsScreen::InkIn, kDesktopRows, 12, cursor, kFont16, width);
  }
}

TEST_F(OptionsScreen, VolumeSlidersPutTheirKnobsAtTheVolumesShareOfTheTrack) {
  struct Case {
    const char* name;
    int32_t dy;
    double knobX;
  };
  const Case cases[] = {{"music at 0.5", 235, kCx + 50}, {"effects at 0", 260, kCx}};
  Frame(5);
  for (const Case& c : cases) {
    const int32_t track = kY0 + c.dy + 12;  // 12.5 below the row
    const Ink line = InkIn(kCx + 5, kCx + 120, track, track + 2);
    EXPECT_GT(line.wall, 0) << c.name;
    EXPECT_NEAR(line.right, kCx + 100, 2) << c.name;
    const Ink knob = InkIn(kCx - 20, kCx + 120, kY0 + c.dy, kY0 + c.dy + 25);
    EXPECT_GE(knob.painted, 10) << c.name;
    int32_t first = -1, last = -1, tallest = 0;
    for (int32_t x = kCx - 20; x < kCx + 120; ++x) {
      const Ink column = InkIn(x, x + 1, kY0 + c.dy, kY0 + c.dy + 25);
      if (column.painted == 0) continue;
      if (first < 0) first = x;
      last = x;
      tallest = std::max(tallest, column.painted);
    }
    EXPECT_NEAR((first + last + 1) / 2.0, c.knobX, 1) << c.name;
    EXPECT_LE(last - first + 1, 3) << c.name;
    EXPECT_NEAR(tallest, 10, 1) << c.name;
  }
}

TEST_F(OptionsScreen, ConsoleRowsUseTheLargerFontAndSkipDesktopKeys) {
  const RowCase rows[] = {
      {"difficulty", 7, 80, "LabelWWW", "2"},
      {"timer", 8, 120, "Label", "On"},
      {"language", 9, 160, "LabelWWW", "English"},
      {"credits", 11, 240, "Credits", "", true},
  };
  const auto width = [&](double font, const std::string& text) { return Width(font, text); };
  game_.Set(menu_, "os_pc", 0);
  game_.SetGlobal("time_mode", 0.5);
  game_.SetText(languages_, "options_text_2", "Off, not shown");
  game_.SetText(languages_, "options_text_3", "On");
  // The cursor on each console row, then on desktop keys the console screen does not draw.
  for (int32_t cursor : {7, 8, 9, 11, 0, 5, 10}) {
    Frame(cursor);
    ExpectRows(*this, &OptionsScreen::InkIn, rows, 4, cursor, kFont22, width);
    EXPECT_EQ(InkIn(0, 1280, kY0 + 195, kY0 + 238).left, -1) << "the empty row before the credits";
    EXPECT_EQ(InkIn(0, 1280, 0, kY0 + 78).left, -1) << "nothing above the first row";
  }
}

namespace {

// The language file's texts stand at the indices the options screen and the new-game menu draw:
// each row's label with its value.
using LanguageTexts = gametest::MenuRoom;

TEST_F(LanguageTexts, EveryOptionsRowAndNewGameItemPairsTheRightTexts) {
  MakeLanguages();
  CInstance* texts = game_.First("obj_languages");
  struct Row {
    const char* what;
    int32_t label, value;  // options_text_ indices; -1: none
    const char* labelText;
    const char* valueText;
  };
  const Row rows[] = {
      {"resolution", 0, -1, "Resolution", ""},        {"full screen on", 1, 2, "Fullscreen", "On"},
      {"full screen off", 1, 3, "Fullscreen", "Off"}, {"anti-aliasing", 4, -1, "Anti-aliasing", ""},
      {"left dead zone", 5, -1, "Left Deadzone", ""}, {"right dead zone", 6, -1, "Right Deadzone", ""},
      {"music", 14, -1, "Music Volume", ""},          {"effects", 15, -1, "Effects Volume", ""},
      {"difficulty", 7, -1, "Difficulty", ""},        {"timer on", 8, 2, "Timer", "On"},
      {"language", 11, 12, "Language", "English"},    {"unlock", 9, -1, "Unlock Everything", ""},
  };
  auto text = [&](int32_t k) { return game_.Text(texts, "options_text_" + std::to_string(k)); };
  for (const Row& r : rows) {
    EXPECT_EQ(text(r.label), r.labelText) << r.what;
    if (r.value >= 0) EXPECT_EQ(text(r.value), r.valueText) << r.what;
  }
  // Every language names itself in the language row.
  for (auto [language, name] : {std::pair{"russian", "Русский"}, {"french", "Français"}, {"polish", "Polski"}}) {
    game_.SetGlobal("language", language);
    game_.RunScript(code::pvl_Script_language_refresh, texts);
    EXPECT_EQ(text(12), name) << language;
  }
  game_.SetGlobal("language", "english");
  game_.RunScript(code::pvl_Script_language_refresh, texts);
  // The new-game menu: three titles, then their three descriptions.
  const char* const items[] = {"Tutorial", "Soft Mode", "Hard Mode"};
  for (int32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(game_.Text(texts, "newgame_text_" + std::to_string(k)), items[k]);
    const std::string description = game_.Text(texts, "newgame_text_" + std::to_string(k + 3));
    EXPECT_FALSE(description.empty() || description == "ERROR" || description == "Back") << k;
  }
  ExpectNoErrors();
}

}  // namespace
