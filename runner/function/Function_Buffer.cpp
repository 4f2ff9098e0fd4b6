// Buffer builtins: thin adapters that read their arguments, check the buffer index and call the
// buffer table and IBuffer.
#include <algorithm>
#include <cstring>
#include <string>

#include "base/RValue.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "buffer/Buffer_VertexBuilder.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "function/Function_Buffer.h"
#include "graphics/Graphics_Surface.h"
#include "graphics_api/GraphicsAPI_VertexFormat.h"
#include "platform/MemoryManager.h"
#include "function/Function_Result.h"

namespace {

// The buffer named by argument i, or null after reporting the given message.
IBuffer* BufferArg(RValue* args, int i, const char* message = "Illegal Buffer Index") {
  // Callers just return on null, since the report has already been made here. The message
  // parameter lets a builtin put its own name in front.
  IBuffer* b = Buffer_Get(Arg_GetInt32(args, i));
  if (!b) Error_Report(message, false);
  return b;
}

void F_buffer_create(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  // Set before any check, so each early return below leaves -1 as the answer.
  SetReal(result, -1);
  int32_t size = Arg_GetInt32(args, 0);
  int type = Arg_GetInt32(args, 1);
  int alignment = Arg_GetInt32(args, 2);
  // The type is not checked here, just the size and the alignment.
  if (size <= 0) {
    Error_Report("buffer_create: Illegal size", false);
    return;
  }
  // Both ends are allowed: 1 and 1024 pass, 0 and 1025 are refused. There is no test for a power
  // of two, so 3 passes as well.
  if (alignment < 1 || alignment > 1024) {
    Error_Report("buffer_create: Illegal alignment size", false);
    return;
  }
  SetReal(result, Buffer_Create(size, type, alignment));
}

// Uses Buffer_Get and not BufferArg, so deleting an index that doesn't exist is silently ignored.
void F_buffer_delete(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t index = Arg_GetInt32(args, 0);
  IBuffer* b = Buffer_Get(index);
  if (!b) return;
  // While the use count is above 0 the buffer must stay, because freeing it would leave its users
  // with a dangling pointer. The script has to try again later.
  if (b->InUseCount() > 0) {
    Error_Report("Cannot delete buffer, it's in use", false);
    return;
  }
  Buffer_Free(index);
}

void F_buffer_write(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  IBuffer* b = BufferArg(args, 0);
  if (!b) return;
  int type = Arg_GetInt32(args, 1);
  // The value at position 2 is handed over unread, together with the whole argument array, because
  // how it has to be read depends on the type.
  SetReal(result, Buffer_WriteValue(b, type, args, 2));
}

void F_buffer_read(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, 0);
  IBuffer* b = BufferArg(args, 0);
  if (!b) return;
  BufferResult r;
  int rc = b->Read(Arg_GetInt32(args, 1), r);
  // Reading past the end is recognised by three things together: the return code -1, a result of
  // kind Real, and the special value in it. The kind is tested before r.real so that the field is
  // looked at only when it is the one that applies. Any other outcome goes on to the normal
  // conversion.
  if (rc == -1 && r.kind == BufferResult::Kind::Real && r.real == kBufferReadBeyondEnd) {
    Error_Report("Attempting to read from outside the buffer, returning 0", false);
    SetReal(result, 0);
    return;
  }
  // The type decides what kind of result Read produces, and this call turns that kind into the
  // matching script value.
  Buffer_ResultToValue(r, &result);
}

// Takes the offset from the script, before the type, whereas buffer_read takes just a type. The
// return code of Peek is not examined, so nothing is reported here for an offset outside the
// buffer.
void F_buffer_peek(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, 0);
  IBuffer* b = BufferArg(args, 0);
  if (!b) return;
  BufferResult r;
  b->Peek(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), r);
  Buffer_ResultToValue(r, &result);
}

void F_buffer_poke(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  IBuffer* b = BufferArg(args, 0);
  if (!b) return;
  int32_t offset = Arg_GetInt32(args, 1);
  int type = Arg_GetInt32(args, 2);
  BufferValue v;
  // The script value is first converted for the given type. If that fails, nothing is written and
  // no report is made here.
  if (Buffer_ValueFor(type, args, 3, v)) b->Poke(offset, type, v);
}

// The result is what Seek returns, turned into a real; -1 is left for a bad buffer index.
void F_buffer_seek(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  IBuffer* b = BufferArg(args, 0);
  if (!b) return;
  SetReal(result, double(b->Seek(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2))));
}

