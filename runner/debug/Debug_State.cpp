// The records that describe the game to the remote debugger (see Debug_State.h).
#include "debug/Debug_State.h"

#include "buffer/Buffer_IBuffer.h"
#include "debug/Debug_Addresses.h"
#include "debug/Debug_Interpreter.h"
#include "debug/Debug_Link.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "object/Object_Base.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "object/Object_Services.h"
#include "object/Object_VariableList.h"
#include "object/Object_VariableNames.h"
#include "room/Room_Class.h"
#include "support/Support_Data_Structures_Tables.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

// The integer helpers hand every value to WriteInt as a signed 64-bit number, and the item type
// decides the width written.
void Debug_PutU32(IBuffer* buffer, uint32_t v) { buffer->WriteInt(buffer_u32, int64_t(v)); }
void Debug_PutS32(IBuffer* buffer, int32_t v) { buffer->WriteInt(buffer_s32, v); }
// A value with the top bit set changes sign in the cast but keeps its bits: all ones is passed as
// -1.
void Debug_PutU64(IBuffer* buffer, uint64_t v) { buffer->WriteInt(buffer_u64, int64_t(v)); }
void Debug_PutF32(IBuffer* buffer, float v) { buffer->WriteReal(buffer_f32, double(v)); }
void Debug_PutF64(IBuffer* buffer, double v) { buffer->WriteReal(buffer_f64, v); }

// The position is taken before the placeholder is written, so m_at is the offset of the count
// itself and not of the first entry.
DebugCountBlock::DebugCountBlock(IBuffer* buffer) : m_buffer(buffer), m_at(buffer->Position()) {
  Debug_PutU32(buffer, 0);
}

// Runs on every way out of the scope, so a writer that returns early still leaves a valid count of
// 0. The buffer must outlive the block, and each entry needs exactly one Add or the reader loses
// its place.
DebugCountBlock::~DebugCountBlock() { m_buffer->Poke(m_at, buffer_u32, BufferValue::Int(int64_t(m_count))); }

void Debug_WriteValue(const RValue* value, IBuffer* buffer) {
  Debug_PutU32(buffer, value->kind);
  switch (value->Kind()) {
    case KIND_REAL:
    case KIND_BOOL:
      Debug_PutF64(buffer, value->val);
      break;
    case KIND_STRING:
      Debug_WriteString(buffer, RValue_StringText(value));
      break;
    case KIND_ARRAY:
    case KIND_PTR:
    case KIND_OBJECT:
      // The address is noted before it goes out, because a later request may name only addresses
      // the runner has sent.
      DebugAddresses_Note(value);
      Debug_PutU64(buffer, uint64_t(reinterpret_cast<uintptr_t>(value->ptr)));
      break;
    case KIND_INT32:
      Debug_PutS32(buffer, value->v32);
      break;
    case KIND_INT64:
      Debug_PutU64(buffer, uint64_t(value->v64));
      break;
    // Other kinds, undefined among them, consist of the kind word alone, so the reader must expect
    // no bytes after it.
    default:
      break;
  }
}

