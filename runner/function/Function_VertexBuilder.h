// The vertex builder builtins (vertex_create_buffer ... vertex_create_buffer_from_buffer_ext).
#pragma once

// Installs the validating writers, submit and freeze (true) or the fast ones (false).
void VertexBuilder_SelectWriters(bool validating);
// Deletes every vertex buffer with its buffer object (program end, tests).
void VertexBuilder_FreeAll();
// The "Buffers.." registration of the vertex builder, after the buffer builtins.
void Function_VertexBuilder_Register();
