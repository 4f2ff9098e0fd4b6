// The language the game starts in comes from the system's: the first room's save controller asks
// for the language code and starts in that language when no save file names another.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "GameHarness.h"
#include "buffer/Buffer_SaveArea.h"
#include "platform/Platform_Hooks.h"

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

}  // namespace
