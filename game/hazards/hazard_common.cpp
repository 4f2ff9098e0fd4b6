// The hazards' shared steps: the game state, the bodies and the hand-over of a caught body.
#include "hazards/hazard_common.h"

namespace hazard {
namespace {
namespace iv = slot::self;
namespace gv = slot::global;
}  // namespace

bool InPlay(pvl::Ctx& c) { return c[gv::gameState] == "active"; }
bool StateIs(pvl::Ctx& c, const char* text) { return pvl::IsText(c[iv::state], text); }
bool LevelComplete(pvl::Ctx& c) { return c[gv::gameState] == "complete"; }

bool Exists(pvl::Ctx& c, ObjectIndex body) { return bool(c.call(fn::instance_exists, {body})); }

double DistanceTo(pvl::Ctx& c, ObjectIndex body) {
  return c.call(fn::point_distance, {c.x(), c.y(), c.of(body, bv::x), c.of(body, bv::y)}).Real();
}

void KillFirstBody(pvl::Ctx& c) {
  c[iv::player] = kFirstBody;
  c.script(code::pvl_Script_player_death);
}

void PopHardBody(pvl::Ctx& c) { c.script(code::pvl_Script_hardbody_popcollision); }

void HitSecondBody(pvl::Ctx& c) {
  c.with(obj::obj_player2, [](pvl::Ctx& body) { body.script(code::pvl_Script_player2_collision_projectiles); });
}

void CircleOutline(pvl::Ctx& c, const pvl::Value& x, const pvl::Value& y, const pvl::Value& radius, double width,
                   double segments) {
  c.script(code::pvl_Script_draw_circle_width, {x, y, radius, width, segments});
}

void LineColours(pvl::Ctx& c) {
  pvl::DrawSetColour(pvl::Value(c[gv::bulletColor]).Int());
  pvl::DrawSetAlpha(c[iv::alpha].Real());
}

void DrawThrough(pvl::Ctx& c, const pvl::Value& angle, double width) {
  const double x = c.x(), y = c.y(), length = c[iv::length].Real(), a = angle.Real();
  c.call(fn::draw_line_width, {x + pvl::LengthdirX(length, a), y + pvl::LengthdirY(length, a),
                               x + pvl::LengthdirX(length, a - 180), y + pvl::LengthdirY(length, a - 180), width});
}

void FadeLine(pvl::Ctx& c) {
  if (LevelComplete(c)) {
    if (c[iv::alpha] > 0) c[iv::alpha] -= 0.01;
  } else if (c[iv::alpha] < 1) {
    c[iv::alpha] += 0.01;
  }
}

pvl::Value LevelTimer(pvl::Ctx& c) {
  if (!Exists(c, obj::obj_level_controller)) return 0;
  return c.of(obj::obj_level_controller, iv::current_level_timer);
}

}  // namespace hazard
