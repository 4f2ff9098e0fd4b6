// What the hazards share: the game state, the bodies' positions and the hand-over of a caught body
// to the body scripts, with the hazard as the calling instance.
#pragma once
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

// One event handler of a hazard object whose body is `...`, run with the context `c`.
#define QUORRIN_HAZARD_EVENT(object, event, ...)                                \
  void code::pvl_Object_##object##_##event(CInstance* self, CInstance* other) { \
    pvl::Ctx c(__func__, self, other);                                          \
    __VA_ARGS__;                                                                \
  }

namespace hazard {

// The first body is handed to the death script by its object index in the hazard's `player`.
constexpr int32_t kFirstBody = 161;

bool InPlay(pvl::Ctx& c);
// The hazard's `state` holds this text (compared without making a string value, for every frame).
bool StateIs(pvl::Ctx& c, const char* text);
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

// The lines and crosses: drawn in the hazard colour at their `alpha`, each line `length` to both
// sides of the centre at `angle`; in by a hundredth a step while the level is not complete, out by
// a hundredth once it is.
void LineColours(pvl::Ctx& c);
void DrawThrough(pvl::Ctx& c, const pvl::Value& angle, double width);
void FadeLine(pvl::Ctx& c);

// The level's running time, 0 while the room has no level.
pvl::Value LevelTimer(pvl::Ctx& c);

}  // namespace hazard