namespace {

// A null pointer counts as unset, so slot lookups can be passed in unchecked. A slot holding
// undefined is set and does get listed.
bool IsSet(const RValue* v) { return v && v->Kind() != KIND_UNSET; }

// {s32 id base + slot, value} for every set value of the object's slot map, in cell order; nothing
// for an object whose variables are in a flat array. An instance keeps its declared slots in pages
// (KxObjectBase::UsePagedSlots) beside its slot map: those that exist are placed, in slot order and
// before the map's own cells, into a slot map of the same kind, so that each variable is listed
// where a slot map holding them all has it.
void WriteSlotMap(IBuffer* buffer, DebugCountBlock& block, KxObjectBase* object, int32_t idBase) {
  if (object->m_flatSlots) return;
  auto put = [&](int32_t slot, RValue* value) {
    if (!IsSet(value)) return;
    Debug_PutS32(buffer, idBase + slot);
    Debug_WriteValue(value, buffer);
    block.Add();
  };
  if (!object->m_slotPages) {
    if (const SlotMap* map = object->SlotMapPtr()) map->ForEach(put);
    return;
  }
  // Two passes are needed: the cell order is known only once every slot has been inserted, so
  // nothing can be written during the first walk.
  SlotMap cells(8);
  object->ForEachPagedOrMappedSlot([&](int32_t slot, RValue* value) { cells.Insert(slot, value); });
  cells.ForEach(put);
}

// Reads a built-in variable as a float. A failed read, or a result that is neither real nor bool,
// gives 0.
float Getter(CInstance* instance, BuiltinVariableId id) {
  RValue v{};
  // Starting from undefined keeps the release below valid even when the read fails and leaves the
  // value untouched.
  v.kind = KIND_UNDEFINED;
  float out = 0.0f;
  if (Variable_GetValue(instance, Variable_BuiltInId(id), ARRAY_INDEX_NONE, &v) &&
      (v.Kind() == KIND_REAL || v.Kind() == KIND_BOOL))
    out = float(v.val);
  RValue_Release(&v);
  return out;
}

// Writes 18 four-byte items, 72 bytes, with or without a physics body, so the fields after them in
// the instance record stay at the same distance.
void WritePhysics(IBuffer* buffer, CInstance* instance) {
  using Id = BuiltinVariableId;
  struct Item {
    Id id;
    bool word;
  };
  // The table's order is the order on the wire. An item marked as a word is sent as u32 0 or 1,
  // the others as f32.
  static const Item kItems[] = {
      {Id::phy_active, true},
      {Id::phy_fixed_rotation, true},
      {Id::phy_angular_velocity, false},
      {Id::phy_linear_velocity_x, false},
      {Id::phy_linear_velocity_y, false},
      {Id::phy_speed_x, false},
      {Id::phy_speed_y, false},
      {Id::phy_position_x, false},
      {Id::phy_position_y, false},
      {Id::phy_rotation, false},
      {Id::phy_bullet, true},
      {Id::phy_com_x, false},
      {Id::phy_com_y, false},
      {Id::phy_dynamic, true},
      {Id::phy_kinematic, true},
      {Id::phy_inertia, false},
      {Id::phy_mass, false},
      {Id::phy_sleeping, true},
  };
  const bool body = instance->m_physicsBody != nullptr;
  for (const Item& item : kItems) {
    const float v = body ? Getter(instance, item.id) : 0.0f;
    if (item.word)
      Debug_PutU32(buffer, uint32_t(v != 0.0f));
    else
      Debug_PutF32(buffer, v);
  }
}

}  // namespace

void Debug_WriteGlobals(IBuffer* buffer, bool flag) {
  // Opened before the checks, so that a cleared flag or a missing global object still produces the
  // count word.
  DebugCountBlock block(buffer);
  KxObjectBase* global = Run_GlobalObject;
  if (!flag || !global) return;
  const int32_t count = Variable_GlobalSlotCount();
  for (int32_t slot = 0; slot < count; ++slot) {
    const RValue* v = global->PeekSlot(slot);
    if (!IsSet(v)) continue;
    // Globals are sent under their bare slot number, whereas instance variables have an id base
    // added.
    Debug_PutS32(buffer, slot);
    Debug_WriteValue(v, buffer);
    block.Add();
  }
}

void Debug_WriteInstanceVariables(IBuffer* buffer, CInstance* instance, bool flag, int32_t idBase) {
  DebugCountBlock block(buffer);
  if (!instance || !flag) return;
  WriteSlotMap(buffer, block, instance, idBase);
}

