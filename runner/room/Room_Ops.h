// The room side of room changes that start-up, the main loop and the frame step reach through their
// room operations: building a live room from its resource, its created ids and creation code,
// removing marked instances and the saved state of a room.
#pragma once
#include <cstdint>

class CCode;
class CRoom;
class IBuffer;

// A new live room of that index built from its resource with its instances; null when the index
// names no room.
CRoom* Room_MakeLive(int32_t index);
void Room_Destroy(CRoom* room);
// The ids of the instances the room's build made, in order (-1 outside the list), and the list's
// freeing.
int32_t Room_CreatedCount(CRoom* room);
int32_t Room_CreatedId(CRoom* room, int32_t i);
void Room_FreeCreated(CRoom* room);
CCode* Room_CreationCode(CRoom* room);  // null when none
void Room_RemoveMarked(CRoom* room);
void Room_SaveState(CRoom* room, IBuffer* buffer);
// Into a fresh room; false when the record is damaged.
bool Room_LoadState(CRoom* room, IBuffer* buffer, bool live);
