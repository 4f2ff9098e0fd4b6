// Room changes, game end, restart, saved games.
#include "run/Run_Room.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_SaveArea.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "debug/Debug_Link.h"
#include "base/Base_Flags.h"
#include "io/IO_Main.h"
#include "run/Run_State.h"
#include "script/Script_Main.h"
#include "extension/Extension_Package.h"
#include "font/Font_Text.h"
#include "graphics/Graphics_Window.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "io/IO_Main.h"
#include "io/IO_VirtualButton.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "room/Room_RunState.h"
#include "option/Option_Main.h"
#include "particle/Particle_Effect.h"
#include "particle/Particle_System.h"
#include "platform/MemoryManager.h"
#include "run/Run_General.h"
#include "base/Base_GamePath.h"
#include "code/Code_Log.h"
#include "run/Run_RoomOps.h"
#include "run/Run_State.h"
#include "scriptobject/VM_Main.h"
#include "sound/Audio_Main.h"
#include "variable/Variable_Main.h"

namespace {

std::vector<CRoom*> g_keptRooms;
std::vector<CInstance*> g_carried;  // copies of the persistent instances of the room being left
std::vector<int32_t> g_carriedIds;  // ids that arrived as carried instances in this room start
char* g_saveName = nullptr;         // the name of the last game_load
IBuffer* g_queued = nullptr;        // the queued saved game
int32_t g_queuedIndex = -1;         // its buffer index
int32_t g_freeIndex = -1;           // the buffer that Game_Load made (freed after the load)

// Replaces an owned text (malloc) with a copy of another.
void SetOwnedText(char** holder, const char* text) {
  std::free(*holder);
  *holder = text ? strdup(text) : nullptr;
}

void ResetKeptRooms(size_t count) {
  for (CRoom* room : g_keptRooms) {
    if (room == Run_Room) Run_SetRoom(nullptr);
    if (room) g_RoomOps.destroy(room);
  }
  g_keptRooms.assign(count, nullptr);
}

void RemoveMarked() {
  if (Run_Room) g_RoomOps.removeMarked(Run_Room);
}

bool WasCarried(int32_t id) {
  for (int32_t c : g_carriedIds)
    if (c == id) return true;
  return false;
}

void RunCreationCode(CInstance* self, CCode* code) {
  RValue result = {};
  result.kind = KIND_UNDEFINED;
  Code_Execute(self, self, code, &result, 0);
  RValue_Free(&result);
}

// Brings the carried persistent instances into the room that is starting.
void PlaceCarriedInstances() {
  g_carriedIds.clear();
  for (CInstance* carried : g_carried) {
    CInstance* target = Instance_Find(carried->i_id);
    if (target) {
      target->CopyFrom(carried, true);
      target->RefreshPhysicsBody(Run_Room);
    } else {
      target = new CInstance(carried->i_x, carried->i_y, carried->i_id, carried->i_objindex, true);
      if (SecondGeneration) target->i_depth = carried->i_depth;
      target->CopyFrom(carried, true);
      target->CreatePhysicsBody(Run_Room);
      if (Run_Room) Run_Room->InsertActive(target);
      Instance_MapAdd(target);
      if (g_RoomOps.layerAddInstance) g_RoomOps.layerAddInstance(target);
    }
    g_carriedIds.push_back(target->i_id);
    delete carried;
  }
  g_carried.clear();
  g_carried.shrink_to_fit();
}

// The creation code of a room runs with the global object (script objects by name) or with a
// temporary instance at (0, 0) with id 0 and object 0.
void RunRoomCreationCode(CCode* code) {
  if (ScriptObjectMode && Script_GlobalObject()) {
    RunCreationCode(Script_GlobalObject(), code);
    return;
  }
  auto* temporary = new CInstance(0, 0, 0, 0, false);
  RunCreationCode(temporary, code);
  delete temporary;
}

}  // namespace

int32_t Run_KeptRoomCount() { return int32_t(g_keptRooms.size()); }