void F_buffer_tell(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  // With a bad index BufferArg reports, the condition is false, and the -1 set above remains.
  if (IBuffer* b = BufferArg(args, 0)) SetReal(result, double(b->Position()));
}

void F_buffer_get_size(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  if (IBuffer* b = BufferArg(args, 0)) SetReal(result, b->Size());
}

void F_buffer_resize(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (IBuffer* b = BufferArg(args, 0)) b->Resize(Arg_GetInt32(args, 1));
}

// Fills the value field by field to give it the kind bool, which SetReal would not do. A missing
// buffer is a normal answer here, so nothing is reported.
void F_buffer_exists(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  result.val = Buffer_Get(Arg_GetInt32(args, 0)) ? 1.0 : 0.0;
  result.flags = 0;
  result.kind = KIND_BOOL;
}

// The argument is a data type, not a buffer index, so there is no buffer lookup.
void F_buffer_sizeof(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, Buffer_SizeOf(Arg_GetInt32(args, 0)));
}

void F_buffer_save(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, 0);
  // Offset 0 and size -1 ask for the whole buffer. What Save returns is not passed on, so the
  // result stays 0 either way.
  if (IBuffer* b = BufferArg(args, 0)) b->Save(Arg_GetText(args, 1), 0, -1);
}

// The script chooses the offset and the size here, in that order, in place of the fixed 0 and -1
// of buffer_save.
void F_buffer_save_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (IBuffer* b = BufferArg(args, 0)) {
    b->Save(Arg_GetText(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
  }
}

void F_buffer_load(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  const char* name = Arg_GetText(args, 0);
  // Starts at size 0 with the grow type so that Load can enlarge it to fit the file. Until
  // Buffer_Adopt this function owns the object, which is why the failure path deletes it.
  IBuffer* b = new Buffer_Standard(0, buffer_grow, 1);
  if (!b->Load(name, 0, -1, 0)) {
    delete b;
    Error_Report("Cannot load buffer file", false);
    return;
  }
  // Adopting comes last, so a failed load never takes up an index in the table. From here on the
  // table owns the buffer.
  SetReal(result, Buffer_Adopt(b));
}

// Loads the whole file into a buffer that already exists, starting at the offset in argument 2. No
// new index is made and no result is set.
void F_buffer_load_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (IBuffer* b = BufferArg(args, 0)) b->Load(Arg_GetText(args, 1), 0, -1, Arg_GetInt32(args, 2));
}

void F_buffer_load_partial(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  if (IBuffer* b = BufferArg(args, 0)) {
    // Arguments 2 and 3 select the part of the file, argument 4 the place in the buffer where it
    // goes.
    b->Load(Arg_GetText(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
  }
}

// The argument order is source, source offset, size, destination, destination offset, so the
// second buffer index is at position 3. The source is checked first and its report wins when both
// indices are bad.
void F_buffer_copy(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, 0);
  int32_t srcIndex = Arg_GetInt32(args, 0);
  int32_t dstIndex = Arg_GetInt32(args, 3);
  IBuffer* src = Buffer_Get(srcIndex);
  if (!src) {
    Error_Report("Illegal Source Buffer Index", false);
    return;
  }
  IBuffer* dst = Buffer_Get(dstIndex);
  if (!dst) {
    Error_Report("Illegal Destination Buffer Index", false);
    return;
  }
  // Both lookups have succeeded by now, so comparing the pointers is enough to refuse copying a
  // buffer onto itself.
  if (src == dst) {
    Error_Report("Source and Destination buffers can't be the same", false);
    return;
  }
  src->Copy(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), dst, Arg_GetInt32(args, 4));
}

// The buffer and surface of a surface transfer, or null after the builtin's message.
IBuffer* SurfaceTransfer(RValue* args, const char* name, int32_t* surface) {
  // Looks the buffer up directly and not through BufferArg, because the report has to name the
  // builtin, as in "Error in buffer_get_surface(): Illegal Buffer Index".
  IBuffer* b = Buffer_Get(Arg_GetInt32(args, 0));
  if (!b) {
    // The joined string is a temporary that lives until the end of the full statement, so the
    // pointer from c_str stays valid during the report.
    Error_Report((std::string("Error in ") + name + "(): Illegal Buffer Index").c_str(), false);
    return nullptr;
  }
  *surface = Arg_GetInt32(args, 1);
  // The output has already been written at this point, so callers must go by the returned pointer
  // and not by the surface number.
  if (!Surface_Exists(*surface)) {
    Error_Report((std::string("Error in ") + name + "(): surface does not exist").c_str(), false);
    return nullptr;
  }
  return b;
}