void Debug_WriteObjectProperties(IBuffer* buffer, KxObjectBase* object, bool flag) {
  DebugCountBlock block(buffer);
  if (!object || !flag) return;
  if (object->m_varList) {
    object->m_varList->ForEach([&](VariableNode* node) {
      // A key is either the name itself or a variable id to look up; with any other key the name
      // is null. Unlike the slot branches below, this one also lists unset values.
      const char* name = node->key.Kind() == KIND_STRING  ? RValue_StringText(&node->key)
                         : node->key.Kind() == KIND_INT32 ? Variable_NameOfId(nullptr, TARGET_SELF, node->key.v32)
                                                          : nullptr;
      Debug_WriteString(buffer, name);
      Debug_WriteValue(&node->value, buffer);
      block.Add();
    });
    return;
  }
  // Variables in slots are named by the instance slot names.
  auto named = [&](int32_t slot, const RValue* value) {
    if (!IsSet(value)) return;
    Debug_WriteString(buffer, Variable_NameOfId(nullptr, TARGET_SELF, VARIABLE_USER_BASE + slot));
    Debug_WriteValue(value, buffer);
    block.Add();
  };
  if (object->m_flatSlots) {
    // Capacity is only the upper bound of the walk; unset slots are dropped by the lambda and not
    // counted.
    for (uint32_t slot = 0; slot < object->m_slotCapacity; ++slot) named(int32_t(slot), &object->m_flatSlots[slot]);
  } else {
    object->ForEachPagedOrMappedSlot([&](int32_t slot, RValue* value) { named(slot, value); });
  }
}

// The record has no field tags, so the reader depends on the exact order and width of every item.
// The instance must not be null.
void Debug_WriteInstance(IBuffer* buffer, CInstance* i) {
  auto f32 = [&](float v) { Debug_PutF32(buffer, v); };
  // Signed fields wrap into the unsigned word: an alarm of -1 goes out as 0xFFFFFFFF.
  auto u32 = [&](int64_t v) { Debug_PutU32(buffer, uint32_t(v)); };
  u32(i->i_id);
  u32(i->i_objindex);
  for (float v : {i->i_x, i->i_y, i->i_direction, i->i_friction, i->i_gravity, i->i_gravitydir, i->i_hspeed,
                  i->i_vspeed, i->i_speed, i->i_xprevious, i->i_yprevious})
    f32(v);
  u32(i->i_spriteindex);
  f32(i->i_imagealpha);
  f32(i->i_imageangle);
  u32(i->i_imageblend);
  f32(i->i_imageindex);
  u32(i->GetImageNumber());
  f32(i->i_imagespeed);
  f32(i->i_imagescalex);
  f32(i->i_imagescaley);
  // No count precedes the alarms, so the length of i_timer is part of the record's layout.
  for (int32_t alarm : i->i_timer) u32(alarm);
  u32(i->i_pathindex);
  f32(i->i_pathposition);
  f32(i->i_pathpositionprevious);
  u32(i->i_pathend);
  f32(i->i_pathscale);
  f32(i->i_pathspeed);
  f32(i->i_pathorientation);
  f32(i->i_xstart);
  f32(i->i_ystart);
  u32(i->i_persistent ? 1 : 0);
  f32(i->i_depth);
  u32(i->i_visible ? 1 : 0);
  Debug_PutS32(buffer, i->i_maskindex);
  u32(i->i_solid ? 1 : 0);
  // Brings the box up to date before its edges are read; they go out as top, bottom, left, right.
  i->EnsureBoundingBox();
  const InstanceBBox& box = i->i_bbox;
  for (int32_t v : {box.top, box.bottom, box.left, box.right}) Debug_PutS32(buffer, v);
  SpriteInfo sprite{};
  if (Sprite_Info(i->i_spriteindex, &sprite)) {
    // Size and origin are scaled and keep the sign of the scale: a 32-pixel width at scale -2 is
    // sent as -64.
    f32(float(sprite.width) * i->i_imagescalex);
    f32(float(sprite.height) * i->i_imagescaley);
    f32(float(sprite.xorigin) * i->i_imagescalex);
    f32(float(sprite.yorigin) * i->i_imagescaley);
  } else {
    // Four zeros stand in when there is no sprite, keeping later fields in place.
    for (int n = 0; n < 4; ++n) f32(0.0f);
  }
  WritePhysics(buffer, i);
  u32(i->i_timelineindex);
  u32(i->i_timelinerunning ? 1 : 0);
  f32(i->i_timelinespeed);
  f32(i->i_timelineposition);
  u32(i->i_timelineloop ? 1 : 0);
  // The part of variable length comes last, after all the fixed fields.
  Debug_WriteInstanceVariables(buffer, i, true, VARIABLE_USER_BASE);
}

