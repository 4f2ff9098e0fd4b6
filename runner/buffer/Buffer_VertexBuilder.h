// Script-built vertex buffers: the table of buffers, their growing byte store and the two sets of
// element writers. The validating writers find each element in the buffer's layout and check every
// call; the fast writers trust the script and append elements in order, checking only that the buffer
// exists and is being written. Drawing and freezing the buffers belong to the builtins above.
#pragma once
#include <cstdint>
#include <vector>

// The layout a buffer is written in: what the vertex format gives the builder.
struct VertexLayoutElement {
  int32_t offset = 0;
  int32_t type = 0;  // 1..4 float1..float4, 5 colour, 6 ubyte4
  int32_t usage = 0;
  uint32_t usageBit = 0;
};
struct VertexLayout {
  int32_t handle = -1;  // the vertex-format handle
  int32_t byteSize = 0;
  uint32_t usageBits = 0;
  std::vector<VertexLayoutElement> elements;
};

// A buffer never grows beyond this many bytes.
constexpr int64_t kVertexBufferMaxBytes = int64_t(1) << 30;
// A new buffer holds its whole capacity in memory up to this size; a larger one holds its bytes as
// vertices are written into them (a script that asks for a gigabyte and writes a few vertices takes
// the memory of those vertices).
constexpr int64_t kVertexBufferHeldAtOnce = int64_t(1) << 20;

struct VertexBuffer {
  uint8_t* data = nullptr;  // `held` bytes, zero where nothing was written; released when frozen
  int64_t capacity = 0;     // the buffer's size as scripts see it
  int64_t held = 0;         // the bytes of `data`: the capacity, or less for a large buffer
  int64_t writeOffset = 0;  // the end of the last element written
  int32_t elementCounter = 0;
  int32_t elementsPerVertex = 0;
  uint32_t writtenBits = 0;  // usage bits written of the current vertex (validating writers)
  int32_t vertexCount = 0;
  bool frozen = false;
  bool writing = false;  // between vertex_begin and vertex_end
  VertexLayout layout;   // the layout being written, then the one vertex_end took over
  int32_t format = -1;   // the format vertex_end took over (or given with the data), -1 for none
};

// ---- The table ----
// A new buffer of `bytes` bytes in the first free slot; -1 when the size is above the limit or cannot
// be had.
int32_t VertexBuffer_Create(int64_t bytes);
VertexBuffer* VertexBuffer_Get(int32_t index);
// Frees the data and the record; the slot becomes free.
void VertexBuffer_Delete(int32_t index);
int32_t VertexBuffer_TableSize();
void VertexBuffer_DeleteAll();

// Starts writing: the layout, no vertices, all counters 0.
void VertexBuffer_Begin(VertexBuffer* buffer, const VertexLayout& layout);
// Makes room for `bytes` more bytes from the write offset: the capacity grows to capacity + capacity / 2
// + the layout's vertex size (or more when that is still short). False when that would pass the limit
// or the memory cannot be had.
bool VertexBuffer_Reserve(VertexBuffer* buffer, int64_t bytes);
// Makes the first `bytes` bytes (no more than the capacity) held in memory; false when they cannot be
// had.
bool VertexBuffer_Hold(VertexBuffer* buffer, int64_t bytes);
// Complete vertices by the bytes written: what may be drawn or frozen.
int32_t VertexBuffer_CompleteVertices(const VertexBuffer* buffer, int32_t stride);

enum class VertexWriteError {
  None,
  IllegalBuffer,   // no such buffer, or frozen
  NotBegun,        // no vertex_begin
  NoSuchType,      // the layout has no element of the writer's kind
  AlreadyWritten,  // every element of the kind is written in this vertex
  TooLarge,        // the buffer would pass the size limit
};
// The validating writer: the first unwritten element of the type and of the usage (any usage when
// `usage` is 0) takes the bytes, which are that type's size; a vertex whose elements are all written
// is complete.
VertexWriteError VertexBuffer_WriteChecked(int32_t index, int32_t usage, int32_t type, const void* bytes, int32_t size);
// The fast writer: appends the bytes in order. Nothing (false) for a buffer that is not being written.
bool VertexBuffer_WriteFast(int32_t index, const void* bytes, int32_t size);
