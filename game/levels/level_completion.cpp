// Level completion: records the finished level in the progress tables, moves the play position on
// and starts the room's completion sequence (sound, vibration, the press-A screen with the run time, and
// in some rooms a boss, the chapter-2 finale, the secret scene or the end of the hard game).
#include <cstdint>

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "levels/special_steps.h"
#include "levels/achievements.h"
#include "levels/progress_globals.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

constexpr int32_t kRoomAltogether = 20, kRoomBig = 35, kRoomLongg = 43, kRoomMiddleSpirit = 48,
                  kRoomTrianglePrince = 49, kRoomRooster = 64, kRoomElectricFence = 91, kRoomElectricFenceNgp = 117,
                  kRoomSecret = 123;
constexpr int32_t kSoundMiddleSpirit = 116, kSoundFinale = 77;
constexpr int32_t kFinaleTrack = 6;
constexpr int32_t kMaxChapterLevels = 1000;  // a bound for the tally over an unset or absurd level count

// Flattens a chapter and a level into one index. chap_room, best_time and best_time_ngp share this
// layout, so a cell computed once serves all three.
int32_t Cell(const pvl::Value& row, const pvl::Value& column) { return row.Int() * ARRAY_ROW_STRIDE + column.Int(); }
bool RoomIs(pvl::Ctx& c, int32_t room) { return c[bv::room] == pvl::Value(room); }

// The alarm and strength are set on the instance just created, not on the caller, which is why
// they go through a `with` on its id.
void Vibrate(pvl::Ctx& c) {
  const pvl::Value v = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_vibration});
  c.with(v, [](pvl::Ctx& pulse) {
    pulse.at(bv::alarm, 1) = 20;
    pulse[iv::vib] = 0.8;
  });
}

using achievements::AchievementId;
using achievements::Award;

// The console trophy that goes with an award, on the consoles only.
void Trophy(pvl::Ctx& c, AchievementId id) {
  if (special::Console(c)) achievements::UnlockTrophy(c, id);
}

void StopBullets(pvl::Ctx& c) { c.of(obj::obj_projectile_controller, iv::active) = 0; }

// The finished level in the progress tables: first-completion counters, new-game-plus flag, best
// time, completion flag and the next position.
void Bookkeeping(pvl::Ctx& c) {
  // These are the copies the entry point took before anything moved. They keep naming the finished
  // level even after the globals step on at the end of this function.
  const pvl::Value ch = c[iv::g_current_chapter], lv = c[iv::g_current_level];
  const bool hard = bool(c[iv::g_hard_mode]), coop = bool(c[iv::g_coop_mode]);
  // The flag is still 0 only on a first completion, so a replayed level leaves the counters alone.
  // This test has to run before the flag is set further down.
  if (c[gv::chap_room].Get().At(Cell(ch, lv)).Real() == 0) {
    if (!hard) {
      if (ch == pvl::Value(1)) c[gv::softgame_chapter1_levels_complete] += 1;
      // Chapter 2's counter stops at the chapter's level count; the counters of chapters 1 and 3
      // have no such cap here.
      if (ch == pvl::Value(2) && c[gv::softgame_chapter2_levels_complete] != c[gv::chap2_max_levels])
        c[gv::softgame_chapter2_levels_complete] += 1;
      if (ch == pvl::Value(3)) c[gv::softgame_chapter3_levels_complete] += 1;
    } else {
      const int32_t chapter = ch.Int();
      if (chapter >= 1 && chapter <= 3) c[gv::ngp_active] = coop ? 0 : 1;
      if (chapter == 4) c[gv::chap4_levels_complete] += 1;
      if (chapter == 5) {
        c[gv::ngp_active] = 1;
        c[gv::chap5_levels_complete] += 1;
      }
    }
  }
  // This runs on replays too and can override the value set above: a soft or co-op completion ends
  // at 0. In solo hard mode the result is 1 unless last_chapter is 4, when the earlier value
  // stands. last_chapter still describes the previous completion here, because it is updated only
  // at the end of the function.
  if (!hard)
    c[gv::ngp_active] = 0;
  else if (coop)
    c[gv::ngp_active] = 0;
  else if (c[gv::last_chapter] != pvl::Value(4))
    c[gv::ngp_active] = 1;

  const pvl::Value time = c[iv::current_level_timer] / 60;
  const bool soft = ch < pvl::Value(4);
  // No best time is kept for kRoomBig when it is played in a chapter below 4.
  if (!(soft && RoomIs(c, kRoomBig))) {
    // Only chapters 1 to 3 played in hard mode use the separate table. Chapters 4 and 5 write to
    // best_time whatever the mode.
    const GlobalSlot table = soft && hard ? gv::best_time_ngp : gv::best_time;
    const pvl::Value stored = c[table].Get().At(Cell(ch, lv)).Real();
    // A stored 0 means no time yet, so the first run is always taken; afterwards only a faster one
    // replaces it. A timer of 1800 gives 30, which replaces 0 or 31 but not 30 or 29.
    if (stored == pvl::Value(0) || time < stored) c[table][Cell(ch, lv)] = time;
  }
  c[gv::chap_room][Cell(ch, lv)] = 1;
  // last_level is copied after the step, so it holds the next position, not the finished one:
  // finishing level 4 leaves both at 5.
  c[gv::current_level] += 1;
  c[gv::last_chapter] = c[gv::current_chapter];
  c[gv::last_level] = c[gv::current_level];
}

