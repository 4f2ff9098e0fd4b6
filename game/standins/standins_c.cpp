// Stand-ins for what the wall controller calls and other code writes: they do the least that keeps
// the controller running.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

namespace {
namespace iv = slot::self;
}  // namespace

// The paint path's pitch rise over its chain, which its own Create gives it.
void code::pvl_Object_obj_paintpath_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  c[iv::pitch_range] = 2;
}
