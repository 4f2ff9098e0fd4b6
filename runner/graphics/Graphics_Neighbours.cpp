// Weak interim definitions of the services declared in Graphics_Neighbours.h. Each is replaced by its
// owning area's definition.
#include "graphics/Graphics_Neighbours.h"

#include <cmath>

#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Matrix.h"
#include "graphics_api/GraphicsAPI_FrameBuffer.h"

#define NEIGHBOUR __attribute__((weak))

namespace {
bool g_cullBypass = false;
}  // namespace

NEIGHBOUR float GR_D3D_Get_Depth() { return 0.0f; }
NEIGHBOUR bool GR_D3D_Get_Cull_Bypass() { return g_cullBypass; }
NEIGHBOUR void GR_D3D_Set_Cull_Bypass(bool on) { g_cullBypass = on; }

NEIGHBOUR int32_t RunState_ApplicationSurface = int32_t(0xFEEEDEADu);
NEIGHBOUR int32_t RunState_AppSurfaceWidth = -1;
NEIGHBOUR int32_t RunState_AppSurfaceHeight = -1;


NEIGHBOUR int32_t Run_DisplayCountdown = 0;
