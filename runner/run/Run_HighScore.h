// The table of the ten best scores with the players' names, kept in "hiscore.dat" in the save area,
// and the texts and settings of the highscore display (this platform shows no highscore window:
// scripts draw the table with draw_highscore).
#pragma once
#include <cstdint>
#include <string>

constexpr int32_t kHighScorePlaces = 10;
// A stored name longer than this ends the reading of "hiscore.dat"; the file keeps no more of a name.
constexpr uint32_t kHighScoreMaxName = 256;
// The most "hiscore.dat" holds: its header and ten entries of the longest name; a larger file is not
// read (LoadSave_ReadBounded says so and keeps it aside).
constexpr int64_t kHighScoreMaxBytes = 8 + int64_t(kHighScorePlaces) * (4 + kHighScoreMaxName + 4);

// The display settings that highscore_set_* and highscore_show_ext keep; they change through
// HighScore_SetSettings.
struct HighScoreSettings {
  std::string caption = "Top Ten Players";
  std::string nobody = "<nobody>";
  std::string escape = "press <Escape> to close";
  std::string fontName = "Times New Roman";
  int32_t fontSize = 0;
  int32_t background = -1;
  int32_t backgroundColour = 0;
  int32_t newColour = 0;
  int32_t otherColour = 0;
  bool border = true;
};
extern const HighScoreSettings& g_HighScoreSettings;
void HighScore_SetSettings(const HighScoreSettings& settings);

// Every place gets the "nobody" name and score 0.
void HighScore_Clear();
// The start-up: the table cleared, then read from "hiscore.dat".
void HighScore_Init();
// Reads "hiscore.dat" of the save area; a missing or malformed file leaves the table as it is.
void HighScore_Load();
// Reads a whole file image; false (the table unchanged) when it is not a highscore file.
bool HighScore_LoadBytes(const uint8_t* data, size_t length);
// Writes the table when it changed since the last load or save. A file that cannot be written is
// reported on the console and the table stays marked as changed, so a later save tries again.
void HighScore_Save();
// The file image of the table (each name cut to kHighScoreMaxName bytes).
std::string HighScore_Bytes();
// Inserts before the first place with a lower score (ties keep the older entry above).
void HighScore_Add(const char* name, int32_t score);
// Rank 1 (best) to 10; 0 and "" outside.
int32_t HighScore_Value(int32_t rank);
const char* HighScore_Name(int32_t rank);
bool HighScore_Changed();
// The place of the last insertion (1..10), 0 before any.
int32_t HighScore_LastAdded();
// There is no highscore window on this platform.
void HighScore_Show();
