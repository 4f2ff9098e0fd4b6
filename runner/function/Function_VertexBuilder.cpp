// The vertex builder builtins: vertex buffers made, begun with a vertex format, written element by
// element (validating or fast writers), ended, and submitted through the vertex batch or, once frozen,
// from an OpenGL buffer object.
#include "function/Function_VertexBuilder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/Base_Error.h"
#include "base/RValue.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "buffer/Buffer_VertexBuilder.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Graphics.h"
#include "function/Function_Frame.h"
#include "graphics/Graphics_3DPrimitive.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_Shader.h"
#include "graphics_api/GraphicsAPI_VertexBuffer.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"
#include "platform/Platform_FileSystem.h"

namespace {

// Gives scripts a way to build vertex data in memory and draw it. A buffer is made, tied to a
// format by vertex_begin, filled by the element writers and closed by vertex_end, which hands the
// format over; both submits refuse a buffer that is still being written or has no format. Freezing
// moves the vertices into an OpenGL buffer object whose record lives in a side table under the
// same index, and submit then draws from there instead of copying into the batch. Writers, submit
// and freeze exist in a checked and a fast set, exchanged by name at run time.
constexpr int64_t kDefaultBytes = 32768;
constexpr int64_t kSmallestBytes = 256;

// The shared signature of the builtins below, with the two instance parameters left unnamed
// because none of them uses the calling instances. It can follow a template line, as the element
// writers do.
#define BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int32_t argc, RValue* args)

// The builtins call this before anything else, so each early return leaves -1 as the answer.
// Delete, submit and freeze leave it at -1 on success too.
void Minus1(RValue& result) { RValue_SetReal(&result, -1); }
// Returns void, so a builtin can report and leave in one statement: return Report(...).
void Report(const char* text) { Error_Report(text, false); }

// The buffer objects of frozen buffers, by buffer index.
std::vector<VertexBufferGL>& GLBuffers() {
  // A function-local static is built on first use, so it does not depend on the order in which
  // globals are initialised.
  static std::vector<VertexBufferGL> buffers;
  return buffers;
}
VertexBufferGL& GLBufferOf(int32_t index) {
  // The table is grown here on demand, so it follows the buffer table without being told of new
  // buffers. The index itself is not tested: callers pass one that VertexBuffer_Get or
  // VertexBuffer_Create has just accepted. Growing can move the records, so a reference must not
  // be kept across a call that may make another buffer.
  std::vector<VertexBufferGL>& g = GLBuffers();
  if (g.size() < size_t(VertexBuffer_TableSize())) g.resize(size_t(VertexBuffer_TableSize()));
  return g[size_t(index)];
}

// A fresh buffer of a size; its buffer-object record starts empty.
int32_t NewBuffer(int64_t bytes) {
  const int32_t index = VertexBuffer_Create(bytes);
  // The old record is overwritten, not released. A buffer object must therefore be deleted before
  // its index can be given out again, as vertex_delete_buffer does.
  if (index >= 0) GLBufferOf(index) = VertexBufferGL{};
  return index;
}

// The layout of a vertex-format handle; false when it names no format.
bool LayoutOf(int32_t handle, VertexLayout* layout) {
  // Copies the format's elements instead of pointing at them, so the writers work on the buffer's
  // own layout. When the handle is unknown, the layout is left as it was.
  const VertexFormat* vf = VertexFormat_Get(handle);
  if (!vf) return false;
  layout->handle = handle;
  layout->byteSize = vf->byteSize;
  layout->usageBits = vf->usageBits;
  layout->elements.clear();
  for (const VertexElement& e : vf->elements) layout->elements.push_back({e.offset, e.type, e.usage, e.usageBit});
  return true;
}

// ---- Making and deleting ----

BUILTIN(F_vertex_create_buffer) {
  Minus1(result);
  if (argc != 0) return Report("vertex_create_buffer: Illegal argument count");
  (void)args;
  RValue_SetReal(&result, NewBuffer(kDefaultBytes));
}

BUILTIN(F_vertex_create_buffer_ext) {
  Minus1(result);
  (void)argc;
  // Small requests are raised, not refused: 100 bytes become 256. The work is done in 64 bits, so
  // the comparison with the upper limit on the next line cannot wrap.
  const int64_t bytes = std::max<int64_t>(Arg_GetUInt32(args, 0), kSmallestBytes);
  const int32_t index = bytes <= kVertexBufferMaxBytes ? NewBuffer(bytes) : -1;
  if (index < 0) return Report("vertex_create_buffer_ext: could not create vertex buffer");
  RValue_SetReal(&result, index);
}

BUILTIN(F_vertex_delete_buffer) {
  Minus1(result);
  if (argc != 1) return Report("vertex_delete_buffer: Illegal argument count");
  // The same index serves both tables. It is checked against the buffer table before GLBufferOf
  // uses it.
  const int32_t index = int32_t(Arg_GetUInt32(args, 0));
  if (!VertexBuffer_Get(index)) return Report("vertex_delete_buffer: Invalid vertex buffer specified");
  // The buffer object goes first, while the index still names this buffer; its record is reachable
  // only through that index.
  VertexBuffer_DeleteGLBuffer(&GLBufferOf(index));
  VertexBuffer_Delete(index);
}

BUILTIN(F_vertex_begin) {
  Minus1(result);
  if (argc != 2) return Report("vertex_begin: Illegal argument count");
  VertexBuffer* buffer = VertexBuffer_Get(Arg_GetInt32(args, 0));
  const int32_t format = Arg_GetInt32(args, 1);
  // A frozen buffer has given up its memory, so it cannot be begun again.
  if (!buffer || buffer->frozen) return Report("vertex_begin: Illegal vertex buffer specified.");
  VertexLayout layout;
  // The layout is looked up before the buffer is touched, so a bad format leaves earlier contents
  // as they were. Unlike the other failures here, this one raises a runtime error.
  if (!LayoutOf(format, &layout)) return VM_RuntimeError("vertex_begin: Illegal vertex format specified.");
  VertexBuffer_Begin(buffer, layout);
  RValue_SetReal(&result, 0);
}

BUILTIN(F_vertex_end) {
  Minus1(result);
  if (argc != 1) return Report("vertex_end: Illegal argument count");
  VertexBuffer* buffer = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!buffer || buffer->frozen) return Report("vertex_end: Illegal vertex buffer specified.");
  // Bits left in writtenBits mean that a vertex is only partly filled. Nothing has been changed at
  // this point, so the script can write the missing elements and call vertex_end again.
  if (buffer->writtenBits != 0) return Report("vertex_end: Must finish writing vertex before end.");
  // The format becomes visible to submit and freeze only here. Ending a buffer that was not begun
  // stores -1, and submit then refuses it until it has been begun and ended again. The line must
  // stand before writing is cleared, because it reads that flag.
  buffer->format = buffer->writing ? buffer->layout.handle : -1;
  buffer->writing = false;
  RValue_SetReal(&result, 0);
}

