// The title room's creation code: the front-end room's set-up (the step length, the counter reset,
// the title music, the mode flags, the removal of a level's controller), so that a game reaching the
// title from the first room or from a level plays on with the step length in place.
#include "content/Game_Code.h"

void code::pvl_Room_room_title_Create(CInstance* self, CInstance* other) {
  code::pvl_Room_room_intro_Create(self, other);
}
