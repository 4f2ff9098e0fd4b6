// The second half of the "Graphic.." family's registration: after the drawing builtins come the
// surface, texture and UV, display and screen, and window builtins, each in its table's order.
#include "function/Function_GraphicsRest.h"

void Function_Graphics_Register_Rest() {
  Function_Surface_Register();
  Function_Texture_Register();
  Function_Display_Register();
  Function_Window_Register();
}
