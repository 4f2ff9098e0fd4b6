// An instance as a whole: copying one into another, its saved-game record, and its debug dump.
#include "buffer/Buffer_IBuffer.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "object/Object_Services.h"
#include "platform/Platform_Console.h"
#include "object/Object_VariableList.h"
#include "object/Object_VariableNames.h"

namespace {

// Copies of the source's paged and mapped slots: strings and arrays are shared by reference count.
void CopySlots(CInstance* self, const CInstance* source) {
  source->ForEachPagedOrMappedSlot([self](int32_t slot, RValue* value) {
    // The slot number picks the cell, so each value lands in this instance's own storage and not
    // in the source's.
    RValue* cell = self->GetSlot(slot);
    RValue_Assign(cell, value);
  });
}

// One number of the record (a read beyond the end gives the buffer's mark, -3).
double ReadNumber(IBuffer* b, int type) {
  double d = 0;
  b->ReadReal(type, d);
  return d;
}
// Integers pass through a double without loss, as it holds each 32-bit value exactly. The
// end-of-buffer mark comes out as -3 here, and as true in ReadBool.
int32_t ReadInt(IBuffer* b) { return static_cast<int32_t>(ReadNumber(b, buffer_s32)); }
bool ReadBool(IBuffer* b) { return ReadNumber(b, buffer_s32) != 0; }
float ReadFloat(IBuffer* b) { return static_cast<float>(ReadNumber(b, buffer_f32)); }
uint32_t ReadU32(IBuffer* b) {
  const double d = ReadNumber(b, buffer_u32);
  // Converting a negative or too large double to an unsigned type is undefined in C++, so the
  // range is tested first; the mark -3 becomes 0.
  return d >= 0 && d < 4294967296.0 ? static_cast<uint32_t>(d) : 0;
}

}  // namespace

// Makes this instance a copy of the source. The relink flag decides only whether it also joins the
// object's instance list; the object pointer itself is copied either way.
void CInstance::CopyFrom(CInstance* source, bool relink) {
  // A self-copy has to stop here: the steps below clear the object link before reading it from the
  // source.
  if (!source || source == this) return;
  // The old object must be told while m_object still names it, since the pointer is replaced
  // further down.
  if (m_object) m_object->RemoveInstance(this);
  m_object = nullptr;
  m_roomStart = false;

  // The id is copied as well, so afterwards both instances carry the same one.
  i_id = source->i_id;
  i_spriteindex = source->i_spriteindex;
  i_imageindex = source->i_imageindex;
  i_imagespeed = source->i_imagespeed;
  i_imagescalex = source->i_imagescalex;
  i_imagescaley = source->i_imagescaley;
  i_imageangle = source->i_imageangle;
  i_imagealpha = source->i_imagealpha;
  i_imageblend = source->i_imageblend;
  i_maskindex = source->i_maskindex;
  i_depth = source->i_depth;
  i_precise = source->i_precise;
  i_x = source->i_x;
  i_y = source->i_y;
  i_xstart = source->i_xstart;
  i_ystart = source->i_ystart;
  i_xprevious = source->i_xprevious;
  i_yprevious = source->i_yprevious;
  // Direction, speed and the two components are copied as plain fields; going through the setters
  // would derive them from one another and could change their values.
  i_direction = source->i_direction;
  i_speed = source->i_speed;
  i_friction = source->i_friction;
  i_gravitydir = source->i_gravitydir;
  i_gravity = source->i_gravity;
  i_hspeed = source->i_hspeed;
  i_vspeed = source->i_vspeed;
  m_bboxDirty = source->m_bboxDirty;
  // The flag was written directly, so the collision code has to be told separately that this
  // instance's box is out of date.
  if (m_bboxDirty) Collision_MarkDirty(this);
  i_bbox = source->i_bbox;
  i_visible = source->i_visible;
  i_solid = source->i_solid;
  i_persistent = source->i_persistent;
  i_objindex = source->i_objindex;
  m_object = source->m_object;
  // Comes after the object pointer is copied, because the instance joins the list of its new
  // object.
  if (relink && m_object) m_object->AddInstance(this);
  for (int32_t k = 0; k < INSTANCE_ALARM_COUNT; ++k) i_timer[k] = source->i_timer[k];

  if (m_varList && source->m_varList) m_varList->Assign(*source->m_varList);
  if (source->HasPagedOrMappedSlots()) {
    // The pages stay: addresses of slots taken before the copy still name this instance's slots.
    ClearSlots();
    // Follows the clearing, so a variable that only this instance had does not survive among the
    // copied ones.
    CopySlots(this, source);
  }

  i_marked = source->i_marked;
  i_deactivated = source->i_deactivated;
  i_pathindex = source->i_pathindex;
  i_pathposition = source->i_pathposition;
  i_pathpositionprevious = source->i_pathpositionprevious;
  i_pathspeed = source->i_pathspeed;
  i_pathscale = source->i_pathscale;
  i_pathorientation = source->i_pathorientation;
  i_pathend = source->i_pathend;
  i_timelineindex = source->i_timelineindex;
  i_timelinepositionprevious = source->i_timelinepositionprevious;
  i_timelineposition = source->i_timelineposition;
  i_timelinespeed = source->i_timelinespeed;
  i_timelinerunning = source->i_timelinerunning;
  i_timelineloop = source->i_timelineloop;
  m_wasOutside = source->m_wasOutside;
  m_creationCode = source->m_creationCode;

  if (source->m_skeleton && g_SpriteHooks.skeletonCopy) {
    // The skeleton held so far is released before its pointer is overwritten. The source's goes
    // through the copy hook instead of being shared, because a later copy into either instance
    // destroys the one it holds.
    if (m_skeleton && g_SpriteHooks.skeletonDestroy) g_SpriteHooks.skeletonDestroy(m_skeleton);
    m_skeleton = g_SpriteHooks.skeletonCopy(source->m_skeleton);
  }
  m_layerId = source->m_layerId;
  // Runs last, when the depth, the layer and the other copied fields have their new values.
  Instance_SyncPassKey(this);
}

