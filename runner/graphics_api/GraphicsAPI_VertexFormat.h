// Vertex formats: the ordered element lists (data type and usage) of script-built vertex buffers, named
// by handles (table index with bit 24 set) that the batch and the program selection accept wherever they
// accept a built-in stride.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t kVertexFormatHandleBase = 1 << 24;
constexpr int kVertexFormatMaxElements = 32;

enum VertexElementType : int32_t {
  kVertexFloat1 = 1,
  kVertexFloat2 = 2,
  kVertexFloat3 = 3,
  kVertexFloat4 = 4,
  kVertexColour = 5,
  kVertexUByte4 = 6,
};

struct VertexElement {
  int32_t offset = 0;
  int32_t type = 0;
  int32_t usage = 0;
  uint32_t usageBit = 0;
};

// The derived attribute of an element: what the draw feeds OpenGL.
struct VertexAttributeInfo {
  uint32_t glType = 0;
  int32_t components = 4;
  bool normalised = false;
  int32_t ordinal = 0;  // earlier elements with the same usage
};

struct VertexFormat {
  int32_t handle = 0;
  std::vector<VertexElement> elements;
  std::vector<VertexAttributeInfo> attributes;  // made when the format is ended
  uint32_t usageBits = 0;
  int32_t byteSize = 0;
};

// Size in bytes of an element type (0 for an unknown type) and its number of 4-byte words.
int32_t VertexFormat_ElementSize(int32_t type);
int32_t VertexFormat_ElementWords(int32_t type);

// The format of a handle; null below the base, beyond the table, or for a free slot.
VertexFormat* VertexFormat_Get(int32_t handle);

enum class VertexFormatError {
  None,
  StillCreating,  // begin while another format is being built
  NotStarted,     // add without begin
  TooMany,        // a 33rd element
  IllegalType,
  IllegalUsage,
  EndNotStarted,  // end without begin
};
// The report text of an error for the builtin of the given name (without "()").
std::string VertexFormat_ErrorText(const char* builtinName, VertexFormatError error);

VertexFormatError VertexFormat_Begin();
// Adds an element to the format under construction; a custom element checks its type (1..6) and usage
// (1..14), the fixed ones come with valid values.
VertexFormatError VertexFormat_Add(int32_t type, int32_t usage, bool custom);
// Stores the format in the first free slot and answers its handle, or -1 with the error.
int32_t VertexFormat_End(VertexFormatError* error);
// Frees the format of a handle (flushing the batch first); a handle that names none does nothing.
void VertexFormat_Delete(uint32_t handle);
bool VertexFormat_Building();

// Reverses the bytes of each 4-byte word of every valid element of count vertices from the start offset;
// answers the number of vertices swapped and stores the offset after the last one.
int VertexFormat_ByteSwap(const VertexFormat* format, uint8_t* data, int vertexCount, int startOffset, int bufferSize,
                          bool wrap, int* endOffset);

// Registers the vertex_format_* builtins (the registration order of the builtin families calls it).
void VertexFormat_RegisterBuiltins();

// Flushes the batch and frees every format and the table (game end); also drops a format under way.
void VertexFormat_FreeAll();
