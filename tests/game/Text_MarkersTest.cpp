// The inline button-marker table, the splitting of texts at their markers and the drawing of a
// marked line, on the running game: the scripts are called as game code calls them, and the line is
// drawn onto a surface whose pixels are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MenuRoom.h"
#include "ValueCalls.h"
#include "text/inline_markers.h"

namespace {

using gametest::GameHarness;

constexpr double kFont108 = 10;  // font_108: a marker's text is tall enough for a large picture
constexpr double kWhite = 16777215;

class MarkerText : public gametest::MenuRoom {
 protected:
  void SetUp() override {
    MenuRoom::SetUp();
    MakeLanguages();
    self_ = game_.First("obj_languages");
    game_.SetGlobal("im_string", 0);  // the list is never shortened: start each test without one
    RunScript(code::pvl_Script_im_initialize, self_);
  }
  void TearDown() override { ExpectNoErrors(); }

  pvl::Value Call(GameHarness::Script f, std::vector<pvl::Value> args) {
    return gametest::CallScript(f, self_, std::move(args));
  }
  pvl::Value Builtin(const char* name, std::vector<pvl::Value> args) {
    return gametest::CallBuiltin(self_, name, std::move(args));
  }
  // The elements of an array value as texts joined by "|" ("" for a value that is no array).
  std::string Joined(const pvl::Value& array) {
    std::string out;
    const int32_t n = Builtin("array_length_1d", {array}).Int();
    for (int32_t i = 0; i < n; ++i) out += std::string(i ? "|" : "") + array.At(i).Text();
    return out;
  }
  double Sprite(const std::string& marker) { return Call(code::pvl_Script_get_im_sprite, {marker.c_str()}).Real(); }
  bool Known(const pvl::Value& text) { return Call(code::pvl_Script_is_im_string, {text}).Real() == 1; }
  double MapSize() { return game_.Call("ds_map_size", {game_.GlobalReal("im_map")}); }
  // The marker list as im_strings answers it.
  std::vector<std::string> MarkerList() {
    const pvl::Value list = Call(code::pvl_Script_im_strings, {});
    std::vector<std::string> out;
    for (int32_t i = 0; i < Builtin("array_length_1d", {list}).Int(); ++i) out.push_back(list.At(i).Text());
    return out;
  }

  CInstance* self_ = nullptr;
};

TEST_F(MarkerText, EachMarkerNamesItsButtonsPictureAndOtherTextsNone) {
  struct Case {
    const char* marker;
    double sprite;
  };
  const Case cases[] = {
      {"[[PS4_R2]]", 245},
      {"[[XBOXONE_START]]", 279},
      {"[[XBOXONE_BACK]]", 283},
      {"[[XBOXONE_A]]", 269},
      {"[[XBOXONE_Y]]", 285},
      {"[[VK_0]]", 155},
      {"[[VK_9]]", 164},
      {"[[VK_A]]", 165},
      {"[[VK_ALT]]", 166},
      {"[[VK_B]]", 167},
      {"[[VK_Z]]", 213},
      {"[[VK_TILDA]]", 206},
      {"[[MB_LEFT]]", 214},
      {"[[MB_MIDDLE]]", 215},
      {"[[MB_NONE]]", 216},
      {"[[MB_RIGHT]]", 217},
      {"[[GEST_DBL_ROTATE]]", 133},
      {"[[GEST_FINGER]]", 135},
      {"[[GEST_ZOOM_OUT]]", 154},
      {"[[PS3_CIRCLE]]", 218},
      {"[[PS3_X]]", 234},
      {"[[PS4_TOUCHPAD]]", 249},
      {"[[XBOX360_A]]", 252},
      {"[[XBOX360_BACK]]", 254},
      {"[[XBOX360_Y]]", 268},
      // No markers: other letter case, no brackets, a trailing blank, an unknown family or button.
      {"[[ps4_r2]]", 0},
      {"PS4_R2", 0},
      {"[[PS4_R2]] ", 0},
      {"[[PS5_R2]]", 0},
      {"[[PS3_TOUCHPAD]]", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sprite(c.marker), c.sprite) << c.marker;
    EXPECT_EQ(Known(c.marker), c.sprite != 0) << c.marker;
  }
  EXPECT_FALSE(Known(245));
  EXPECT_EQ(Call(code::pvl_Script_get_im_sprite, {245}).Real(), 0);
  // A marker is its family and button in brackets.
  EXPECT_EQ(InlineButtonMarker({"VK", "TILDA"}).Text(), "[[VK_TILDA]]");
  EXPECT_EQ(Sprite(InlineButtonMarker({"PS4", "R2"}).Text()), 245);
}

TEST_F(MarkerText, TheListHoldsEveryMarkerOnceInTheMapsKeyOrder) {
  EXPECT_EQ(MapSize(), 153);
  const std::vector<std::string> list = MarkerList();
  ASSERT_EQ(list.size(), 153u);
  EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).size(), 153u);
  std::set<double> sprites;
  for (const std::string& marker : list) sprites.insert(Sprite(marker));
  EXPECT_EQ(sprites.size(), 153u);
  EXPECT_EQ(*sprites.begin(), 133);
  EXPECT_EQ(*sprites.rbegin(), 285);
  EXPECT_EQ(Builtin("ds_map_find_first", {game_.GlobalReal("im_map")}).Text(), list[0]);
}