CRoom* Run_KeptRoom(int32_t index) {
  return index >= 0 && size_t(index) < g_keptRooms.size() ? g_keptRooms[size_t(index)] : nullptr;
}

void StartFirstRoom() {
  Object_BuildEventLists();
  g_Score.score = 0;
  g_Score.lives = -1;
  RunState_SetCursorSprite(-1);
  g_Game.roomFrameCounter = 0;
  Run_SetTransitionKind(0);
  if (!Extension_RunInit()) return;
  GR_Window_Set_Cursor(g_GameOptions.showCursor ? 0 : -1);
  GR_Texture_Set_Interpolation((g_General.infoFlags & kInfoInterpolate) != 0);

  const int32_t count = g_RoomOps.count();
  ResetKeptRooms(count > 0 ? size_t(count) : 0);
  for (CInstance* c : g_carried) delete c;
  g_carried.clear();

  const int32_t first = Room_First();
  if (first < 0 || !g_RoomOps.makeLive) {
    // A game without a room cannot run: the start fails and the game ends.
    Error_Show("The game has no room to start in.", true);
    return;
  }
  // A game that waits for the debugger starts its first room when the debugger resumes it.
  if (!Debug_IsWaitingForDebugger()) {
    Run_SetNewRoom(first);
    StartRoom(first, true);
    if (NewRoom >= 0) {
      MemoryManager::LogEvent("SwitchRoom to %s", g_RoomOps.name(NewRoom));
      EndRoom(false);
      StartRoom(NewRoom, false);
    }
  }
  MemoryManager::DumpTotal();
}

void StartRoom(int32_t index, bool gameStart) {
  Run_SetNewRoom(-1);
  if (gameStart) IO_Clear();
  Effect_Clear();

  if (index < 0) return;
  Run_SetRoomIndex(index);
  // The table grows only for a room that was really made: an index from the file or a script
  // that names no room must not size it.
  CRoom* room = size_t(index) < g_keptRooms.size() ? g_keptRooms[size_t(index)] : nullptr;
  const bool isNew = room == nullptr;
  if (room) {
    // A persistent room visited before: its instances return to their objects and the id map.
    g_RoomOps.setCurrent(room);
    for (CInstance* i = room->active.first; i; i = i->m_next) {
      if (i->m_object) i->m_object->AddInstance(i);
      if (!Instance_Find(i->i_id)) Instance_MapAdd(i);
    }
  } else {
    room = g_RoomOps.makeLive ? g_RoomOps.makeLive(index) : nullptr;
    if (!room) {
      char message[64];
      std::snprintf(message, sizeof message, "Unexisting room number: %d", index);
      Error_Show(message, true);
      return;
    }
    if (size_t(index) >= g_keptRooms.size()) g_keptRooms.resize(size_t(index) + 1, nullptr);
    g_keptRooms[size_t(index)] = room;
    g_RoomOps.setCurrent(room);
  }

  if (SecondGeneration && g_RoomOps.cameraRoomStart) g_RoomOps.cameraRoomStart(room);
  if (g_RoomOps.layersBuild) g_RoomOps.layersBuild(room);
  ParticleSystem_AddLayerElements();
  if (g_RoomOps.updateAppSurfaceSize) g_RoomOps.updateAppSurfaceSize();

  PlaceCarriedInstances();

  if (isNew) {
    const int32_t created = g_RoomOps.createdCount ? g_RoomOps.createdCount(room) : 0;
    for (int32_t n = 0; n < created; ++n) {
      CInstance* i = Instance_Find(g_RoomOps.createdId(room, n));
      if (!i) continue;
      if (WasCarried(i->i_id)) continue;  // the carried state replaces the creation
      if (i->i_marked) continue;
      PerformInstanceEvent(i, i, EVENT_CREATE, 0);
      if (i->m_creationCode) RunCreationCode(i, i->m_creationCode);
      i->i_created = true;
    }
    if (g_RoomOps.freeCreated) g_RoomOps.freeCreated(room);
  }
  g_carriedIds.clear();
  RemoveMarked();

  if (gameStart) {
    PerformEventAll(EVENT_OTHER, 2);
    RemoveMarked();
  }

  if (isNew) {
    CCode* code = g_RoomOps.creationCode ? g_RoomOps.creationCode(room) : nullptr;
    if (code) {
      RunRoomCreationCode(code);
      // A headless run ends right here, once the creation code of a newly started room has run:
      // no Room Start, Room End or Game End event follows. (The audio threads stop at the exit.)
      if (CommandLine_Headless) std::exit(0);
    }
  }

  PerformEventAll(EVENT_OTHER, 4);
  RemoveMarked();
  for (CInstance* i = Run_Room ? Run_Room->active.first : nullptr; i; i = i->m_next) i->m_roomStart = true;
}

