// The save controller: its Create gives every option and progress global its fresh-start value, sets
// up the window and starts the load of the save file; its Save-Load event applies what was loaded;
// its Step writes the whole save file whenever another object has set `game_saving`.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "content/Game_Code.h"
#include "facade/Game_Facade.h"
#include "levels/progress_globals.h"
#include "text/number_text.h"

namespace iv = slot::self;
namespace gv = slot::global;

namespace {

constexpr const char* kSaveFile = "quorrinsave.sav";
constexpr const char* kGroup = "asyncsavegroup";
// The most the game reads of its save file: the largest save it writes (every number written in
// full) is under 128 KiB.
constexpr int32_t kMostSaveBytes = 128 << 10;
constexpr int32_t kGrowBuffer = 1, kU8Data = 1, kU32Data = 5, kStringData = 11;
constexpr int32_t kOsWindows = 0, kOsMac = 1, kOsPsVita = 12, kOsPs4 = 14;
constexpr int32_t kMusicGroup = 1;

int32_t Cell(int32_t row, int32_t column) { return row * ARRAY_ROW_STRIDE + column; }

// The largest side of a surface the renderer makes.
constexpr double kSurfaceMaxSide = 8192;

// The keys of the save file that hold one global each, in writing order, with the value a load
// gives when the key is missing.
struct Key {
  const char* section;
  const char* key;
  GlobalSlot global;
  double missing;
};
const Key kKeys[] = {
    {"chapter unlocked", "1", gv::chapter1_unlocked, 0},
    {"chapter unlocked", "2", gv::chapter2_unlocked, 0},
    {"chapter unlocked", "3", gv::chapter3_unlocked, 0},
    {"last played", "chapter", gv::last_chapter, -1},
    {"last played", "level", gv::last_level, -1},
    {"last played", "ngp", gv::ngp_active, 0},
    {"options", "fullscreen", gv::fullscreen_mode, 1},
    {"options", "left deadzone", gv::left_stick_deadzone, 0.2},
    {"options", "right deadzone", gv::right_stick_deadzone, 0.2},
    {"options", "window width", gv::game_window_width, 1920},
    {"options", "aa", gv::anti_aliasing, 4},
    {"options", "vertical_sync", gv::vertical_sync, 1},
    {"options", "difficulty", gv::difficulty, 1},
    {"options", "music volume", gv::music_volume, 1},
    {"options", "effects volume", gv::effects_volume, 1},
    {"notifications", "chap1_softgameplus", gv::unlock_1_notice, 0},
    {"notifications", "chap2_softgameplus", gv::unlock_2_notice, 0},
    {"notifications", "chap3_softgameplus", gv::unlock_3_notice, 0},
    {"notifications", "chap3_title", gv::unlock_chap3_title, 0},
    {"notifications", "hardgame", gv::unlock_hardgame, 0},
    {"notifications", "no trophy", gv::no_trophy, 0},
    {"cutscenes", "hardgame", gv::hard_game_opening, 0},
    {"cutscenes", "rooster return", gv::rooster_return, 0},
};

// The chapters of the progress globals: their section, level count (global and fixed number),
// completed-level count, whether they keep new-game-plus times, and their unlock flag.
using Chapter = levels::ProgressGlobals::Chapter;
constexpr const auto& kChapters = levels::ProgressGlobals::kChapters;

const char* const kLanguages[] = {"english",  "french",  "german",  "italian", "polish",
                                  "brazport", "russian", "spanish", "dutch"};
const std::pair<const char*, const char*> kLanguageCodes[] = {{"en", "english"}, {"fr", "french"},  {"de", "german"},
                                                              {"it", "italian"}, {"pl", "polish"},  {"pt", "brazport"},
                                                              {"ru", "russian"}, {"es", "spanish"}, {"nl", "dutch"}};

// The level keys of chapter level i.
std::string LevelKey(const char* before, int32_t i, const char* after) {
  return std::string(before) + std::to_string(i) + after;
}

// Reads the window width of the open INI text of `file` (`missing` when the key is absent) as
// every other number, except for a width no window and application surface can have: its height
// (9/16 of it) under one pixel, or a side wider than the largest surface. Sized from that, the
// window would keep no size and the surface resize would fail with a runtime error at every start;
// such a width takes `missing`, with one console line naming the key.
pvl::Value ReadWindowWidth(pvl::Ctx& c, const char* file, const pvl::Value& missing) {
  const double w = c.call(fn::ini_read_real, {"options", "window width", missing}).Real();
  if (w * 9 / 16 >= 1 && w <= kSurfaceMaxSide) return w;
  const pvl::Value text = c.call(fn::ini_read_string, {"options", "window width", ""});
  c.call(fn::show_debug_message,
         {(std::string("save file \"") + file + "\": [options] window width = \"" + text.Text() +
           "\" is no width a window can have (its height at least one pixel, no side over " +
           numbers::Text(kSurfaceMaxSide) + "); " + numbers::Text(missing.Real()) + " is used")
              .c_str()});
  return missing;
}

// The window at the size of the options, the height at 9/16 of the width.
void ApplyWindow(pvl::Ctx& c) {
  const pvl::Value width = c[gv::game_window_width], height = c[gv::game_window_height];
  c.call(fn::window_set_size, {width, height});
  c.call(fn::display_set_gui_size, {width, height});
  c.at(bv::view_wport, 0) = width;
  c.at(bv::view_hport, 0) = height;
  c.call(fn::window_set_fullscreen, {c[gv::fullscreen_mode]});
  c.call(fn::surface_resize, {c[bv::application_surface], width, height});
}

// Every chapter's level flags and times cleared (new-game-plus times for the soft chapters only).
void ClearProgress(pvl::Ctx& c) {
  for (const Chapter& ch : kChapters) {
    c[ch.maxLevels] = ch.levels;
    c[ch.complete] = 0;
    for (c[iv::i] = 0; c[iv::i] < c[ch.maxLevels]; c[iv::i] += 1) {
      const int32_t i = c[iv::i].Get().Int();
      c[gv::chap_room][Cell(ch.row, i)] = 0;
      c[gv::best_time][Cell(ch.row, i)] = 0;
      if (ch.ngpTimes) c[gv::best_time_ngp][Cell(ch.row, i)] = 0;
    }
  }
}

bool KnownLanguage(const pvl::Value& name) {
  for (const char* l : kLanguages)
    if (name == pvl::Value(l)) return true;
  return false;
}

// Every chapter's unlock flag, completed count and level keys, read with 0 for a missing key. The
// save file fixes every level count; the settings file only the first chapter's.
void ReadLevels(pvl::Ctx& c, bool allCounts) {
  auto read = [&](const char* section, const std::string& key) {
    return c.call(fn::ini_read_real, {section, key.c_str(), 0});
  };
  for (const Chapter& ch : kChapters) {
    if (ch.unlockKey) c[ch.unlocked] = read("chapter unlocked", ch.unlockKey);
    if (allCounts || ch.row == 1) c[ch.maxLevels] = ch.levels;
    c[ch.complete] = read(ch.section, "complete");
    for (c[iv::i] = 0; c[iv::i] < c[ch.maxLevels]; c[iv::i] += 1) {
      const int32_t i = c[iv::i].Get().Int();
      c[gv::chap_room][Cell(ch.row, i)] = read(ch.section, LevelKey("level ", i, " complete"));
      c[gv::best_time][Cell(ch.row, i)] = read(ch.section, LevelKey("best ", i, " time"));
      if (ch.ngpTimes) c[gv::best_time_ngp][Cell(ch.row, i)] = read(ch.section, LevelKey("best ", i, " time ngp"));
    }
  }
}

// Recounts each chapter's completed levels from its level flags, then writes every chapter's
// "complete" count and level keys (the counts first when `countsFirst`).
void WriteChapters(pvl::Ctx& c, bool countsFirst) {
  for (const Chapter& ch : kChapters) {
    pvl::Value sum = 0;
    for (c[iv::i] = 0; c[iv::i] < c[ch.maxLevels]; c[iv::i] += 1)
      sum = sum + c[gv::chap_room][Cell(ch.row, c[iv::i].Get().Int())];
    c[ch.complete] = sum;
  }
  auto counts = [&] {
    for (const Chapter& ch : kChapters) c.call(fn::ini_write_real, {ch.section, "complete", c[ch.complete]});
  };
  if (countsFirst) counts();
  for (const Chapter& ch : kChapters) {
    for (c[iv::i] = 0; c[iv::i] < c[ch.maxLevels]; c[iv::i] += 1) {
      const int32_t i = c[iv::i].Get().Int();
      c.call(fn::ini_write_real,
             {ch.section, LevelKey("level ", i, " complete").c_str(), c[gv::chap_room][Cell(ch.row, i)]});
      c.call(fn::ini_write_real,
             {ch.section, LevelKey("best ", i, " time").c_str(), c[gv::best_time][Cell(ch.row, i)]});
      if (ch.ngpTimes)
        c.call(fn::ini_write_real,
               {ch.section, LevelKey("best ", i, " time ngp").c_str(), c[gv::best_time_ngp][Cell(ch.row, i)]});
    }
  }
  if (!countsFirst) counts();
}

// Applies the save file's text to the globals.
void ApplySave(pvl::Ctx& c) {
  c[iv::value] = c.call(fn::ini_read_real, {"my_save_data", "value", 0});
  c[gv::language] = c.call(fn::ini_read_string, {"options", "language", c[gv::language]});
  for (const Key& k : kKeys) {
    if (k.global.value == gv::game_window_width.value)
      c[k.global] = ReadWindowWidth(c, kSaveFile, k.missing);
    else
      c[k.global] = c.call(fn::ini_read_real, {k.section, k.key, k.missing});
    if (k.global.value == gv::effects_volume.value) c.call(fn::audio_master_gain, {c[gv::effects_volume]});
  }
  c[gv::game_window_height] = c[gv::game_window_width] * 0.5625;
  c[gv::total_levels_complete] = 70;
  ReadLevels(c, true);
}

bool IsSet(pvl::Ctx& c, InstanceSlot flag) { return c[flag].Get().Real() >= 1; }

// Whether the loaded bytes are a save file's text alone: text (no control byte but tab, line feed and
// carriage return) up to the first zero byte, and only zero bytes after it (the writer pads the file
// to a power of two; a file edited by hand may end without the zero byte).
bool IsSaveText(pvl::Ctx& c, const pvl::Value& buffer, const pvl::Value& text) {
  const char* t = text.Text();
  const size_t length = std::strlen(t);
  for (size_t k = 0; k < length; ++k) {
    const auto b = static_cast<unsigned char>(t[k]);
    if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) return false;
  }
  const double size = c.call(fn::buffer_get_size, {buffer}).Real();
  double at = double(length) + 1;
  for (; at + 4 <= size; at += 4)
    if (c.call(fn::buffer_peek, {buffer, at, kU32Data}).Real() != 0) return false;
  for (; at < size; at += 1)
    if (c.call(fn::buffer_peek, {buffer, at, kU8Data}).Real() != 0) return false;
  return true;
}