// ---- Element writers ----

struct Element {
  // Sixteen bytes hold the largest element, four floats. A wider element type would need a larger
  // array, since Floats does not check its count.
  uint8_t bytes[16];
  int32_t size;
};

// Packs consecutive arguments from first on as 32-bit floats: a count of 3 gives 12 bytes from
// args[1] to args[3], because args[0] is the buffer.
Element Floats(RValue* args, int first, int count) {
  Element e{};
  e.size = count * 4;
  for (int i = 0; i < count; ++i) {
    const float f = Arg_GetFloat(args, first + i);
    std::memcpy(e.bytes + 4 * i, &f, 4);
  }
  return e;
}

Element Word(uint32_t word) {
  Element e{};
  e.size = 4;
  std::memcpy(e.bytes, &word, 4);
  return e;
}

// The colour's low 24 bits with the alpha byte (alpha x 255, truncated, clamped to 0..255) on top.
Element Colour(RValue* args) {
  const uint32_t colour = Arg_GetUInt32(args, 1);
  const float alpha = Arg_GetFloat(args, 2) * 255.0f;
  // Both ends are compared before the cast, since converting a float outside the target's range is
  // undefined. An alpha of 0.5 gives 127.5 and so 127 (0x7F), -1 gives 0, 2 gives 255, and NaN
  // fails both comparisons and gives 0.
  const uint32_t byte = alpha >= 255.0f ? 255u : (alpha > 0.0f ? uint32_t(alpha) : 0u);
  return Word((colour & 0xFFFFFFu) | (byte << 24));
}

