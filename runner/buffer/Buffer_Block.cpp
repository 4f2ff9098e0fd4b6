// Buffer block operations: copies between buffers and memory, fill, whole-file save and load.
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/Base_IntegerMath.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_SaveArea.h"
#include "platform/MemoryManager.h"

namespace {

int64_t Mod(int64_t a, int64_t m) {
  int64_t r = a % m;
  return r < 0 ? r + m : r;
}

// The copy shared by IBuffer::CopyMemory and Buffer_CopyToMemory once the destination is final.
// `reach` gets the end of the copied range before it is taken modulo the destination's size.
int64_t CopyCore(uint8_t* dst, int64_t dstSize, const uint8_t* src, int64_t srcSize, int64_t srcOffset, int64_t count,
                 int64_t dstPos, bool wrapDst, bool wrapSrc, int64_t* reach = nullptr) {
  if (count < 0) count = srcSize;
  if (wrapSrc) {
    srcOffset = Mod(srcOffset, srcSize);
  } else {
    if (srcOffset < 0) srcOffset = 0;
    if (srcOffset > srcSize - 1) srcOffset = srcSize - 1;
    if (count > srcSize - srcOffset) count = srcSize - srcOffset;
  }
  if (dstPos < 0) dstPos = 0;
  if (wrapDst) {
    dstPos = Mod(dstPos, dstSize);
  } else {
    if (dstPos >= dstSize) return -1;
    if (count > dstSize - dstPos) count = dstSize - dstPos;
  }
  // A copy that wraps on both sides is not cut, whatever its length, so its end may lie beyond the
  // range: the end it answers is the position plus the length, each taken modulo the destination's
  // size, and the end the used size is raised to is held to the range.
  const int64_t answer = wrapDst ? Mod(dstPos + count % dstSize, dstSize) : dstPos + count;
  if (reach) *reach = Int64_AddClamped(dstPos, count);
  // Only the last dstSize bytes of a copy that wraps over the whole destination survive.
  if (wrapDst && count > dstSize) {
    int64_t skip = count - dstSize;
    srcOffset = wrapSrc ? Mod(srcOffset + skip % srcSize, srcSize) : srcOffset + skip;
    dstPos = Mod(dstPos + skip % dstSize, dstSize);
    count = dstSize;
  }
  while (count > 0) {
    if (wrapSrc && srcOffset >= srcSize) srcOffset = 0;
    if (wrapDst && dstPos >= dstSize) dstPos = 0;
    int64_t n = count;
    if (srcSize - srcOffset < n) n = srcSize - srcOffset;
    if (dstSize - dstPos < n) n = dstSize - dstPos;
    if (n <= 0) break;
    std::memmove(dst + dstPos, src + srcOffset, size_t(n));
    srcOffset += n;
    dstPos += n;
    count -= n;
  }
  return answer;
}

}  // namespace

int64_t Buffer_CopyToMemory(uint8_t* dst, int64_t dstSize, const uint8_t* src, int64_t srcSize, int64_t srcOffset,
                            int64_t count, int64_t dstPos, bool wrapDst, bool wrapSrc) {
  if (!dst || !src || dstSize <= 0 || srcSize <= 0) return -1;
  if (!wrapDst && dstPos >= dstSize) return -1;
  return CopyCore(dst, dstSize, src, srcSize, srcOffset, count, dstPos, wrapDst, wrapSrc);
}

int64_t IBuffer::CopyMemory(const uint8_t* src, int64_t srcSize, int64_t srcOffset, int64_t count, int64_t dstOffset,
                            bool grow, bool wrapDst, bool wrapSrc) {
  if (!src || srcSize <= 0) return -1;
  if (dstOffset < 0) dstOffset = 0;
  // A source inside this buffer must survive a resize: copy it aside first.
  std::vector<uint8_t> aside;
  if (grow && m_data && src >= m_data && src < m_data + m_size) {
    aside.assign(src, src + srcSize);
    src = aside.data();
  }
  if (grow) {
    int64_t n = count;
    if (n < 0) n = srcSize;
    if (!wrapSrc) {
      int64_t off = srcOffset < 0 ? 0 : (srcOffset > srcSize - 1 ? srcSize - 1 : srcOffset);
      if (n > srcSize - off) n = srcSize - off;
    }
    const int64_t end = Int64_AddClamped(dstOffset, n);
    if (end > m_size) {
      if (end > kMaxSize || Resize(int32_t(end)) < end) return -1;
    }
  }
  if (m_size <= 0 || !m_data) return -1;
  int64_t reach = 0;
  int64_t end = CopyCore(m_data, m_size, src, srcSize, srcOffset, count, dstOffset, wrapDst, wrapSrc, &reach);
  if (end < 0) return -1;
  RaiseUsed(reach);
  return end;
}

int64_t IBuffer::Copy(int64_t srcOffset, int64_t count, IBuffer* dst, int64_t dstOffset) {
  if (!dst) return -1;
  return dst->CopyMemory(m_data, m_size, srcOffset, count, dstOffset, dst->IsGrow() || dst->Size() == 0, dst->IsWrap(),
                         IsWrap());
}

