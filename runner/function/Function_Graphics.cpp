// The graphics family's registration: its parts in their fixed order.
#include "function/Function_Graphics.h"

void Function_Graphics_Register() {
  Function_DrawState_Register();
  Function_DrawShape_Register();
  Function_TextDraw_Register();
  Function_SpriteDraw_Register();
  Function_Skeleton_Register();
  Function_Graphics_Register_Rest();
}