// 0xAARRGGBB as the engine's word: red and blue exchanged.
Element Argb(RValue* args) {
  const uint32_t argb = Arg_GetUInt32(args, 1);
  // Alpha and green stay in place while the outer two colour bytes change sides: 0xFF112233
  // becomes 0xFF332211.
  return Word((argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16));
}

Element UByte4(RValue* args) {
  uint32_t word = 0;
  // The first value lands in the lowest byte: 1, 2, 3, 4 give 0x04030201. Values over 255 keep
  // only their low 8 bits, so 300 becomes 44.
  for (int i = 0; i < 4; ++i) word |= (Arg_GetUInt32(args, 1 + i) & 0xFFu) << (8 * i);
  return Word(word);
}

// What each writer reads after the buffer argument and which element it fills: one of the usage
// (0: any usage) and always of the type, so that the bytes written are the element's size.
enum class Writer { Position, Position3D, Colour, Argb, TexCoord, Normal, Float1, Float2, Float3, Float4, UByte4 };
// argCount includes the buffer argument, so vertex_position with its two coordinates has 3.
struct WriterInfo {
  const char* name;
  int32_t argCount;
  int32_t usage, type;
};
// Indexed by the numeric value of Writer, so the rows must stay in the order of the enum. A row
// out of place would pair one writer's bytes with the usage and type of another.
constexpr WriterInfo kWriters[] = {
    {"vertex_position", 3, kUsagePosition, kVertexFloat2},
    {"vertex_position_3d", 4, kUsagePosition, kVertexFloat3},
    {"vertex_colour", 3, kUsageColour, kVertexColour},
    {"vertex_argb", 2, kUsageColour, kVertexColour},
    {"vertex_texcoord", 3, kUsageTextureCoord, kVertexFloat2},
    {"vertex_normal", 4, kUsageNormal, kVertexFloat3},
    {"vertex_float1", 2, 0, kVertexFloat1},
    {"vertex_float2", 3, 0, kVertexFloat2},
    {"vertex_float3", 4, 0, kVertexFloat3},
    {"vertex_float4", 5, 0, kVertexFloat4},
    {"vertex_ubyte4", 5, 0, kVertexUByte4},
};

// The writer is a template argument, so each instance has a fixed case. The sizes returned here
// must agree with the types in kWriters, because the checked writer passes both on together.
template <Writer kWriter>
Element Read(RValue* args) {
  switch (kWriter) {
    case Writer::Position:
    case Writer::TexCoord:
    case Writer::Float2:
      return Floats(args, 1, 2);
    case Writer::Position3D:
    case Writer::Normal:
    case Writer::Float3:
      return Floats(args, 1, 3);
    case Writer::Colour:
      return Colour(args);
    case Writer::Argb:
      return Argb(args);
    case Writer::Float1:
      return Floats(args, 1, 1);
    case Writer::Float4:
      return Floats(args, 1, 4);
    case Writer::UByte4:
      return UByte4(args);
  }
  // Reached by no listed writer; it gives the function a return value on the path after the
  // switch.
  return Element{};
}