void EndRoom(bool gameEnd) {
  if (g_RoomOps.layersEnd && Run_Room) g_RoomOps.layersEnd(Run_Room);
  if (SecondGeneration && g_RoomOps.cameraRoomEnd) g_RoomOps.cameraRoomEnd();
  if (!Run_Room) return;
  RemoveMarked();

  const int32_t pending = NewRoom;
  Run_SetNewRoom(-1);
  PerformEventAll(EVENT_OTHER, 5);
  RemoveMarked();
  if (gameEnd) {
    PerformEventAll(EVENT_OTHER, 3);
    RemoveMarked();
  }
  Run_SetNewRoom(pending);

  ParticleSystem_RemoveLayerElements();
  IO_VirtualButton_ClearAll();

  // Persistent instances travel to the next room as copies.
  for (CInstance* c : g_carried) delete c;
  g_carried.clear();
  g_carried.reserve(10);
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next) {
    if (i->i_marked || i->i_deactivated || !i->i_persistent) continue;
    auto* copy = new CInstance(i->i_x, i->i_y, i->i_id, i->i_objindex, false);
    copy->CopyFrom(i, false);
    g_carried.push_back(copy);
    Instance_Mark(i);
  }
  RemoveMarked();

  CRoom* room = Run_Room;
  if (room->persistent) {
    for (CInstance* i = room->active.first; i; i = i->m_next) {
      if (i->i_marked || i->i_deactivated || i->i_persistent) continue;
      if (i->m_object) i->m_object->RemoveInstance(i);
      if (g_RoomOps.layerRemoveInstance) g_RoomOps.layerRemoveInstance(room, i);
      Instance_MapRemove(i);
    }
  } else {
    if (Run_RoomIndex >= 0 && size_t(Run_RoomIndex) < g_keptRooms.size() && g_keptRooms[size_t(Run_RoomIndex)] == room)
      g_keptRooms[size_t(Run_RoomIndex)] = nullptr;
    g_RoomOps.setCurrent(nullptr);
    Run_SetRoom(nullptr);
    g_RoomOps.destroy(room);
  }
  if (g_RoomOps.activationsPending && g_RoomOps.activationsPending() && g_RoomOps.processActivations)
    g_RoomOps.processActivations(nullptr);  // forgets the pending activations
}

void EndGame() {
  EndRoom(true);
  ResetKeptRooms(0);
  for (CInstance* c : g_carried) delete c;
  g_carried.clear();
  g_RoomOps.setCurrent(nullptr);
  Run_SetRoom(nullptr);
  if (Extension_RunFinal()) {
    GR_Window_Set_Cursor(0);
    Audio_StopAll(true);
    GR_Text_Reset();
    GR_D3D_Reset_States();
    VM_CollectGarbage(nullptr);
  }
}

// ---- Saved games ----

namespace {

void WriteInt(IBuffer* b, int64_t v) { b->WriteInt(buffer_s32, v); }

// The header fields 1 to 18 as read from a saved game.
struct SavedHeader {
  int32_t gameId, roomIndex, newRoom, transition, score, showScore, captionSet;
  char* scoreCaption;
  int32_t lives, showLives;
  char* livesCaption;
  double health;
  int32_t showHealth;
  char* healthCaption;
  int32_t cursorSprite, frameCounter, drawEvent;