// A save file that the next save would overwrite while it holds what the load did not take (`what`
// says why) is kept under the first free name "<name>.unread", "<name>.unread2", ... beside it. One
// line says so and what the load took from it (`taken`).
void KeepSaveAside(pvl::Ctx& c, const std::string& what, const std::string& taken) {
  const std::string name = std::string(kGroup) + "/" + kSaveFile;
  const bool inGroup = bool(c.call(fn::file_exists, {name.c_str()}));
  std::string line = "save file \"" + (inGroup ? name : std::string(kSaveFile)) + "\" " + what;
  const std::string kept = inGroup ? pvl::KeepFileAside(name.c_str()) : std::string();
  if (!kept.empty()) line += "; it is kept as \"" + kept + "\"";
  c.call(fn::show_debug_message, {(line + "; " + taken).c_str()});
}

// The last line of every save, the older controller's too: the key the writers write first, whose
// section their text holds last. A text cut at a line end lacks it.
constexpr const char* kLastSection = "my_save_data";
constexpr const char* kLastKey = "value";

// The keys of a whole save in the order its text holds them: the sections in the reverse of the
// order they are first written, the keys of each in the reverse of theirs (the INI writer puts each
// new one first).
std::vector<std::pair<std::string, std::string>> SavedKeysInTextOrder() {
  std::vector<std::pair<std::string, std::string>> written = {{kLastSection, kLastKey}, {"options", "language"}};
  for (const Key& k : kKeys) written.emplace_back(k.section, k.key);
  for (const Chapter& ch : kChapters) {
    for (int32_t i = 0; i < ch.levels; ++i) {
      written.emplace_back(ch.section, LevelKey("level ", i, " complete"));
      written.emplace_back(ch.section, LevelKey("best ", i, " time"));
      if (ch.ngpTimes) written.emplace_back(ch.section, LevelKey("best ", i, " time ngp"));
    }
  }
  for (const Chapter& ch : kChapters) written.emplace_back(ch.section, "complete");
  std::vector<std::string> sections;
  for (const auto& [section, key] : written)
    if (std::find(sections.begin(), sections.end(), section) == sections.end()) sections.push_back(section);
  std::vector<std::pair<std::string, std::string>> text;
  for (auto s = sections.rbegin(); s != sections.rend(); ++s)
    for (auto k = written.rbegin(); k != written.rend(); ++k)
      if (k->first == *s) text.push_back(*k);
  return text;
}

