// The text of a script value as the drawing, message and question builtins show it.
#pragma once
#include <string>

#include "base/RValue.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Text.h"

// The text of a value (RValue_ToText), in a memory-manager block that starts at 1024 bytes and
// grows as needed; freed with the object.
class ValueText {
 public:
  explicit ValueText(RValue* value) {
    capacity_ = kStart;
    start_ = static_cast<char*>(MEM_ALLOC(uint32_t(capacity_), false));
    start_[0] = 0;
    char* pos = start_;
    RValue_ToText(&pos, &start_, &capacity_, value);
  }
  ~ValueText() { MEM_FREE(start_); }
  ValueText(const ValueText&) = delete;
  ValueText& operator=(const ValueText&) = delete;
  const char* Text() const { return start_; }
  // The text with every "#" as a line break (a "\#" stays a "#").
  const char* WithLineBreaks() {
    Text_ConvertHashNewlines(start_);
    return start_;
  }

 private:
  static constexpr int32_t kStart = 1024;
  char* start_ = nullptr;
  int32_t capacity_ = 0;
};

// The text of a value with every "#" as a line break; any length.
inline std::string Builtin_MessageText(RValue* value) {
  ValueText text(value);
  return text.WithLineBreaks();
}