void IBuffer::Fill(int64_t offset, int64_t size, int dataType, const BufferValue& value, int64_t elementLimit,
                   bool zeroGaps) {
  if (m_size <= 0 || !m_data || dataType < buffer_u8 || dataType > buffer_text || dataType == buffer_f16) {
    return;
  }
  // The value's stored bytes, made by a typed write into a scratch buffer.
  Buffer_Standard scratch(0, buffer_grow, 1);
  if (scratch.Write(dataType, value) != kBufferOk) return;
  const uint8_t* bytes = scratch.Data();
  const int64_t width = scratch.Position();
  if (size < 0) size = m_size;
  if (m_type == buffer_wrap) {
    // Through the end as often as the size asks: the region is walked whole.
    offset = Mod(offset, m_size);
  } else {
    if (offset < 0 || offset >= m_size) return;
    if (size > m_size - offset) size = m_size - offset;
  }
  int64_t written = 0;
  int64_t p = offset;  // position in the region, not yet wrapped
  const int64_t stop = size > INT64_MAX - offset ? INT64_MAX : offset + size;
  // A region longer than a wrap buffer: far from the region's end, what the walk does at a position
  // depends only on its place in the buffer. Once the walk enters a lap of the buffer at a place it
  // entered one at before, the laps from there on repeat those writes, which change nothing more;
  // they are passed over, whole periods at a time, so the phase is kept.
  std::unordered_map<int64_t, int64_t> lapEntries;  // place in the buffer -> position of the walk
  bool repeatsPassed = m_type != buffer_wrap || size <= m_size;
  int64_t lap = p / m_size;
  while (p < stop) {
    if (!repeatsPassed && p / m_size != lap) {
      lap = p / m_size;
      // (While a limit counts the values, each lap differs.)
      if (elementLimit <= 0 || written >= elementLimit) {
        const auto [entry, fresh] = lapEntries.emplace(p % m_size, p);
        if (!fresh) {
          const int64_t period = p - entry->second;
          const int64_t margin = m_size + width;  // the steps near the end, walked one by one
          if (stop - p > margin) p += (stop - p - margin) / period * period;
          repeatsPassed = true;
        }
      }
    }
    const int64_t at = p % m_size;
    const bool aligned = at % m_alignment == 0;
    const bool room = width > 0 && stop - p >= width && (m_type == buffer_wrap || at + width <= m_size);
    if (aligned && room && (elementLimit <= 0 || written < elementLimit)) {
      for (int64_t k = 0; k < width; ++k) m_data[(at + k) % m_size] = bytes[k];
      ++written;
      p += width;
      continue;
    }
    // A gap runs to the next aligned position, the end of the buffer or the end of the region.
    int64_t step = m_alignment - at % m_alignment;
    if (step > m_size - at) step = m_size - at;
    const int64_t next = step < stop - p ? p + step : stop;
    if (zeroGaps) {
      for (int64_t k = p; k < next; ++k) m_data[k % m_size] = 0;
    }
    p = next;
  }
  RaiseUsed(m_type == buffer_wrap && stop > m_size ? m_size : stop);
}

void IBuffer::ClampRegion(int64_t& offset, int64_t& count) const {
  if (offset < 0) offset = 0;
  if (offset > m_size - 1) offset = m_size > 0 ? m_size - 1 : 0;
  if (count < 0) count = m_size;
  if (count > m_size - offset) count = m_size - offset;
  if (count < 0) count = 0;
}

bool IBuffer::Save(const char* fileName, int64_t offset, int64_t count) {
  ClampRegion(offset, count);
  static const uint8_t kEmpty = 0;
  return LoadSave_WriteFile(fileName, count > 0 ? m_data + offset : &kEmpty, count);
}

bool IBuffer::Load(const char* fileName, int64_t srcOffset, int64_t count, int64_t dstOffset) {
  if (!fileName || std::strncmp(fileName, "http://", 7) == 0 || std::strncmp(fileName, "https://", 8) == 0) {
    return false;
  }
  int32_t length = 0;
  uint8_t* bytes = LoadSave_ReadSaveThenBundle(fileName, &length);
  if (!bytes) return false;
  CopyMemory(bytes, length, srcOffset, count, dstOffset, IsGrow() || m_size == 0, IsWrap(), false);
  MEM_FREE(bytes);
  return true;
}

bool IBuffer::LoadFromMemory(const uint8_t* bytes, int64_t length, int64_t srcOffset, int64_t count,
                             int64_t dstOffset) {
  if (!bytes) return false;
  CopyMemory(bytes, length, srcOffset, count, dstOffset, IsGrow() || m_size == 0, IsWrap(), false);
  return true;
}

bool IBuffer::GetSurface(const uint8_t* pixels, int32_t width, int32_t height, int64_t offset, int64_t gap) {
  if (!pixels || !m_data || width <= 0 || height <= 0 || offset < 0 || gap < 0) return false;
  const int64_t row = int64_t{width} * 4;
  if (gap > int64_t{m_size}) return false;
  // The last row needs no gap after it.
  const int64_t span = Int64_AddClamped(Int64_MulClamped(row + gap, height - 1), row);
  if (!Int64_RegionFits(offset, span, m_size)) return false;
  for (int32_t y = 0; y < height; ++y) std::memcpy(m_data + offset + (row + gap) * y, pixels + row * y, size_t(row));
  return true;
}

const uint8_t* IBuffer::SetSurface(int32_t width, int32_t height, int64_t offset) const {
  if (!m_data || width <= 0 || height <= 0 || offset < 0) return nullptr;
  const int64_t bytes = Int64_MulClamped(int64_t{width} * height, 4);
  if (!Int64_RegionFits(offset, bytes, m_size)) return nullptr;
  return m_data + offset;
}
