/*
 * Runs a body on a POSIX thread and ends it cooperatively: RequestStop sets a flag that the body
 * must poll through StopRequested, and Join waits for the body to return.
 */
#include "platform/Platform_Thread.h"

#include <cerrno>
#include <ctime>

namespace {
void* ThreadEntry(void* arg) {
  auto* t = static_cast<Thread*>(arg);
  int32_t result = t->function(t);
  t->running.store(false, std::memory_order_release);
  return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}
}  // namespace

Thread* Thread::Create() {
  auto* t = new Thread();
  t->termMutex = std::make_unique<Mutex>("TermMutex");
  return t;
}

void Thread::StopAndDelete(Thread* t) {
  if (!t) return;
  t->RequestStop();
  // ThreadEntry still writes running after the body returns, so the object must outlive the
  // thread; a body that ignores the flag blocks the caller here.
  t->Join();
  delete t;
}

bool Thread::Start(Function fn, void* data, bool) {
  userData = data;
  function = fn;
  // Set before the thread exists: set afterwards, it could overwrite the false of a body that had
  // already returned.
  running.store(true, std::memory_order_release);
  startError = pthread_create(&handle, nullptr, ThreadEntry, this);
  if (startError != 0) {
    running.store(false, std::memory_order_release);
    return false;
  }
  started = true;
  return true;
}

int Thread::Join() {
  if (!started) return ESRCH;
  // Cleared first, so a later call answers ESRCH instead of joining the same handle twice.
  started = false;
  return pthread_join(handle, nullptr);
}

void Thread::RequestStop() {
  if (termMutex) termMutex->Lock();
  stopRequested = true;
  if (termMutex) termMutex->Unlock();
}

bool Thread::StopRequested() {
  if (termMutex) termMutex->Lock();
  bool stop = stopRequested;
  if (termMutex) termMutex->Unlock();
  return stop;
}

void Thread_Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec ts{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  // nanosleep leaves the remaining time in ts, so an interrupted sleep resumes with just the rest.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
}
