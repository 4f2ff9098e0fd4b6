// Stand-ins for what the screens call before its own code is written: the ripple controller's set-up
// (the wave shader's handles and default wave values).
#include "content/Game_Code.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"

namespace iv = slot::self;
namespace gv = slot::global;

// The ripple controller holds the wave shader's uniform handles and its owner's wave values.
void code::pvl_Object_obj_controller_ripple_Create_0(CInstance* self, CInstance* other) {
  pvl::Ctx c(__func__, self, other);
  const InstanceSlot handles[] = {iv::uni_time,       iv::uni_resolution, iv::uni_wave_amount, iv::uni_wave_distortion,
                                  iv::uni_wave_speed, iv::uni_alpha};
  const char* const names[] = {"time", "resolution", "wave_amount", "wave_distortion", "wave_speed", "alpha"};
  for (int32_t k = 0; k < 6; ++k) c[handles[k]] = c.call(fn::shader_get_uniform, {8, names[k]});
  c[iv::var_time_var] = 0;
  c[iv::var_wave_amount] = c.call(fn::random_range, {32, 45});
  c[iv::var_wave_distortion] = c.call(fn::random_range, {200, 240});
  c[iv::var_wave_speed] = c.call(fn::random_range, {-3, -2});
  c[iv::shader_enabled] = 1;
}