void EndOfHardGame(pvl::Ctx& c) {
  const pvl::Value ch = c[iv::g_current_chapter], lv = c[iv::g_current_level];
  // Takes back the step Bookkeeping made, using the copies of the finished level, so the play
  // position stays on the hard game's last level.
  c[gv::current_chapter] = ch, c[gv::current_level] = lv, c[gv::last_chapter] = ch, c[gv::last_level] = lv;
  // No level follows the hard game's last one, whose start would save the completion: it is saved
  // here, or closing the game after the ending would lose it.
  c.with(obj::obj_load_save, [](pvl::Ctx& save) { save[iv::game_saving] = 1; });
  if (c[gv::time_mode])
    c.call(fn::instance_create, {c.x(), c.y(), obj::obj_pressA});
  else
    c.call(fn::instance_create, {0, 0, obj::obj_hardgame_ending_fadeout});
  StopBullets(c);
  c[gv::gameState] = "complete";
  // A non-zero `shake` makes the entry point return at once, so later calls do not record this
  // completion again.
  c[iv::shake] = 1;
  Vibrate(c);
}

void SecretScene(pvl::Ctx& c) {
  // The scene needs hard mode, a restart count exactly equal to the secret number, and a room
  // after this one, as room_next gives -1 for the last room. opera_secret keeps it from starting
  // twice.
  if (c[gv::opera_secret] || !(c[gv::hard_mode].Get().Int() > 0) ||
      c[iv::num_of_restarts] != c[iv::opera_secret_restart_num] ||
      c.call(fn::room_next, {c[bv::room]}) == pvl::Value(-1))
    return;
  c[gv::opera_secret] = 1;
  c[iv::num_of_restarts] = 0;
  c[iv::t] = c.call(fn::instance_create, {0, 0, obj::obj_hardgame_ending_fadeout});
  c.of(c[iv::t], iv::room_selection) = kRoomSecret;
  // The entry point reads this cue right after SecretScene and then skips the ordinary completion,
  // so no press-A screen appears over the fade-out.
  c[iv::opera_cue] = 1;
  StopBullets(c);
  c[gv::gameState] = "complete";
  c[iv::shake] = 1;
  Vibrate(c);
}

// Time mode ends on the press-A screen at once. Otherwise the music changes, the room slows down
// and the growing triangle is told to finish; gameState is not set to "complete" on that path.
void ChapterTwoFinale(pvl::Ctx& c) {
  c[iv::timer_active] = 0;
  special::DestroyAll(c, 281);
  if (!c.call(fn::instance_exists, {obj::obj_radial_blur}))
    c[iv::bb] = c.call(fn::instance_create, {0, 0, obj::obj_radial_blur});
  if (!c.call(fn::audio_is_playing, {kSoundFinale})) c.call(fn::audio_play_sound, {kSoundFinale, 20, false});
  if (c[gv::time_mode]) {
    c.call(fn::instance_create, {0, 0, obj::obj_pressA});
    c[gv::gameState] = "complete";
  } else {
    c[bv::room_speed] = 25;
    c.script(code::pvl_Script_music_change_track, {c[gv::music_track].Get().At(kFinaleTrack), 8000, 10000, 0});
    if (c.call(fn::audio_is_playing, {kSoundMiddleSpirit})) c.call(fn::audio_sound_gain, {kSoundMiddleSpirit, 0, 8000});
    // Read after the slowdown to 25, so the triangle's alarm is 25 * 5 = 125 steps, which is five
    // seconds at the new speed.
    const pvl::Value speed = c[bv::room_speed];
    c.with(obj::obj_growing_triangle, [&](pvl::Ctx& triangle) {
      triangle[iv::complete] = 1;
      triangle.at(bv::alarm, 0) = speed * 5;
    });
  }
  StopBullets(c);
  special::DestroyAll(c, 179);
  special::DestroyAll(c, 241);
  c[iv::shake] = 1;
  for (int32_t object : {332, 234, 69, 272, 244, 256}) special::DestroyAll(c, object);
  // unlock_everything sets no_trophy, so progress opened that way earns no award here.
  if (c[gv::no_trophy] == pvl::Value(0)) {
    Trophy(c, AchievementId::kChapter2);
    Award(c, AchievementId::kChapter2);
  }
}

