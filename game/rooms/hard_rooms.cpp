// The creation code of the hard-mode levels: the first room opens the run as chapter 4, level 0;
// every level then starts from its room's level file with its palette room type and music. The
// run ends in the end-of-demo room, whose placed message names what the full game will hold.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/hard_steps.h"
#include "rooms/room_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using namespace hardstep;

constexpr int32_t kHardChapter = 4;

// The owners of the placed walls of the first room and of the crystal room, as their layer and group.
constexpr int32_t kHardmodeLayerOwner = 667013, kHardmodeGroupOwner = 667014;
constexpr int32_t kCrystalLayerOwner = 670005, kCrystalGroupOwner = 670006;
}  // namespace

// Its own level start, without the save request and the scattering of the circles: the run's
// position is chapter 4, level 0, as the current and the last-played level.
void code::pvl_Room_room_hardmode_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  roomstep::LevelControllerWhenMissing(c);
  c[gv::last_chapter] = kHardChapter;
  c[gv::last_level] = 0;
  c[gv::current_chapter] = kHardChapter;
  c[gv::current_level] = 0;
  roomstep::ReadRoomFile(c, false);
  roomstep::Music(c, 0, 10000, 1000, 1);
  c[gv::g_room_type] = 0;
}

// The room's square walls count on its two owners as their layer and group: the set-up of the last
// owner, made after every wall. The faint remains belong to no layer, group or subgroup, so a body
// that crosses them finds nothing to show, and they stand as painted walls, which the palette's
// outline pass leaves as they are.
void code::pvl_RoomCC_room_hardmode_667014_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  roomstep::OwnPlacedWalls(c, kHardmodeLayerOwner, kHardmodeGroupOwner);
  c.with(obj::obj_wall32_destroyed, [](pvl::Ctx& remains) {
    remains[iv::layerID] = 0;
    remains[iv::groupID] = 0;
    remains[iv::subgroupID] = 0;
    remains[iv::painted] = 1;
  });
}

void code::pvl_Room_room_totheleft_easier_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {2, false, 0, 10000, 1000, 1, false});
}

// One background dots object comes before the music.
void code::pvl_Room_room_niceslowline_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {3, false, 0, 10000, 1000, 1, false}, DotsInTheMiddle);
}

// The placed aimed turret shoots more slowly than every other.
void code::pvl_RoomCC_room_niceslowline_1952_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::shot_speed] = 6;
}

void code::pvl_Room_room_turnthecrystal_easy_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {5, false, 2, 10000, 1000, 1, false});
}

// The room's diamond walls count on its two owners, as the hard mode's first room's walls do.
void code::pvl_RoomCC_room_turnthecrystal_easy_670006_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  roomstep::OwnPlacedWalls(c, kCrystalLayerOwner, kCrystalGroupOwner);
}

void code::pvl_Room_room_four_humors_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {kKeepType, false, 2, 10000, 1000, 1, true});
}

void code::pvl_Room_room_slowrot_circs_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {8, false, 9, 10000, 1, 0, false});
}

void code::pvl_Room_room_four_horsemen_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {1, false, 1, 10000, 5000, 1, false});
}

void code::pvl_Room_room_insidetwocircles_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {6, false, 1, 10000, 5000, 1, false});
}

void code::pvl_Room_room_essentialpedagogy_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {5, false, 1, 10000, 5000, 1, false});
}

void code::pvl_Room_room_evil_line_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {6, true, 1, 4000, 4000, 1, false});
}

// The background circles show before the music; one dots object comes last.
void code::pvl_Room_room_lethal_circle_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {3, true, 0, 4000, 4000, 1, true});
  DotsInTheMiddle(c);
}
void code::pvl_Room_room_spitter_split_tut_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {0, false, 0, 10000, 5000, 1, false});
}

void code::pvl_Room_room_soughtafter_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {9, false, 0, 10000, 5000, 1, false});
}

void code::pvl_Room_room_fat_ball_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {0, true, 0, 4000, 4000, 1, false});
}

void code::pvl_Room_room_evil_lines_3against5_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {5, true, 15, 4000, 4000, 1, false});
}

void code::pvl_Room_room_pizza_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {4, false, 2, 10000, 5000, 1, false});
}

void code::pvl_Room_room_checkboxes_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {8, false, 2, 10000, 5000, 0.4, false});
}

void code::pvl_Room_room_machine_water_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {0, false, 0, 10000, 5000, 1, true});
}

void code::pvl_Room_room_quotingourselves_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {2, false, 1, 10000, 5000, 1, false});
}

void code::pvl_Room_room_stareatthecircle_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {kKeepType, false, 0, 4000, 4000, 1, false});
}

void code::pvl_Room_room_threecircles_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {8, true, 2, 4000, 3000, 1, false});
}

void code::pvl_Room_room_dorvelshermits_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {2, false, 0, 10000, 5000, 1, false});
}

void code::pvl_Room_room_goodlovin_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {0, false, 0, 10000, 5000, 1, false});
}

void code::pvl_Room_room_electricfence_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {kKeepType, false, 0, 4000, 4000, 1, false});
}

void code::pvl_Room_room_incomplete_game_hardmode_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  EndOfDemo(c);
}

void code::pvl_RoomCC_room_incomplete_game_hardmode_1976_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::text] = EndOfDemoText();
}