// How the save file's text ended early, by its last line ("" when it ends with a line end): it holds
// no text, or its last line has no line end. A last line that breaks off before a key's value is
// closed is dropped from `text`, so that the key takes its default rather than the part of its
// number the file kept.
std::string HowTheLastLineEnded(std::string& text) {
  if (text.empty()) return "it holds no text";
  if (text.back() == '\n') return std::string();
  const size_t start = text.find_last_of('\n') + 1;  // 0 when the text is one line
  std::string last = text.substr(start);
  if (!last.empty() && last.back() == '\r') last.pop_back();
  const size_t equals = last.find("=\"");
  if (equals != std::string::npos && last.size() > equals + 2 && last.back() == '"')
    return "its last line has no line end";
  text.resize(start);
  if (equals == std::string::npos) return "its last line breaks off";
  return "its last line breaks off in the value of \"" + last.substr(0, equals) + "\"";
}

// Whether the open INI lacks the last line of every save.
bool LacksTheLastKey(pvl::Ctx& c) { return !c.call(fn::ini_key_exists, {kLastSection, kLastKey}); }

// The keys of a whole save that the open INI lacks, by section in the order of the text: "[section]
// key, key" or, for a section of more than one key that lost them all, "[section] all n keys",
// joined by "; " ("none" when it lacks none).
std::string LostKeys(pvl::Ctx& c) {
  const std::vector<std::pair<std::string, std::string>> keys = SavedKeysInTextOrder();
  std::string out;
  for (size_t at = 0; at < keys.size();) {
    const std::string& section = keys[at].first;
    std::vector<std::string> lost;
    size_t end = at;
    for (; end < keys.size() && keys[end].first == section; ++end)
      if (!c.call(fn::ini_key_exists, {section.c_str(), keys[end].second.c_str()})) lost.push_back(keys[end].second);
    if (!lost.empty()) {
      out += (out.empty() ? "[" : "; [") + section + "] ";
      if (lost.size() > 1 && lost.size() == end - at) {
        out += "all " + std::to_string(lost.size()) + " keys";
      } else {
        for (size_t k = 0; k < lost.size(); ++k) out += (k ? ", " : "") + lost[k];
      }
    }
    at = end;
  }
  return out.empty() ? std::string("none") : out;
}

}  // namespace

