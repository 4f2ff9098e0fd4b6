#include "buffer/Buffer_VertexBuilder.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int32_t kFirstTableSize = 32;

std::vector<std::unique_ptr<VertexBuffer>>& Table() {
  static std::vector<std::unique_ptr<VertexBuffer>> table;
  return table;
}

void FreeData(VertexBuffer* buffer) {
  std::free(buffer->data);
  buffer->data = nullptr;
  buffer->capacity = 0;
  buffer->held = 0;
}

}  // namespace

int32_t VertexBuffer_Create(int64_t bytes) {
  if (bytes < 0 || bytes > kVertexBufferMaxBytes) return -1;
  auto buffer = std::make_unique<VertexBuffer>();
  const int64_t held = bytes < kVertexBufferHeldAtOnce ? bytes : kVertexBufferHeldAtOnce;
  buffer->data = static_cast<uint8_t*>(std::calloc(size_t(held > 0 ? held : 1), 1));
  if (!buffer->data) return -1;
  buffer->capacity = bytes;
  buffer->held = held;
  std::vector<std::unique_ptr<VertexBuffer>>& t = Table();
  if (t.empty()) t.resize(kFirstTableSize);
  for (size_t i = 0; i < t.size(); ++i) {
    if (!t[i]) {
      t[i] = std::move(buffer);
      return int32_t(i);
    }
  }
  const size_t index = t.size();
  t.resize(t.size() * 2);
  t[index] = std::move(buffer);
  return int32_t(index);
}

VertexBuffer* VertexBuffer_Get(int32_t index) {
  std::vector<std::unique_ptr<VertexBuffer>>& t = Table();
  return uint32_t(index) < t.size() ? t[size_t(index)].get() : nullptr;
}

void VertexBuffer_Delete(int32_t index) {
  VertexBuffer* buffer = VertexBuffer_Get(index);
  if (!buffer) return;
  FreeData(buffer);
  Table()[size_t(index)].reset();
}

int32_t VertexBuffer_TableSize() { return int32_t(Table().size()); }

void VertexBuffer_DeleteAll() {
  for (int32_t i = 0; i < VertexBuffer_TableSize(); ++i) VertexBuffer_Delete(i);
  Table().clear();
}

void VertexBuffer_Begin(VertexBuffer* buffer, const VertexLayout& layout) {
  buffer->layout = layout;
  buffer->writing = true;
  buffer->elementsPerVertex = int32_t(layout.elements.size());
  buffer->writeOffset = 0;
  buffer->vertexCount = 0;
  buffer->elementCounter = 0;
  buffer->writtenBits = 0;
}

bool VertexBuffer_Hold(VertexBuffer* buffer, int64_t bytes) {
  if (bytes > buffer->capacity) bytes = buffer->capacity;
  if (buffer->held >= bytes) return true;
  // A large buffer's memory doubles as it fills, up to its capacity.
  int64_t held = buffer->held * 2;
  if (held < bytes) held = bytes;
  if (held > buffer->capacity) held = buffer->capacity;
  auto* data = static_cast<uint8_t*>(std::realloc(buffer->data, size_t(held)));
  if (!data) return false;
  std::memset(data + buffer->held, 0, size_t(held - buffer->held));
  buffer->data = data;
  buffer->held = held;
  return true;
}

bool VertexBuffer_Reserve(VertexBuffer* buffer, int64_t bytes) {
  const int64_t needed = buffer->writeOffset + bytes;
  if (buffer->capacity < needed) {
    int64_t grown = buffer->capacity + buffer->capacity / 2 + buffer->layout.byteSize;
    if (grown < needed) grown = needed;
    if (grown > kVertexBufferMaxBytes) return false;
    // A buffer that held its whole capacity goes on holding it.
    const bool whole = buffer->held == buffer->capacity;
    const int64_t before = buffer->capacity;
    buffer->capacity = grown;
    if (!VertexBuffer_Hold(buffer, whole ? grown : needed)) {
      buffer->capacity = before;
      return false;
    }
    return true;
  }
  return VertexBuffer_Hold(buffer, needed);
}

int32_t VertexBuffer_CompleteVertices(const VertexBuffer* buffer, int32_t stride) {
  if (stride <= 0) return 0;
  const int64_t byBytes = buffer->writeOffset / stride;
  return byBytes < buffer->vertexCount ? int32_t(byBytes) : buffer->vertexCount;
}

VertexWriteError VertexBuffer_WriteChecked(int32_t index, int32_t usage, int32_t type, const void* bytes,
                                           int32_t size) {
  VertexBuffer* buffer = VertexBuffer_Get(index);
  if (!buffer || buffer->frozen) return VertexWriteError::IllegalBuffer;
  if (!buffer->writing) return VertexWriteError::NotBegun;
  const VertexLayout& layout = buffer->layout;
  if (buffer->writtenBits == 0 && !VertexBuffer_Reserve(buffer, layout.byteSize)) return VertexWriteError::TooLarge;
  const VertexLayoutElement* found = nullptr;
  bool ofKind = false;
  for (const VertexLayoutElement& e : layout.elements) {
    if (e.type != type || (usage != 0 && e.usage != usage)) continue;
    ofKind = true;
    if ((buffer->writtenBits & e.usageBit) == 0) {
      found = &e;
      break;
    }
  }
  if (!found) return ofKind ? VertexWriteError::AlreadyWritten : VertexWriteError::NoSuchType;
  uint8_t* at = buffer->data + buffer->writeOffset + found->offset;
  buffer->writtenBits |= found->usageBit;
  if ((buffer->writtenBits & layout.usageBits) == layout.usageBits) {
    buffer->writtenBits = 0;
    buffer->writeOffset += layout.byteSize;
    ++buffer->vertexCount;
  }
  std::memcpy(at, bytes, size_t(size));
  return VertexWriteError::None;
}

bool VertexBuffer_WriteFast(int32_t index, const void* bytes, int32_t size) {
  VertexBuffer* buffer = VertexBuffer_Get(index);
  if (!buffer || !buffer->writing) return false;
  if (buffer->held < buffer->writeOffset + size && !VertexBuffer_Reserve(buffer, size)) return false;
  std::memcpy(buffer->data + buffer->writeOffset, bytes, size_t(size));
  buffer->writeOffset += size;
  if (++buffer->elementCounter >= buffer->elementsPerVertex) {
    buffer->elementCounter = 0;
    ++buffer->vertexCount;
  }
  return true;
}
