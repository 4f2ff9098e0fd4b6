// The steps the hard and hard-plus levels share: a level started from its room's file with the
// room's palette type and music, and the end-of-demo message that closes both runs.
#pragma once

#include <cstdint>

#include "facade/Game_Facade.h"

namespace hardstep {

constexpr int32_t kKeepType = -1, kKeepMusic = -1;

// One level room: its palette room type (kKeepType leaves the previous one), set before or after
// the music; its track (kKeepMusic keeps the music playing) with fade times in milliseconds and its
// gain; and whether it shows the background circles through their object before the globals.
struct Room {
  int32_t roomType;
  bool typeAfterMusic;
  int32_t track;
  double fadeOut, fadeIn, gain;
  bool circles;
};

// Starts the level in this order: level start, circles, the room type when it comes first, what
// `beforeMusic` adds, the music, the room type when it comes last.
void Level(pvl::Ctx& c, const Room& room, void (*beforeMusic)(pvl::Ctx&) = nullptr);

// One background dots object over the middle of the view.
void DotsInTheMiddle(pvl::Ctx& c);

// The end of a run: track 0 at once over a short fade-out, then no level machinery.
void EndOfDemo(pvl::Ctx& c);

// The end-of-demo message, lines separated by line feeds.
const char* EndOfDemoText();

}  // namespace hardstep
