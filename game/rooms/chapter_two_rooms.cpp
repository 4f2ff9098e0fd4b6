// The creation code of the second chapter's level rooms (the snake level's is with the front end's).
// Each starts the level of its own file and sets the palette's room type, the music and the flag that
// keeps a level's ghost element from making a third body.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "rooms/room_steps.h"

namespace {
namespace iv = slot::self;
namespace gv = slot::global;

using pvl::Value;
using namespace roomstep;

// The owners of the triangle goons' placed walls.
constexpr int32_t kGoonsLayerOwner = 431001, kGoonsGroupOwner = 431002;
// The owners of the meditation room's placed round walls.
constexpr int32_t kMeditationLayerOwner = 645005, kMeditationGroupOwner = 645006;

// While this sound plays at a gain above 0 the prince's room keeps the music that plays.
constexpr double kPrinceQuietSound = 116;

// The common row: the level, the room type (none when negative), the music, then the flag.
void ChapterTwoLevel(pvl::Ctx& c, double roomType, int32_t track, double fadeOut, double fadeIn, double gain,
                     bool swap = false) {
  Level(c);
  if (roomType >= 0) c[gv::g_room_type] = roomType;
  Music(c, track, fadeOut, fadeIn, gain);
  if (swap) c[gv::ghost_spawn_swap] = 1;
}

}  // namespace

// The chapter's first level states chapter 2, level 0 and shows the background circles.
void code::pvl_Room_room_8layer_easier_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[gv::current_chapter] = 2;
  c[gv::current_level] = 0;
  Level(c);
  c[gv::g_room_type] = 8;
  CirclesVisible(c, true);
  Music(c, 6, 5000, 2500, 1);
  c[gv::ghost_spawn_swap] = 1;
}

void code::pvl_Room_room_thinkingaboutmoneyproblems_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterTwoLevel(c, 8, 6, 5000, 2500, 1);
}

void code::pvl_Room_room_trianglegoons_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterTwoLevel(c, 8, 6, 5000, 2500, 1);
}

// The set-up of the camera that zooms out while A is held, placed after the room's frame of walls:
// the walls count on the room's two owners, and the camera on the layer owner.
void code::pvl_RoomCC_room_trianglegoons_431008_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  OwnPlacedWalls(c, kGoonsLayerOwner, kGoonsGroupOwner);
  c[iv::layerID] = kGoonsLayerOwner;
}

// Keeps the room type of the room before; the ding controller plays the notes, the music is all but
// silent.
void code::pvl_Room_room_thinkingofyou_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  c.call(fn::instance_create, {-500, -500, obj::obj_ding_control});
  Music(c, 0, 5000, 2500, 0.001);
}

// Keeps the room type of the room before.
void code::pvl_Room_room_longg_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterTwoLevel(c, -1, 0, 5000, 2500, 1, true);
}

void code::pvl_Room_room_meditation_multi_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterTwoLevel(c, 3, 1, 1000, 1000, 1);
}

// The room's round walls count on its two owners, as the triangle goons' placed walls do.
void code::pvl_RoomCC_room_meditation_multi_645006_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  OwnPlacedWalls(c, kMeditationLayerOwner, kMeditationGroupOwner);
}

// In hard mode the level is loaded (and a save asked for), then the game passes on to the next room,
// which shows its own level number.
void code::pvl_Room_room_badmemory_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterTwoLevel(c, 6, 19, 5000, 15000, 1, true);
  SkipInHardMode(c);
}

void code::pvl_Room_room_youretrapped_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterTwoLevel(c, 2, 19, 5000, 2500, 1, true);
}

void code::pvl_Room_room_middlespirit_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  ChapterTwoLevel(c, 2, 20, 30000, 10500, 1, true);
}

// The circles show right after the level starts; the music changes only when the quiet sound is not
// heard, that is when it does not play or plays at gain 0.
void code::pvl_Room_room_triangleprince_Create(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  Level(c);
  CirclesVisible(c, true);
  c[gv::g_room_type] = 2;
  const bool heard = c.call(fn::audio_is_playing, {kPrinceQuietSound}) &&
                     !(c.call(fn::audio_sound_get_gain, {kPrinceQuietSound}) == Value(0));
  if (!heard) Music(c, 0, 5000, 5000, 1);
}