namespace {

// The fresh-start values of every option and progress global, the window and display settings, and
// the controller's idle request state. The older controller knows one language code fewer and
// leaves the button layout and the volumes alone.
void FreshStart(pvl::Ctx& c, bool older) {
  // The system's language code picks the language the game starts in, until the save file names
  // another.
  if (!older) c.call(fn::audio_group_load, {kMusicGroup});
  c[iv::_language] = c.call(fn::string, {c.call(fn::os_get_language)});
  c.call(fn::show_debug_message, {pvl::Value("language: ") + c[iv::_language]});
  if (!older) c[gv::button_layout] = 2;
  for (const auto& [code, name] : kLanguageCodes) {
    if (older && std::string(code) == "nl") continue;
    if (c[iv::_language] == pvl::Value(code)) {
      c[iv::_language] = name;
      break;
    }
  }
  if (!KnownLanguage(c[iv::_language])) c[iv::_language] = "english";
  c[gv::no_trophy] = 0;
  c[gv::language] = c[iv::_language];
  c[gv::fullscreen_mode] = 1;
  if (!older) {
    c[gv::music_volume] = 1;
    c[gv::effects_volume] = 1;
  }
  const pvl::Value os = c[bv::os_type];
  if (os == pvl::Value(kOsPs4)) {
    c[gv::game_window_width] = 1920;
    c[gv::left_stick_deadzone] = 0.15;
    c[gv::right_stick_deadzone] = 0.2;
  } else if (os == pvl::Value(kOsPsVita)) {
    c[gv::game_window_width] = 960;
    c[gv::left_stick_deadzone] = 0.2;
    c[gv::right_stick_deadzone] = 0.2;
  } else {
    c[gv::left_stick_deadzone] = 0.2;
    c[gv::right_stick_deadzone] = 0.3;
    c[gv::game_window_width] = c.call(fn::display_get_width);
  }
  c[gv::game_window_height] = c[gv::game_window_width] * 9 / 16;
  c[gv::view_width] = c.at(bv::view_wview, 0).Get();
  c[gv::view_height] = c.at(bv::view_hview, 0).Get();
  c[gv::difficulty] = 1;
  c[gv::anti_aliasing] = 4;
  c[gv::vertical_sync] = 1;
  c.call(fn::display_reset, {c[gv::anti_aliasing], c[gv::vertical_sync]});
  ApplyWindow(c);
  c[gv::current_chapter] = -1;
  c[gv::current_level] = -1;
  c[gv::last_chapter] = -1;
  c[gv::last_level] = -1;
  c[gv::ngp_active] = 0;
  c[gv::total_levels_complete] = 70;
  for (GlobalSlot flag : {gv::chapter1_unlocked, gv::chapter2_unlocked, gv::chapter3_unlocked}) c[flag] = 0;
  ClearProgress(c);
  for (GlobalSlot flag : {gv::unlock_1_notice, gv::unlock_2_notice, gv::unlock_3_notice, gv::unlock_chap3_title,
                          gv::unlock_hardgame, gv::unlock_timetrail, gv::hard_game_opening, gv::rooster_return})
    c[flag] = 0;
  c[iv::value] = 0;
  c[iv::saveid] = -1;
  c[iv::loadid] = -1;
  c[iv::saving] = 0;
  c[iv::loading] = 0;
}

// The load of `file` into a new `loadbuff`: one byte more than any save, not the whole file, so
// that a larger file shows as one without more of it read (one far larger than the memory would
// otherwise stop the game's start).
void StartLoad(pvl::Ctx& c, const char* file) {
  c[iv::loadbuff] = c.call(fn::buffer_create, {1, kGrowBuffer, 1});
  c.call(fn::buffer_async_group_begin, {kGroup});
  c.call(fn::buffer_async_group_option, {"showdialog", 0});
  c.call(fn::buffer_async_group_option, {"savepadindex", 0});
  c.call(fn::buffer_async_group_option, {"slottitle", "QuorrinData"});
  c.call(fn::buffer_load_async, {c[iv::loadbuff], file, 0, kMostSaveBytes + 1});
  c[iv::loadid] = c.call(fn::buffer_async_group_end);
  c[iv::loading] = 1;
}

// The save group's options and a new `savebuff` with the INI text written since `ini_open_from_string`.
void BeginSaveGroup(pvl::Ctx& c) {
  c.call(fn::buffer_async_group_begin, {kGroup});
  c.call(fn::buffer_async_group_option, {"showdialog", 0});
  c.call(fn::buffer_async_group_option, {"savepadindex", 0});
  c.call(fn::buffer_async_group_option, {"saveslotsize", 1});
  c.call(fn::buffer_async_group_option, {"slottitle", "QuorrinData"});
  c.call(fn::buffer_async_group_option, {"subtitle", "SaveData"});
  c[iv::savebuff] = c.call(fn::buffer_create, {1, kGrowBuffer, 1});
}

void EndSaveGroup(pvl::Ctx& c, const char* file) {
  const pvl::Value text = c.call(fn::ini_close);
  c.call(fn::buffer_write, {c[iv::savebuff], kStringData, text});
  c.call(fn::buffer_save_async, {c[iv::savebuff], file, 0, c.call(fn::buffer_get_size, {c[iv::savebuff]})});
  c[iv::saveid] = c.call(fn::buffer_async_group_end);
  c[iv::saving] = 1;
}

// Writes the whole save file into a new buffer and starts its save.
void StartSave(pvl::Ctx& c) {
  BeginSaveGroup(c);
  c.call(fn::ini_open_from_string, {""});
  c.call(fn::ini_write_real, {"my_save_data", "value", c[iv::value]});
  c.call(fn::ini_write_string, {"options", "language", c[gv::language]});
  for (const Key& k : kKeys) c.call(fn::ini_write_real, {k.section, k.key, c[k.global]});
  WriteChapters(c, false);
  EndSaveGroup(c, kSaveFile);
}

// A save or load has finished (the asynchronous save/load event). A failure (status -1) ends
// whichever was running and applies nothing; any other answer completes the request it names, also
// a save whose file could not be written (status 0, which the printed map shows). What a
// controller does on top of that runs before the request is over: failed(c) on a failure, saved(c)
// at the end of a save, loaded(c, map) at the end of a load.
template <typename Failed, typename Saved, typename Loaded>
void AsyncSaveLoad(pvl::Ctx& c, Failed failed, Saved saved, Loaded loaded) {
  const pvl::Value map = c[bv::async_load];
  const pvl::Value id = c.call(fn::ds_map_find_value, {map, "id"});
  c.call(fn::show_debug_message, {c.call(fn::json_encode, {map})});
  if (c.call(fn::ds_map_find_value, {map, "status"}) == pvl::Value(-1)) {
    const pvl::Value error = c.call(fn::ds_map_find_value, {map, "error"});
    if (error == pvl::Value(1001))
      c.call(fn::show_debug_message, {"user cancelled operation"});
    else if (error == pvl::Value(1002))
      c.call(fn::show_debug_message, {"slot contained corrupt data"});
    failed(c);
    c[iv::saving] = 0;
    c[iv::loading] = 0;
    return;
  }
  if (id == c[iv::saveid].Get() && IsSet(c, iv::saving)) {
    // Status 0: the file was not written (its line above says why); the one it would have replaced
    // stays. The request ends all the same, so that a save area that takes no file is not tried at
    // every step.
    if (c.call(fn::ds_map_find_value, {map, "status"}) == pvl::Value(0))
      c.call(fn::show_debug_message, {"save failed: the save file could not be written; the save it would have "
                                      "replaced is kept."});
    else
      c.call(fn::show_debug_message, {"save complete."});
    saved(c);
    c[iv::saving] = 0;
    return;
  }
  if (id == c[iv::loadid].Get() && IsSet(c, iv::loading)) {
    c.call(fn::show_debug_message, {"load complete."});
    loaded(c, map);
    c[iv::loading] = 0;
  }
}

}  // namespace

