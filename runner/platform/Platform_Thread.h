// The one thread wrapper of the engine. Owners make a Thread with Thread::Create, start it once,
// ask it to stop and join it with Thread::StopAndDelete. The body polls StopRequested between
// its units of work and returns when it is set.
#pragma once
#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/Platform_Mutex.h"

struct Thread {
  using Function = int32_t (*)(Thread*);

  pthread_t handle{};
  int32_t startError = 0;            // result code of the thread creation (0 on success)
  bool stopRequested = false;        // guarded by termMutex
  std::atomic<bool> running{false};  // true from Start until the body has returned
  void* userData = nullptr;
  Function function = nullptr;
  std::unique_ptr<Mutex> termMutex;  // "TermMutex"
  bool started = false;              // a POSIX thread exists that Join may wait for

  // A new, not yet started thread object with its termination mutex.
  static Thread* Create();
  // Sets the stop flag under the termination mutex, joins, and deletes the thread object.
  static void StopAndDelete(Thread* t);

  // Starts the body with the user data; the third argument is accepted and ignored.
  bool Start(Function fn, void* data, bool flag = false);
  // Waits until the thread has ended; answers the POSIX join result (ESRCH when never started).
  int Join();
  // Asks the body to return (under the termination mutex).
  void RequestStop();
  // Read by the body between its units of work.
  bool StopRequested();
};

// Sleeps the calling thread for the given milliseconds (callers pass values below 1000).
void Thread_Sleep(int milliseconds);
