// The saved-game record of a room: settings, backgrounds, views, legacy tiles and every instance,
// written through the buffer's typed writes.
#include "base/Base_Truncate.h"
#include "buffer/Buffer_IBuffer.h"
#include "code/Code_Error.h"
#include "object/Object_Instance.h"
#include "object/Object_Services.h"
#include "platform/MemoryManager.h"
#include "room/Collision_Pass.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "room/Room_Neighbours.h"

namespace {

// The fewest bytes a tile record and an instance record take: a count that the rest of the
// buffer cannot hold is damage, not a reason to make millions of records.
constexpr int64_t kTileRecordBytes = 14 * 4;
constexpr int64_t kInstanceRecordBytes = 4;

class Writer {
 public:
  explicit Writer(IBuffer* b) : b_(b) {}
  void I32(int32_t v) { b_->WriteInt(buffer_s32, v); }
  void U32(uint32_t v) { b_->WriteInt(buffer_u32, v); }
  void Bool(bool v) { I32(v ? 1 : 0); }
  void F32(float v) { b_->WriteReal(buffer_f32, v); }
  void Text(const char* text) { b_->WriteString(text ? text : ""); }

 private:
  IBuffer* b_;
};

class Reader {
 public:
  explicit Reader(IBuffer* b) : b_(b) {}
  int32_t I32() { return Double_ToInt32(Number(buffer_s32)); }
  uint32_t U32() {
    const double d = Number(buffer_u32);
    return d >= 0 && d < 4294967296.0 ? uint32_t(d) : 0;
  }
  bool Bool() { return Number(buffer_s32) != 0; }
  float F32() { return float(Number(buffer_f32)); }
  // A new memory-manager copy of a text (null when the read failed).
  char* Text() {
    char* text = b_->ReadString();
    if (!text) ok_ = false;
    return text;
  }
  // Whether `count` records of at least `bytes` bytes each can still be in the buffer.
  bool Fits(int32_t count, int64_t bytes) const {
    return count >= 0 && int64_t(count) <= (int64_t(b_->Size()) - b_->Position()) / bytes;
  }
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }

 private:
  double Number(int type) {
    double d = 0;
    if (b_->ReadReal(type, d) != 0) ok_ = false;
    return ok_ ? d : 0;
  }
  IBuffer* b_;
  bool ok_ = true;
};

}  // namespace

void CRoom::SaveState(IBuffer* buffer) {
  if (physicsWorld) Error_Show("ERROR: game_save unavailable for rooms using physics", true);
  Writer w(buffer);
  w.Text(caption);
  w.I32(width);
  w.I32(height);
  w.I32(speed);
  w.Bool(persistent);
  w.U32(colour);
  w.Bool(showColour);
  w.Text(creationCodeText);
  for (const RoomBackground& b : backgrounds) {
    w.Bool(b.visible);
    w.Bool(b.foreground);
    w.I32(b.index);
    w.F32(b.x);
    w.F32(b.y);
    w.Bool(b.htiled);
    w.Bool(b.vtiled);
    w.F32(b.hspeed);
    w.F32(b.vspeed);
    w.F32(b.xscale);
    w.F32(b.yscale);
    w.I32(b.blend);
    w.F32(b.alpha);
  }
  w.Bool(viewsEnabled);
  for (const RoomView& v : views) {
    w.Bool(v.visible);
    for (float f : {v.xview, v.yview, v.wview, v.hview}) w.I32(Double_ToInt32(double(f)));
    for (int32_t i : {v.xport, v.yport, v.wport, v.hport}) w.I32(i);
    w.F32(v.angle);
    for (int32_t i : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.object, v.surfaceId}) w.I32(i);
  }
  w.I32(tileCount);
  for (int32_t k = 0; k < tileCount; ++k) {
    const RoomTile& t = tiles[k];
    w.F32(t.x);
    w.F32(t.y);
    for (int32_t i : {t.background, t.left, t.top, t.width, t.height}) w.I32(i);
    w.F32(t.depth);
    w.I32(t.id);
    w.F32(t.xscale);
    w.F32(t.yscale);
    w.I32(int32_t(t.blend));
    w.F32(t.alpha);
    w.Bool(t.visible);
  }
  w.I32(active.count);
  for (CInstance* i = active.first; i; i = i->m_next) i->SaveState(buffer);
  w.I32(deactivated.count);
  for (CInstance* i = deactivated.first; i; i = i->m_next) i->SaveState(buffer);
}

