// Weak interim definitions of the services declared in IO_Neighbours.h. Each is replaced by its
// owning area's definition.
#include "io/IO_Neighbours.h"

#include <cstdint>

#define NEIGHBOUR __attribute__((weak))

// Without the renderer's overlay and batch nothing is drawn.
NEIGHBOUR void GR_Overlay_Begin() {}
NEIGHBOUR void GR_Overlay_End() {}
NEIGHBOUR void* GR_Batch_Alloc(int32_t, TextureRecord*, int32_t, int32_t) { return nullptr; }
NEIGHBOUR void GR_Window_Get_Application_Position(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  *left = *top = *right = *bottom = 0;
}
NEIGHBOUR int32_t GR_Window_Get_Width() { return 0; }
NEIGHBOUR int32_t GR_Window_Get_Height() { return 0; }
// Without a GUI transform, window pixels are GUI coordinates.
NEIGHBOUR void GR_GUI_Get_Matrix(float* matrix) {
  for (int i = 0; i < 16; ++i) matrix[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}
NEIGHBOUR bool GR_GUI_Get_Size(int32_t*, int32_t*) { return false; }
