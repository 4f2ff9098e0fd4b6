// What the level-select screens of the title room share: their input, the cursor blip, the start of
// a chosen level and the level names they copy from the language object.
#pragma once

#include <cstdint>

#include "facade/Game_Facade.h"

namespace levelselect {

// The directions and buttons of one step: gamepad 0 and the keyboard together.
struct Input {
  bool right = false, left = false, choose = false, back = false, swap = false;
};

// Left and right held (stick beyond the threshold, D-pad or arrow key held), choose, back and the
// list switch pressed.
Input Read(pvl::Ctx& c, double threshold);
// Left and right as the chapter choice reads them: stick or D-pad held, arrow keys pressed.
Input ReadPressedArrows(pvl::Ctx& c, double threshold);

// The cursor blip of a move to `pos` of `count` entries, pitched up the list.
void Blip(pvl::Ctx& c, const pvl::Value& pos, const pvl::Value& count);

// The choice of a level: no more input, the transition effect and its sound; alarm 0 leaves for
// the level, alarm 3 asks the consoles' fade to black.
void Choose(pvl::Ctx& c);

// Alarm 3: the fade to black of the consoles (nothing on this system).
void ConsoleBlackout(pvl::Ctx& c);

// The palette of a screen of the title room: the room type into g_room_type, which the palette
// script reads, then the script run on the global-variables object.
void RunPalette(pvl::Ctx& c, const pvl::Value& roomType);

// The level names: element k of `into` takes the language object's text `names`[k].
void CopyNames(pvl::Ctx& c, InstanceSlot into, const InstanceSlot* names, int32_t count);

// A level index from the save file as a cursor of a list of `count`: whole and within the list.
pvl::Value Clamped(const pvl::Value& level, int32_t count);

// The level room starts: the chapter and level become the current and the last played, with the
// new-game-plus flag as the run's hard flag.
void StartLevel(pvl::Ctx& c, const pvl::Value& room, int32_t chapter, const pvl::Value& level, bool ngp);

// The focus goes back to the new-game menu: the title shows it, the card fades in, title palette.
void BackToNewGameMenu(pvl::Ctx& c);

}  // namespace levelselect
