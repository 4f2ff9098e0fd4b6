// The language holder: its Create reads the texts of the current language, and
// `language_refresh` reads them again whenever the language changes. Every text and font of the
// front end is an instance variable of the holder; no other code opens the language file.
#include <cstdint>
#include <string>

#include "content/Game_Code.h"
#include "content/Game_Fonts.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

// The language file, every language side by side: each text of it by the suffix of its section
// (after the language's name), its key and its variable, in reading order.
struct LanguageText {
  // The leading space is part of the data: the refresh joins the suffix directly to the language's
  // name, so "polish" and " obj_title" make the section "polish obj_title". A suffix without it
  // would name a different section, "polishobj_title".
  const char* suffix;
  // Unique only within its section: "text_0" occurs under the title, the options, the pause texts
  // and others, so a text is identified by suffix and key together.
  const char* key;
  // Where the text lands on the holder. The refresh assigns through this slot and nothing else, so
  // if two rows shared one, the later row's text would replace the earlier one's.
  InstanceSlot slot;
};

// These rows are the whole link between the file and the holder's variables: the refresh walks the
// array, so a text is added or dropped here without touching the loop. The number in a key need
// not match the number in its variable. In the chapter 3 rows "level_description_9" fills
// chapter3_level_8, "level_description_10" fills chapter3_level_9, and there is no row for
// "level_description_8". For that reason the rows cannot be replaced by a counter that builds both
// names.
const LanguageText kLanguageFile[] = {
    {" obj_title", "text_0", iv::title_text_0},
    {" obj_title", "text_1", iv::title_text_1},
    {" obj_title", "text_2", iv::title_text_2},
    {" obj_newgame_select", "text_0", iv::newgame_text_0},
    {" obj_newgame_select", "text_1", iv::newgame_text_1},
    {" obj_newgame_select", "text_2", iv::newgame_text_2},
    {" obj_newgame_select", "text_3", iv::newgame_text_3},
    {" obj_newgame_select", "text_4", iv::newgame_text_4},
    {" obj_newgame_select", "text_5", iv::newgame_text_5},
    {" obj_softgame_chapter_controller", "text_0", iv::softgame_chapter_text_0},
    {" obj_softgame_chapter_controller", "text_1", iv::softgame_chapter_text_1},
    {" obj_softgame_chapter_controller", "text_2", iv::softgame_chapter_text_2},
    {" obj_softgame_chapter_controller", "text_3", iv::softgame_chapter_text_3},
    {" obj_softgame_chapter1_select", "level_description_0", iv::chapter1_level_0},
    {" obj_softgame_chapter1_select", "level_description_1", iv::chapter1_level_1},
    {" obj_softgame_chapter1_select", "level_description_2", iv::chapter1_level_2},
    {" obj_softgame_chapter1_select", "level_description_3", iv::chapter1_level_3},
    {" obj_softgame_chapter1_select", "level_description_4", iv::chapter1_level_4},
    {" obj_softgame_chapter1_select", "level_description_5", iv::chapter1_level_5},
    {" obj_softgame_chapter1_select", "level_description_6", iv::chapter1_level_6},
    {" obj_softgame_chapter1_select", "level_description_7", iv::chapter1_level_7},
    {" obj_softgame_chapter1_select", "level_description_8", iv::chapter1_level_8},
    {" obj_softgame_chapter1_select", "level_description_9", iv::chapter1_level_9},
    {" obj_softgame_chapter1_select", "level_description_10", iv::chapter1_level_10},
    {" obj_softgame_chapter1_select", "level_description_11", iv::chapter1_level_11},
    {" obj_softgame_chapter1_select", "level_description_12", iv::chapter1_level_12},
    {" obj_softgame_chapter1_select", "level_description_13", iv::chapter1_level_13},
    {" obj_softgame_chapter1_select", "level_description_14", iv::chapter1_level_14},
    {" obj_softgame_chapter1_select", "text_0", iv::chapter1_text_0},
    {" obj_softgame_chapter1_select", "text_1", iv::chapter1_text_1},
    {" obj_softgame_chapter2_select", "level_description_0", iv::chapter2_level_0},
    {" obj_softgame_chapter2_select", "level_description_1", iv::chapter2_level_1},
    {" obj_softgame_chapter2_select", "level_description_2", iv::chapter2_level_2},
    {" obj_softgame_chapter2_select", "level_description_3", iv::chapter2_level_3},
    {" obj_softgame_chapter2_select", "level_description_4", iv::chapter2_level_4},
    {" obj_softgame_chapter2_select", "level_description_5", iv::chapter2_level_5},
    {" obj_softgame_chapter2_select", "level_description_6", iv::chapter2_level_6},
    {" obj_softgame_chapter2_select", "level_description_7", iv::chapter2_level_7},
    {" obj_softgame_chapter2_select", "level_description_8", iv::chapter2_level_8},
    {" obj_softgame_chapter2_select", "level_description_9", iv::chapter2_level_9},
    {" obj_softgame_chapter2_select", "level_description_10", iv::chapter2_level_10},
    {" obj_softgame_chapter2_select", "text_0", iv::chapter2_text_0},
    {" obj_softgame_chapter2_select", "text_1", iv::chapter2_text_1},
    {" obj_softgame_chapter3_select", "level_description_0", iv::chapter3_level_0},
    {" obj_softgame_chapter3_select", "level_description_1", iv::chapter3_level_1},
    {" obj_softgame_chapter3_select", "level_description_2", iv::chapter3_level_2},
    {" obj_softgame_chapter3_select", "level_description_3", iv::chapter3_level_3},
    {" obj_softgame_chapter3_select", "level_description_4", iv::chapter3_level_4},
    {" obj_softgame_chapter3_select", "level_description_5", iv::chapter3_level_5},
    {" obj_softgame_chapter3_select", "level_description_6", iv::chapter3_level_6},
    {" obj_softgame_chapter3_select", "level_description_7", iv::chapter3_level_7},
    {" obj_softgame_chapter3_select", "level_description_9", iv::chapter3_level_8},
    {" obj_softgame_chapter3_select", "level_description_10", iv::chapter3_level_9},
    {" obj_softgame_chapter3_select", "level_description_100", iv::chapter3_level_100},
    {" obj_softgame_chapter3_select", "text_0", iv::chapter3_text_0},
    {" obj_softgame_chapter3_select", "text_1", iv::chapter3_text_1},
    {" obj_softgame_chapter3_select", "text_2", iv::chapter3_text_2},
    {" obj_hardgame_select", "level_description_0", iv::hardgame_level_0},
    {" obj_hardgame_select", "level_description_1", iv::hardgame_level_1},
    {" obj_hardgame_select", "level_description_2", iv::hardgame_level_2},
    {" obj_hardgame_select", "level_description_3", iv::hardgame_level_3},
    {" obj_hardgame_select", "level_description_4", iv::hardgame_level_4},
    {" obj_hardgame_select", "level_description_5", iv::hardgame_level_5},
    {" obj_hardgame_select", "level_description_6", iv::hardgame_level_6},
    {" obj_hardgame_select", "level_description_7", iv::hardgame_level_7},
    {" obj_hardgame_select", "level_description_8", iv::hardgame_level_8},
    {" obj_hardgame_select", "level_description_9", iv::hardgame_level_9},
    {" obj_hardgame_select", "level_description_10", iv::hardgame_level_10},
    {" obj_hardgame_select", "level_description_11", iv::hardgame_level_11},
    {" obj_hardgame_select", "level_description_12", iv::hardgame_level_12},
    {" obj_hardgame_select", "level_description_13", iv::hardgame_level_13},
    {" obj_hardgame_select", "level_description_14", iv::hardgame_level_14},
    {" obj_hardgame_select", "level_description_15", iv::hardgame_level_15},
    {" obj_hardgame_select", "level_description_16", iv::hardgame_level_16},
    {" obj_hardgame_select", "level_description_17", iv::hardgame_level_17},
    {" obj_hardgame_select", "level_description_18", iv::hardgame_level_18},
    {" obj_hardgame_select", "level_description_19", iv::hardgame_level_19},
    {" obj_hardgame_select", "level_description_20", iv::hardgame_level_20},
    {" obj_hardgame_select", "level_description_21", iv::hardgame_level_21},
    {" obj_hardgame_select", "level_description_22", iv::hardgame_level_22},
    {" obj_hardgame_select", "level_description_23", iv::hardgame_level_23},
    {" obj_hardgame_select", "level_description_24", iv::hardgame_level_24},
    {" obj_hardgame_select", "text_0", iv::hardgame_text_0},
    {" obj_hardgame_select", "text_1", iv::hardgame_text_1},
    {" obj_hardgame_select", "text_2", iv::hardgame_text_2},
    {" obj_options_select", "text_0", iv::options_text_0},
    {" obj_options_select", "text_1", iv::options_text_1},
    {" obj_options_select", "text_2", iv::options_text_2},
    {" obj_options_select", "text_3", iv::options_text_3},
    {" obj_options_select", "text_4", iv::options_text_4},
    {" obj_options_select", "text_5", iv::options_text_5},
    {" obj_options_select", "text_6", iv::options_text_6},
    {" obj_options_select", "text_7", iv::options_text_7},
    {" obj_options_select", "text_8", iv::options_text_8},
    {" obj_options_select", "text_9", iv::options_text_9},
    {" obj_options_select", "text_10", iv::options_text_10},
    {" obj_options_select", "text_11", iv::options_text_11},
    {" obj_options_select", "text_12", iv::options_text_12},
    {" obj_options_select", "text_13", iv::options_text_13},
    {" obj_options_select", "text_14", iv::options_text_14},
    {" obj_options_select", "text_15", iv::options_text_15},
    {" tutorial_text", "text_0", iv::tutorial_text_0},
    {" tutorial_text", "text_1", iv::tutorial_text_1},
    {" tutorial_text", "text_2", iv::tutorial_text_2},
    {" tutorial_text", "text_3", iv::tutorial_text_3},
    {" tutorial_text", "text_4", iv::tutorial_text_4},
    {" tutorial_text", "text_5", iv::tutorial_text_5},
    {" notification_text", "text_0", iv::notification_text_0},
    {" notification_text", "text_1", iv::notification_text_1},
    {" notification_text", "text_2", iv::notification_text_2},
    {" notification_text", "text_3", iv::notification_text_3},
    {" notification_text", "text_4", iv::notification_text_4},
    {" notification_text", "text_5", iv::notification_text_5},
    {" notification_text", "text_6", iv::notification_text_6},
    {" notification_text", "text_7", iv::notification_text_7},
    {" chapter_title_text", "text_0", iv::chapter_title_text_0},
    {" chapter_title_text", "text_1", iv::chapter_title_text_1},
    {" chapter_title_text", "text_2", iv::chapter_title_text_2},
    {" chapter_title_text", "text_3", iv::chapter_title_text_3},
    {" chapter_title_text", "text_4", iv::chapter_title_text_4},
    {" chapter_title_text", "text_5", iv::chapter_title_text_5},
    {" chapter_title_text", "text_6", iv::chapter_title_text_6},
    {" pause_text", "text_0", iv::pause_text_0},
    {" pause_text", "text_1", iv::pause_text_1},
    {" pause_text", "text_2", iv::pause_text_2},
    {" pause_text", "text_3", iv::pause_text_3},
};