// buffer_get_surface (buffer, surface, mode, offset, gap): the surface's pixels into the buffer.
void F_buffer_get_surface(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t surface = -1;
  IBuffer* b = SurfaceTransfer(args, "buffer_get_surface", &surface);
  if (!b) return;
  int32_t x = 0, y = 0, width = GR_Surface_Get_Width(surface), height = GR_Surface_Get_Height(surface);
  // The position and size go in by address and may be changed by the call, so the code below must
  // use these variables and not ask the surface for its size again.
  uint8_t* pixels = GR_Surface_Read_Pixels(surface, &x, &y, &width, &height);
  if (!pixels) return;
  b->GetSurface(pixels, width, height, Arg_GetInt64(args, 3), Arg_GetInt64(args, 4));
  // The pixel block belongs to this function and came from the memory manager, so it must go back
  // there and not to delete or free. It is released right after GetSurface, which therefore must
  // not keep the pointer.
  MemoryManager::Free(pixels);
}

// buffer_set_surface (buffer, surface, mode, offset, gap): checks the buffer, the surface and that the
// surface's bytes fit from the offset, then hands them to the surface's pixel upload, which leaves the
// surface as it is on this platform (mode and gap are not read).
void F_buffer_set_surface(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  int32_t surface = -1;
  IBuffer* b = SurfaceTransfer(args, "buffer_set_surface", &surface);
  if (!b) return;
  // Null means the surface's bytes do not fit, and then nothing is uploaded. Unlike the pixels in
  // F_buffer_get_surface, this pointer is not freed here.
  const uint8_t* pixels =
      b->SetSurface(GR_Surface_Get_Width(surface), GR_Surface_Get_Height(surface), Arg_GetInt64(args, 3));
  if (pixels) GR_Surface_Write_Pixels(surface, pixels);
}

void F_buffer_fill(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  IBuffer* b = BufferArg(args, 0);
  if (!b) return;
  int32_t offset = Arg_GetInt32(args, 1);
  int type = Arg_GetInt32(args, 2);
  BufferValue v;
  // The value is at position 3 and the size after it at position 4. The conversion happens before
  // Fill, so a value that doesn't suit the type leaves the buffer unchanged.
  if (!Buffer_ValueFor(type, args, 3, v)) return;
  b->Fill(offset, Arg_GetInt32(args, 4), type, v, 0, true);
}

void F_buffer_md5(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  IBuffer* b = BufferArg(args, 0);
  std::string digest;
  // The null test comes first and skips the hash for a bad index. The result is written only on
  // success; otherwise it stays as the caller of the builtin prepared it.
  if (b && b->MD5(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), digest)) {
    RValue_AssignString(&result, digest.c_str());
  }
}

void F_buffer_sha1(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  IBuffer* b = BufferArg(args, 0);
  std::string digest;
  // Same pattern as buffer_md5: offset, then size, and no write to the result unless the hash
  // succeeded.
  if (b && b->SHA1(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), digest)) {
    RValue_AssignString(&result, digest.c_str());
  }
}

void F_buffer_base64_encode(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  if (IBuffer* b = BufferArg(args, 0)) {
    RValue_AssignString(&result, b->Base64Encode(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)).c_str());
  }
}

void F_buffer_base64_decode(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  SetReal(result, -1);
  // An argument that is not a string becomes null instead of being converted to text, and
  // Base64Decode decides what to do with it.
  const char* text = args[0].Kind() == KIND_STRING ? Arg_GetText(args, 0) : nullptr;
  IBuffer* b = new Buffer_Standard(0, buffer_grow, 1);
  // Ownership runs as in buffer_load: delete on failure, hand to the table on success.
  if (!b->Base64Decode(text, 0, -1)) {
    delete b;
    Error_Report("Cannot load buffer file", false);
    return;
  }
  SetReal(result, Buffer_Adopt(b));
}

void F_buffer_base64_decode_ext(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  IBuffer* b = BufferArg(args, 0);
  if (!b) return;
  const char* text = args[1].Kind() == KIND_STRING ? Arg_GetText(args, 1) : nullptr;
  // Decodes into the existing buffer at the offset in argument 2. The outcome is not examined, so
  // the script gets no result and no report for text that fails to decode.
  b->Base64Decode(text, Arg_GetInt32(args, 2), -1);
}

