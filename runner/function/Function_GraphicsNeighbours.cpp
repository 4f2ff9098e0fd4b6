// Weak interim definitions of the services declared in Function_GraphicsNeighbours.h.
#include "function/Function_GraphicsNeighbours.h"

#include <cmath>

#include "function/Function_Graphics.h"
#include "graphics/Graphics_Frame.h"
#include "graphics/Graphics_Neighbours.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "object/Object_Services.h"

// With two ordinary definitions of one function the link would fail; a weak one simply gives way.
#define NEIGHBOUR __attribute__((weak))

// Paths are reached through the instance code's path hooks until the path area is built.
NEIGHBOUR bool Path_Exists(int32_t path) {
  // The hooks are tested before the length hook is called, and a NaN length counts as no path.
  return path >= 0 && g_PathHooks.length && g_PathHooks.position && g_PathHooks.length(path) >= 0.0f;
}

NEIGHBOUR void Path_Draw(int32_t path, float x, float y, bool absolute) {
  const float segments = std::nearbyint(g_PathHooks.length(path) * 0.25f);  // ties to even
  // Written as a negated test so that a NaN length leaves here too.
  if (!(segments >= 1.0f)) return;
  // The limit is applied while the value is still a float, so a huge length is never converted to
  // an integer. A strip has one vertex more than segments, hence the limit less one.
  const int32_t count = segments >= float(kBatchFlushLimit - 1) ? kBatchFlushLimit - 1 : int32_t(segments);
  float dx = 0, dy = 0, speed = 0;
  if (!absolute) {
    float sx = 0, sy = 0;
    g_PathHooks.position(path, 0.0f, &sx, &sy, &speed);
    dx = x - sx;
    dy = y - sy;
  }
  auto* v = reinterpret_cast<Vertex16*>(GR_Batch_Alloc(pr_linestrip, GR_White_Texture_Record(), 16, count + 1));
  if (!v) return;
  const float z = GR_D3D_Get_Depth();
  const uint32_t colour = GR_Draw_Get_Colour();
  for (int32_t i = 0; i <= count; ++i) {
    float px = 0, py = 0;
    // Dividing by count makes the last position exactly 1, so the strip reaches the path's end.
    g_PathHooks.position(path, float(i) / float(count), &px, &py, &speed);
    v[i] = Vertex16{px + dx, py + dy, z, colour};
  }
}
