// The engine's lock: a recursive POSIX mutex (the same thread may lock it again; every lock
// needs its own unlock). Names are accepted for the caller's benefit and not kept.
#pragma once
#include <pthread.h>

class Mutex {
 public:
  explicit Mutex(const char* name);
  ~Mutex();
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  // Sets up the recursive mutex on storage the caller provides (placement use).
  void Init(const char* name);
  // Blocks until held; false when the system refuses the lock.
  bool Lock();
  void Unlock();

 private:
  pthread_mutex_t m_mutex;
};

// Holds a Mutex for the lifetime of a scope.
class MutexLock {
 public:
  explicit MutexLock(Mutex& m) : m_mutex(m) { m_mutex.Lock(); }
  ~MutexLock() { m_mutex.Unlock(); }
  MutexLock(const MutexLock&) = delete;
  MutexLock& operator=(const MutexLock&) = delete;

 private:
  Mutex& m_mutex;
};
