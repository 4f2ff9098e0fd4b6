// The shared set-up and colour pulse of the orange and the straight shooter.
#include "enemies/seekers.h"

#include "content/Game_Code.h"
#include "content/Game_Objects.h"

namespace {
namespace iv = slot::self;
constexpr double kCrushSounds[] = {8, 9, 10, 11};
}  // namespace

void seekers::Start(pvl::Ctx& c, double spawnShrink) {
  c[iv::counter] = c[bv::room_speed] * 2;
  c[iv::z][0] = 1;
  c[iv::z][1] = 0;
  // The floored draw is index 0 or 1, so z must be filled first; blah 1 makes thing -1, blah 0
  // makes it 1.
  c[iv::blah] = c[iv::z][c.call(fn::floor, {c.call(fn::random, {2})}).Int()].Get();
  c[iv::thing] = c[iv::blah] == 1 ? -1 : 1;
  c[iv::xpos] = c.call(fn::random, {500}) * c[iv::thing];
  // Reads the already signed xpos, so the order matters: a draw of 200 gives (200, 300) for thing
  // 1 and (-200, -700) for thing -1.
  c[iv::ypos] = (pvl::Value(500) - c[iv::xpos]) * c[iv::thing];
  c[iv::mode] = 0;
  c[iv::grow] = 0;
  c[iv::spawnGrow] = 30;
  c[iv::spawnShrink] = spawnShrink;
  c[iv::colorMerge] = c.call(fn::random_range, {0.001, 0.995});
  c[iv::colorSwitch] = 0;
  c[iv::colorMerge2] = c.call(fn::random_range, {0.001, 0.995});
  c[iv::colorSwitch2] = 0;
  for (int32_t i = 0; i < 4; ++i) c[iv::sound][i] = kCrushSounds[i];
}

void seekers::Pulse(pvl::Ctx& c, InstanceSlot merge, InstanceSlot turn) {
  if (c[turn] > 0.5) {
    c[merge] -= 0.005;
    if (c[merge] < 0) {
      // A step below zero restarts at 0.005, so the stored fraction is not left negative.
      c[merge] = 0.005;
      c[turn] = 0;
    }
  } else {
    c[merge] += 0.005;
    // Only the direction flips here: 0.998 is stored as 1.003 until the next call subtracts.
    if (c[merge] > 1) c[turn] = 1;
  }
}