// The fonts of a language: the general set, or the sets of their own for Polish and Russian.
struct FontSet {
  // The holder's variable that receives one of the three numbers below. Code that draws with the
  // variable needs no language test of its own.
  InstanceSlot slot;
  // The order of these fields is the order of the numbers in each row of the table below. All
  // three have the same type, so swapped numbers would still compile and show up only as wrong
  // fonts. Zero is an ordinary font number here, not a mark for "none": Russian uses it for
  // font_16.
  int32_t polish, russian, other;
};
// Read a row as variable, Polish, Russian, other: font_22 becomes 23 in Polish, 1 in Russian and
// 13 in any other language. Russian uses some fonts twice, 5 for both font_60 and font2_60 and 6
// for both font_108 and font2_108, while the Polish and general columns have a different number in
// each row. Code must therefore not tell the font variables apart by their values.
const FontSet kFonts[] = {
    {iv::font_16, 22, 0, 11},  {iv::font_22, 23, 1, 13},  {iv::font_36, 24, 3, 14},
    {iv::font_42, 25, 4, 15},  {iv::font_60, 26, 5, 16},  {iv::font_108, 21, 6, 10},
    {iv::font2_26, 27, 2, 18}, {iv::font2_60, 28, 5, 20}, {iv::font2_108, 29, 6, 17},
};

}  // namespace