// Writes the fields one after another with no names or tags. LoadState must read the same types in
// the same order, so a field added, removed or moved here needs the same change there; otherwise
// each later field is read from the wrong place.
void CInstance::SaveState(IBuffer* b) {
  // The four sides of the box go into the record, so it is brought up to date before anything is
  // written.
  EnsureBoundingBox();
  // Flags also go through this, as a full 32-bit 0 or 1, which is what ReadBool expects.
  auto i32 = [b](int32_t v) { b->WriteInt(buffer_s32, v); };
  auto f32 = [b](float v) { b->WriteReal(buffer_f32, v); };
  i32(i_id);
  i32(i_deactivated ? 1 : 0);
  i32(i_objindex);
  i32(i_spriteindex);
  f32(i_imageindex);
  f32(i_imagespeed);
  f32(i_imagescalex);
  f32(i_imagescaley);
  f32(i_imageangle);
  f32(i_imagealpha);
  // The one unsigned field: written as u32 so that values with the top bit set survive, and read
  // back with ReadU32.
  b->WriteInt(buffer_u32, i_imageblend);
  i32(i_maskindex);
  f32(i_depth);
  i32(i_precise ? 1 : 0);
  // The order inside this list is part of the record layout and is repeated in the matching list
  // of pointers in LoadState.
  for (float v : {i_x, i_y, i_xstart, i_ystart, i_xprevious, i_yprevious, i_direction, i_speed, i_friction,
                  i_gravitydir, i_gravity, i_hspeed, i_vspeed})
    f32(v);
  i32(i_bbox.left);
  i32(i_bbox.right);
  i32(i_bbox.top);
  i32(i_bbox.bottom);
  i32(i_visible ? 1 : 0);
  i32(i_solid ? 1 : 0);
  i32(i_persistent ? 1 : 0);
  // The number of alarms is not written, so a record fits only an instance with the same number; a
  // different one would shift the fields that follow.
  for (int32_t t : i_timer) i32(t);
  i32(i_marked ? 1 : 0);
  i32(i_pathindex);
  for (float v : {i_pathposition, i_pathpositionprevious, i_pathspeed, i_pathscale, i_pathorientation}) f32(v);
  i32(i_pathend);
  f32(i_pathxstart);
  f32(i_pathystart);
  i32(i_timelineindex);
  f32(i_timelinepositionprevious);
  f32(i_timelineposition);
  f32(i_timelinespeed);
  i32(i_timelinerunning ? 1 : 0);
  i32(i_timelineloop ? 1 : 0);
  i32(m_wasOutside ? 1 : 0);
  // Nothing in the record tells whether a variable list was written. LoadState decides by its own
  // m_varList, so the saving and the loading instance must agree on having one.
  if (m_varList) m_varList->Save(b);
  // The slots go out in number order behind their count, so a value's place gives its slot. With
  // no slots not even the count is written.
  if (m_slotCount > 0) {
    i32(m_slotCount);
    for (int32_t k = 0; k < m_slotCount; ++k) RValue_WriteToBuffer(GetSlot(k), b);
  }
}

