// The legacy 3D drawing interface: a primitive built vertex by vertex (36-byte vertices with normals)
// and six ready-made shapes. Finished runs of vertices go to the vertex batch, or to the graphics
// recorder while a model is being recorded.
#pragma once
#include <cstdint>

struct KxTPageEntry;

// What a script's texture value names: -1 nothing; a texture id in use; a page-entry handle naming a
// live entry (its page is the texture, its rectangle maps the texture coordinates). Any other number
// names nothing and draws untextured. True when a texture was named.
bool GR_Texture_Value_Resolve(int64_t value, int32_t* page, const KxTPageEntry** entry);

// Vertices a primitive collects before it hands them over (999 for a triangle list); a longer
// primitive is handed over in runs that keep its strip or fan shape.
constexpr int32_t kPrimitiveStore = 1000;

void GR_D3D_Primitive_Begin(int32_t kind, int64_t texture);
void GR_D3D_Primitive_End();
// The vertex operations. Vertices without a colour take the draw colour (with bit 0 cleared); a given
// colour is stored with bit 0 set (so a recording never re-colours it) and the alpha byte on top.
void GR_D3D_Vertex(float x, float y, float z);
void GR_D3D_Vertex_Colour(float x, float y, float z, int32_t colour, float alpha);
void GR_D3D_Vertex_Texture(float x, float y, float z, float u, float v);
void GR_D3D_Vertex_Texture_Colour(float x, float y, float z, float u, float v, int32_t colour, float alpha);
void GR_D3D_Vertex_Normal(float x, float y, float z, float nx, float ny, float nz);
void GR_D3D_Vertex_Normal_Colour(float x, float y, float z, float nx, float ny, float nz, int32_t colour, float alpha);
void GR_D3D_Vertex_Normal_Texture(float x, float y, float z, float nx, float ny, float nz, float u, float v);
void GR_D3D_Vertex_Normal_Texture_Colour(float x, float y, float z, float nx, float ny, float nz, float u, float v,
                                         int32_t colour, float alpha);

// The shapes, drawn with texture repeat on (restored afterwards) in the draw colour; steps are clamped
// to 3..128. A shape uses the primitive record: a primitive under construction is lost.
void GR_D3D_Draw_Block(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                       float vrepeat);
void GR_D3D_Draw_Cylinder(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                          float vrepeat, bool closed, int32_t steps);
void GR_D3D_Draw_Cone(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                      float vrepeat, bool closed, int32_t steps);
void GR_D3D_Draw_Ellipsoid(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                           float vrepeat, int32_t steps);
void GR_D3D_Draw_Wall(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                      float vrepeat);
void GR_D3D_Draw_Floor(float x1, float y1, float z1, float x2, float y2, float z2, int64_t texture, float hrepeat,
                       float vrepeat);
