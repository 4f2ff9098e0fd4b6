// The collection of script objects that can no longer be reached, and the objects the interpreter
// makes as scopes.
#include "graphics/Graphics_Camera.h"
#include "object/Object_Base.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "object/Object_VariableNames.h"
#include "platform/MemoryManager.h"
#include "room/Layer_Core.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/VM_Main.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

struct Marks {
  uint8_t* bytes;
  int32_t length;
};

void MarkObject(KxObjectBase* o, Marks* m) {
  if (o) o->Mark(m->bytes, m->length);
}

void MarkList(const InstanceList& list, Marks* m) {
  for (CInstance* i = list.first; i; i = i->m_next) MarkObject(i, m);
}

void MarkHeld(RValue* value, void* context) {
  auto* m = static_cast<Marks*>(context);
  GCMarkValue(value, m->bytes, m->length);
}

template <class T>
void MarkTable(T** (*table)(int32_t*), Marks* m) {
  int32_t count = 0;
  T** items = table(&count);
  for (int32_t i = 0; items && i < count; ++i)
    if (items[i]) items[i]->MarkReferences(MarkHeld, m);
}

}  // namespace

bool VM_CollectGarbage(void*) {
  if (!Variable_ScriptObjectMode()) return false;
  Object_NextGCEpoch();
  const int32_t capacity = g_ObjectTable.capacity;
  if (capacity <= 0 || !g_ObjectTable.entries) return false;
  // The mark array carries the interpreter's source tag, as the collection's own allocation.
  Marks m{
      static_cast<uint8_t*>(MemoryManager::Alloc(uint32_t(capacity), "Runner/VC_Runner/Files/Code/VM_Exec", 413, true)),
      capacity};

  MarkObject(Run_GlobalObject, &m);
  // The object model's prototypes are roots too: nothing else reaches them, and freeing them would
  // leave every object of the model pointing at freed memory.
  JS_MarkRoots([](KxObjectBase* o, void* context) { MarkObject(o, static_cast<Marks*>(context)); }, &m);
  if (Run_Room) {
    MarkList(Run_Room->active, &m);
    MarkList(Run_Room->deactivated, &m);
  }
  // Rooms kept while the game is elsewhere (persistent rooms) hold their instances too.
  for (int32_t r = 0; r < Room_Count(); ++r) {
    CRoom* room = Room_Data(r);
    if (!room || room == Run_Room) continue;
    MarkList(room->active, &m);
    MarkList(room->deactivated, &m);
  }
  MarkObject(Layer_ScriptInstance(), &m);
  MarkObject(g_CameraManager.ScriptInstance(), &m);
  MarkTable(DsMap_GetTable, &m);
  MarkTable(DsList_GetTable, &m);
  MarkTable(DsStack_GetTable, &m);
  MarkTable(DsQueue_GetTable, &m);
  MarkTable(DsGrid_GetTable, &m);
  MarkTable(DsPriority_GetTable, &m);

  for (int32_t slot = 0; slot < capacity && slot < g_ObjectTable.capacity; ++slot) {
    KxObjectBase* o = g_ObjectTable.entries[slot];
    if (o && !m.bytes[slot]) KxObjectBase::Free(o);
  }
  MEM_FREE(m.bytes);
  return false;
}
