// Bytecode buffers and the debug-information lookups.
#include "code/Code_Bytecode.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/MemoryManager.h"

// Builds and frees the buffers that hold code words and debug tables, and turns a code offset into
// a source line. A failing instruction's offset goes to VMDebugInfo_Find, and the pair it returns
// goes to the line number and line text lookups, which scan the generated source text afresh on
// each call.
BytecodeHooks g_BytecodeHooks;

int32_t VM_OperandSize(int32_t type) {
  static constexpr int32_t kSize[8] = {8, 4, 4, 8, 4, 4, 4, 0};
  return type >= 0 && type < 8 ? kSize[type] : 0;
}

VMBuffer::VMBuffer(const uint8_t* words, int32_t size, int32_t locals, int32_t arguments)
    : m_size(size > 0 ? size : 0),
      m_localsCount(locals),
      m_argsCount(arguments),
      m_buffer(const_cast<uint8_t*>(words)) {}

VMBuffer::~VMBuffer() {
  // The two prepared tables belong to the buffer whoever owns the words, while borrowed words must
  // outlive it.
  if (m_handlers) MEM_FREE(m_handlers);
  if (m_indexMap) MEM_FREE(m_indexMap);
  if (m_ownsWords && m_buffer) MEM_FREE(m_buffer);
}

VMBuffer* VMBuffer_Copy(const uint8_t* words, int32_t size, int32_t locals, int32_t arguments) {
  if (size < 0) size = 0;
  // The 4 extra bytes keep the request above zero even for an empty buffer.
  auto* copy = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(size) + 4u, true));
  if (size > 0) std::memcpy(copy, words, size_t(size));
  auto* buffer = new VMBuffer(copy, size, locals, arguments);
  buffer->m_ownsWords = true;
  return buffer;
}

// ---- Debug information ----

const VMDebugPair* VMDebugInfo_Find(const VMBuffer* table, int32_t offset) {
  if (!table || !table->m_buffer) return nullptr;
  // The division drops an incomplete pair at the end of the table.
  const int32_t pairs = table->m_size / int32_t(sizeof(VMDebugPair));
  const VMDebugPair* found = nullptr;
  for (int32_t i = 0; i < pairs; ++i) {
    VMDebugPair pair;
    // Copying the pair out lets its fields be read at any alignment of the table.
    std::memcpy(&pair, table->m_buffer + size_t(i) * sizeof pair, sizeof pair);
    // Stopping here relies on pairs sorted by rising offset. With offsets 0, 8 and 20, offset 12
    // yields the pair at 8.
    if (pair.offset > offset) break;
    found = reinterpret_cast<const VMDebugPair*>(table->m_buffer + size_t(i) * sizeof pair);
  }
  return found;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The decimal number at the text's start as atoi reads it, saturated instead of overflowing.
int32_t ReadNumber(const char* text) {
  errno = 0;
  long n = std::strtol(text, nullptr, 10);
  // These tests matter where long has 64 bits; a 32-bit long is already saturated by strtol.
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return int32_t(n);
}

// Bytes of the UTF-8 character that starts with this byte (1 for a stray byte).
int32_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// The bytes of the character at `p`, never past the terminator.
int32_t CharacterBytes(const char* p) {
  const int32_t n = SequenceLength(static_cast<unsigned char>(*p));
  // A terminator is no continuation byte, so a cut-off character ends before it. The result is at
  // least 1, which keeps the callers' loops moving.
  for (int32_t i = 1; i < n; ++i)
    if (!IsContinuation(static_cast<unsigned char>(p[i]))) return i;
  return n;
}

}  // namespace

int32_t VMDebugInfo_SourceLine(const VMDebugPair* pair, const char* text, char** nameOut) {
  if (nameOut) *nameOut = nullptr;
  if (!pair || !text) return -1;
  const int64_t length = int64_t(std::strlen(text));
  int64_t p = pair->position;
  // In an empty text a position above 0 becomes -1 here and gives the answer -1.
  if (p > length) p = length - 1;
  if (p < 0) return -1;
  if (p == 0) return 1;
  int32_t count = 0;
  for (int64_t i = p; i > 0;) {
    if (text[i] == '\n') {
      if (std::strncmp(text + i + 1, "#line ", 6) == 0) {
        const char* name = text + i + 7;
        const char* end = name;
        while (*end && !IsBlank(*end)) ++end;
        const char* number = end;
        while (*number && IsBlank(*number)) ++number;
        if (nameOut) {
          const size_t n = size_t(end - name);
          *nameOut = static_cast<char*>(std::malloc(n + 1));
          if (*nameOut) {
            std::memcpy(*nameOut, name, n);
            (*nameOut)[n] = '\0';
          }
        }
        // The line right after the directive carries its number: one line feed counted and "#line
        // NAME 10" give 1 + 10 - 1 = 10.
        return count + ReadNumber(number) - 1;
      }
      ++count;
    }
    // Steps back over whole UTF-8 characters.
    --i;
    while (i > 0 && IsContinuation(static_cast<unsigned char>(text[i]))) --i;
  }
  return count + 1;
}

const char* VMDebugInfo_SourceText(const VMDebugPair* pair, const char* text) {
  static char line[256];
  if (!pair || !text) return "<unknown source line>";
  int64_t characters = 0;
  for (const char* c = text; *c; c += CharacterBytes(c)) ++characters;
  int64_t m = pair->position;
  // Past the end, the last character's line is used.
  if (m > characters) m = characters - 1;
  const char* start = text;
  const char* c = text;
  for (int64_t i = 0; i < m && *c; ++i) {
    const bool lineFeed = *c == '\n';
    c += CharacterBytes(c);
    if (lineFeed) start = c;
  }
  // Whole characters up to the carriage return, as many as fit in the buffer with its terminator.
  size_t written = 0;
  for (const char* s = start; *s && *s != '\r';) {
    const int32_t n = CharacterBytes(s);
    // With 254 bytes written, a 3-byte character would pass the limit of 255, so the text ends
    // before it.
    if (written + size_t(n) > sizeof line - 1) break;
    std::memcpy(line + written, s, size_t(n));
    written += size_t(n);
    s += n;
  }
  line[written] = '\0';
  return line;
}