bool CRoom::LoadState(IBuffer* buffer, bool live) {
  Reader r(buffer);
  MemoryManager::Free(caption);
  caption = r.Text();
  width = r.I32();
  height = r.I32();
  speed = r.I32();
  persistent = r.Bool();
  colour = r.U32();
  showColour = r.Bool();
  MemoryManager::Free(creationCodeText);
  creationCodeText = r.Text();
  for (RoomBackground& b : backgrounds) {
    b.visible = r.Bool();
    b.foreground = r.Bool();
    b.index = r.I32();
    b.x = r.F32();
    b.y = r.F32();
    b.htiled = r.Bool();
    b.vtiled = r.Bool();
    b.hspeed = r.F32();
    b.vspeed = r.F32();
    b.xscale = r.F32();
    b.yscale = r.F32();
    b.blend = r.I32();
    b.alpha = r.F32();
  }
  viewsEnabled = r.Bool();
  for (RoomView& v : views) {
    v.visible = r.Bool();
    for (float* f : {&v.xview, &v.yview, &v.wview, &v.hview}) *f = float(r.I32());
    for (int32_t* i : {&v.xport, &v.yport, &v.wport, &v.hport}) *i = r.I32();
    v.angle = r.F32();
    for (int32_t* i : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.object, &v.surfaceId}) *i = r.I32();
  }

  const int32_t tileTotal = r.I32();
  if (!r.Ok() || !r.Fits(tileTotal, kTileRecordBytes)) return false;
  FreeTiles();
  if (tileTotal > 0) {
    tiles = static_cast<RoomTile*>(
        MemoryManager::Alloc(uint32_t(sizeof(RoomTile) * size_t(tileTotal)), __FILE__, __LINE__, false));
    if (!tiles) return false;
    tileCapacity = tileTotal;
  }
  for (int32_t k = 0; k < tileTotal && r.Ok(); ++k) {
    RoomTile t;
    t.x = r.F32();
    t.y = r.F32();
    for (int32_t* i : {&t.background, &t.left, &t.top, &t.width, &t.height}) *i = r.I32();
    t.depth = r.F32();
    const int32_t id = r.I32();
    t.xscale = r.F32();
    t.yscale = r.F32();
    t.blend = uint32_t(r.I32());
    t.alpha = r.F32();
    t.visible = r.Bool();
    const int32_t index = AppendTile(t);
    // The tile keeps its saved id; the counter stays where the saved game's header put it.
    if (index >= 0) tiles[index].id = id;
    Room_SetLastTileId(Room_GetLastTileId() - 1);
  }

  for (int pass = 0; pass < 2 && r.Ok(); ++pass) {
    const bool deactivatedList = pass == 1;
    const int32_t n = r.I32();
    if (!r.Ok() || !r.Fits(n, kInstanceRecordBytes)) return false;
    for (int32_t k = 0; k < n; ++k) {
      if (buffer->Position() >= buffer->Size()) return false;
      auto* instance = new CInstance(0, 0, 0, -1, false);
      instance->LoadState(buffer, live);
      if (deactivatedList) AppendDeactivated(instance);
      else InsertActive(instance);
      if (live) {
        Instance_MapAdd(instance);
        Layer_AddInstance(this, instance);
        if (!deactivatedList) Collision_AddInstance(instance);
      } else {
        // A room that is not running keeps its instances out of the collision code.
        Collision_RemoveInstance(instance);
      }
    }
  }
  return r.Ok();
}
