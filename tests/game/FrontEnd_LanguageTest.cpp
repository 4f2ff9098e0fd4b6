// The language the game starts in comes from the system's: the first room's save controller asks
// for the language code and starts in that language when no save file names another. The language
// file beside the game holds every language in its own words, and the fonts that draw a language
// hold every letter of its texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "GameHarness.h"
#include "buffer/Buffer_SaveArea.h"
#include "content/Game_Code.h"
#include "font/Font_Class.h"
#include "font/Font_Main.h"
#include "platform/Platform_Hooks.h"
#include "support/Support_UTF8.h"

namespace {

using gametest::GameHarness;

TEST(GameLanguage, TheSystemLanguageChoosesTheLanguageTheGameStartsIn) {
  GameHarness& game = GameHarness::Get();
  const PlatformHostOps saved = g_PlatformHost;
  struct Case {
    const char* locale;
    const char* language;
    const char* title;  // the first title-menu text of the language holder
  };
  const Case cases[] = {
      {"fr_FR", "french", nullptr},
      {"pt_BR", "brazport", nullptr},
      {"ja_JP", "english", "New Game"},
      {"EN_US", "english", "New Game"},  // codes compare as exact text
  };
  static std::string locale;
  g_PlatformHost.preferredLocale = [] { return locale; };
  for (const Case& c : cases) {
    locale = c.locale;
    Platform_ForgetLocale();
    ASSERT_TRUE(game.Start("room_player_test"));  // leaving the first room removes its controllers
    // No save names a language: an earlier test's game may have saved one in the game's save area.
    std::remove((LoadSave_SaveDirectory() + "asyncsavegroup/quorrinsave.sav").c_str());
    ASSERT_TRUE(game.Start("room_start"));  // afresh: the first room makes them again
    game.Run(2);                            // the load of the save file, which names no language, completes
    EXPECT_EQ(game.GlobalText("language"), c.language) << c.locale;
    CInstance* texts = game.First("obj_languages");
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(game.Text(texts, "current_language"), c.language) << c.locale;
    const std::string title = game.Text(texts, "title_text_0");
    if (c.title) EXPECT_EQ(title, c.title) << c.locale;
    if (!c.title) EXPECT_NE(title, "New Game") << c.locale;
    EXPECT_TRUE(game.Errors().messages.empty()) << game.Errors().messages.front();
  }

  // The game plays on as the last start left it, in English, at the window its save chose.
  g_PlatformHost = saved;
  Platform_ForgetLocale();
}

// The language file as the game finds it beside its data file: each language's texts by section
// and key, in the file's order.
using LanguageFile = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;
LanguageFile ReadLanguageFile() {
  LanguageFile languages;
  // The file beside the game's data, whether or not a game has started in this process yet.
  const std::string game = QUORRIN_GAME_IOS;
  std::ifstream in(game.substr(0, game.rfind('/') + 1) + "qr_languages.ini");
  std::string line, language, section;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      const std::string name = line.substr(1, line.size() - 2);
      language = name.substr(0, name.find(' '));
      section = name.substr(language.size());
    } else if (const size_t equals = line.find("=\""); equals != std::string::npos && line.back() == '"') {
      languages[language].push_back(
          {section + " " + line.substr(0, equals), line.substr(equals + 2, line.size() - equals - 3)});
    }
  }
  return languages;
}

const char* const kLanguages[] = {"english", "spanish",  "italian", "french", "german",
                                  "dutch",   "brazport", "polish",  "russian"};

// A text without its button markers, which are drawn as pictures; and the markers alone.
std::string WithoutMarkers(const std::string& text, std::string* markers = nullptr) {
  std::string letters;
  for (size_t i = 0; i < text.size();) {
    const size_t end = text.compare(i, 2, "[[") == 0 ? text.find("]]", i) : std::string::npos;
    if (end == std::string::npos) {
      letters += text[i++];
    } else {
      if (markers) *markers += text.substr(i, end + 2 - i);
      i = end + 2;
    }
  }
  return letters;
}

