// What the hazards share: the game state, the bodies' positions and the hand-over of a caught body
// to the body scripts, with the hazard as the calling instance.
#pragma once
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace hazard {

// The first body is handed to the death script by its object index in the hazard's `player`.
constexpr int32_t kFirstBody = 161;

bool InPlay(pvl::Ctx& c);
bool LevelComplete(pvl::Ctx& c);
bool Exists(pvl::Ctx& c, ObjectIndex body);
// The distance from the hazard's centre to the first instance of the body.
double DistanceTo(pvl::Ctx& c, ObjectIndex body);

// The three hand-overs: the first body dies, the hard body pops, the second body is hit.
void KillFirstBody(pvl::Ctx& c);
void PopHardBody(pvl::Ctx& c);
void HitSecondBody(pvl::Ctx& c);

// Every body that exists and is caught by the hazard's own test is handed to its script, in the
// order first body, hard body, second body.
template <class Caught>
void CatchBodies(pvl::Ctx& c, Caught&& caught) {
  if (Exists(c, obj::obj_player) && caught(obj::obj_player)) KillFirstBody(c);
  if (Exists(c, obj::obj_quorrin_2) && caught(obj::obj_quorrin_2)) PopHardBody(c);
  if (Exists(c, obj::obj_player2) && caught(obj::obj_player2)) HitSecondBody(c);
}

// An outline circle of line width `width` in `segments` straight pieces.
void CircleOutline(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, const pvl::Value& radius, double width,
                   double segments);

}  // namespace hazard