TEST_F(MarkerText, AddingAPairKeepsAKnownMarkersPictureAndListsANewOne) {
  Call(code::pvl_Script_add_im_pair, {"[[PS4_R2]]", 7});
  EXPECT_EQ(Sprite("[[PS4_R2]]"), 245);
  EXPECT_EQ(MapSize(), 153);
  EXPECT_EQ(MarkerList().size(), 153u);

  Call(code::pvl_Script_add_im_pair, {"[[VK_F1]]", "picture"});
  EXPECT_EQ(MapSize(), 154);
  const std::vector<std::string> list = MarkerList();
  ASSERT_EQ(list.size(), 154u);
  EXPECT_EQ(std::set<std::string>(list.begin(), list.end()).count("[[VK_F1]]"), 1u);
  EXPECT_TRUE(Known("[[VK_F1]]"));
  EXPECT_STREQ(Call(code::pvl_Script_get_im_sprite, {"[[VK_F1]]"}).Text(), "picture");
  // A number's text is the marker's key.
  Call(code::pvl_Script_add_im_pair, {12, 40});
  EXPECT_TRUE(Known("12"));
  EXPECT_EQ(Call(code::pvl_Script_get_im_sprite, {12}).Real(), 40);
}

// Every marker's picture has a frame for each layout the drawing asks for: 0 with a gamepad, 2
// without, 3 and 5 on the chapter screen.
TEST_F(MarkerText, EveryPictureHasAFrameForEachLayout) {
  const std::vector<std::string> markers = MarkerList();
  ASSERT_FALSE(markers.empty());
  for (const std::string& marker : markers)
    EXPECT_GE(Builtin("sprite_get_number", {Sprite(marker)}).Real(), 6) << marker;
}

TEST_F(MarkerText, WithoutAListNothingIsAMarker) {
  game_.SetGlobal("im_string", 0);
  EXPECT_FALSE(Known("[[PS4_R2]]"));
  EXPECT_EQ(Sprite("[[PS4_R2]]"), 0);
  EXPECT_EQ(Call(code::pvl_Script_string_count_im, {"[[PS4_R2]]"}).Real(), 0);
  EXPECT_EQ(Joined(Call(code::pvl_Script_string_explode_im, {"[[PS4_R2]]"})), "[[PS4_R2]]");
}

