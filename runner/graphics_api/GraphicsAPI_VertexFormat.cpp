// Vertex formats and the format table.
#include "graphics_api/GraphicsAPI_VertexFormat.h"

#include <algorithm>

#include "graphics_api/GraphicsAPI_GL.h"
#include "graphics_api/GraphicsAPI_Links.h"

namespace {

// Owns the finished formats. A handle is the base plus the index here, so VertexFormat_Delete
// nulls a slot instead of erasing it, which would shift the handles of the later formats.
std::vector<VertexFormat*> g_formats;
VertexFormat* g_building = nullptr;
// The single bit the next element gets: 1, 2, 4 and so on to 0x80000000. The shift after the 32nd
// element leaves 0, which VertexFormat_Add reads as a full format.
uint32_t g_nextUsageBit = 0;

// Colour and UByte4 both feed four bytes, but only colour is normalised: a byte of 255 reaches the
// shader as 1.0 for colour and as 255.0 for UByte4. The ordinal starts at 0 and is counted up in
// VertexFormat_End.
VertexAttributeInfo AttributeFor(int32_t type) {
  switch (type) {
    case kVertexFloat1:
      return {GL_FLOAT, 1, false, 0};
    case kVertexFloat2:
      return {GL_FLOAT, 2, false, 0};
    case kVertexFloat3:
      return {GL_FLOAT, 3, false, 0};
    case kVertexFloat4:
      return {GL_FLOAT, 4, false, 0};
    case kVertexColour:
      return {GL_UNSIGNED_BYTE, 4, true, 0};
    case kVertexUByte4:
      return {GL_UNSIGNED_BYTE, 4, false, 0};
    default:
      return {GL_FLOAT, 4, false, 0};
  }
}

// Reverses four bytes in place, so 11 22 33 44 becomes 44 33 22 11. With wrap, each byte's
// position is reduced on its own, which lets a word straddle the end: in a 10-byte buffer, offset
// 8 touches bytes 8, 9, 0 and 1.
void SwapWord(uint8_t* data, int bufferSize, int64_t offset, bool wrap) {
  uint8_t* p[4];
  for (int b = 0; b < 4; ++b) {
    const int64_t at = wrap ? (offset + b) % bufferSize : offset + b;
    p[b] = data + at;
  }
  uint8_t t = *p[0];
  *p[0] = *p[3];
  *p[3] = t;
  t = *p[1];
  *p[1] = *p[2];
  *p[2] = t;
}

}  // namespace

// The float types are numbered by their float count, so Float3 gives 3 * 4 = 12 bytes; the two
// byte types fill one word.
int32_t VertexFormat_ElementSize(int32_t type) {
  return type >= kVertexFloat1 && type <= kVertexFloat4 ? type * 4
                                                        : (type == kVertexColour || type == kVertexUByte4 ? 4 : 0);
}

int32_t VertexFormat_ElementWords(int32_t type) { return VertexFormat_ElementSize(type) / 4; }

VertexFormat* VertexFormat_Get(int32_t handle) {
  if (handle < kVertexFormatHandleBase) return nullptr;
  const int64_t index = int64_t{handle} - kVertexFormatHandleBase;
  if (index >= static_cast<int64_t>(g_formats.size())) return nullptr;
  return g_formats[static_cast<size_t>(index)];
}

std::string VertexFormat_ErrorText(const char* builtinName, VertexFormatError error) {
  const std::string name = std::string(builtinName ? builtinName : "") + "(): ";
  switch (error) {
    case VertexFormatError::StillCreating:
      return name + "Can't start a new format, still creating another one.";
    case VertexFormatError::NotStarted:
      return name + "haven't started a new format.";
    case VertexFormatError::TooMany:
      return name + "Too many elements";
    case VertexFormatError::IllegalType:
      return name + "illegal types";
    case VertexFormatError::IllegalUsage:
      return name + "illegal usage";
    case VertexFormatError::EndNotStarted:
      return name + "Can't end format, you haven't started one yet.";
    case VertexFormatError::None:
      break;
  }
  return std::string();
}

VertexFormatError VertexFormat_Begin() {
  // Only one format can be under construction; a refused begin leaves that one and its elements as
  // they were.
  if (g_building) return VertexFormatError::StillCreating;
  g_building = new VertexFormat;
  g_nextUsageBit = 1;
  return VertexFormatError::None;
}

