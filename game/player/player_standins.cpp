// Stand-ins for the player scripts that are not written yet: each does nothing and returns
// undefined, so that the first body's Step runs its scripts in their order.
#include "content/Game_Code.h"
#include "facade/Game_Facade.h"

#define QUORRIN_STAND_IN(name)                                                                              \
  RValue& code::name(CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args) { \
    gm::ScriptCtx c(__func__, self, other, result, argCount, args);                                         \
    return c.ret();                                                                                         \
  }

QUORRIN_STAND_IN(pvl_Script_player_camera)
QUORRIN_STAND_IN(pvl_Script_player_grid_controller)
QUORRIN_STAND_IN(pvl_Script_player_collision)
QUORRIN_STAND_IN(pvl_Script_player_body_controller)
QUORRIN_STAND_IN(pvl_Script_player_projectiles_collision)
QUORRIN_STAND_IN(pvl_Script_player_turrets_collision)
QUORRIN_STAND_IN(pvl_Script_player_lock_movement_to_view)
QUORRIN_STAND_IN(pvl_Script_body2_collision_controller)
QUORRIN_STAND_IN(pvl_Script_repeat_step)