  void Free() {
    MemoryManager::Free(scoreCaption);
    MemoryManager::Free(livesCaption);
    MemoryManager::Free(healthCaption);
    scoreCaption = livesCaption = healthCaption = nullptr;
  }
};

bool ReadInt(IBuffer* b, int32_t* out) {
  double d = 0;
  if (b->ReadReal(buffer_s32, d) != 0 || d == kBufferReadBeyondEnd) return false;
  *out = int32_t(d);
  return true;
}

bool ReadHeader(IBuffer* b, SavedHeader* h) {
  *h = SavedHeader{};
  int32_t marker = 0;
  if (!ReadInt(b, &marker) || marker != kSaveGameMarker) return false;
  bool ok = ReadInt(b, &h->gameId) && ReadInt(b, &h->roomIndex) && ReadInt(b, &h->newRoom) &&
            ReadInt(b, &h->transition) && ReadInt(b, &h->score) && ReadInt(b, &h->showScore) &&
            ReadInt(b, &h->captionSet);
  if (ok) ok = (h->scoreCaption = b->ReadString()) != nullptr;
  ok = ok && ReadInt(b, &h->lives) && ReadInt(b, &h->showLives);
  if (ok) ok = (h->livesCaption = b->ReadString()) != nullptr;
  if (ok) ok = b->ReadReal(buffer_f64, h->health) == 0;
  ok = ok && ReadInt(b, &h->showHealth);
  if (ok) ok = (h->healthCaption = b->ReadString()) != nullptr;
  ok = ok && ReadInt(b, &h->cursorSprite) && ReadInt(b, &h->frameCounter) && ReadInt(b, &h->drawEvent);
  if (!ok) h->Free();
  return ok;
}

void ApplyHeader(SavedHeader& h) {
  g_General.gameId = h.gameId;
  Run_SetRoomIndex(h.roomIndex);
  Run_SetNewRoom(h.newRoom);
  Run_SetTransitionKind(h.transition);
  g_Score.score = h.score;
  g_Score.showScore = h.showScore != 0;
  g_Score.scoreSetByGame = h.captionSet != 0;
  Score_SetCaption(&g_Score.captionScore, h.scoreCaption);
  g_Score.lives = h.lives;
  g_Score.showLives = h.showLives != 0;
  Score_SetCaption(&g_Score.captionLives, h.livesCaption);
  g_Score.health = h.health;
  g_Score.showHealth = h.showHealth != 0;
  Score_SetCaption(&g_Score.captionHealth, h.healthCaption);
  RunState_SetCursorSprite(h.cursorSprite);
  g_Game.roomFrameCounter = h.frameCounter;
  g_Game.DrawEventsEnabled = h.drawEvent != 0;
}

// The most kept rooms a saved game may name: the room table's slots, or the rooms kept now.
int32_t KeptRoomLimit() {
  int32_t limit = g_RoomOps.count();
  if (Run_KeptRoomCount() > limit) limit = Run_KeptRoomCount();
  return limit;
}

// Reads the room table of a saved game (fields 20 to 23). With `rooms` null every room is read
// into a scratch record and thrown away (the check before anything is destroyed); otherwise the
// rooms are kept there, the current room live.
bool ReadRooms(IBuffer* b, int32_t currentIndex, std::vector<CRoom*>* rooms, int32_t* lastId, int32_t* lastTile) {
  int32_t count = 0;
  if (!ReadInt(b, &count) || count < 0 || count > KeptRoomLimit()) return false;
  if (!ReadInt(b, lastId) || !ReadInt(b, lastTile)) return false;
  if (currentIndex < 0 || currentIndex >= count) return false;
  if (!g_RoomOps.loadState) return false;
  if (rooms) rooms->assign(size_t(count), nullptr);
  bool currentPresent = false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t present = 0;
    if (!ReadInt(b, &present) || (present != 0 && present != 1)) return false;
    if (!present) continue;
    if (i == currentIndex) currentPresent = true;
    auto* room = new CRoom();
    const bool ok = g_RoomOps.loadState(room, b, rooms && i == currentIndex);
    if (rooms)
      (*rooms)[size_t(i)] = room;
    else
      g_RoomOps.destroy(room);
    if (!ok) return false;
  }
  return currentPresent;
}

