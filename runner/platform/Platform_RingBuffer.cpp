/*
 * Keeps a circular byte array with two indices: Write advances m_write, Read advances m_read, and
 * both wrap at the capacity. Readable and Writable derive the fill and the free space from the
 * indices without locking, so their callers take m_mutex first.
 */
#include "platform/Platform_RingBuffer.h"

#include <cstring>

#include "platform/MemoryManager.h"

// When the allocation fails the capacity becomes 0, which makes both counts 0, so neither a copy
// nor a modulo by zero is reached.
RingBuffer::RingBuffer(uint32_t capacity)
    : m_mutex(std::make_unique<Mutex>("KxRingBufferMutex")),
      m_data(static_cast<uint8_t*>(MemoryManager::Alloc(capacity, __FILE__, __LINE__, true))),
      m_capacity(m_data ? capacity : 0) {}

RingBuffer::~RingBuffer() { MemoryManager::Free(m_data); }

// Bytes that can be read: (write + capacity - read) mod capacity.
uint32_t RingBuffer::Readable() const {
  if (m_capacity == 0) return 0;
  return static_cast<uint32_t>((uint64_t(m_write) + m_capacity - m_read) % m_capacity);
}

// Bytes that can be written: (read + capacity - write - 1) mod capacity.
uint32_t RingBuffer::Writable() const {
  if (m_capacity == 0) return 0;
  // The - 1 keeps a full buffer distinct from an empty one, where the indices are equal. With
  // capacity 8, read 2 and write 6, 4 bytes are readable and 3 writable.
  return static_cast<uint32_t>((uint64_t(m_read) + m_capacity - m_write - 1) % m_capacity);
}

uint32_t RingBuffer::Write(const void* source, uint32_t count) {
  m_mutex->Lock();
  uint32_t writable = Writable();
  m_mutex->Unlock();

  m_mutex->Lock();
  // With a single writer, the space can only have grown since it was measured.
  if (count > writable) count = writable;
  if (count != 0) {
    const auto* src = static_cast<const uint8_t*>(source);
    // Copies up to the array's end, then the rest from its start: capacity 8, write 6 and count 3
    // give 2 bytes, then 1, and m_write becomes 1.
    uint32_t first = m_capacity - m_write;
    if (first > count) first = count;
    std::memcpy(m_data + m_write, src, first);
    if (count > first) std::memcpy(m_data, src + first, count - first);
    m_write = static_cast<uint32_t>((uint64_t(m_write) + count) % m_capacity);
  }
  m_mutex->Unlock();
  return count;
}

uint32_t RingBuffer::Read(void* destination, uint32_t count) {
  m_mutex->Lock();
  uint32_t readable = Readable();
  m_mutex->Unlock();

  m_mutex->Lock();
  if (count > readable) count = readable;
  if (count != 0) {
    auto* dst = static_cast<uint8_t*>(destination);
    uint32_t first = m_capacity - m_read;
    if (first > count) first = count;
    std::memcpy(dst, m_data + m_read, first);
    if (count > first) std::memcpy(dst + first, m_data, count - first);
    m_read = static_cast<uint32_t>((uint64_t(m_read) + count) % m_capacity);
  }
  m_mutex->Unlock();
  return count;
}

uint32_t RingBuffer::BytesAvailable() {
  MutexLock lock(*m_mutex);
  return Readable();
}

uint32_t RingBuffer::SpaceAvailable() {
  MutexLock lock(*m_mutex);
  return Writable();
}
