// The highscore table and its file "hiscore.dat": "HISC", the file length, then ten entries of
// {u32 name length, the name, 0xF0 padding to a multiple of 4, i32 score}, all little-endian.
#include "run/Run_HighScore.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "buffer/Buffer_SaveArea.h"
#include "platform/MemoryManager.h"

namespace {
HighScoreSettings g_settings;
}
const HighScoreSettings& g_HighScoreSettings = g_settings;
void HighScore_SetSettings(const HighScoreSettings& settings) { g_settings = settings; }

namespace {

constexpr char kFileName[] = "hiscore.dat";

struct Entry {
  std::string name;
  bool hasName = false;
  int32_t score = 0;
};

std::array<Entry, kHighScorePlaces> g_table;
bool g_changed = false;
int32_t g_lastAdded = 0;

void PutU32(std::string& out, uint32_t v) {
  // Low byte first, whatever the host's byte order: 300 goes out as 2C 01 00 00.
  for (int i = 0; i < 4; ++i) out += char((v >> (8 * i)) & 0xFF);
}

uint32_t GetU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

void HighScore_Clear() {
  for (Entry& e : g_table) e = Entry{g_HighScoreSettings.nobody, true, 0};
}

void HighScore_Init() {
  // Clearing comes first because a load may fill fewer than ten places; the rest then keep the
  // "nobody" name.
  HighScore_Clear();
  HighScore_Load();
}

bool HighScore_LoadBytes(const uint8_t* data, size_t length) {
  g_changed = false;
  // The length test stands before memcmp and GetU32, which read the first eight bytes. Bytes
  // beyond the claimed length are ignored.
  if (!data || length < 8 || std::memcmp(data, "HISC", 4) != 0 || length < GetU32(data + 4)) return false;
  // Every read stays inside the length the file claims (which the file really has).
  const size_t end = GetU32(data + 4);
  size_t at = 8;
  for (Entry& e : g_table) {
    // The first test keeps end - at from wrapping: a claimed length of 4 stops here at once and
    // leaves the table alone.
    if (at > end || end - at < 4) break;
    const uint32_t n = GetU32(data + at);
    if (n > kHighScoreMaxName) break;
    const size_t padded = (size_t(n) + 3) & ~size_t(3);
    // The rounded name and the score must both fit before the entry is touched, so a cut-off entry
    // leaves its place as it was. A 5-byte name needs 8 + 4 = 12 bytes.
    if (end - at - 4 < padded + 4) break;
    at += 4;
    e.hasName = n > 0;
    e.name.assign(reinterpret_cast<const char*>(data + at), n);
    at += padded;
    e.score = int32_t(GetU32(data + at));
    at += 4;
  }
  return true;
}

void HighScore_Load() {
  int32_t length = 0;
  uint8_t* data = LoadSave_ReadBounded(kFileName, &length, kHighScoreMaxBytes, true);
  HighScore_LoadBytes(data, data && length > 0 ? size_t(length) : 0);
  g_changed = false;
  if (data) MemoryManager::Free(data);
}

std::string HighScore_Bytes() {
  std::string out = "HISC";
  // Holds the place of the file length, which is known only at the end and is patched in there.
  PutU32(out, 0);
  for (const Entry& e : g_table) {
    if (!e.hasName) {
      PutU32(out, 0);
      PutU32(out, 0);
      continue;
    }
    // No more of a name than a read takes back.
    const size_t n = std::min<size_t>(e.name.size(), kHighScoreMaxName);
    PutU32(out, uint32_t(n));
    // Entries start at multiples of 4, so padding the whole output pads the name: 5 bytes get
    // three of 0xF0.
    out.append(e.name, 0, n);
    while (out.size() % 4) out += char(0xF0);
    PutU32(out, uint32_t(e.score));
  }
  const uint32_t total = uint32_t(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = char((total >> (8 * i)) & 0xFF);
  return out;
}

void HighScore_Save() {
  if (!g_changed) return;
  const std::string bytes = HighScore_Bytes();
  const std::string path = LoadSave_SavePath(kFileName);
  if (!path.empty()) File_CreateParentDirectory(path.c_str());
  // A file that cannot be written is skipped silently; the table counts as saved either way.
  LoadSave_WriteFile(kFileName, bytes.data(), int64_t(bytes.size()));
  g_changed = false;
}

void HighScore_Add(const char* name, int32_t score) {
  int32_t place = -1;
  for (int32_t i = 0; i < kHighScorePlaces; ++i)
    if (g_table[size_t(i)].score < score) {
      place = i;
      break;
    }
  // With no lower score in the table the new one is dropped, so a score of 0 does not enter a
  // freshly cleared table.
  if (place < 0) return;
  // Runs from the bottom up so that each entry moves down before its place is overwritten; the
  // tenth falls out.
  for (int32_t i = kHighScorePlaces - 1; i > place; --i) g_table[size_t(i)] = std::move(g_table[size_t(i - 1)]);
  g_table[size_t(place)] = Entry{name ? name : "", name != nullptr, score};
  g_lastAdded = place + 1;
  g_changed = true;
}

int32_t HighScore_Value(int32_t rank) {
  if (rank < 1 || rank > kHighScorePlaces) return 0;
  return g_table[size_t(rank - 1)].score;
}

const char* HighScore_Name(int32_t rank) {
  if (rank < 1 || rank > kHighScorePlaces) return "";
  // The pointer leads into the table's own string, so a caller must not keep it across a change of
  // the table.
  return g_table[size_t(rank - 1)].name.c_str();
}

bool HighScore_Changed() { return g_changed; }
int32_t HighScore_LastAdded() { return g_lastAdded; }
void HighScore_Show() {}
