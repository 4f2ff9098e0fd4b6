// The 3D mode switch, the 2D drawing depth and the cull bypass of room drawing. 3D drawing is not
// part of this runner: the 2D depth is not applied (every 2D vertex lies at z 0) and switching 3D
// mode only sets the renderer's flag.
#pragma once

// The 2D drawing depth (d3d_set_depth): the z of every 2D vertex.
float GR_D3D_Get_Depth();
void GR_D3D_Set_Depth(float depth);
// Switches 3D mode with its state changes (d3d_start / d3d_end).
void GR_D3D_Set_3D_Mode(bool on);
// The cull-bypass flag: while set, sprites are drawn without the view-culling test.
bool GR_D3D_Get_Cull_Bypass();
void GR_D3D_Set_Cull_Bypass(bool on);
