// A byte queue for one writer thread and one reader thread, guarded by its own mutex.
// One byte always stays unused, so a buffer of capacity bytes holds at most capacity - 1.
#pragma once
#include <cstdint>
#include <memory>

#include "platform/Platform_Mutex.h"

class RingBuffer {
 public:
  explicit RingBuffer(uint32_t capacity);
  ~RingBuffer();
  RingBuffer(const RingBuffer&) = delete;
  RingBuffer& operator=(const RingBuffer&) = delete;

  // Copies up to count bytes in; answers how many fitted.
  uint32_t Write(const void* source, uint32_t count);
  // Copies up to count bytes out; answers how many were there.
  uint32_t Read(void* destination, uint32_t count);
  uint32_t BytesAvailable();
  uint32_t SpaceAvailable();

  uint32_t Capacity() const { return m_capacity; }

 private:
  uint32_t Readable() const;
  uint32_t Writable() const;

  std::unique_ptr<Mutex> m_mutex;
  uint8_t* m_data;
  uint32_t m_capacity;
  uint32_t m_read = 0;
  uint32_t m_write = 0;
};