TEST_F(MarkerText, ExplodeKeepsTheDelimiterBetweenThePieces) {
  struct Case {
    const char* text;
    const char* delimiter;
    const char* parts;
  };
  const Case cases[] = {
      {"a,b,c", ",", "a|,|b|,|c"},
      {"abc", ",", "abc"},
      {",", ",", "|,|"},
      {"", ",", ""},  // one element, the empty text
      {"x[[VK_A]]y[[VK_A]]", "[[VK_A]]", "x|[[VK_A]]|y|[[VK_A]]|"},
      {"one -- two", "--", "one |--| two"},
  };
  for (const Case& c : cases) {
    const pvl::Value parts = Call(code::pvl_Script_string_explode, {c.text, c.delimiter});
    EXPECT_EQ(Joined(parts), c.parts) << c.text;
    EXPECT_TRUE(parts.IsArray()) << c.text;
  }
}

TEST_F(MarkerText, FindsTheFirstBracketedMarker) {
  struct Case {
    pvl::Value text;
    const char* marker;
  };
  const Case cases[] = {
      {"Hold [[PS4_R2]] to move slower", "[[PS4_R2]]"},
      {"[[VK_W]][[VK_A]][[VK_S]][[VK_D]]", "[[VK_W]]"},
      {"[[NOT_ONE]] then [[VK_A]]", "[[NOT_ONE]]"},
      {"no brackets", ""},
      {"open [[VK_A only", ""},
      {"close ]] before [[VK_A]]", ""},
      {12.5, ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(Call(code::pvl_Script_find_im_next, {c.text}).Text(), c.marker);
}

TEST_F(MarkerText, SplitsATextIntoRunsAndMarkers) {
  struct Case {
    const char* text;
    double known;
    const char* parts;
  };
  const Case cases[] = {
      {"Hold [[PS4_R2]] to move slower", 1, "Hold |[[PS4_R2]]| to move slower"},
      {"[[VK_W]][[VK_A]][[VK_S]][[VK_D]]", 4, "|[[VK_W]]||[[VK_A]]||[[VK_S]]||[[VK_D]]|"},
      {"[[VK_UP]] [[VK_DOWN]] [[VK_LEFT]] [[VK_RIGHT]]", 4, "|[[VK_UP]]| |[[VK_DOWN]]| |[[VK_LEFT]]| |[[VK_RIGHT]]|"},
      {"Press [[XBOX360_A]]", 1, "Press |[[XBOX360_A]]|"},
      // A text in which no pass splits a marker is one run: prompts and notices in languages
      // without markers, a closing pair before the first opening one.
      {"plain text", 0, "plain text"},
      {"Appuyez sur une touche", 0, "Appuyez sur une touche"},
      {"", 0, ""},
      {"open [[VK_A", 0, "open [[VK_A"},
      {"a]] b [[VK_A]]", 1, "a]] b [[VK_A]]"},
      // As many passes as known markers, each keeping three pieces of its split: a marker twice
      // counts once and leaves its second occurrence and what follows out; an unknown bracketed
      // name takes the one pass, and the known marker after it stays in the last run.
      {"[[VK_A]] and [[VK_A]] again", 1, "|[[VK_A]]| and "},
      {"[[VK_NOPE]] then [[VK_A]]", 1, "|[[VK_NOPE]]| then [[VK_A]]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Call(code::pvl_Script_string_count_im, {c.text}).Real(), c.known) << c.text;
    EXPECT_EQ(Joined(Call(code::pvl_Script_string_explode_im, {c.text})), c.parts) << c.text;
  }
}

// Draws onto a black surface as a Draw event would: left-aligned, vertically centred, white text in
// the large font, so that a marker's picture is drawn a little larger than its own size.
class MarkerLine : public MarkerText {
 protected:
  void SetUp() override {
    MarkerText::SetUp();
    surface_ = game_.Call("surface_create", {kWidth, kHeight});
    game_.Set(self_, "image_alpha", 1);
    game_.SetGlobal("button_layout", 2);
  }
  void TearDown() override {
    game_.Call("surface_free", {surface_});
    game_.Call("draw_set_halign", {0});
    game_.Call("draw_set_valign", {0});
    MarkerText::TearDown();
  }
  void Draw(GameHarness::Script script, const std::vector<pvl::Value>& args) {
    game_.Call("surface_set_target", {surface_});
    game_.Call("draw_clear_alpha", {0, 1});
    game_.Call("draw_set_blend_mode", {0});
    game_.Call("draw_set_alpha", {1});
    game_.Call("draw_set_colour", {kWhite});
    game_.Call("draw_set_font", {kFont108});
    game_.Call("draw_set_halign", {0});
    game_.Call("draw_set_valign", {1});
    Call(script, args);
    game_.Call("surface_reset_target", {});
  }
  // The surface's colour at a pixel, and the columns of one row that are not black.
  double At(double x, double y) { return game_.Call("surface_getpixel", {surface_, x, y}); }
  std::vector<int32_t> LitColumns(int32_t y, int32_t from, int32_t to) {
    std::vector<int32_t> lit;
    for (int32_t x = from; x < to; ++x)
      if (At(x, y) != 0) lit.push_back(x);
    return lit;
  }
  double TextHeight(const char* text) {
    game_.Call("draw_set_font", {kFont108});
    return Builtin("string_height", {text}).Real();
  }
  double TextWidth(const char* text) {
    game_.Call("draw_set_font", {kFont108});
    return Builtin("string_width", {text}).Real();
  }

  static constexpr double kWidth = 600, kHeight = 300;
  double surface_ = -1;
};

// The lit stretch of a row or a column: its first and last pixel (-1, -1 when none is lit).
struct Span {
  int32_t first = -1, last = -1;
};

TEST_F(MarkerLine, DrawsTheTextThenEachPictureScaledToTheTextHeight) {
  struct Case {
    const char* name;
    GameHarness::Script script;
    const char* text;
    double scalePerHeight, lift, alpha;
    int32_t pictures;
  };
  const Case cases[] = {
      {"a run then a marker", code::pvl_Script_draw_im_text, "I[[VK_A]]", 0.5, 0.5, 1, 1},
      {"two markers edge to edge", code::pvl_Script_draw_im_text, "[[VK_W]][[VK_A]]", 0.5, 0.5, 1, 2},
      {"at the instance's alpha", code::pvl_Script_draw_im_text, "I[[VK_A]]", 0.5, 0.5, 0.5, 1},
      {"coloured, twice as large", code::pvl_Script_draw_iml_text_colour, "I[[VK_A]]", 1, 0.25, 1, 1},
      {"coloured, half alpha", code::pvl_Script_draw_iml_text_colour, "[[VK_W]][[VK_A]]", 1, 0.25, 0.5, 2},
  };
  const double x = 20, y = 110, red = 255;
  for (const Case& c : cases) {
    const bool coloured = c.script == code::pvl_Script_draw_iml_text_colour;
    game_.Set(self_, "image_alpha", coloured ? 0.25 : c.alpha);
    std::vector<pvl::Value> args{x, y, c.text};
    if (coloured)
      for (pvl::Value v : {pvl::Value(red), pvl::Value(red), pvl::Value(red), pvl::Value(red), pvl::Value(c.alpha)})
        args.push_back(v);
    Draw(c.script, args);

    const bool run = c.text[0] == 'I';
    const double scale = TextHeight("[[VK_A]]") / 50 * c.scalePerHeight;
    // The key caps of A and W are as wide as each other.
    const double picture = Sprite("[[VK_A]]");
    const double width = Builtin("sprite_get_width", {picture}).Real() * scale;
    const double left = x + (run ? TextWidth("I") : 0), size = Builtin("sprite_get_height", {picture}).Real() * scale,
                 top = y - c.lift * size;
    // The pictures' frames: lit from their left edge to the right edge of the last.
    Span row;
    for (int32_t px = int32_t(left) - 3; px < int32_t(kWidth); ++px)
      if (At(px, top + size / 2) != 0) {
        if (row.first < 0) row.first = px;
        row.last = px;
      }
    EXPECT_NEAR(row.first, left, 1) << c.name;
    EXPECT_NEAR(row.last + 1, left + c.pictures * width, 1) << c.name;
    Span column;
    for (int32_t py = 0; py < int32_t(kHeight); ++py)
      if (At(left + 2, py) != 0) {
        if (column.first < 0) column.first = py;
        column.last = py;
      }
    EXPECT_NEAR(column.first, top, 1) << c.name;
    EXPECT_NEAR(column.last + 1, top + size, 1) << c.name;
    // Pictures in their own colours at the marker alpha; the run in the draw colour or the corner colours.
    const double grey = c.alpha == 1 ? kWhite : At(left + 2, top + size / 2);
    EXPECT_EQ(At(left + 2, top + size / 2), grey) << c.name;
    if (c.alpha != 1) EXPECT_TRUE(grey != kWhite && grey != 0) << c.name;
    if (run) {
      std::vector<double> glyph;
      for (int32_t px = int32_t(x); px < int32_t(left); ++px)
        if (At(px, y) != 0) glyph.push_back(At(px, y));
      ASSERT_FALSE(glyph.empty()) << c.name;
      EXPECT_EQ(*std::max_element(glyph.begin(), glyph.end()), coloured ? red : kWhite) << c.name;
    }
  }
}

// A line without any marker and a line whose bracketed names are no markers draw as the plain text
// would: the same pixels as draw_text of their text.
TEST_F(MarkerLine, TextsWithoutMarkersDrawAsTheirText) {
  const double x = 20, y = 110;
  for (const char* text : {"Appuyez sur une touche", "[[NOPE]] and ]] then"}) {
    Draw(code::pvl_Script_draw_im_text, {x, y, text});
    std::vector<double> marked;
    for (int32_t py = int32_t(y) - 60; py < int32_t(y) + 60; py += 3)
      for (int32_t px = 0; px < int32_t(kWidth); px += 2) marked.push_back(At(px, py));
    game_.Call("surface_set_target", {surface_});
    game_.Call("draw_clear_alpha", {0, 1});
    Builtin("draw_text", {x, y, text});
    game_.Call("surface_reset_target", {});
    std::vector<double> plain;
    for (int32_t py = int32_t(y) - 60; py < int32_t(y) + 60; py += 3)
      for (int32_t px = 0; px < int32_t(kWidth); px += 2) plain.push_back(At(px, py));
    EXPECT_GT(std::count_if(plain.begin(), plain.end(), [](double v) { return v != 0; }), 10) << text;
    EXPECT_EQ(marked, plain) << text;
  }
}

// A text that is not a string is split no further than string_count_im, whose string_pos stops the
// game with its argument-type error while the marker list holds a marker; the drawing script meets
// the same end.
TEST_F(MarkerText, ATextThatIsNotAStringEndsTheGameInTheMarkerCount) {
  for (GameHarness::Script script : {code::pvl_Script_string_explode_im, code::pvl_Script_draw_im_text}) {
    std::vector<pvl::Value> args{1234};
    if (script == code::pvl_Script_draw_im_text) args = {20, 110, 1234};
    Call(script, args);
    ASSERT_FALSE(game_.Errors().messages.empty());
    EXPECT_EQ(game_.Errors().messages.front(), "string_pos argument 2 incorrect type (0) expecting a String (KXRS)");
    EXPECT_EQ(game_.Errors().pendingRoom, -400);  // the end of the game
    // The next start plays on.
    SetUp();
    ASSERT_TRUE(game_.Errors().messages.empty());
  }
}

}  // namespace