void F_buffer_get_address(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  IBuffer* b = BufferArg(args, 0, "buffer_get_address: Illegal Buffer Index");
  if (!b) return;
  // The pointer is borrowed from the buffer and keeps nothing alive: it is no longer valid once
  // the buffer is deleted or its storage moves.
  result.ptr = b->Data();
  result.flags = 0;
  result.kind = KIND_PTR;
}

// ---- Binary buffers from vertex buffers ----

// Reports "<builtin>: <text>".
void ReportAs(const char* name, const char* text) { Error_Report((std::string(name) + ": " + text).c_str(), false); }

// The vertices a vertex-buffer builtin reads: the buffer's bytes from the first vertex on.
struct VertexBytes {
  // Points at the start of the vertex buffer's storage, not at the first selected vertex; offset
  // leads there. The memory stays owned by the vertex buffer.
  const uint8_t* data = nullptr;
  int64_t offset = 0, count = 0;  // bytes
};

// Checks a vertex buffer and its vertex range in the order the three builtins share; false after the
// report. `ranged` reads the first vertex and the count from arguments 3 and 4 (1 and 2 for the copy).
bool VertexRange(const char* name, RValue* args, bool copy, bool ranged, VertexBytes* out) {
  const VertexBuffer* vb = VertexBuffer_Get(Arg_GetInt32(args, 0));
  if (!vb) {
    ReportAs(name, copy ? "Illegal Vertex Buffer Index" : "Specified vertex buffer doesn't exist.");
    return false;
  }
  if (vb->frozen) {
    ReportAs(name, copy ? "Can't copy from frozen vertex buffer." : "Can't create buffer from frozen vertex buffer.");
    return false;
  }
  const VertexFormat* format = VertexFormat_Get(vb->format);
  // An unknown format gives stride 0, which makes the vertex count 0 and ends in the "empty"
  // report below. It also keeps a stride of 0 away from VertexBuffer_CompleteVertices.
  const int32_t stride = format ? format->byteSize : 0;
  // The vertices whose bytes are all written: a buffer written out of order holds fewer than it counts.
  const int32_t vertices = stride > 0 ? VertexBuffer_CompleteVertices(vb, stride) : 0;
  if (vertices <= 0 || !vb->data) {
    ReportAs(name, copy ? "Can't copy from empty vertex buffer." : "Can't create buffer from empty vertex buffer.");
    return false;
  }
  // The copy builtin writes into an existing buffer and has no alignment argument; its position 2
  // holds the vertex count.
  if (!copy) {
    const int32_t alignment = Arg_GetInt32(args, 2);
    if (alignment < 1 || alignment > 1024) {
      ReportAs(name, "Illegal alignment size");
      return false;
    }
  }
  // Without a range, all complete vertices are taken. The 64-bit types also keep the byte products
  // below from overflowing 32 bits.
  int64_t first = 0, count = vertices;
  if (ranged) {
    first = Arg_GetInt32(args, copy ? 1 : 3);
    count = Arg_GetInt32(args, copy ? 2 : 4);
    if (count <= 0) {
      ReportAs(name, "Specified number of verts invalid.");
      return false;
    }
    if (first < 0 || first >= vertices) {
      ReportAs(name, "Specified start vertex out of range.");
      return false;
    }
    // A count that runs past the end is shortened, not refused. With 10 vertices, first 8 and
    // count 5, two are left; at a stride of 20 bytes that gives offset 160 and count 40. The
    // checks above make sure at least one vertex remains.
    count = std::min<int64_t>(count, vertices - first);
  }
  out->data = vb->data;
  out->offset = first * stride;
  out->count = count * stride;
  return true;
}

