#include "platform/Platform_Opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <strings.h>

#include <vector>

#include "platform/Platform_Thread.h"

extern char** environ;

namespace {

DocumentOpener g_opener = nullptr;

bool HasPrefix(const char* text, const char* prefix) { return strncasecmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

bool Platform_IsWebAddress(const char* address) {
  if (address == nullptr) return false;
  if (!HasPrefix(address, "http://") && !HasPrefix(address, "https://") && !HasPrefix(address, "mailto:")) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(address); *p; ++p)
    if (*p < 33 || *p == 127) return false;
  return true;
}

void Platform_SetDocumentOpener(DocumentOpener opener) { g_opener = opener; }

bool Platform_OpenDocument(const char* target) {
  if (target == nullptr) return false;
  return (g_opener ? g_opener : Platform_DesktopOpen)(target);
}

bool Platform_OpenWebAddress(const char* address) {
  return Platform_IsWebAddress(address) && Platform_OpenDocument(address);
}

namespace {

// The reapers of the openers started so far that may still run. Only the main thread opens
// documents, so only it touches the list.
std::vector<Thread*>& Reapers() {
  static auto* reapers = new std::vector<Thread*>();  // kept to the end: reapers may outlive exit
  return *reapers;
}

int32_t ReapOpener(Thread* thread) {
  int status = 0;
  waitpid(static_cast<pid_t>(reinterpret_cast<intptr_t>(thread->userData)), &status, 0);
  return 0;
}

// Joins and deletes the reapers whose opener has been reaped.
void DeleteEndedReapers() {
  std::vector<Thread*>& reapers = Reapers();
  for (size_t i = 0; i < reapers.size();) {
    if (reapers[i]->running.load(std::memory_order_acquire)) {
      ++i;
      continue;
    }
    Thread::StopAndDelete(reapers[i]);
    reapers[i] = reapers.back();
    reapers.pop_back();
  }
}

}  // namespace

bool Platform_DesktopOpen(const char* target) {
  if (target == nullptr) return false;
  char program[] = "xdg-open";
  char* argv[] = {program, const_cast<char*>(target), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  // The opener may outlive the call (it hands the target on and exits); a thread of its own reaps
  // it so that no finished child is left behind. Without a thread to spare, the opener is reaped
  // here when it has ended already; otherwise it is left to the system.
  DeleteEndedReapers();
  Thread* reaper = Thread::Create();
  if (reaper->Start(ReapOpener, reinterpret_cast<void*>(static_cast<intptr_t>(pid)))) {
    Reapers().push_back(reaper);
  } else {
    delete reaper;
    int status = 0;
    waitpid(pid, &status, WNOHANG);
  }
  return true;
}