// One instance exists per writer. The count must match exactly, and it is tested before Read
// touches the arguments. The buffer's own state is judged inside VertexBuffer_WriteChecked, whose
// outcome is turned into a message here, and only a successful write changes the answer from -1 to
// 0.
template <Writer kWriter>
BUILTIN(F_vertex_write_checked) {
  const WriterInfo& info = kWriters[int(kWriter)];
  Minus1(result);
  if (argc != info.argCount) return Report("VERTEX BUILDER: Illegal argument count");
  const Element e = Read<kWriter>(args);
  switch (VertexBuffer_WriteChecked(Arg_GetInt32(args, 0), info.usage, info.type, e.bytes, e.size)) {
    case VertexWriteError::None:
      RValue_SetReal(&result, 0);
      return;
    case VertexWriteError::IllegalBuffer:
      return Report("VERTEX BUILDER: Illegal vertex buffer specified.");
    case VertexWriteError::NotBegun:
      return Report("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    case VertexWriteError::NoSuchType:
      return Report("VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    case VertexWriteError::AlreadyWritten:
      return Report("VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
    case VertexWriteError::TooLarge:
      return Report("VERTEX BUILDER: the vertex buffer cannot grow beyond 1 GiB");
  }
}

template <Writer kWriter>
BUILTIN(F_vertex_write_fast) {
  Minus1(result);
  // The one test kept in this set: with too few arguments, Read would go past the end of args.
  // Extra arguments are ignored, and the answer stays -1 even after a write.
  if (argc < kWriters[int(kWriter)].argCount) return;
  const Element e = Read<kWriter>(args);
  VertexBuffer_WriteFast(Arg_GetInt32(args, 0), e.bytes, e.size);
}

// ---- Freezing and submitting ----

int32_t StrideOf(int32_t format) {
  // A handle that names no format gives 0, the same as a format without elements, so callers must
  // not divide by the result untested.
  const VertexFormat* vf = VertexFormat_Get(format);
  return vf && vf->byteSize > 0 ? vf->byteSize : 0;
}

// Moves the complete vertices into a buffer object and releases the memory; with no buffer-object
// support the buffer stays as it was.
void Freeze(int32_t index, VertexBuffer* buffer) {
  const int32_t stride = StrideOf(buffer->format);
  // Only whole vertices are counted, so bytes of an unfinished one at the end are not uploaded.
  const int32_t count = VertexBuffer_CompleteVertices(buffer, stride);
  VertexBufferGL& gl = GLBufferOf(index);
  if (!VertexBufferGL_Init(&gl, buffer->format, count, 0)) {
    // Clears whatever a failed start left in the record. The buffer is not marked frozen and keeps
    // its data, so later submits go through the batch.
    VertexBuffer_DeleteGLBuffer(&gl);
    return;
  }
  // The upload reads buffer->data and so has to come before the release below.
  VertexBufferGL_Upload(&gl, buffer->data, int64_t(count) * stride);
  buffer->frozen = true;
  // With the memory gone, the count can no longer be worked out from the held bytes, so it is
  // stored for vertex_get_number.
  buffer->vertexCount = count;
  std::free(buffer->data);
  buffer->data = nullptr;
  buffer->capacity = 0;
  buffer->held = 0;
  buffer->writeOffset = 0;
}

// What a script's texture value names, as a texture record (null: none).
TextureRecord* TextureOf(RValue* value) {
  // Stays -1 when the value resolves to no page, which then gives null. Only the page is used and
  // the entry is dropped, so texture coordinates are not remapped to it here.
  int32_t page = -1;
  const KxTPageEntry* entry = nullptr;
  GR_Texture_Value_Resolve(int64_t(Arg_GetPtrOrInt(value, 0)), &page, &entry);
  return page >= 0 ? GR_Texture_Get_Record(page) : nullptr;
}

// Frozen buffers are drawn straight from their buffer object; others are copied into the batch,
// whole if they fit and otherwise in pieces.
void Submit(int32_t index, VertexBuffer* buffer, int32_t kind, TextureRecord* texture) {
  if (buffer->frozen) {
    if (!GR_Vertex_Buffers_Supported()) return;
    VertexBufferGL& gl = GLBufferOf(index);
    if (!VertexBufferGL_IsUsable(&gl)) {
      // The buffer object went with an earlier context: a frozen buffer keeps no copy to rebuild it.
      VertexBuffer_DeleteGLBuffer(&gl);
      return;
    }
    GR_Draw_Buffer(kind, gl.vertexCount, buffer->format, texture, &gl);
    return;
  }
  const int32_t stride = StrideOf(buffer->format);
  const int32_t count = VertexBuffer_CompleteVertices(buffer, stride);
  if (count <= 0) return;
  // The byte size is multiplied in 64 bits, as a large count times the stride can pass the 32-bit
  // range.
  if (count < kBatchMaxVertices && int64_t(count) * stride < kBatchMaxBytes) {
    if (uint8_t* at = GR_Batch_Alloc(kind, texture, buffer->format, count))
      std::memcpy(at, buffer->data, size_t(count) * size_t(stride));
    return;
  }
  // The number of vertices that make one separate primitive. A list can be cut at any multiple of
  // it without splitting a triangle or line.
  const int32_t multiple = kind == pr_trianglelist ? 3 : (kind == pr_linelist ? 2 : (kind == pr_pointlist ? 1 : 0));
  if (multiple == 0) return;  // long strips and fans cannot be cut
  // The piece must respect both batch limits, then is rounded down to whole primitives: room for
  // 1000 vertices of a triangle list gives 999.
  int32_t chunk = std::min<int32_t>(kBatchMaxVertices, kBatchMaxBytes / stride);
  chunk -= chunk % multiple;
  // Rounding can bring the piece down to 0, for example when only 2 vertices fit and a triangle
  // needs 3. The test on chunk then stops the loop, which would otherwise never advance.
  for (int32_t from = 0; from < count && chunk > 0; from += chunk) {
    // The last piece takes what is left: 2500 vertices in pieces of 999 go out as 999, 999 and
    // 502.
    const int32_t n = std::min(chunk, count - from);
    uint8_t* at = GR_Batch_Alloc(kind, texture, buffer->format, n);
    if (!at) return;
    std::memcpy(at, buffer->data + int64_t(from) * stride, size_t(n) * size_t(stride));
  }
}

BUILTIN(F_vertex_submit_checked) {
  Minus1(result);
  if (argc != 3) return Report("vertex_submit: Illegal argument count");
  const int32_t index = Arg_GetInt32(args, 0), kind = Arg_GetInt32(args, 1);
  VertexBuffer* buffer = VertexBuffer_Get(index);
  if (!buffer) return Report("vertex_submit: Illegal vertex buffer specified.");
  if (buffer->writing || buffer->format < 0)
    return Report("vertex_submit: Must finish with vertex_end() before submitting.");
  // A range test that relies on the numeric order of the primitive constants. The upper end is
  // pr_trianglestrip for a frozen buffer and pr_trianglefan for one still in memory.
  if (kind < pr_pointlist || kind > (buffer->frozen ? pr_trianglestrip : pr_trianglefan))
    return Report("vertex_submit: Primitive type error.");
  Submit(index, buffer, kind, TextureOf(&args[2]));
}

// The fast submit checks only what keeps it inside the table and the data: an existing buffer with a
// format taken over by vertex_end.
BUILTIN(F_vertex_submit_fast) {
  Minus1(result);
  if (argc < 3) return;
  const int32_t index = Arg_GetInt32(args, 0);
  VertexBuffer* buffer = VertexBuffer_Get(index);
  if (!buffer || buffer->writing || buffer->format < 0) return;
  Submit(index, buffer, Arg_GetInt32(args, 1), TextureOf(&args[2]));
}

BUILTIN(F_vertex_freeze_checked) {
  Minus1(result);
  if (argc != 1) return Report("vertex_freeze: Illegal argument count");
  const int32_t index = Arg_GetInt32(args, 0);
  VertexBuffer* buffer = VertexBuffer_Get(index);
  if (!buffer || buffer->frozen) return Report("vertex_freeze: Illegal vertex buffer specified.");
  if (buffer->writing) return Report("vertex_freeze: must end the vertex builder first");
  Freeze(index, buffer);
}

BUILTIN(F_vertex_freeze_fast) {
  Minus1(result);
  if (argc < 1) return;
  const int32_t index = Arg_GetInt32(args, 0);
  VertexBuffer* buffer = VertexBuffer_Get(index);
  // The conditions for freezing, tested without a message: the buffer must exist, be in memory, be
  // ended and have a format.
  if (!buffer || buffer->frozen || buffer->writing || buffer->format < 0) return;
  Freeze(index, buffer);
}

// ---- Queries and buffers made from binary buffers ----

BUILTIN(F_vertex_get_number) {
  Minus1(result);
  if (argc != 1) return Report("vertex_get_number: Illegal argument count");
  VertexBuffer* buffer = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!buffer) {
    // A missing buffer answers 0 here, not the usual -1, along with the report.
    RValue_SetReal(&result, 0);
    return Report("vertex_get_number: specified vertex buffer doesn't exists");
  }
  RValue_SetReal(&result, buffer->vertexCount);
}

BUILTIN(F_vertex_get_buffer_size) {
  (void)argc;
  Minus1(result);
  VertexBuffer* buffer = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!buffer) return VM_RuntimeError("Vertex Buffer index is out of range");
  // This is the allocated size, not the bytes written. A frozen buffer answers 0, since Freeze
  // clears its capacity.
  RValue_SetReal(&result, double(buffer->capacity));
}

// A new buffer of a format with `capacity` bytes holding `bytes` bytes filled by `fill`; the handle, or
// -1 after the report.
template <typename Fill>
int32_t BufferFromBytes(const char* name, int32_t format, int64_t capacity, int64_t bytes, int32_t vertices,
                        Fill fill) {
  char text[128];
  int32_t index = capacity <= kVertexBufferMaxBytes ? NewBuffer(capacity) : -1;
  VertexBuffer* buffer = VertexBuffer_Get(index);
  // If the buffer cannot hold the bytes, it is deleted again so that no half-made buffer stays in
  // the table. Its buffer-object record is still empty and needs no release.
  if (buffer && !VertexBuffer_Hold(buffer, bytes)) {
    VertexBuffer_Delete(index);
    index = -1;
  }
  if (index < 0) {
    std::snprintf(text, sizeof text, "%s: could not create vertex buffer", name);
    Report(text);
    return -1;
  }
  fill(buffer->data, bytes);
  VertexLayout layout;
  // The result can be ignored because FromBufferArgs has already refused unknown formats.
  LayoutOf(format, &layout);
  buffer->layout = layout;
  // Setting the format here takes the place of vertex_begin and vertex_end; submit looks for it.
  buffer->format = format;
  buffer->writeOffset = bytes;
  buffer->vertexCount = vertices;
  return index;
}

// The binary buffer and the format of a from-buffer builtin; false after the report.
bool FromBufferArgs(const char* name, RValue* args, IBuffer** source, int32_t* format) {
  char text[160];
  *source = Buffer_Get(Arg_GetInt32(args, 0));
  *format = Arg_GetInt32(args, 1);
  if (!*source) {
    std::snprintf(text, sizeof text, "%s: specified buffer doesn't exists", name);
    Report(text);
    return false;
  }
  if (!VertexFormat_Get(*format)) {
    std::snprintf(text, sizeof text, "%s: specified vertex format doesn't exist", name);
    Report(text);
    return false;
  }
  return true;
}

BUILTIN(F_vertex_create_buffer_from_buffer) {
  Minus1(result);
  const char* name = "vertex_create_buffer_from_buffer";
  if (argc != 2) return Report("vertex_create_buffer_from_buffer: Illegal argument count");
  IBuffer* source;
  int32_t format;
  if (!FromBufferArgs(name, args, &source, &format)) return;
  const int64_t bytes = source->Size();
  const int32_t stride = StrideOf(format);  // 0 for a format without elements
  // Division rounds down: 110 bytes with a stride of 20 are 5 vertices. All 110 bytes are still
  // copied, but the odd 10 do not count as a vertex.
  const int32_t vertices = stride > 0 ? int32_t(bytes / stride) : 0;
  RValue_SetReal(&result, BufferFromBytes(name, format, std::max(bytes, kSmallestBytes), bytes, vertices,
                                          [&](uint8_t* to, int64_t n) {
                                            if (n > 0) std::memcpy(to, source->Data(), size_t(n));
                                          }));
}

// Takes a byte offset and a vertex count from the script instead of the whole source. A count of 0
// or less, or a format with no stride, gives a buffer with no vertices and skips the copy.
BUILTIN(F_vertex_create_buffer_from_buffer_ext) {
  Minus1(result);
  const char* name = "vertex_create_buffer_from_buffer_ext";
  if (argc != 4) return Report("vertex_create_buffer_from_buffer_ext: Illegal argument count");
  IBuffer* source;
  int32_t format;
  if (!FromBufferArgs(name, args, &source, &format)) return;
  const int64_t offset = Arg_GetInt32(args, 2);
  const int64_t vertices = Arg_GetInt32(args, 3);
  // The size in 64 bits: a count that would pass the limit is refused before anything is made.
  const int64_t bytes = vertices > 0 ? vertices * StrideOf(format) : 0;
  RValue_SetReal(
      &result,
      BufferFromBytes(name, format, bytes, bytes, int32_t(bytes > 0 ? vertices : 0), [&](uint8_t* to, int64_t n) {
        if (n > 0) Buffer_CopyToMemory(to, n, source->Data(), source->Size(), offset, n, 0, false, source->Type() == 2);
      }));
}

#undef BUILTIN

// The writers, submit and freeze of the two sets, by name.
struct Swappable {
  const char* name;
  BuiltinFn checked;
  BuiltinFn fast;
};
#define WRITER(w) F_vertex_write_checked<Writer::w>, F_vertex_write_fast<Writer::w>
// The names must match those in kVertexBuilderBuiltins, because Builtin_Replace finds the builtin
// by name.
const Swappable kSwappable[] = {
    {"vertex_position", WRITER(Position)},
    {"vertex_position_3d", WRITER(Position3D)},
    {"vertex_colour", WRITER(Colour)},
    {"vertex_argb", WRITER(Argb)},
    {"vertex_texcoord", WRITER(TexCoord)},
    {"vertex_normal", WRITER(Normal)},
    {"vertex_float1", WRITER(Float1)},
    {"vertex_float2", WRITER(Float2)},
    {"vertex_float3", WRITER(Float3)},
    {"vertex_float4", WRITER(Float4)},
    {"vertex_ubyte4", WRITER(UByte4)},
    {"vertex_submit", F_vertex_submit_checked, F_vertex_submit_fast},
    {"vertex_freeze", F_vertex_freeze_checked, F_vertex_freeze_fast},
};
#undef WRITER

// Registers the checked set; VertexBuilder_SelectWriters can change it afterwards. The first
// number in a row equals the argument count of the builtin.
const BuiltinTableEntry kVertexBuilderBuiltins[] = {
    {"vertex_create_buffer", F_vertex_create_buffer, 0, 1},
    {"vertex_create_buffer_ext", F_vertex_create_buffer_ext, 1, 1},
    {"vertex_delete_buffer", F_vertex_delete_buffer, 1, 1},
    {"vertex_begin", F_vertex_begin, 2, 1},
    {"vertex_end", F_vertex_end, 1, 1},
    {"vertex_position", F_vertex_write_checked<Writer::Position>, 3, 1},
    {"vertex_position_3d", F_vertex_write_checked<Writer::Position3D>, 4, 1},
    {"vertex_colour", F_vertex_write_checked<Writer::Colour>, 3, 1},
    {"vertex_argb", F_vertex_write_checked<Writer::Argb>, 2, 1},
    {"vertex_texcoord", F_vertex_write_checked<Writer::TexCoord>, 3, 1},
    {"vertex_normal", F_vertex_write_checked<Writer::Normal>, 4, 1},
    {"vertex_float1", F_vertex_write_checked<Writer::Float1>, 2, 1},
    {"vertex_float2", F_vertex_write_checked<Writer::Float2>, 3, 1},
    {"vertex_float3", F_vertex_write_checked<Writer::Float3>, 4, 1},
    {"vertex_float4", F_vertex_write_checked<Writer::Float4>, 5, 1},
    {"vertex_ubyte4", F_vertex_write_checked<Writer::UByte4>, 5, 1},
    {"vertex_submit", F_vertex_submit_checked, 3, 1},
    {"vertex_freeze", F_vertex_freeze_checked, 1, 1},
    {"vertex_get_number", F_vertex_get_number, 1, 1},
    {"vertex_get_buffer_size", F_vertex_get_buffer_size, 1, 1},
    {"vertex_create_buffer_from_buffer", F_vertex_create_buffer_from_buffer, 2, 1},
    {"vertex_create_buffer_from_buffer_ext", F_vertex_create_buffer_from_buffer_ext, 4, 1},
};

}  // namespace

void VertexBuilder_SelectWriters(bool validating) {
  for (const Swappable& s : kSwappable) Builtin_Replace(s.name, validating ? s.checked : s.fast);
}

void VertexBuilder_FreeAll() {
  // The buffer objects are deleted while the buffer table still gives the number of entries;
  // VertexBuffer_DeleteAll has to come last.
  for (int32_t i = 0; i < VertexBuffer_TableSize(); ++i) VertexBuffer_DeleteGLBuffer(&GLBufferOf(i));
  GLBuffers().clear();
  VertexBuffer_DeleteAll();
}

void Function_VertexBuilder_Register() { Builtin_RegisterTable(kVertexBuilderBuiltins); }
