// The saved-game record of a room: settings, backgrounds, views, legacy tiles and every instance,
// written through the buffer's typed writes. One list of fields serves both directions.
#include "base/Base_Truncate.h"
#include "buffer/Buffer_IBuffer.h"
#include "code/Code_Error.h"
#include "object/Object_Instance.h"
#include "object/Object_Services.h"
#include "platform/MemoryManager.h"
#include "room/Layer_Core.h"
#include "room/Collision_Pass.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"

namespace {

// The fewest bytes a tile record and an instance record take: a count that the rest of the
// buffer cannot hold is damage, not a reason to make millions of records.
constexpr int64_t kTileRecordBytes = 14 * 4;
constexpr int64_t kInstanceRecordBytes = 4;

class Writer {
 public:
  explicit Writer(IBuffer* b) : b_(b) {}
  void I32(const int32_t& v) { b_->WriteInt(buffer_s32, v); }
  void U32(const uint32_t& v) { b_->WriteInt(buffer_u32, v); }
  void Bool(const bool& v) { b_->WriteInt(buffer_s32, v ? 1 : 0); }
  // A colour word stored as a signed 32-bit value.
  void Colour(const uint32_t& v) { b_->WriteInt(buffer_s32, int32_t(v)); }
  void F32(const float& v) { b_->WriteReal(buffer_f32, v); }
  // A float field saved as a whole number (view rectangles).
  void Whole(const float& v) { b_->WriteInt(buffer_s32, Double_ToInt32(double(v))); }
  void Text(char* const& text) { b_->WriteString(text ? text : ""); }

 private:
  IBuffer* b_;
};

class Reader {
 public:
  explicit Reader(IBuffer* b) : b_(b) {}
  void I32(int32_t& v) { v = Double_ToInt32(Number(buffer_s32)); }
  void U32(uint32_t& v) {
    const double d = Number(buffer_u32);
    v = d >= 0 && d < 4294967296.0 ? uint32_t(d) : 0;
  }
  void Bool(bool& v) { v = Number(buffer_s32) != 0; }
  void Colour(uint32_t& v) { v = uint32_t(Double_ToInt32(Number(buffer_s32))); }
  void F32(float& v) { v = float(Number(buffer_f32)); }
  void Whole(float& v) { v = float(Double_ToInt32(Number(buffer_s32))); }
  // Replaces the text with a new memory-manager copy (null when the read failed).
  void Text(char*& text) {
    MemoryManager::Free(text);
    text = b_->ReadString();
    if (!text) ok_ = false;
  }
  // Whether `count` records of at least `bytes` bytes each can still be in the buffer.
  bool Fits(int32_t count, int64_t bytes) const {
    return count >= 0 && int64_t(count) <= (int64_t(b_->Size()) - b_->Position()) / bytes;
  }
  bool Ok() const { return ok_; }

 private:
  double Number(int type) {
    double d = 0;
    if (b_->ReadReal(type, d) != 0) ok_ = false;
    return ok_ ? d : 0;
  }
  IBuffer* b_;
  bool ok_ = true;
};

// The room's settings, backgrounds and views in record order (values 1 to 11).
template <typename Io, typename Room>
void Settings(Io& io, Room& r) {
  io.Text(r.caption);
  io.I32(r.width);
  io.I32(r.height);
  io.I32(r.speed);
  io.Bool(r.persistent);
  io.U32(r.colour);
  io.Bool(r.showColour);
  io.Text(r.creationCodeText);
  for (auto& b : r.backgrounds) {
    io.Bool(b.visible);
    io.Bool(b.foreground);
    io.I32(b.index);
    io.F32(b.x);
    io.F32(b.y);
    io.Bool(b.htiled);
    io.Bool(b.vtiled);
    io.F32(b.hspeed);
    io.F32(b.vspeed);
    io.F32(b.xscale);
    io.F32(b.yscale);
    io.I32(b.blend);
    io.F32(b.alpha);
  }
  io.Bool(r.viewsEnabled);
  for (auto& v : r.views) {
    io.Bool(v.visible);
    io.Whole(v.xview);
    io.Whole(v.yview);
    io.Whole(v.wview);
    io.Whole(v.hview);
    io.I32(v.xport);
    io.I32(v.yport);
    io.I32(v.wport);
    io.I32(v.hport);
    io.F32(v.angle);
    io.I32(v.hborder);
    io.I32(v.vborder);
    io.I32(v.hspeed);
    io.I32(v.vspeed);
    io.I32(v.object);
    io.I32(v.surfaceId);
  }
}

template <typename Io, typename Tile>
void TileFields(Io& io, Tile& t) {
  io.F32(t.x);
  io.F32(t.y);
  io.I32(t.background);
  io.I32(t.left);
  io.I32(t.top);
  io.I32(t.width);
  io.I32(t.height);
  io.F32(t.depth);
  io.I32(t.id);
  io.F32(t.xscale);
  io.F32(t.yscale);
  io.Colour(t.blend);
  io.F32(t.alpha);
  io.Bool(t.visible);
}

}  // namespace

void CRoom::SaveState(IBuffer* buffer) {
  if (physicsWorld) Error_Show("ERROR: game_save unavailable for rooms using physics", true);
  Writer w(buffer);
  Settings(w, *this);
  w.I32(tileCount);
  for (int32_t k = 0; k < tileCount; ++k) TileFields(w, tiles[k]);
  w.I32(active.count);
  for (CInstance* i = active.first; i; i = i->m_next) i->SaveState(buffer);
  w.I32(deactivated.count);
  for (CInstance* i = deactivated.first; i; i = i->m_next) i->SaveState(buffer);
}

bool CRoom::LoadState(IBuffer* buffer, bool live) {
  Reader r(buffer);
  Settings(r, *this);
  int32_t tileTotal = 0;
  r.I32(tileTotal);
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
    TileFields(r, t);
    const int32_t saved = t.id;
    const int32_t index = AppendTile(t);
    // The tile keeps its saved id; the counter stays where the saved game's header put it.
    if (index >= 0) tiles[index].id = saved;
    Room_SetLastTileId(Room_GetLastTileId() - 1);
  }

  for (int pass = 0; pass < 2 && r.Ok(); ++pass) {
    const bool deactivatedList = pass == 1;
    int32_t n = 0;
    r.I32(n);
    if (!r.Ok() || !r.Fits(n, kInstanceRecordBytes)) return false;
    for (int32_t k = 0; k < n; ++k) {
      if (buffer->Position() >= buffer->Size()) return false;
      auto* instance = new CInstance(0, 0, 0, -1, false);
      instance->LoadState(buffer, live);
      if (deactivatedList)
        AppendDeactivated(instance);
      else
        InsertActive(instance);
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