void Debug_WriteInstanceList(IBuffer* buffer, bool flag) {
  if (!flag) {
    Debug_PutU32(buffer, 0);
    return;
  }
  DebugCountBlock block(buffer);
  if (!Run_Room) return;
  for (CInstance* i = Run_Room->active.first; i; i = i->m_next) {
    Debug_PutU32(buffer, uint32_t(i->i_id));
    Debug_PutU32(buffer, uint32_t(i->i_objindex));
    block.Add();
  }
}

void Debug_WriteDSCounts(IBuffer* buffer) {
  // This order differs from the DebugDSKind numbering, where map is 1 and stack is 2; the two must
  // not be mixed up.
  for (int32_t used :
       {g_DsLists.used, g_DsStacks.used, g_DsMaps.used, g_DsQueues.used, g_DsPriorities.used, g_DsGrids.used})
    Debug_PutU32(buffer, uint32_t(used));
}

void Debug_WriteStructure(IBuffer* buffer, int32_t flags) {
  Debug_WriteGlobals(buffer, (flags & 8) != 0);
  Debug_WriteDSCounts(buffer);
  Debug_WriteInstanceList(buffer, (flags & 1) != 0);
}

namespace {

// The ids of every instance of the current room, active and deactivated (flags bit 2).
void Debug_WriteInstanceIds(IBuffer* buffer, bool flag) {
  if (!flag) {
    Debug_PutU32(buffer, 0);
    return;
  }
  DebugCountBlock block(buffer);
  if (!Run_Room) return;
  // Both lists share one count: 3 active and 2 deactivated instances give 5, active ones first.
  for (const InstanceList* list : {&Run_Room->active, &Run_Room->deactivated}) {
    for (CInstance* i = list->first; i; i = i->m_next) {
      Debug_PutU32(buffer, uint32_t(i->i_id));
      block.Add();
    }
  }
}

void WriteRenderStates(IBuffer* buffer, bool flag) {
  if (!flag) {
    Debug_PutU32(buffer, 0);
    return;
  }
  // Counts the words that follow: the state array plus colour, alpha and 3D mode. Being a literal,
  // it holds only while kRenderStateCount is 36 (35 + 3).
  Debug_PutU32(buffer, 38);
  uint32_t states[kRenderStateCount - 1] = {};
  g_GPUState.WriteRenderStates(states);
  for (uint32_t s : states) Debug_PutU32(buffer, s);
  Debug_PutU32(buffer, GR_Draw_Get_Colour_Word());
  Debug_PutU32(buffer, GR_Draw_Get_Alpha_Byte());
  Debug_PutU32(buffer, GR_3DMode_IsOn() ? 1 : 0);
}

}  // namespace

// The sections follow each other untagged, so a section switched off still writes its zero count.
// Flags of 5, for example, fill the active list (1) and the id list (4), leaving globals (8) and
// render states (2) empty.
void Debug_WriteGameState(IBuffer* buffer, int32_t flags) {
  // With no interpreter hook, or when the hook reports failure, a u64 of all ones is written for
  // the frame.
  if (!g_DebugInterpreter.writeFrame || !g_DebugInterpreter.writeFrame(buffer, flags))
    Debug_PutU64(buffer, ~uint64_t(0));
  Debug_WriteGlobals(buffer, (flags & 8) != 0);
  Debug_WriteOutput(buffer);
  Debug_WriteDSCounts(buffer);
  Debug_WriteInstanceList(buffer, (flags & 1) != 0);
  WriteRenderStates(buffer, (flags & 2) != 0);
  Debug_WriteInstanceIds(buffer, (flags & 4) != 0);
  Debug_WriteMessage(buffer);
}
