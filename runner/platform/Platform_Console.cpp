#include "platform/Platform_Console.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/MemoryManager.h"

namespace {
// The one TConsole, made before any code runs and never torn down, so output from destructors
// that run at exit still has somewhere to go.
union ConsoleStorage {
  TConsole console;
  constexpr ConsoleStorage() : console() {}
  ~ConsoleStorage() {}
};
constinit ConsoleStorage g_console;
}  // namespace

namespace {
tagIConsole* g_debugConsole = &g_console.console;
tagIConsole* g_messageConsole = &g_console.console;
}  // namespace
tagIConsole* const& DebugConsole = g_debugConsole;
tagIConsole* const& MessageConsole = g_messageConsole;

void Console_SetDebug(tagIConsole* console) { g_debugConsole = console; }
void Console_SetMessage(tagIConsole* console) { g_messageConsole = console; }

namespace {
void (*g_outputReceiver)(const char* text) = nullptr;
}  // namespace

void Console_SetOutputReceiver(void (*receiver)(const char* text)) { g_outputReceiver = receiver; }

void TConsole::Output(const char* format, ...) {
  if (format == nullptr) return;
  char scratch[1024];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  const int n = std::vsnprintf(scratch, sizeof scratch, format, args);
  va_end(args);
  if (n < 0) {
    va_end(again);
    return;
  }
  std::string longer;
  const char* text = scratch;
  if (size_t(n) >= sizeof scratch) {
    longer.resize(size_t(n) + 1);
    std::vsnprintf(longer.data(), longer.size(), format, again);
    text = longer.c_str();
  }
  va_end(again);
  std::fwrite(text, 1, size_t(n), stdout);
  if (g_outputReceiver) g_outputReceiver(text);
}

TErrStreamConsole::TErrStreamConsole()
    : m_capacity(kInitialCapacity),
      m_text(static_cast<char*>(MemoryManager::Alloc(kInitialCapacity, __FILE__, __LINE__, false))) {
  if (m_text)
    m_text[0] = '\0';
  else
    m_capacity = 0;
}

TErrStreamConsole::~TErrStreamConsole() { MemoryManager::Free(m_text); }

void TErrStreamConsole::Output(const char* format, ...) {
  if (format == nullptr) return;
  char scratch[kScratchSize];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(scratch, sizeof scratch, format, args);
  va_end(args);
  if (n <= 0) return;
  uint32_t add = uint32_t(n) < uint32_t(kScratchSize) ? uint32_t(n) : uint32_t(kScratchSize - 1);
  if (uint64_t(m_length) + add + 2 >= m_capacity) {
    // At least doubled: a text collected line by line costs its length in copies, not its square.
    // Growing by the new text and 1,024 bytes only takes 10 times as long for 1 MB of lines
    // (bench_platform BM_ErrStreamConsoleCollectsLines); the text collected is the same.
    uint64_t grown = std::max<uint64_t>(uint64_t(m_capacity) + add + 1024, uint64_t(m_capacity) * 2);
    if (grown > UINT32_MAX) grown = uint64_t(m_capacity) + add + 1024;
    if (grown > UINT32_MAX) return;
    auto* bigger = static_cast<char*>(MemoryManager::ReAlloc(m_text, uint32_t(grown), __FILE__, __LINE__));
    if (bigger == nullptr) return;  // keep what was collected
    if (m_text == nullptr) bigger[0] = '\0';
    m_text = bigger;
    m_capacity = uint32_t(grown);
  }
  std::memcpy(m_text + m_length, scratch, add);
  m_length += add;
  m_text[m_length] = '\0';
}

char* IntToText(int32_t value, char* destination, int32_t radix) {
  static const char kDigits[] = "zyxwvutsrqponmlkjihgfedcba9876543210123456789abcdefghijklmnopqrstuvwxyz";
  char* out = destination;
  if (radix < 2 || radix > 36) {
    *out = '\0';
    return destination;
  }
  // Least significant digit first; a truncating remainder indexes around the table's middle.
  int32_t v = value;
  do {
    int32_t q = v / radix;
    *out++ = kDigits[35 + (v - q * radix)];
    v = q;
  } while (v != 0);
  if (value < 0) *out++ = '-';
  *out = '\0';
  for (char *a = destination, *b = out - 1; a < b; a++, b--) {
    char t = *a;
    *a = *b;
    *b = t;
  }
  return destination;
}