// The create builtins: a new buffer of the type and alignment holding the vertices' bytes.
void CreateFromVertices(RValue& result, RValue* args, const char* name, bool ranged) {
  SetReal(result, -1);
  VertexBytes v;
  if (!VertexRange(name, args, false, ranged, &v)) return;
  // Must come before the cast to int32_t below, which could otherwise cut off a large byte count.
  if (v.count > IBuffer::kMaxSize) {
    ReportAs(name, "could not create buffer");
    return;
  }
  const int32_t index = Buffer_Create(int32_t(v.count), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
  // Looking the index up again also catches a failed creation, because the lookup then finds no
  // buffer. The result stays -1 until the bytes have been copied.
  IBuffer* b = Buffer_Get(index);
  if (!b) {
    ReportAs(name, "could not create buffer");
    return;
  }
  // The second argument is the end of the readable source, such as 160 + 40 = 200, not the number
  // of bytes to copy. Growing and wrapping are off because the new buffer was made exactly v.count
  // bytes long.
  b->CopyMemory(v.data, v.offset + v.count, v.offset, v.count, 0, false, false, false);
  SetReal(result, index);
}

void F_buffer_create_from_vertex_buffer(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CreateFromVertices(result, args, "buffer_create_from_vertex_buffer", false);
}

// Takes the same first three arguments as the plain builtin and adds the first vertex and the
// vertex count at positions 3 and 4.
void F_buffer_create_from_vertex_buffer_ext(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  CreateFromVertices(result, args, "buffer_create_from_vertex_buffer_ext", true);
}

// Copies the vertices into the destination at its offset, growing a grow buffer (or one of size 0)
// and wrapping a wrap buffer.
void F_buffer_copy_from_vertex_buffer(RValue&, CInstance*, CInstance*, int32_t, RValue* args) {
  const char* name = "buffer_copy_from_vertex_buffer";
  VertexBytes v;
  // The vertex side is checked first, so its reports come before the one for a bad destination.
  // The range sits at positions 1 and 2, the destination index at 3 and its offset at 4.
  if (!VertexRange(name, args, true, true, &v)) return;
  IBuffer* dst = Buffer_Get(Arg_GetInt32(args, 3));
  if (!dst) {
    ReportAs(name, "Illegal Destination Buffer Index");
    return;
  }
  dst->CopyMemory(v.data, v.offset + v.count, v.offset, v.count, Arg_GetInt64(args, 4),
                  dst->IsGrow() || dst->Size() == 0, dst->IsWrap(), false);
}

}  // namespace

// The number after each function covers the argument positions it reads: buffer_copy reads 0 to 4
// and has 5. Both surface transfers also have 5, although mode is skipped.
const BuiltinTableEntry kBufferBuiltins[] = {
    {"buffer_create", F_buffer_create, 3, 0},
    {"buffer_delete", F_buffer_delete, 1, 0},
    {"buffer_write", F_buffer_write, 3, 0},
    {"buffer_read", F_buffer_read, 2, 0},
    {"buffer_poke", F_buffer_poke, 4, 0},
    {"buffer_peek", F_buffer_peek, 3, 0},
    {"buffer_seek", F_buffer_seek, 3, 0},
    {"buffer_tell", F_buffer_tell, 1, 0},
    {"buffer_get_size", F_buffer_get_size, 1, 0},
    {"buffer_resize", F_buffer_resize, 2, 0},
    {"buffer_exists", F_buffer_exists, 1, 0},
    {"buffer_sizeof", F_buffer_sizeof, 1, 0},
    {"buffer_save", F_buffer_save, 2, 0},
    {"buffer_save_ext", F_buffer_save_ext, 4, 0},
    {"buffer_load", F_buffer_load, 1, 0},
    {"buffer_load_ext", F_buffer_load_ext, 3, 0},
    {"buffer_load_partial", F_buffer_load_partial, 5, 0},
    {"buffer_copy", F_buffer_copy, 5, 0},
    {"buffer_fill", F_buffer_fill, 5, 0},
    {"buffer_md5", F_buffer_md5, 3, 0},
    {"buffer_sha1", F_buffer_sha1, 3, 0},
    {"buffer_base64_encode", F_buffer_base64_encode, 3, 0},
    {"buffer_base64_decode", F_buffer_base64_decode, 1, 0},
    {"buffer_base64_decode_ext", F_buffer_base64_decode_ext, 3, 0},
    {"buffer_get_address", F_buffer_get_address, 1, 0},
    {"buffer_get_surface", F_buffer_get_surface, 5, 0},
    {"buffer_set_surface", F_buffer_set_surface, 5, 0},
    {"buffer_create_from_vertex_buffer", F_buffer_create_from_vertex_buffer, 3, 0},
    {"buffer_create_from_vertex_buffer_ext", F_buffer_create_from_vertex_buffer_ext, 5, 0},
    {"buffer_copy_from_vertex_buffer", F_buffer_copy_from_vertex_buffer, 5, 0},
};

// Registers the buffer builtins of the "Buffers.." family.
void Function_Buffer_Register() {
  // One call to this function registers both tables, the synchronous builtins first and then the
  // asynchronous ones.
  Builtin_RegisterTable(kBufferBuiltins);
  Function_BufferAsync_Register();
}