void code::pvl_Object_obj_load_save_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreshStart(c, false);
  c[iv::game_saving] = 0;
  c.call(fn::show_debug_message, {"loading..."});
  StartLoad(c, kSaveFile);
}

// Leaves the first room some seconds after the save file was applied.
void code::pvl_Object_obj_load_save_Alarm_1(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (c[bv::room] == pvl::Value(0)) c.call(fn::room_goto, {1});
}

// A requested save starts when no save or load is running.
void code::pvl_Object_obj_load_save_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (IsSet(c, iv::saving) || IsSet(c, iv::loading)) return;
  if (!(c[iv::game_saving] > pvl::Value(0.5))) return;
  c.call(fn::show_debug_message, {"saving..."});
  StartSave(c);
}

namespace {

// The save file's load: the keys of its text up to the first zero byte, the defaults for the others.
// A file that holds more than that text is kept beside the next save; so is one that was not read:
// the engine could not read it (status 0), or it is larger than any save (the load took one byte more
// than a save holds; the file takes the defaults); and so is one that ended early (it gives the keys
// it still holds, the defaults for those it lost).
void SaveFileLoaded(pvl::Ctx& c, const pvl::Value& map) {
  const std::string groupFile = std::string(kGroup) + "/" + kSaveFile;
  const double size = c.call(fn::buffer_get_size, {c[iv::loadbuff]}).Real();
  pvl::Value text("");
  bool whole = true;  // the text as the file holds it, to be told from one that ended early
  if (size > kMostSaveBytes) {
    KeepSaveAside(c, "is larger than the " + std::to_string(kMostSaveBytes) + " bytes of any save: not read",
                  "the defaults are used");
    whole = false;
  } else {
    const pvl::Value read = c.call(fn::buffer_read, {c[iv::loadbuff], kStringData});
    if (read.IsString()) text = read;
    if (!IsSaveText(c, c[iv::loadbuff], text)) {
      KeepSaveAside(c, "holds more than the game's text",
                    "the keys of its text up to the first zero byte are used, the defaults for the others");
      whole = false;
    } else if (c.call(fn::ds_map_find_value, {map, "status"}) == pvl::Value(0)) {
      // No file (a first start), or one the engine could not read.
      if (c.call(fn::file_exists, {groupFile.c_str()})) KeepSaveAside(c, "could not be read", "the defaults are used");
      whole = false;
    }
  }
  // A save cut short (a copy that broke off, a disk that filled, a power loss) loads what it kept,
  // says which keys it lost and is kept beside the next save, which would otherwise write their
  // defaults over the player's progress.
  std::string taken = text.Text();
  std::string early = whole ? HowTheLastLineEnded(taken) : std::string();
  if (!early.empty()) text = taken.c_str();
  c.call(fn::ini_open_from_string, {text});
  if (whole && early.empty() && LacksTheLastKey(c))
    early = std::string("it lacks [") + kLastSection + "] " + kLastKey + ", the last line of every save";
  if (!early.empty())
    KeepSaveAside(c, "ended early (" + early + ")", "the keys it lost take their defaults: " + LostKeys(c));
  ApplySave(c);
  c.call(fn::ini_close);
  c.call(fn::buffer_delete, {c[iv::loadbuff]});
  if (c[bv::room] == pvl::Value(0)) {
    const pvl::Value os = c[bv::os_type];
    if (os == pvl::Value(kOsWindows) || os == pvl::Value(kOsMac)) {
      c.at(bv::alarm, 1) = c[bv::room_speed] * 6;
      ApplyWindow(c);
    }
    if (os == pvl::Value(kOsPs4)) {
      c[gv::anti_aliasing] = 4;
      c.call(fn::room_goto, {1});
    }
  }
}

}  // namespace

