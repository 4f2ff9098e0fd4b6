// The creation code of the hard-plus levels, the hard-mode rooms' harder twins: each starts its own
// level file with its palette room type and music (its first two rooms and its snake level are with
// the front end's rooms). The run ends in its own end-of-demo room with the hard mode's message.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/hard_steps.h"

namespace {
namespace iv = slot::self;

using namespace hardstep;
}  // namespace

// Passes no `beforeMusic` hook, so the dots object its hard-mode twin adds is absent here; the
// twin also uses room type 3 instead of 0.
void code::pvl_Room_room_niceslowline_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The values fill Room by position: type 0 set before the music, track 0 with a 10-second
  // fade-out, a 1-second fade-in and gain 1, and no circles. Swapping the two fades would still
  // compile.
  Level(c, {0, false, 0, 10000, 1000, 1, false});
}

void code::pvl_Room_room_turnthecrystal_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {5, false, 2, 10000, 1000, 1, false});
}

void code::pvl_Room_room_four_humors_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // With kKeepType the room type stays whatever the previous room left, so the `false` beside it
  // is not consulted. The last value shows the background circles.
  Level(c, {kKeepType, false, 2, 10000, 1000, 1, true});
}

void code::pvl_Room_room_slowrot_circs_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Track 9 starts with a target gain of 0, so it stays silent while the previous track fades out
  // over ten seconds.
  Level(c, {8, false, 9, 10000, 1, 0, false});
}

void code::pvl_Room_room_four_horsemen_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Unlike its twin, this room writes its type after the music call, shows the circles, and brings
  // track 1 in over 1 ms instead of five seconds.
  Level(c, {1, true, 1, 4000, 1, 1, true});
}

void code::pvl_Room_room_insidetwocircles_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {6, true, 1, 4000, 1, 1, false});
}

void code::pvl_Room_room_essentialpedagogy_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // kKeepMusic skips the music call altogether, so the three zeros after it are placeholders that
  // are not read. The twin starts track 1 here.
  Level(c, {5, false, kKeepMusic, 0, 0, 0, false});
}

void code::pvl_Room_room_evil_line_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {2, true, 1, 4000, 1, 1, false});
}

void code::pvl_Room_room_lethal_circle_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Differs from the twin in three ways: track 1 instead of 0, no background circles, and no dots
  // object added afterwards.
  Level(c, {3, true, 1, 4000, 1, 1, false});
}

void code::pvl_Room_room_spitter_split_tut_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {1, false, 0, 10000, 5000, 1, false});
}

void code::pvl_Room_room_soughtafter_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {9, false, 0, 10000, 5000, 1, false});
}

void code::pvl_Room_room_fat_ball_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {0, true, 1, 4000, 1, 1, false});
}

void code::pvl_Room_room_evil_lines_3against5_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {5, true, 15, 4000, 4000, 1, false});
}

void code::pvl_Room_room_pizza_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Another silent start: track 8 has gain 0, so its four-second fade-in raises nothing. The type
  // is written after the music.
  Level(c, {0, true, 8, 4000, 4000, 0, false});
}

// The snake level keeps the palette room type of the room before until its first layer sets one.
void code::pvl_Room_room_snakemate_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Both fades last five seconds, so the old track goes down while track 1 comes up.
  Level(c, {kKeepType, false, 1, 5000, 5000, 1, false});
}

void code::pvl_Room_room_checkboxes_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The gain of 0.4 is the level the fade-in ends at, so track 2 plays quieter here than in rooms
  // that pass 1.
  Level(c, {8, false, 2, 10000, 5000, 0.4, false});
}

void code::pvl_Room_room_machine_water_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {5, false, 0, 10000, 5000, 1, true});
}

void code::pvl_Room_room_quotingourselves_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {2, false, 1, 10000, 5000, 1, false});
}

void code::pvl_Room_room_stareatthecircle_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The type carries over as in the twin, but the music is track 1 instead of track 0.
  Level(c, {kKeepType, false, 1, 4000, 4000, 1, false});
}

void code::pvl_Room_room_threecircles_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {8, true, 2, 4000, 3000, 1, false});
}

void code::pvl_Room_room_dorvelshermits_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {2, false, 0, 10000, 5000, 1, false});
}

// The placed instance points right, whatever its Create event chose.
void code::pvl_RoomCC_room_dorvelshermits_ngp_2000_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::direction] = 0;
}

void code::pvl_Room_room_goodlovin_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // The twin sets type 0; this room inherits its type, so changing the type of the room played
  // before it changes this one too.
  Level(c, {kKeepType, false, 0, 10000, 5000, 1, false});
}

void code::pvl_Room_room_electricfence_ngp_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c, {kKeepType, false, 0, 4000, 4000, 1, false});
}

void code::pvl_Room_room_incomplete_game_hardmodeplus_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // No level is started here; the shared step changes the music and removes the level controller.
  EndOfDemo(c);
}

void code::pvl_RoomCC_room_incomplete_game_hardmodeplus_2004_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  // Sets the text on this placed instance alone, using the same message as the hard-mode ending.
  c[iv::text] = EndOfDemoText();
}
