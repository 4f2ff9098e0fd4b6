// Helpers of the debugger tests: requests as the debugger writes them, a reader over replies, and
// a debugger client on 127.0.0.1 that logs in and reads whole replies.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "networking/Net_TestClient.h"
#include "base/RValue.h"
#include "networking/Network_Stream.h"

namespace debugtest {

using nettest::Bytes;
using nettest::operator+;

inline void PutU64(Bytes& out, uint64_t v) {
  nettest::PutU32(out, uint32_t(v));
  nettest::PutU32(out, uint32_t(v >> 32));
}
inline void PutF64(Bytes& out, double d) {
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  PutU64(out, bits);
}
// A block: its length and the bytes with a terminating zero.
inline void PutText(Bytes& out, const std::string& text) {
  nettest::PutU32(out, uint32_t(text.size() + 1));
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}
// The words of a payload.
inline Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes out;
  for (uint32_t w : words) nettest::PutU32(out, w);
  return out;
}

// A request: the debugger's header with the total size, then the payload.
inline Bytes Request(uint32_t command, const Bytes& payload = {}) {
  Bytes out;
  nettest::PutU32(out, kDebugMagic);
  nettest::PutU32(out, kDebugHeaderWord);
  nettest::PutU32(out, uint32_t(16 + payload.size()));
  nettest::PutU32(out, command);
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// Reads the items of a reply in order; a read past the end fails the reader (and reads 0).
class Reader {
 public:
  explicit Reader(Bytes bytes) : m_bytes(std::move(bytes)) {}
  uint32_t U32() {
    if (!Has(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t(m_bytes[m_at + size_t(i)]) << (8 * i);
    m_at += 4;
    return v;
  }
  int32_t S32() { return int32_t(U32()); }
  uint64_t U64() {
    const uint64_t low = U32();
    return uint64_t(U32()) << 32 | low;
  }
  float F32() {
    const uint32_t bits = U32();
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  double F64() {
    const uint64_t bits = U64();
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // A length-prefixed text (its length counts the terminating zero).
  std::string Text() {
    const uint32_t n = U32();
    if (n == 0 || !Has(n)) return "<bad text>";
    std::string s(reinterpret_cast<const char*>(&m_bytes[m_at]), n - 1);
    m_at += n;
    return s;
  }
  Bytes Raw(size_t n) {
    if (!Has(n)) return {};
    Bytes out(m_bytes.begin() + long(m_at), m_bytes.begin() + long(m_at + n));
    m_at += n;
    return out;
  }
  void Skip(size_t n) {
    if (Has(n)) m_at += n;
  }
  // A value as the runner writes it: the real of a real, the text of a string, the kind word
  // otherwise (with the payload skipped).
  struct Value {
    uint32_t kind = 0;
    double real = 0;
    std::string text;
    uint64_t address = 0;
  };
  Value ReadValue() {
    Value v;
    v.kind = U32();
    switch (v.kind & 0x0FFFFFFF) {
      case KIND_REAL:
      case KIND_BOOL:
        v.real = F64();
        break;
      case KIND_STRING:
        v.text = Text();
        break;
      case KIND_ARRAY:
      case KIND_PTR:
      case KIND_OBJECT:
      case KIND_INT64:
        v.address = U64();
        break;
      case KIND_INT32:
        v.real = S32();
        break;
      default:
        break;
    }
    return v;
  }
  size_t Left() const { return m_bytes.size() - m_at; }
  size_t At() const { return m_at; }
  bool Failed() const { return m_failed; }

 private:
  bool Has(size_t n) {
    if (m_bytes.size() - m_at >= n && !m_failed) return true;
    m_failed = true;
    m_at = m_bytes.size();
    return false;
  }

  Bytes m_bytes;
  size_t m_at = 0;
  bool m_failed = false;
};

// Reads past the last parts of the game structure's name section: the lists of local-variable
// names and the game's string table.
inline void SkipLocalsAndStrings(Reader& r) {
  for (uint32_t n = r.U32(); n > 0; --n) {
    r.Text();
    for (uint32_t k = r.U32(); k > 0; --k) {
      r.S32();
      r.Text();
    }
  }
  r.U64();
  for (uint32_t n = r.U32(); n > 0; --n) r.Text();
}

// A debugger on 127.0.0.1: the login of the framing, then requests and whole replies.
class DebugClient : public nettest::TestClient {
 public:
  // The next reply (its 12-byte header included), or what arrived before time ran out.
  Bytes Reply(const nettest::Pump& pump, int milliseconds = 2000) {
    Bytes head = Receive(12, pump, milliseconds);
    if (head.size() < 12) return head;
    Reader r(head);
    r.U32();
    const uint32_t total = r.U32();
    if (total <= 12) return head;
    return head + Receive(total - 12, pump, milliseconds);
  }
};

}  // namespace debugtest