// The game's save controller keeps its buffers until a save or load ends well, and a finished save
// ends the request for it.
void code::pvl_Object_obj_load_save_Other_72(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  AsyncSaveLoad(
      c, [](pvl::Ctx&) {},
      [](pvl::Ctx& c) {
        c.call(fn::buffer_delete, {c[iv::savebuff]});
        c[iv::game_saving] = 0;
      },
      [](pvl::Ctx& c, const pvl::Value& map) { SaveFileLoaded(c, map); });
}

void code::pvl_Object_obj_load_save_Draw_0(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

// ---- The older save controller: four keys of the save file saved, reloaded and tested on key and
// button releases. No room of the game places it; its save holds those four keys alone ----

namespace {

constexpr int32_t kKey1 = 49, kKey2 = 50, kKey3 = 51;
constexpr int32_t kGpFace1 = 32769, kGpFace2 = 32770, kGpFace3 = 32771, kGpFace4 = 32772, kGpShoulderR = 32774;

bool Released(pvl::Ctx& c, int32_t key, int32_t button) {
  return bool(c.call(fn::keyboard_check_released, {key})) ||
         bool(c.call(fn::gamepad_button_check_released, {0, button}));
}

// A new `loadbuff` and its load; the buffer it replaces is not freed.
void OlderLoad(pvl::Ctx& c) {
  c.call(fn::show_debug_message, {"loading..."});
  StartLoad(c, kSaveFile);
}

// A new `savebuff` with the four keys and its save; the buffer it replaces is not freed.
void OlderSave(pvl::Ctx& c) {
  c.call(fn::show_debug_message, {"saving..."});
  BeginSaveGroup(c);
  c.call(fn::ini_open_from_string, {""});
  c.call(fn::ini_write_real, {"my_save_data", "value", c[iv::value]});
  c.call(fn::ini_write_string, {"options", "language", c[gv::language]});
  c.call(fn::ini_write_real, {"chapter1", "complete", c[gv::chapter1_unlocked]});
  c.call(fn::ini_write_real, {"chapter2", "complete", c[gv::chapter2_unlocked]});
  EndSaveGroup(c, kSaveFile);
}

// The older controller's load: the four keys, then the buffer deleted.
void OlderLoaded(pvl::Ctx& c) {
  const pvl::Value text = c.call(fn::buffer_read, {c[iv::loadbuff], kStringData});
  c.call(fn::ini_open_from_string, {text.IsString() ? text : pvl::Value("")});
  c[iv::value] = c.call(fn::ini_read_real, {"my_save_data", "value", 0});
  c[gv::language] = c.call(fn::ini_read_string, {"options", "language", c[gv::language]});
  c[gv::chapter1_unlocked] = c.call(fn::ini_read_real, {"chapter1", "complete", 0});
  c[gv::chapter2_unlocked] = c.call(fn::ini_read_real, {"chapter2", "complete", 0});
  c.call(fn::ini_close);
  c.call(fn::buffer_delete, {c[iv::loadbuff]});
}

}  // namespace

void code::pvl_Object_obj_load_save_old_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  FreshStart(c, true);
  OlderLoad(c);
}