void FreeQueuedBuffer() {
  if (g_freeIndex >= 0) Buffer_Free(g_freeIndex);
  g_freeIndex = -1;
  g_queued = nullptr;
  g_queuedIndex = -1;
}

}  // namespace

bool Game_SaveToBuffer(int32_t bufferIndex) {
  IBuffer* b = Buffer_Get(bufferIndex);
  if (!b) return false;
  // A room record cannot be written without the room code's writer: refuse rather than save a
  // game that would load without its rooms.
  for (CRoom* room : g_keptRooms)
    if (room && !g_RoomOps.saveState) return false;
  WriteInt(b, kSaveGameMarker);
  WriteInt(b, g_General.gameId);
  WriteInt(b, Run_RoomIndex);
  WriteInt(b, NewRoom);
  WriteInt(b, Run_TransitionKind);
  auto captionText = [](const StringRecord* caption) { return caption && caption->text ? caption->text : ""; };
  WriteInt(b, g_Score.score);
  WriteInt(b, g_Score.showScore);
  WriteInt(b, g_Score.scoreSetByGame);
  b->WriteString(captionText(g_Score.captionScore));
  WriteInt(b, g_Score.lives);
  WriteInt(b, g_Score.showLives);
  b->WriteString(captionText(g_Score.captionLives));
  b->WriteReal(buffer_f64, g_Score.health);
  WriteInt(b, g_Score.showHealth);
  b->WriteString(captionText(g_Score.captionHealth));
  WriteInt(b, g_CursorSprite);
  WriteInt(b, g_Game.roomFrameCounter);
  WriteInt(b, g_Game.DrawEventsEnabled);
  Variable_SaveGlobals(b);
  WriteInt(b, int32_t(g_keptRooms.size()));
  WriteInt(b, Instance_LastId());
  WriteInt(b, g_RoomOps.lastTileId());
  for (CRoom* room : g_keptRooms) {
    WriteInt(b, room ? 1 : 0);
    if (room) g_RoomOps.saveState(room, b);
  }
  IO_VirtualButtons_Save(b);
  return true;
}

bool Game_Save(const char* name) {
  if (!name) return false;
  const int32_t index = Buffer_Create(131072, buffer_grow, 1);
  IBuffer* b = Buffer_Get(index);
  if (!b) return false;
  bool ok = Game_SaveToBuffer(index);
  if (ok) {
    ok = LoadSave_WriteFile(name, b->Data(), b->Position());
  }
  Buffer_Free(index);
  return ok;
}

void Game_Load(const char* name) {
  if (!name) {
    Run_Log("WARNING: Game load failed, null filename passed\n");
    return;
  }
  SetOwnedText(&g_saveName, name);
  std::string path;
  if (LoadSave_SaveFileExists(name))
    path = LoadSave_SavePath(name);
  else if (LoadSave_BundleFileExists(name))
    path = LoadSave_BundlePath(name);
  int32_t size = 0;
  uint8_t* bytes = path.empty() ? nullptr : LoadSave_ReadSaveThenBundle(name, &size);
  if (!bytes) {
    Run_Log("WARNING: Game load failed, %s not found\n", path.c_str());
    return;
  }
  if (g_queued) {
    Run_Log("WARNING: Load game being ignored due to load game already queued\n");
    MemoryManager::Free(bytes);
    return;
  }
  const int32_t index = Buffer_CreateFromMemory(bytes, size, true);
  IBuffer* b = Buffer_Get(index);
  if (!b) {
    Run_Log("WARNING: No buffer available for %d\n", index);
    if (index < 0) MemoryManager::Free(bytes);
    return;
  }
  g_queued = b;
  g_queuedIndex = index;
  g_freeIndex = index;
}