// Takes the language from the global and not from an argument, so a caller sets the global first
// and then runs this. The results go into instance variables of `self`, which therefore has to be
// the holder; run on another instance, it would fill that one and leave the holder's texts as they
// were.
RValue& code::pvl_Script_language_refresh(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                          RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  // Records on the holder which language its texts belong to. It has to come before the reads,
  // because the section prefix is built from this copy; assigned later, the texts would be those
  // of the previous language.
  c[iv::current_language] = c[gv::language];
  // The read calls name no file and work on whichever INI is open. This script must therefore not
  // run between another piece of code's open and close, such as while the save controller is
  // applying a save.
  c.call(fn::ini_open, {"qr_languages.ini"});
  // The conversion to a string makes the `+` in the loop join text. The prefix is the same for all
  // rows, so it is made once.
  const pvl::Value prefix = c.call(fn::string, {c[iv::current_language]});
  // With "english", the first row reads key "text_0" of section "english obj_title" into
  // title_text_0. A missing section or key stores the text "ERROR", so a gap in the file is
  // visible on screen instead of keeping the text of the language before. Each listed variable is
  // overwritten on every refresh.
  for (const LanguageText& t : kLanguageFile)
    c[t.slot] = c.call(fn::ini_read_string, {prefix + pvl::Value(t.suffix), t.key, "ERROR"});
  // Closed once the last text is read, as the font choice below needs nothing from the file. There
  // is no return between open and close, so the file does not stay open for the next INI user.
  c.call(fn::ini_close);
  // Held in a local so that both comparisons below look at the same value.
  const pvl::Value language = c[gv::language];
  // The name must be spelled as in the save controller's language list, "polish" in lower case. It
  // is a language name, not a system code such as "pl", which that controller translates
  // beforehand.
  const bool polish = language == pvl::Value("polish");
  // At most one of the two flags is true, and the second comparison is skipped once Polish has
  // matched.
  const bool russian = !polish && language == pvl::Value("russian");
  // A language that is neither Polish nor Russian takes the general set, and so does an unknown
  // name, which has no failure case here. For font_36 the choice is 24, 3 or 14. All the variables
  // are assigned each time, so going from Russian back to English restores the general numbers
  // without a separate reset.
  for (const FontSet& f : kFonts) c[f.slot] = polish ? f.polish : russian ? f.russian : f.other;
  // No value is computed for the caller; the outcome is in the holder's variables.
  return c.ret();
}

// The global language has to hold a name before the holder is created; the save controller's fresh
// start gives it one. When a loaded save later changes that global, the texts and fonts here stay
// as they are until the refresh runs again.
void code::pvl_Object_obj_languages_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The first fill uses the same script as a later change of language, so both give the same set
  // of variables and the holder needs no starting values of its own.
  c.script(code::pvl_Script_language_refresh);
}
