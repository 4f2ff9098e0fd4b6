// The creation code of the seven new-age levels: each starts its level from the room's layout file,
// plays under room type 8 as chapter 0, level 0 with the body in its new-age form, and places its
// own hazards: electric circles that hunt the first body and rotating lines, with per-room settings.
// The hazards' switches carry the names the hazards read: `follows` (a circle hunts; a line waits
// for the body), `player_speed` (a circle's speed follows the stick), `followID` (a line rides on
// that instance), `rot_hasten_circ` and `quick_circ_rad` (a line's reversing ring and its radius).
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/room_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace roomstep;

constexpr int32_t kNewAgeTrack = 29;
constexpr double kUpperX = 1024, kUpperY = 192, kLowerY = 544;

void RoomType(pvl::Ctx& c) { c[gv::g_room_type] = 8; }
void ChapterAndLevel(pvl::Ctx& c) {
  c[gv::current_chapter] = 0;
  c[gv::current_level] = 0;
}
void NewAge(pvl::Ctx& c) { c[gv::new_age] = 1; }
// The room type, the chapter and level, then the new-age form, in that order.
void NewAgeGlobals(pvl::Ctx& c) {
  RoomType(c);
  ChapterAndLevel(c);
  NewAge(c);
}
void NewAgeMusic(pvl::Ctx& c) { Music(c, kNewAgeTrack, 100, 4000, 1); }

Value Make(pvl::Ctx& c, const Value& x, const Value& y, ObjectIndex object) {
  return c.call(fn::instance_create, {x, y, object});
}
Value CentreX(pvl::Ctx& c) { return c[bv::room_width] * 0.5; }
Value CentreY(pvl::Ctx& c) { return c[bv::room_height] * 0.5; }

// An electric circle at the centre that stands still until a body reaches it.
Value DormantCircleAtCentre(pvl::Ctx& c) {
  const Value circle = Make(c, CentreX(c), CentreY(c), obj::obj_electriccircle_follows);
  c.of(circle, iv::follows) = 0;
  return circle;
}

// A rotating line at the upper spot that rides on the given instance.
void LineRidingOn(pvl::Ctx& c, const Value& carrier) {
  const Value line = Make(c, kUpperX, kUpperY, obj::obj_line_end_2);
  c.of(line, iv::followID) = carrier;
}

}  // namespace

void code::pvl_Room_room_newage_level1_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  NewAgeGlobals(c);
  Make(c, kUpperX, kUpperY, obj::obj_electriccircle_follows);
  Make(c, kUpperX, kLowerY, obj::obj_electriccircle_follows);
}

// Two circles that both answer the stick.
void code::pvl_Room_room_newage_level2_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  RoomType(c);
  NewAgeMusic(c);
  NewAge(c);
  const Value upper = Make(c, kUpperX, kUpperY, obj::obj_electriccircle_follows);
  const Value lower = Make(c, kUpperX, kLowerY, obj::obj_electriccircle_follows);
  c.of(upper, iv::player_speed) = 1;
  c.of(lower, iv::player_speed) = 1;
  ChapterAndLevel(c);
}

// The upper circle carries a line from where it starts.
void code::pvl_Room_room_newage_level3_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  RoomType(c);
  NewAge(c);
  LineRidingOn(c, Make(c, kUpperX, kUpperY, obj::obj_electriccircle_follows));
  Make(c, kUpperX, kLowerY, obj::obj_electriccircle_follows);
  ChapterAndLevel(c);
}

void code::pvl_Room_room_newage_level4_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  RoomType(c);
  NewAgeMusic(c);
  ChapterAndLevel(c);
  NewAge(c);
  DormantCircleAtCentre(c);
}

// The line starts at the upper spot and moves onto the centre circle in its first step.
void code::pvl_Room_room_newage_level5_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  NewAgeGlobals(c);
  LineRidingOn(c, DormantCircleAtCentre(c));
}

// A rotating line at the centre beside a line whose ring reverses it while the body is inside.
void code::pvl_Room_room_newage_level6_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  NewAgeGlobals(c);
  Make(c, CentreX(c), CentreY(c), obj::obj_line_enemy_end);
  const Value line = Make(c, CentreX(c), CentreY(c), obj::obj_line_end_2);
  c.of(line, iv::rot_hasten_circ) = 1;
}

// A ringed line at the centre that waits for the body, with a ring wider than the usual 128 pixels.
void code::pvl_Room_room_newage_level7_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  NewAgeGlobals(c);
  const Value line = Make(c, CentreX(c), CentreY(c), obj::obj_line_end_2);
  c.of(line, iv::rot_hasten_circ) = 1;
  c.of(line, iv::follows) = 1;
  c.of(line, iv::quick_circ_rad) = 208;
}
