// obj_turretParent, the turret block: a translucent solid block that marks a turret's area. A body
// that has moved into it is moved back out by its own step length, axis by axis.
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;

// Every body of the object steps back from each side on which a block meets it one step further on.
void PushOut(pvl::Ctx& c, ObjectIndex body) {
  c.with(body, [](pvl::Ctx& b) {
    auto meets = [&b](const pvl::Value& x, const pvl::Value& y) {
      return static_cast<bool>(b.call(fn::place_meeting, {x, y, obj::obj_turretParent}));
    };
    if (meets(b.x() + b[iv::moveSpeed], b.y())) b[bv::x] -= b[iv::moveSpeed];
    if (meets(b.x() - b[iv::moveSpeed], b.y())) b[bv::x] += b[iv::moveSpeed];
    if (meets(b.x(), b.y() + b[iv::moveSpeed])) b[bv::y] -= b[iv::moveSpeed];
    if (meets(b.x(), b.y() - b[iv::moveSpeed])) b[bv::y] += b[iv::moveSpeed];
  });
}
}  // namespace

void code::pvl_Object_obj_turretParent_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[bv::image_alpha] = 0.35;
}

void code::pvl_Object_obj_turretParent_Collision_161(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PushOut(c, obj::obj_player);
}

void code::pvl_Object_obj_turretParent_Collision_162(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  PushOut(c, obj::obj_player2);
}