VertexFormatError VertexFormat_Add(int32_t type, int32_t usage, bool custom) {
  if (!g_building) return VertexFormatError::NotStarted;
  if (g_nextUsageBit == 0) return VertexFormatError::TooMany;
  if (custom && (type < kVertexFloat1 || type > kVertexUByte4)) return VertexFormatError::IllegalType;
  if (custom && (usage < 1 || usage > 14)) return VertexFormatError::IllegalUsage;
  VertexElement element;
  // Elements are packed without padding, each starting at the size reached so far: Float3, colour
  // and Float2 lie at 0, 12 and 16 and make 24 bytes.
  element.offset = g_building->byteSize;
  element.type = type;
  element.usage = usage;
  element.usageBit = g_nextUsageBit;
  g_building->elements.push_back(element);
  g_building->usageBits |= g_nextUsageBit;
  g_building->byteSize += VertexFormat_ElementSize(type);
  g_nextUsageBit <<= 1;
  return VertexFormatError::None;
}

int32_t VertexFormat_End(VertexFormatError* error) {
  if (!g_building) {
    if (error) *error = VertexFormatError::EndNotStarted;
    return -1;
  }
  // A freed slot is taken before the table grows, so after the second of three formats is deleted,
  // the next one ended gets that same handle.
  size_t slot = 0;
  while (slot < g_formats.size() && g_formats[slot]) ++slot;
  if (slot == g_formats.size()) g_formats.push_back(nullptr);
  VertexFormat* format = g_building;
  format->handle = kVertexFormatHandleBase + static_cast<int32_t>(slot);
  for (size_t i = 0; i < format->elements.size(); ++i) {
    VertexAttributeInfo attribute = AttributeFor(format->elements[i].type);
    // Tells apart elements that share a usage: the first texture coordinate gets ordinal 0 and the
    // second gets 1, whatever lies between them.
    for (size_t j = 0; j < i; ++j) {
      if (format->elements[j].usage == format->elements[i].usage) ++attribute.ordinal;
    }
    format->attributes.push_back(attribute);
  }
  g_formats[slot] = format;
  g_building = nullptr;
  if (error) *error = VertexFormatError::None;
  return format->handle;
}

void VertexFormat_Delete(uint32_t handle) {
  VertexFormat* found = nullptr;
  for (VertexFormat*& slot : g_formats) {
    if (slot && static_cast<uint32_t>(slot->handle) == handle) {
      if (!found) {
        found = slot;
        // Batched vertices may still refer to this format, so they are drawn while its handle
        // resolves, before the slot is cleared.
        GR_FlushBatch();
      }
      slot = nullptr;
    }
  }
  delete found;
}

bool VertexFormat_Building() { return g_building != nullptr; }

int VertexFormat_ByteSwap(const VertexFormat* format, uint8_t* data, int vertexCount, int startOffset, int bufferSize,
                          bool wrap, int* endOffset) {
  if (endOffset) *endOffset = startOffset;
  if (!format || !data || format->byteSize <= 0 || vertexCount <= 0 || bufferSize <= 0) return 0;
  const int64_t stride = format->byteSize;
  int64_t count = vertexCount;
  int64_t offset = startOffset;
  if (wrap) {
    // At most one trip round the buffer, since a word swapped a second time would be back in its
    // old byte order.
    count = std::min<int64_t>(count, bufferSize / stride);
    offset %= bufferSize;
    // The C++ remainder keeps the sign of the dividend, so a start of -4 in a 100-byte buffer
    // becomes 96.
    if (offset < 0) offset += bufferSize;
  } else {
    if (offset < 0 || offset > bufferSize) return 0;
    // Only whole vertices that fit are swapped: from offset 20 of 100 bytes with a stride of 24,
    // 80 / 24 gives 3.
    count = std::min<int64_t>(count, (bufferSize - offset) / stride);
  }
  for (int64_t v = 0; v < count; ++v) {
    for (const VertexElement& element : format->elements) {
      const int words = VertexFormat_ElementWords(element.type);
      for (int w = 0; w < words; ++w) SwapWord(data, bufferSize, offset + element.offset + 4 * w, wrap);
    }
    offset += stride;
    if (wrap) offset %= bufferSize;
  }
  if (endOffset) *endOffset = static_cast<int>(offset);
  return static_cast<int>(count);
}

void VertexFormat_FreeAll() {
  GR_FlushBatch();
  for (VertexFormat* format : g_formats) delete format;
  g_formats.clear();
  g_formats.shrink_to_fit();
  // A format between begin and end is not in the table yet, so the loop above does not reach it.
  delete g_building;
  g_building = nullptr;
  g_nextUsageBit = 0;
}
