// The steps the hard and hard-plus levels share.
#include "rooms/hard_steps.h"

#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "rooms/room_steps.h"

namespace hardstep {
namespace {
namespace gv = slot::global;
}  // namespace

// The order matters to callers: a hook sees the new room type only when `typeAfterMusic` is false,
// and it runs before any track change.
void Level(pvl::Ctx& c, const Room& room, void (*beforeMusic)(pvl::Ctx&)) {
  roomstep::Level(c);
  if (room.circles) roomstep::CirclesVisibleWrite(c, true);
  // Guards both writes below, so the marker -1 never reaches g_room_type. For {5, true, 15, ...}
  // the first write is skipped and 5 is stored after track 15 starts.
  const bool setsType = room.roomType != kKeepType;
  if (setsType && !room.typeAfterMusic) c[gv::g_room_type] = room.roomType;
  // The hook is optional; null, the default, adds nothing.
  if (beforeMusic) beforeMusic(c);
  if (room.track != kKeepMusic) roomstep::Music(c, room.track, room.fadeOut, room.fadeIn, room.gain);
  if (setsType && room.typeAfterMusic) c[gv::g_room_type] = room.roomType;
}

void DotsInTheMiddle(pvl::Ctx& c) { c.script(code::pvl_Script_bg_spawn_lines, {0.2, 0.8, 0}); }

void EndOfDemo(pvl::Ctx& c) {
  roomstep::Music(c, 0, 500, 0, 1);
  c.script(code::pvl_Script_level_controller_destroy);
}

// Returns a string literal, which lives for the whole program, so callers must neither free nor
// modify it.
const char* EndOfDemoText() {
  return "May 2015\n\n"
         "Congratulations! You beat the Hard Mode demo!\n\n"
         "This version of Quorrin is incomplete.\n\n"
         "The full release of Quorrin will include:\n\n"
         "--more enemies and secrets\n"
         "--more visual diversity\n"
         "--new sounds and new music\n"
         "--a cooperative play experience\n\n"
         "If you have any feedback, positive or negative, feel free\n"
         "to email me at feedback@quorrin.example\n\n"
         "Thank you for playing! I hope you enjoyed the game.\n\n"
         "Robin\n";
}

}  // namespace hardstep
