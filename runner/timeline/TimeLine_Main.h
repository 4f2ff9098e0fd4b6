// The timeline table: read from the "TMLN" chunk, changed at run time by timeline_add,
// timeline_delete and the moment builtins.
#pragma once
#include <cstdint>

class CTimeLine;
struct GameImage;

// Empties the table (chunk walk reset).
void TimeLine_Init();
// The "TMLN" handler: {count, count record offsets (0: empty slot)}. A damaged chunk gives false
// and leaves the table as it was.
bool TimeLine_Load(uint8_t* data, uint32_t size, const GameImage& image);
// Prepares every moment's event; false when one fails.
bool TimeLine_Prepare();
// Destroys the table (game end and shutdown).
void TimeLine_Free();

int32_t TimeLine_Count();
CTimeLine* TimeLine_Data(int32_t index);
bool TimeLine_Exists(int32_t index);
// The name, or "<undefined>" for a bad or empty index.
const char* TimeLine_GetName(int32_t index);
// The lowest index holding a timeline of exactly that name; -1 when none.
int32_t TimeLine_Find(const char* name);
// Appends a new empty timeline named "__newtimeline<n>"; answers its index n.
int32_t TimeLine_Add();
// Destroys the timeline and empties its slot; later timelines keep their indices. False for a
// bad or empty index.
bool TimeLine_Delete(int32_t index);
