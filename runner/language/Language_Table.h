// Language tables from the "LANG" chunk of the game-data file: text entries in several languages,
// each language named by a language and a region. The texts stay inside the loaded game-data
// image; the tables only point at them.
#pragma once
#include <cstdint>

#include "bytes/Bytes_Reader.h"

struct LanguageRecord {
  const char* name;
  const char* region;
  const char** texts;  // one per entry, in entry order; null for no text
};

struct LanguageTables {
  int32_t languageCount = 0;
  int32_t entryCount = 0;
  const char** entryNames = nullptr;
  LanguageRecord* languages = nullptr;
  int32_t current = -1;  // -1 when the chunk held no languages
};

// Builds the tables from the chunk body (after its tag and size) and makes the first language
// current. Counts of 0 or less leave no languages. False (and no languages) when the chunk is
// damaged: a table that does not fit the chunk, or a text reference outside the image.
bool Language_Load(uint8_t* data, uint32_t size, const GameImage& image);
// Chooses the current language by name and region (exact, case-sensitive): an exact match; else,
// among the languages of that name, the last one with an empty region, or the first of that name;
// else the first language. Nothing for a null text or when there are no languages.
void Language_Set(const char* name, const char* region);
// New memory-manager copies of the current language's name and region (the caller frees them),
// or null for both when there is no current language.
void Language_GetCurrent(char** name, char** region);
// The tables (read-only view).
const LanguageTables& Language_Tables();
// Frees the tables.
void Language_Free();