// Sums a hard-mode chapter's completion flags into its counter.
pvl::Value Tally(pvl::Ctx& c, int32_t row) {
  // Recounts the flags instead of adding one, so the counter Bookkeeping raised is replaced by the
  // true sum. Bookkeeping must already have set the finished level's flag, or the sum would be one
  // short.
  const levels::ProgressGlobals::Chapter& chapter = levels::ProgressGlobals::Of(row);
  const double levelCount = c[chapter.maxLevels].Real();
  // Limits the loop to 0 to 1000 levels: a count of 25 stays 25, a negative one gives 0 and 5000
  // gives 1000.
  const int32_t count = levelCount > 0 ? int32_t(levelCount < kMaxChapterLevels ? levelCount : kMaxChapterLevels) : 0;
  c[iv::_levels_completed] = 0;
  for (int32_t i = 0; i < count; ++i) c[iv::_levels_completed] += c[gv::chap_room].Get().At(Cell(row, i)).Real();
  c[iv::i] = count;
  c[chapter.complete] = c[iv::_levels_completed];
  return c[iv::_levels_completed];
}

}  // namespace

// The order matters: the finished level is copied and recorded first, then special rooms correct
// the play position, then the completion sequence starts, and the hard-mode tallies come last
// because they read the flags and the corrected chapter.
RValue& code::pvl_Script_level_controller_complete_controller(CInstance* self, CInstance* other, RValue& result,
                                                              int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  if (c[iv::shake] != pvl::Value(0)) return c.ret();
  c[iv::g_current_chapter] = c[gv::current_chapter];
  c[iv::g_current_level] = c[gv::current_level];
  c[iv::g_hard_mode] = c[gv::hard_mode];
  c[iv::g_coop_mode] = c[gv::coop_mode];
  // Chapter 0 has no progress to record, so its completions change no table and do not move the
  // position.
  if (c[iv::g_current_chapter] != pvl::Value(0)) Bookkeeping(c);

  if (RoomIs(c, kRoomAltogether)) {
    c[gv::chapter1_unlocked] = 1;
    c[gv::current_chapter] = 1, c[gv::current_level] = 0;
    c[gv::last_chapter] = c[gv::current_chapter], c[gv::last_level] = c[gv::current_level];
  }
  if (RoomIs(c, kRoomMiddleSpirit)) {
    if (c.call(fn::audio_is_playing, {kSoundMiddleSpirit})) {
      // ChapterTwoFinale fades this same sound to 0, so its gain is brought back to 1 whenever it
      // is started here.
      c.call(fn::audio_sound_gain, {kSoundMiddleSpirit, 1, 1});
      c.call(fn::audio_stop_sound, {kSoundMiddleSpirit});
      c.call(fn::audio_play_sound, {kSoundMiddleSpirit, 25, false});
    } else {
      c.call(fn::audio_play_sound, {kSoundMiddleSpirit, 25, false});
      c.call(fn::audio_sound_gain, {kSoundMiddleSpirit, 1, 1});
    }
  }
  if (RoomIs(c, kRoomElectricFence) || RoomIs(c, kRoomElectricFenceNgp)) EndOfHardGame(c);
  SecretScene(c);
  if (RoomIs(c, kRoomBig)) {
    // Undoes Bookkeeping's step, since the boss that is created below still belongs to this level:
    // position 3 became 4 and returns to 3.
    c[gv::current_level] -= 1;
    c[gv::last_chapter] = c[gv::current_chapter], c[gv::last_level] = c[gv::current_level];
  }
  if (RoomIs(c, kRoomTrianglePrince)) {
    c[gv::chapter3_unlocked] = 1;
    // Chapter 3 is entered at position 1, not 0, and this replaces the position Bookkeeping left.
    c[gv::current_chapter] = 3, c[gv::current_level] = 1;
    c[gv::last_chapter] = c[gv::current_chapter], c[gv::last_level] = c[gv::current_level];
    if (c[gv::no_trophy] == pvl::Value(0)) {
      Award(c, AchievementId::kChapter2);
      Trophy(c, AchievementId::kChapter2);
    }
  }
  const bool cued = bool(c.of(obj::obj_level_controller, iv::opera_cue));
  // The ordinary completion. The rooms excluded here have their own handling above or below, and a
  // cued secret scene has already stopped the bullets and set the state.
  if (!RoomIs(c, kRoomBig) && !cued && !RoomIs(c, kRoomTrianglePrince) && !RoomIs(c, kRoomRooster) &&
      !RoomIs(c, kRoomElectricFence) && !RoomIs(c, kRoomElectricFenceNgp)) {
    StopBullets(c);
    c[gv::gameState] = "complete";
    c[iv::shake] = 1;
    c.script(code::pvl_Script_level_controller_complete_roomTypeSound);
    c.call(fn::instance_create, {c.x(), c.y(), obj::obj_pressA});
    Vibrate(c);
  }
  if (RoomIs(c, kRoomBig)) {
    const pvl::Value shake = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_screenShake});
    c.with(shake, [](pvl::Ctx& s) {
      s[iv::shakeAmt] = 10;
      s.at(bv::alarm, 0) = 20;
    });
    const pvl::Value boss = c.call(fn::instance_create, {c.x(), c.y(), obj::obj_big_shmupsnake_controller});
    // The boss controller starts from its "checkpoint" state. gameState is not set to "complete"
    // in this branch.
    c.of(boss, iv::state) = "checkpoint";
    c[iv::shake] = 1;
  }
  if (RoomIs(c, kRoomTrianglePrince)) ChapterTwoFinale(c);
  if (RoomIs(c, kRoomRooster)) {
    // Position 9 is the last of chapter 3's ten levels, so Bookkeeping's step to 10 would point
    // past the list; the position is pinned here instead.
    c[gv::current_level] = 9, c[gv::current_chapter] = 3, c[gv::last_level] = 9, c[gv::last_chapter] = 3;
    if (c[gv::rooster100]) {
      if (c.call(fn::instance_exists, {obj::obj_projectile_controller})) StopBullets(c);
      c[gv::gameState] = "complete";
      Trophy(c, AchievementId::kRooster100);
      Award(c, AchievementId::kRooster100);
      c[iv::shake] = 1;
      c.call(fn::instance_create, {c.x(), c.y(), obj::obj_pressA});
      Vibrate(c);
      // With rooster100 set, the position goes back to chapter 0, level 0, replacing the values
      // pinned above.
      c[gv::current_level] = 0, c[gv::current_chapter] = 0, c[gv::last_level] = 0, c[gv::last_chapter] = 0;
    }
  }
  if (c[gv::current_chapter] == pvl::Value(4)) {
    const pvl::Value done = Tally(c, 4);
    // Tested for equality, so the award belongs to the completion that brings the sum to 15, or to
    // a replay while it is still 15; at 16 it is not given.
    if (done == pvl::Value(15) && c[gv::no_trophy] == pvl::Value(0)) {
      Award(c, AchievementId::kHardGame15);
      Trophy(c, AchievementId::kHardGame15);
    }
    if (done == pvl::Value(25) && c[gv::no_trophy] == pvl::Value(0)) {
      c.with(obj::obj_globalvars, [](pvl::Ctx& globals) { globals.at(bv::alarm, 10) = 5; });
      Trophy(c, AchievementId::kHardGame25);
      Award(c, AchievementId::kHardGame25);
    }
  }
  if (c[gv::current_chapter] == pvl::Value(5)) {
    const pvl::Value done = Tally(c, 5);
    if (done == pvl::Value(25) && c[gv::no_trophy] == pvl::Value(0)) {
      Trophy(c, AchievementId::kHardGamePlus25);
      Award(c, AchievementId::kHardGamePlus25);
    }
  }
  return c.ret();
}

RValue& code::pvl_Script_level_controller_complete_roomTypeSound(CInstance* self, CInstance* other, RValue& result,
                                                                 int32_t argCount, RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  // Room type 8 gets the completion sound without the start-sound object, and kRoomLongg of that
  // type gets neither.
  const bool quiet = c[gv::g_room_type].Get().Int() == 8;
  if (quiet && RoomIs(c, kRoomLongg)) return c.ret();
  c[iv::audio] = c.call(fn::audio_play_sound, {c[iv::audio_level_complete], 10, false});
  c.call(fn::audio_sound_pitch, {c[iv::audio], 1});
  if (!quiet) c.call(fn::instance_create, {c.x(), c.y(), obj::obj_start_sound});
  return c.ret();
}
