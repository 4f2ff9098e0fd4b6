// The vertex builder's writer sets, swapped by the runner's validation mode.
#pragma once

// Installs the validating writers (true) or the fast ones (false).
void VertexBuilder_SelectWriters(bool validating);
