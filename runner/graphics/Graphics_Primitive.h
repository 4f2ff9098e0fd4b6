// The draw colour and alpha, and the untextured shapes: points, lines, thick lines, rectangles,
// triangles, circles and ellipses, rounded rectangles, arrows, buttons and health bars; the user-built
// primitives of draw_primitive_begin / draw_vertex / draw_primitive_end; and the clear of the current
// target. Every shape is written straight into the vertex batch on the white texture, so shapes and
// sprites share draw calls whenever kind and texture allow.
#pragma once
#include <cstdint>

// ---- Colour state ----
// The colour word: the engine colour (red + green x 256 + blue x 65536) in the low 24 bits and the
// alpha byte on top; 0xFF000000 at start.
void GR_Draw_Set_Colour(uint32_t colour);
void GR_Draw_Set_Alpha(float alpha);
// The first argument lands in the blue position.
void GR_Draw_Set_Colour_RGBA(int32_t first, int32_t second, int32_t third, float alpha);
void GR_Draw_Set_Colour_RGB(int32_t first, int32_t second, int32_t third);
uint32_t GR_Draw_Get_Colour();
uint32_t GR_Draw_Get_Colour_Word();
int32_t GR_Draw_Get_Red();
int32_t GR_Draw_Get_Green();
int32_t GR_Draw_Get_Blue();
float GR_Draw_Get_Alpha();
uint32_t GR_Draw_Get_Alpha_Byte();
// The colour word and alpha return to their start values (the game's end).
void GR_Draw_Reset_Colour();

// ---- Circle precision ----
// n below 4 gives 4, up to 64 is rounded down to a multiple of 4, above 64 gives 64; the tables
// cos(2 pi i / n), sin(2 pi i / n) for i = 0..n are refilled. 24 at start.
void GR_Draw_Set_Circle_Precision(int32_t n);
int32_t GR_Draw_Get_Circle_Precision();
const float* GR_Draw_Circle_Cos();
const float* GR_Draw_Circle_Sin();

// ---- Shapes ----
void GR_Draw_Clear(uint32_t colourWord);
void GR_Draw_Clear_Alpha(uint32_t colour, float alpha);
void GR_Draw_Point(float x, float y);
void GR_Draw_Point_Colour(float x, float y, uint32_t colour);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_Line_Colour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2);
void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float width);
void GR_Draw_Line_Width_Colour(float x1, float y1, float x2, float y2, float width, uint32_t colour1, uint32_t colour2);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_Triangle_Colour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t colour1,
                             uint32_t colour2, uint32_t colour3, bool outline);
void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_Rectangle_Colour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2,
                              uint32_t colour3, uint32_t colour4, bool outline);
void GR_Draw_Ellipse_Ext(float x1, float y1, float x2, float y2, uint32_t centreWord, uint32_t edgeWord, bool outline);
void GR_Draw_Circle(float x, float y, float r, bool outline);
void GR_Draw_Circle_Colour(float x, float y, float r, uint32_t colour1, uint32_t colour2, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_Ellipse_Colour(float x1, float y1, float x2, float y2, uint32_t colour1, uint32_t colour2, bool outline);
void GR_Draw_RoundRect_Ext(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centreWord,
                           uint32_t edgeWord, bool outline);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void GR_Draw_RoundRect_Colour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t colour1,
                              uint32_t colour2, bool outline);
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t backColour, uint32_t minColour,
                       uint32_t midColour, uint32_t maxColour, int32_t direction, bool showBack, bool showBorder);

// ---- User primitives ----
constexpr int kPrimitiveMaxVertices = 1001;
// The texture is -1 for none, a texture id of a page in use, or a page-entry handle; anything else
// is the runtime error "Illegal texture supplied.".
void GR_Draw_Primitive_Begin(int32_t kind, int64_t texture);
void GR_Draw_Vertex(float x, float y);
// Appends `count` vertices at once, as GR_Draw_Vertex (x + dx, y + dy) would for each point of
// `points` (x, y pairs) in turn: the current colour and depth, the first vertices only up to the
// primitive's limit.
void GR_Draw_Vertex_Points(const float* points, int32_t count, float dx, float dy);
void GR_Draw_Vertex_Colour(float x, float y, uint32_t colour, float alpha);
void GR_Draw_Vertex_Texture(float x, float y, float u, float v);
void GR_Draw_Vertex_Texture_Colour(float x, float y, float u, float v, uint32_t colour, float alpha);
// Copies the whole primitives collected into the batch; a last incomplete shape of a list is dropped.
void GR_Draw_Primitive_End();
