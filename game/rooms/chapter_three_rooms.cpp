// The creation code of the third chapter's levels after its first (which lives with the other
// first levels): each starts its level from the room's layout file and sets its palette room type,
// its music and the one-room flag that keeps a ghost element from making a third body. The cross
// level starts its level by itself; the rooster level, the last, runs without a level controller
// and places its own pick-up or third body.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/room_steps.h"

namespace {
namespace gv = slot::global;
using namespace roomstep;

constexpr int32_t kRoosterTrack = 4;
constexpr double kRoosterSpotX = 1280, kRoosterSpotY = 1088;

// A level of the chapter: its level, the room type, its music, and the ghost-spawn swap when asked.
void ChapterThreeLevel(pvl::Ctx& c, int32_t roomType, int32_t track, double fadeOut, double fadeIn, bool swap) {
  Level(c);
  c[gv::g_room_type] = roomType;
  Music(c, track, fadeOut, fadeIn, 1);
  if (swap) c[gv::ghost_spawn_swap] = 1;
}

// A level whose room type is set once the music has changed.
void RoomTypeAfterMusic(pvl::Ctx& c, int32_t track, double fadeOut, double fadeIn, int32_t roomType) {
  Level(c);
  Music(c, track, fadeOut, fadeIn, 1);
  c[gv::g_room_type] = roomType;
}

// A level that keeps the room type of the room before it until its first layer sets one.
void KeptRoomType(pvl::Ctx& c, int32_t track, double fadeOut, double fadeIn) {
  Level(c);
  Music(c, track, fadeOut, fadeIn, 1);
}

}  // namespace

void code::pvl_Room_room_foldinghands_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterThreeLevel(c, 2, 2, 5000, 5000, true);
}

void code::pvl_Room_room_beautifulmusic_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterThreeLevel(c, 6, 2, 5000, 5000, true);
  c.script(code::pvl_Script_bg_spawn_lines, {0.2, 0.8, 0});
}

void code::pvl_Room_room_6layers_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RoomTypeAfterMusic(c, 2, 10000, 1000, 3);
  c.script(code::pvl_Script_bg_spawn_lines, {0.1, 0.9, 1});
}

void code::pvl_Room_room_gleamofbrillianttwilight_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RoomTypeAfterMusic(c, 1, 4000, 1, 8);
}

void code::pvl_Room_room_wayoflife_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  RoomTypeAfterMusic(c, 1, 4000, 1, 8);
}

void code::pvl_Room_room_newrose_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterThreeLevel(c, 2, 0, 5000, 2500, true);
}

// Its own level start: no co-op rule and no scattering of the circles; a level file not loaded yet
// is read and a save requested.
void code::pvl_Room_room_cross_sadness_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  LevelControllerWhenMissing(c, false);
  ReadRoomFile(c, true);
  c[gv::g_room_type] = 0;
  Music(c, 2, 3000, 2500, 1);
}

void code::pvl_Room_room_ilookedaway_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  KeptRoomType(c, 0, 5000, 2500);
}

void code::pvl_Room_room_big_what_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  KeptRoomType(c, 0, 10000, 1000);
}

// The rooster level: its track at full gain at once, no level machinery, its death controller (one
// only), and at the room's middle the hard third body in hard play, else the ghost-body pick-up.
void code::pvl_Room_rooster_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Music(c, kRoosterTrack, 0, 0, 1);
  c.script(code::pvl_Script_level_controller_destroy);
  if (!c.call(fn::instance_exists, {obj::obj_rooster_death_control}))
    c.call(fn::instance_create, {c.x(), c.y(), obj::obj_rooster_death_control});
  c[gv::g_room_type] = 95;
  if (c[gv::coop_mode]) c[gv::hard_mode] = 1;
  c.call(fn::instance_create,
         {kRoosterSpotX, kRoosterSpotY, HardMode(c) ? obj::obj_quorrin_2 : obj::obj_ghostbody_powerup});
  CirclesVisible(c, false);
}
