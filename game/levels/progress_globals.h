// The player's progress through the game, held in globals: the save controller gives them their
// fresh-start values, loads them from the save file and writes them back whenever a save is asked
// for; the level completion and unlock_everything change them between saves.
#pragma once

#include <cstdint>

#include "content/Game_Variables.h"

namespace levels {

// ProgressGlobals: the globals of the player's progress, by chapter (chapters 1 to 3 are the soft
// mode, 4 the hard mode, 5 the hard mode plus), and the flags that unlock_everything sets.
//
// Per chapter: the completion flag of each level, 1 once it was completed (row `row` of the global
// two-index array chap_room, column the level from 0); the best time of each level (best_time, and
// for the soft chapters best_time_ngp, the time of the level played in hard mode), 0 for none; the
// chapter's level count and its count of completed levels; for the soft chapters the flag that
// makes the chapter choosable. The save file keeps each chapter in the section `section` and the
// unlock flags under "chapter unlocked", key `unlockKey`. Beside them: the play position saved as
// "last played" (last_chapter, last_level, ngp_active), no_trophy and the notice and cut-scene
// flags.
struct ProgressGlobals {
  struct Chapter {
    int32_t row;
    const char* section;
    GlobalSlot maxLevels;
    int32_t levels;  // the level count the save controller gives maxLevels
    GlobalSlot complete;
    bool ngpTimes;
    const char* unlockKey;  // none for the hard modes
    GlobalSlot unlocked;    // read only with an unlock key
  };
  static constexpr Chapter kChapters[] = {
      {1, "chapter1", slot::global::chap1_max_levels, 15, slot::global::softgame_chapter1_levels_complete, true, "1",
       slot::global::chapter1_unlocked},
      {2, "chapter2", slot::global::chap2_max_levels, 11, slot::global::softgame_chapter2_levels_complete, true, "2",
       slot::global::chapter2_unlocked},
      {3, "chapter3", slot::global::chap3_max_levels, 10, slot::global::softgame_chapter3_levels_complete, true, "3",
       slot::global::chapter3_unlocked},
      {4, "chapter4", slot::global::chap4_max_levels, 25, slot::global::chap4_levels_complete, false, nullptr,
       slot::global::chapter1_unlocked},
      {5, "chapter5", slot::global::chap5_max_levels, 25, slot::global::chap5_levels_complete, false, nullptr,
       slot::global::chapter1_unlocked},
  };
  // The chapter of a row, 1 to 5.
  static constexpr const Chapter& Of(int32_t row) { return kChapters[row - 1]; }

  // What total_levels_complete holds: set so at the load and by unlock_everything.
  static constexpr int32_t kTotalLevels = 70;
  // The notice and cut-scene flags that unlock_everything sets.
  static constexpr GlobalSlot kUnlockedNotices[] = {slot::global::unlock_1_notice,  slot::global::unlock_2_notice,
                                                    slot::global::unlock_3_notice,  slot::global::unlock_hardgame,
                                                    slot::global::unlock_timetrail, slot::global::rooster_return};
};

}  // namespace levels