// Restores the fields in the order SaveState wrote them, assigning them directly and not through
// the setters, so the saved speed, direction and components come back as they were.
void CInstance::LoadState(IBuffer* b, bool addToLists) {
  const int32_t id = ReadInt(b);
  i_id = id;
  i_deactivated = ReadBool(b);
  // Needs the deactivated flag, which is why that flag stands before the object index in the
  // record: a deactivated instance is not added to the lists even when the caller asks for it.
  SetObjectIndex(ReadInt(b), addToLists && !i_deactivated);
  i_spriteindex = ReadInt(b);
  i_imageindex = ReadFloat(b);
  i_imagespeed = ReadFloat(b);
  i_imagescalex = ReadFloat(b);
  i_imagescaley = ReadFloat(b);
  i_imageangle = ReadFloat(b);
  i_imagealpha = ReadFloat(b);
  i_imageblend = ReadU32(b);
  i_maskindex = ReadInt(b);
  i_depth = ReadFloat(b);
  i_precise = ReadBool(b);
  // Each pointer takes the next float of the record, so this order has to match the list in
  // SaveState.
  for (float* f : {&i_x, &i_y, &i_xstart, &i_ystart, &i_xprevious, &i_yprevious, &i_direction, &i_speed, &i_friction,
                   &i_gravitydir, &i_gravity, &i_hspeed, &i_vspeed})
    *f = ReadFloat(b);
  i_bbox.left = ReadInt(b);
  i_bbox.right = ReadInt(b);
  i_bbox.top = ReadInt(b);
  i_bbox.bottom = ReadInt(b);
  i_visible = ReadBool(b);
  i_solid = ReadBool(b);
  i_persistent = ReadBool(b);
  for (int32_t& t : i_timer) t = ReadInt(b);
  i_marked = ReadBool(b);
  i_pathindex = ReadInt(b);
  for (float* f : {&i_pathposition, &i_pathpositionprevious, &i_pathspeed, &i_pathscale, &i_pathorientation})
    *f = ReadFloat(b);
  i_pathend = ReadInt(b);
  i_pathxstart = ReadFloat(b);
  i_pathystart = ReadFloat(b);
  i_timelineindex = ReadInt(b);
  i_timelinepositionprevious = ReadFloat(b);
  i_timelineposition = ReadFloat(b);
  i_timelinespeed = ReadFloat(b);
  i_timelinerunning = ReadBool(b);
  i_timelineloop = ReadBool(b);
  m_wasOutside = ReadBool(b);
  if (m_varList) m_varList->Load(b);
  // Tests this instance's slot count, not the record's: with 0 here, a slot section in the record
  // is left unread in the buffer.
  if (m_slotCount > 0) {
    const int32_t n = ReadInt(b);
    // Only a warning; loading goes on with the record's count, so values may land in slots that
    // meant another variable when saved.
    if (n != m_slotCount) DebugConsole->Output("WARNING! game_load variable mismatch - unpredictable results!");
    // Every value takes at least its 4-byte kind: a count the buffer cannot hold is cut to what is
    // there, so a damaged record cannot make millions of slots.
    const int64_t room = (int64_t(b->Size()) - b->Position()) / 4;
    // With 40 bytes left there is room for 10 values: a count of 5000 is cut to 10, and the
    // end-of-buffer mark -3 gives 0. The 64-bit type keeps the arithmetic from overflowing.
    const int64_t count = n < 0 ? 0 : (n > room ? room : n);
    // Slots from this count upward are not touched and keep the values they had before loading.
    for (int64_t k = 0; k < count; ++k) RValue_ReadFromBuffer(GetSlot(static_cast<int32_t>(k)), b);
  }
}