void code::pvl_Object_obj_load_save_old_Step_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  if (IsSet(c, iv::saving) || IsSet(c, iv::loading)) return;
  if (Released(c, kKey2, kGpFace3)) {
    OlderSave(c);
    return;
  }
  if (Released(c, kKey3, kGpFace2)) {
    OlderLoad(c);
    return;
  }
  if (Released(c, kKey1, kGpFace1)) c[iv::value] = c.call(fn::irandom_range, {0, 255});
  if (c.call(fn::gamepad_button_check_released, {0, kGpFace4})) c.call(fn::room_goto, {1});
  if (c.call(fn::gamepad_button_check_released, {0, kGpShoulderR})) {
    c[gv::chapter1_unlocked] = 1;
    c[gv::chapter2_unlocked] = 1;
  }
}

// The older controller deletes a request's buffer when the request ends well; a failure keeps both.
void code::pvl_Object_obj_load_save_old_Other_72(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  AsyncSaveLoad(
      c, [](pvl::Ctx&) {}, [](pvl::Ctx& c) { c.call(fn::buffer_delete, {c[iv::savebuff]}); },
      [](pvl::Ctx& c, const pvl::Value&) { OlderLoaded(c); });
}

void code::pvl_Object_obj_load_save_old_Draw_0(CInstance* self, CInstance* other) { pvl::Ctx c(__func__, self, other); }

// ---- The desktop settings file: the same sections and keys as the save file, read and written at
// once by name ----

namespace {

constexpr const char* kSettingsFile = "save_game.ini";

// The notice and cut-scene flags of the settings file, in writing order.
const Key kSettingsFlags[] = {
    {"notifications", "chap1_softgameplus", gv::unlock_1_notice, 0},
    {"notifications", "chap2_softgameplus", gv::unlock_2_notice, 0},
    {"notifications", "chap3_softgameplus", gv::unlock_3_notice, 0},
    {"notifications", "chap3_title", gv::unlock_chap3_title, 0},
    {"notifications", "hardgame", gv::unlock_hardgame, 0},
    {"notifications", "timetrial", gv::unlock_timetrail, 0},
    {"cutscenes", "hardgame", gv::hard_game_opening, 0},
    {"cutscenes", "rooster return", gv::rooster_return, 0},
};

}  // namespace

