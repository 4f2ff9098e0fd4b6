// Consoles: every text the engine prints goes through tagIConsole::Output. TConsole writes to
// standard output and hands the text to the output receiver; TErrStreamConsole collects text in a growing block (the
// error report builds its message in one). DebugConsole and MessageConsole are both bound to the one TConsole.
#pragma once
#include <cstdint>

class tagIConsole {
 public:
  virtual ~tagIConsole() = default;
  // A yes/no query; nothing in the engine asks it, both consoles answer true.
  virtual bool Query() = 0;
  // printf-style output, no line end added.
  virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

class TConsole : public tagIConsole {
 public:
  bool Query() override { return true; }
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
};

class TErrStreamConsole : public tagIConsole {
 public:
  static constexpr uint32_t kInitialCapacity = 102400;
  static constexpr int kScratchSize = 16384;  // one call adds at most 16,383 characters

  TErrStreamConsole();
  ~TErrStreamConsole() override;
  TErrStreamConsole(const TErrStreamConsole&) = delete;
  TErrStreamConsole& operator=(const TErrStreamConsole&) = delete;

  bool Query() override { return true; }
  void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));

  // The collected text, zero-terminated.
  const char* Text() const { return m_text ? m_text : ""; }
  uint32_t Capacity() const { return m_capacity; }

 private:
  uint32_t m_capacity;
  char* m_text;
  uint32_t m_length = 0;
};

// Every text TConsole prints is also handed, whole and once, to the receiver set here (the
// debugger link collects it for the debugger); none at start.
void Console_SetOutputReceiver(void (*receiver)(const char* text));

extern tagIConsole* const& DebugConsole;
void Console_SetDebug(tagIConsole* console);
extern tagIConsole* const& MessageConsole;
void Console_SetMessage(tagIConsole* console);

// Writes value in radix (2 to 36, lower-case digits, "-" for negatives) with a terminator into
// destination (room for 34 bytes); another radix writes the empty text. Answers destination.
char* IntToText(int32_t value, char* destination, int32_t radix);
