// Weak interim definitions of the services declared in Room_DrawNeighbours.h.
#include "room/Room_DrawNeighbours.h"

#include "graphics_api/GraphicsAPI_Links.h"

#define NEIGHBOUR __attribute__((weak))

NEIGHBOUR void GR_D3D_Set_Depth(float) {}
NEIGHBOUR void GR_D3D_Set_3D_Mode(bool on) { GR_3DMode_SetFlag(on); }