// Prints the fields as they are stored and changes nothing; unlike SaveState it does not refresh
// the bounding box first, so the box shown is the last one computed.
void CInstance::DebugDump(tagIConsole* c) {
  SpriteInfo sprite{};
  // A failed lookup or a null name becomes an empty text, because %s needs a valid pointer.
  const char* spriteName = Sprite_Info(i_spriteindex, &sprite) && sprite.name ? sprite.name : "";
  c->Output("i_id                   = %d\n", i_id);
  c->Output("i_spriteindex          = %d(%s)\n", i_spriteindex, spriteName);
  c->Output("i_imageindex           = %f\n", double(i_imageindex));
  c->Output("i_imagespeed           = %f\n", double(i_imagespeed));
  c->Output("i_imagescalex          = %f\n", double(i_imagescalex));
  c->Output("i_imagescaley          = %f\n", double(i_imagescaley));
  c->Output("i_imageangle           = %f\n", double(i_imageangle));
  c->Output("i_imagealpha           = %f\n", double(i_imagealpha));
  // Shown as a signed number, so a value with the top bit set prints as negative: 0xFFFFFFFF
  // appears as -1.
  c->Output("i_imageblend           = %d\n", static_cast<int32_t>(i_imageblend));
  c->Output("i_maskindex            = %d\n", i_maskindex);
  c->Output("i_depth                = %f\n", double(i_depth));
  c->Output("i_precise              = %d\n", i_precise ? 1 : 0);
  c->Output("i_x                    = %f\n", double(i_x));
  c->Output("i_y                    = %f\n", double(i_y));
  c->Output("i_xstart               = %f\n", double(i_xstart));
  c->Output("i_ystart               = %f\n", double(i_ystart));
  c->Output("i_xprevious            = %f\n", double(i_xprevious));
  c->Output("i_yprevious            = %f\n", double(i_yprevious));
  c->Output("i_direction            = %f\n", double(i_direction));
  c->Output("i_speed                = %f\n", double(i_speed));
  c->Output("i_friction             = %f\n", double(i_friction));
  c->Output("i_gravitydir           = %f\n", double(i_gravitydir));
  c->Output("i_gravity              = %f\n", double(i_gravity));
  c->Output("i_hspeed               = %f\n", double(i_hspeed));
  c->Output("i_vspeed               = %f\n", double(i_vspeed));
  c->Output("i_bbox.left            = %d\n", i_bbox.left);
  c->Output("i_bbox.right           = %d\n", i_bbox.right);
  c->Output("i_bbox.top             = %d\n", i_bbox.top);
  c->Output("i_bbox.bottom          = %d\n", i_bbox.bottom);
  c->Output("i_visible              = %d\n", i_visible ? 1 : 0);
  c->Output("i_solid                = %d\n", i_solid ? 1 : 0);
  c->Output("i_persistent           = %d\n", i_persistent ? 1 : 0);
  c->Output("i_objindex             = %d\n", i_objindex);
  for (int32_t k = 0; k < INSTANCE_ALARM_COUNT; ++k) c->Output("i_timer[%d]           = %d\n", k, i_timer[k]);
  c->Output("i_marked               = %d\n", i_marked ? 1 : 0);
  c->Output("i_deactivated          = %d\n", i_deactivated ? 1 : 0);
  c->Output("i_pathindex            = %d\n", i_pathindex);
  c->Output("i_pathposition         = %f\n", double(i_pathposition));
  c->Output("i_pathpositionprevious = %f\n", double(i_pathpositionprevious));
  c->Output("i_pathspeed            = %f\n", double(i_pathspeed));
  c->Output("i_pathscale            = %f\n", double(i_pathscale));
  c->Output("i_pathorientation      = %f\n", double(i_pathorientation));
  c->Output("i_pathend              = %d\n", i_pathend);
  c->Output("i_pathxstart           = %f\n", double(i_pathxstart));
  c->Output("i_pathystart           = %f\n", double(i_pathystart));
  c->Output("i_timelineindex        = %d\n", i_timelineindex);
  c->Output("i_timelineposition     = %f\n", double(i_timelineposition));
  c->Output("i_timelinespeed        = %f\n", double(i_timelinespeed));
  c->Output("i_timelinerunning\t     = %d\n", i_timelinerunning ? 1 : 0);
  c->Output("i_timelineloop         = %d\n", i_timelineloop ? 1 : 0);
  // The variable list prints itself; the numbered slots that SaveState writes have no loop of
  // their own here.
  if (m_varList) m_varList->Dump(c);
}
