#include "graphics/Graphics_3D.h"

#include "graphics_api/GraphicsAPI_Links.h"

namespace {
bool g_cullBypass = false;
}  // namespace

float GR_D3D_Get_Depth() { return 0.0f; }
void GR_D3D_Set_Depth(float) {}
void GR_D3D_Set_3D_Mode(bool on) { GR_3DMode_SetFlag(on); }
bool GR_D3D_Get_Cull_Bypass() { return g_cullBypass; }
void GR_D3D_Set_Cull_Bypass(bool on) { g_cullBypass = on; }
