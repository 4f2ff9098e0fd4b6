// The game's achievements: each is awarded on the desktop by its platform identifier and on the
// consoles as the trophy of its number.
#pragma once

#include <cstdint>

#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace achievements {

// An achievement, numbered as its console trophy.
enum class AchievementId : int32_t {
  kChapter1 = 0,
  kChapter2 = 1,
  kSoftGame = 2,
  kHardGame15 = 3,
  kHardGame25 = 4,
  kHardGamePlus25 = 5,
  kOpera = 6,
  kCircle = 7,
  kRooster100 = 8,
};

// The platform identifiers, by achievement.
inline constexpr const char* kIdentifiers[] = {"CHAPTER1", "CHAPTER2", "SOFTGAME", "HG15",      "HG25",
                                               "HGPLUS25", "OPERA",    "CIRCLE",   "ROOSTER100"};

// The desktop award, through unlock_steam_achievement.
inline void Award(pvl::Ctx& c, AchievementId id) {
  c.script(code::pvl_Script_unlock_steam_achievement, {kIdentifiers[int32_t(id)]});
}

// The console trophy; the caller decides whether the platform has trophies.
inline void UnlockTrophy(pvl::Ctx& c, AchievementId id) { c.call(fn::psn_unlock_trophy, {0, int32_t(id)}); }

}  // namespace achievements