RValue& code::pvl_Script_save_game_load(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                        RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  // A file cut short still gives the keys it holds; the lost ones take their defaults.
  c.call(fn::ini_open, {kSettingsFile});
  c[gv::no_trophy] = c.call(fn::ini_read_real, {"notifications", "no trophy", 0});
  c[gv::language] = c.call(fn::ini_read_string, {"options", "language", c[iv::_language]});
  c[gv::fullscreen_mode] = c.call(fn::ini_read_real, {"options", "fullscreen", 1});
  const pvl::Value os = c[bv::os_type];
  const bool ps4 = os == pvl::Value(kOsPs4), vita = os == pvl::Value(kOsPsVita);
  if (ps4) c[gv::game_window_width] = 1920;
  if (vita) c[gv::game_window_width] = 960;
  c[gv::left_stick_deadzone] = c.call(fn::ini_read_real, {"options", "left deadzone", ps4 ? 0.15 : 0.2});
  c[gv::right_stick_deadzone] = c.call(fn::ini_read_real, {"options", "right deadzone", ps4 || vita ? 0.2 : 0.3});
  if (!ps4 && !vita) c[gv::game_window_width] = ReadWindowWidth(c, kSettingsFile, c.call(fn::display_get_width));
  c[gv::game_window_height] = c[gv::game_window_width] * 9 / 16;
  c[gv::view_width] = c.at(bv::view_wview, 0).Get();
  c[gv::view_height] = c.at(bv::view_hview, 0).Get();
  c[gv::difficulty] = c.call(fn::ini_read_real, {"options", "difficulty", 1});
  c[gv::anti_aliasing] = c.call(fn::ini_read_real, {"options", "aa", 4});
  c[gv::vertical_sync] = c.call(fn::ini_read_real, {"options", "vertical_sync", 1});
  c.call(fn::display_reset, {c[gv::anti_aliasing], c[gv::vertical_sync]});
  ApplyWindow(c);
  c[gv::current_chapter] = -1;
  c[gv::current_level] = -1;
  c[gv::last_chapter] = c.call(fn::ini_read_real, {"last played", "chapter", -1});
  c[gv::last_level] = c.call(fn::ini_read_real, {"last played", "level", -1});
  c[gv::ngp_active] = c.call(fn::ini_read_real, {"last played", "ngp", 0});
  c[gv::total_levels_complete] = 70;
  ReadLevels(c, false);
  for (const Key& k : kSettingsFlags) c[k.global] = c.call(fn::ini_read_real, {k.section, k.key, k.missing});
  c.call(fn::ini_close);
  return c.ret();
}

RValue& code::pvl_Script_saving_game(CInstance* self, CInstance* other, RValue& result, int32_t argCount,
                                     RValue** args) {
  pvl::ScriptCtx c(__func__, self, other, result, argCount, args);
  c.call(fn::ini_open, {kSettingsFile});
  for (const char* section : {"chapter unlocked", "chapter1", "chapter2", "chapter3", "chapter4", "chapter5", "options",
                              "notifications", "last played"})
    c.call(fn::ini_section_delete, {section});
  c.call(fn::ini_write_real, {"last played", "chapter", c[gv::last_chapter]});
  c.call(fn::ini_write_real, {"last played", "level", c[gv::last_level]});
  c.call(fn::ini_write_real, {"last played", "ngp", c[gv::ngp_active]});
  const std::pair<const char*, GlobalSlot> options[] = {{"fullscreen", gv::fullscreen_mode},
                                                        {"left deadzone", gv::left_stick_deadzone},
                                                        {"right deadzone", gv::right_stick_deadzone},
                                                        {"window width", gv::game_window_width},
                                                        {"aa", gv::anti_aliasing},
                                                        {"vertical_sync", gv::vertical_sync},
                                                        {"difficulty", gv::difficulty}};
  for (const auto& [key, global] : options) c.call(fn::ini_write_real, {"options", key, c[global]});
  c.call(fn::ini_write_string, {"options", "language", c[gv::language]});
  for (const Chapter& ch : kChapters)
    if (ch.unlockKey) c.call(fn::ini_write_real, {"chapter unlocked", ch.unlockKey, c[ch.unlocked]});
  WriteChapters(c, true);
  for (const Key& k : kSettingsFlags) c.call(fn::ini_write_real, {k.section, k.key, c[k.global]});
  c.call(fn::ini_close);
  return c.ret();
}
