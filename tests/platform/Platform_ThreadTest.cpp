/*
 * Exercises the recursive mutex, the thread wrapper and the ring buffer, partly with real second
 * threads. A thread body reaches the test's local object through userData, so each test joins its
 * thread, by Join or StopAndDelete, before that local goes out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/Platform_Mutex.h"
#include "platform/Platform_RingBuffer.h"
#include "platform/Platform_Thread.h"

TEST(Mutex, IsRecursive) {
  Mutex m("TestMutex");
  ASSERT_TRUE(m.Lock());
  ASSERT_TRUE(m.Lock());
  m.Unlock();
  m.Unlock();
  // Another thread can take it once both locks are released.
  Thread* t = Thread::Create();
  // Were a lock still held here, the body would block in Lock and Join would not return.
  ASSERT_TRUE(t->Start(
      [](Thread* self) -> int32_t {
        auto* mx = static_cast<Mutex*>(self->userData);
        mx->Lock();
        mx->Unlock();
        return 7;
      },
      &m));
  // Join reports its own error code, not the body's return value: the body returns 7, yet 0 is
  // expected.
  EXPECT_EQ(t->Join(), 0);
  delete t;
}

TEST(Thread, BodyThatReturnsAtOnceLeavesRunningFalse) {
  Thread* t = Thread::Create();
  ASSERT_NE(t->termMutex, nullptr);
  EXPECT_FALSE(t->running);
  int value = 0;
  ASSERT_TRUE(t->Start(
      [](Thread* self) -> int32_t {
        *static_cast<int*>(self->userData) = 42;
        return 0;
      },
      &value, true));
  EXPECT_EQ(t->startError, 0);
  EXPECT_EQ(t->Join(), 0);
  EXPECT_FALSE(t->running);
  EXPECT_EQ(value, 42);
  delete t;
}

TEST(Thread, PollingBodyStopsWhenAsked) {
  Thread* t = Thread::Create();
  std::atomic<int> polls{0};
  ASSERT_TRUE(t->Start(
      [](Thread* self) -> int32_t {
        auto* n = static_cast<std::atomic<int>*>(self->userData);
        while (!self->StopRequested()) {
          ++*n;
          Thread_Sleep(16);
        }
        return 0;
      },
      &polls));
  while (polls.load() == 0) Thread_Sleep(1);
  // At least one poll has happened by now, so the time measured is that of stopping a running
  // loop.
  auto start = std::chrono::steady_clock::now();
  Thread::StopAndDelete(t);  // sets the flag, joins, deletes
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(5));  // ends at its next poll, not never
}

TEST(Thread, JoinWithoutStartIsAnError) {
  Thread* t = Thread::Create();
  EXPECT_EQ(t->Join(), ESRCH);
  Thread::StopAndDelete(t);
}

// Asks for up to n bytes and shrinks the string to the count actually read, so a short read shows
// as a shorter string.
static std::string ReadAll(RingBuffer& rb, uint32_t n) {
  std::string out(n, '\0');
  out.resize(rb.Read(out.data(), n));
  return out;
}

TEST(RingBuffer, NewBufferKeepsOneByteUnused) {
  RingBuffer rb(8);
  EXPECT_EQ(rb.BytesAvailable(), 0u);
  EXPECT_EQ(rb.SpaceAvailable(), 7u);
  // A write that does not fit is cut short, not refused: 7 of the 10 bytes go in and "789" is left
  // out.
  EXPECT_EQ(rb.Write("0123456789", 10), 7u);
  EXPECT_EQ(rb.BytesAvailable(), 7u);
  EXPECT_EQ(rb.SpaceAvailable(), 0u);
  EXPECT_EQ(rb.Write("x", 1), 0u);  // full
  EXPECT_EQ(ReadAll(rb, 10), "0123456");
  EXPECT_EQ(rb.BytesAvailable(), 0u);
  EXPECT_EQ(rb.SpaceAvailable(), 7u);
}

TEST(RingBuffer, WrapsAcrossTheEndInOrder) {
  RingBuffer rb(8);
  // Move both positions near the end, then write across it.
  ASSERT_EQ(rb.Write("abcde", 5), 5u);
  ASSERT_EQ(ReadAll(rb, 5), "abcde");
  EXPECT_EQ(rb.Write("123456", 6), 6u);  // positions 5,6,7,0,1,2
  EXPECT_EQ(rb.BytesAvailable(), 6u);
  EXPECT_EQ(ReadAll(rb, 2), "12");
  // The read freed positions 5 and 6, so these bytes land at 3 and 4 and the next read runs
  // 7,0,1,2,3,4.
  EXPECT_EQ(rb.Write("78", 2), 2u);
  EXPECT_EQ(ReadAll(rb, 100), "345678");
}

TEST(RingBuffer, ZeroCountsChangeNothing) {
  RingBuffer rb(4);
  EXPECT_EQ(rb.Write(nullptr, 0), 0u);
  EXPECT_EQ(rb.Read(nullptr, 0), 0u);
  EXPECT_EQ(rb.SpaceAvailable(), 3u);
  // A buffer without room holds nothing rather than dividing by zero.
  RingBuffer empty(0);
  EXPECT_EQ(empty.Write("ab", 2), 0u);
  EXPECT_EQ(empty.BytesAvailable(), 0u);
  EXPECT_EQ(empty.SpaceAvailable(), 0u);
}

TEST(RingBuffer, OneWriterOneReaderKeepTheStreamInOrder) {
  RingBuffer rb(64);
  constexpr int kBytes = 100000;
  Thread* writer = Thread::Create();
  ASSERT_TRUE(writer->Start(
      [](Thread* self) -> int32_t {
        auto* r = static_cast<RingBuffer*>(self->userData);
        int next = 0;
        while (next < kBytes) {
          uint8_t chunk[13];
          int n = 0;
          // The value follows from the stream position modulo 256, so position 37 gives 259 - 256
          // = 3. The pattern repeats after 256 bytes, more than the buffer holds, so a lost or
          // repeated chunk shows up as a mismatch.
          for (; n < 13 && next + n < kBytes; n++) chunk[n] = uint8_t((next + n) * 7);
          // Advances only by what was accepted: if 5 of 13 bytes fit, the next chunk starts 5
          // further on, and a full buffer means a retry from the same place.
          next += int(r->Write(chunk, uint32_t(n)));
        }
        return 0;
      },
      &rb));
  int got = 0;
  bool inOrder = true;
  while (got < kBytes) {
    uint8_t buf[17];
    uint32_t n = rb.Read(buf, sizeof buf);
    for (uint32_t i = 0; i < n; i++) inOrder &= buf[i] == uint8_t((got + int(i)) * 7);
    got += int(n);
  }
  // The writer does not poll the stop flag; it ends because the reader has drained all kBytes,
  // which lets its last write through.
  Thread::StopAndDelete(writer);
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(got, kBytes);
}
