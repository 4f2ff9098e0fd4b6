// The vertex builder is not part of this runner: there are no writers to swap.
#include "buffer/Buffer_VertexBuilder.h"

void VertexBuilder_SelectWriters(bool) {}