// The markers a text starts with, with the blanks between them.
std::string LeadingMarkers(const std::string& text) {
  size_t end = 0;
  for (size_t at = 0; text.compare(at, 2, "[[") == 0;) {
    const size_t close = text.find("]]", at);
    if (close == std::string::npos) break;
    end = close + 2;
    at = text.compare(end, 3, " [[") == 0 ? end + 1 : end;
  }
  return text.substr(0, end);
}

// Every language of the options has its 127 texts in the file, and the nine fonts the language
// holder sets for it draw every letter of each: none falls back to the missing-glyph box.
TEST(GameLanguage, EveryTextOfEveryLanguageHasItsGlyphsInTheFontsThatDrawIt) {
  GameHarness& game = GameHarness::Get();
  ASSERT_TRUE(game.Start("room_start"));
  CInstance* texts = game.First("obj_languages");
  ASSERT_NE(texts, nullptr);
  const LanguageFile file = ReadLanguageFile();
  const char* const fonts[] = {"font_16",  "font_22",  "font_36",  "font_42",  "font_60",
                               "font_108", "font2_26", "font2_60", "font2_108"};
  for (const char* language : kLanguages) {
    ASSERT_EQ(file.count(language), 1u) << language;
    EXPECT_EQ(file.at(language).size(), 127u) << language;
    game.SetGlobal("language", language);
    game.RunScript(code::pvl_Script_language_refresh, texts);
    for (const char* name : fonts) {
      const int32_t index = int32_t(game.Real(texts, name));
      CFontTL* font = Font_Data(index);
      ASSERT_NE(font, nullptr) << language << " " << name;
      for (const auto& [key, text] : file.at(language)) {
        const std::string letters = WithoutMarkers(text);
        std::string missing;
        for (const char* p = letters.c_str(); *p;) {
          const uint16_t ch = UTF8_DecodeChar(&p);
          const FontGlyph* glyph = font->GetGlyph(ch);
          if (!glyph || glyph->ch != ch) missing += " U+" + std::to_string(unsigned(ch));
        }
        EXPECT_EQ(missing, "") << language << key << " \"" << text << "\" in " << name << " (font " << index << ")";
      }
    }
  }
  game.SetGlobal("language", "english");
  game.RunScript(code::pvl_Script_language_refresh, texts);
}

// Each language other than English says its texts in its own words: only a few words it shares with
// English (a name, "Tutorial", "No") stand as they are. Every text keeps the button markers of the
// English one in their order, and one that starts with markers starts with the same ones (the
// chapter screen cuts its captions' markers off by their length).
TEST(GameLanguage, EveryLanguageIsWrittenInItsOwnWordsWithTheMarkersOfTheEnglish) {
  const LanguageFile file = ReadLanguageFile();
  ASSERT_EQ(file.count("english"), 1u);
  const auto& english = file.at("english");
  for (const char* language : kLanguages) {
    if (std::string(language) == "english") continue;
    ASSERT_EQ(file.count(language), 1u) << language;
    const auto& own = file.at(language);
    ASSERT_EQ(own.size(), english.size()) << language;
    std::vector<std::string> same;
    for (size_t k = 0; k < own.size(); ++k) {
      ASSERT_EQ(own[k].first, english[k].first) << language << ": the keys stand in the English order";
      const std::string& text = own[k].second;
      const std::string& source = english[k].second;
      if (text == source) same.push_back(source);
      std::string markers, sourceMarkers;
      WithoutMarkers(text, &markers);
      WithoutMarkers(source, &sourceMarkers);
      EXPECT_EQ(markers, sourceMarkers) << language << own[k].first << " \"" << text << "\"";
      EXPECT_EQ(LeadingMarkers(text), LeadingMarkers(source)) << language << own[k].first;
    }
    std::string list;
    for (const std::string& t : same) list += " \"" + t + "\"";
    EXPECT_LE(same.size(), 4u) << language << " leaves " << same.size() << " texts in English:" << list;
  }
}

}  // namespace