bool Game_QueueLoadBuffer(int32_t bufferIndex) {
  if (g_queued) {
    Run_Log("WARNING: Load game being ignored due to load game already queued\n");
    return false;
  }
  IBuffer* b = Buffer_Get(bufferIndex);
  if (!b) {
    Run_Log("WARNING: No buffer available for %d\n", bufferIndex);
    return false;
  }
  g_queued = b;
  g_queuedIndex = bufferIndex;
  return true;
}

bool ProcessQueuedLoad() {
  if (!g_queued) return false;
  IBuffer* b = g_queued;
  g_queued = nullptr;
  // The queued buffer may have been freed by a script since it was queued.
  if (Buffer_Get(g_queuedIndex) != b) {
    g_freeIndex = -1;
    g_queuedIndex = -1;
    return false;
  }
  const int64_t start = b->Position();

  // First the whole saved game is checked, with the globals put back afterwards, so that a damaged
  // or foreign file leaves the running game as it was (the format itself is only checked by its
  // marker, after which a cut or damaged file would leave a half-loaded game).
  SavedHeader header{};
  int32_t lastId = 0, lastTile = 0;
  const int32_t snapshot = Buffer_Create(4096, buffer_grow, 1);
  IBuffer* saved = Buffer_Get(snapshot);
  bool ok = saved && Variable_SaveGlobals(saved) && ReadHeader(b, &header);
  if (ok) {
    ok = Variable_LoadGlobals(b) && ReadRooms(b, header.roomIndex, nullptr, &lastId, &lastTile) &&
         IO_VirtualButtons_Load(b, false);
    saved->Seek(0, 0);
    Variable_LoadGlobals(saved);
  }
  if (saved) Buffer_Free(snapshot);
  header.Free();
  if (!ok) {
    FreeQueuedBuffer();
    return false;
  }

  // Then it is applied.
  b->Seek(0, start);
  ReadHeader(b, &header);
  ApplyHeader(header);
  header.Free();
  Variable_LoadGlobals(b);

  // The rooms are replaced: the particle systems leave the running one's layers and join the
  // loaded one's, as at a room change.
  ParticleSystem_RemoveLayerElements();
  if (Run_Room) {
    Run_Room->active = InstanceList{};
    Run_Room->deactivated = InstanceList{};
  }
  Object_ClearAllInstanceLists();
  Run_SetRoom(nullptr);
  Instance_DeleteAll();
  for (CRoom*& room : g_keptRooms) {
    if (room) {
      // The instances were deleted through the id map; only the records remain.
      room->active = InstanceList{};
      room->deactivated = InstanceList{};
      g_RoomOps.destroy(room);
    }
    room = nullptr;
  }
  g_RoomOps.setCurrent(nullptr);

  std::vector<CRoom*> rooms;
  ReadRooms(b, Run_RoomIndex, &rooms, &lastId, &lastTile);
  g_keptRooms = rooms;
  Instance_SetLastId(lastId);
  g_RoomOps.setLastTileId(lastTile);
  CRoom* current = Run_KeptRoom(Run_RoomIndex);
  g_RoomOps.setCurrent(current);
  Run_SetRoom(current);
  ParticleSystem_AddLayerElements();
  if (g_RoomOps.updateAppSurfaceSize) g_RoomOps.updateAppSurfaceSize();
  if (current) {
    for (CInstance* i = current->active.first; i; i = i->m_next) {
      if (Instance_Find(i->i_id)) continue;
      Instance_MapAdd(i);
      if (g_RoomOps.layerAddInstance) g_RoomOps.layerAddInstance(i);
    }
  }
  const bool buttons = IO_VirtualButtons_Load(b);
  FreeQueuedBuffer();
  return buttons;
}

const char* Game_RememberedSaveName() { return g_saveName; }

void Game_ResetLoadState() {
  FreeQueuedBuffer();
  SetOwnedText(&g_saveName, nullptr);
  for (CInstance* c : g_carried) delete c;
  g_carried.clear();
}
