// json_encode and json_decode. Printing goes through the engine's value-to-JSON conversion
// (buffer/Buffer_Json.h) and json-c; reading is our own single pass that
// builds the lists and maps directly, keeping the first value of a repeated name, and takes the text
// json-c takes: standard JSON and json-c's relaxed forms (see Reader).
#include "function/Function_Json.h"

#include <json-c/json.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "buffer/Buffer_Json.h"
#include "code/Code_Function.h"
#include "function/Function_File.h"
#include "platform/Platform_Console.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"
#include "support/Support_UTF8.h"

namespace {

// ---- Reading ----

// Lists and maps nested deeper than this refuse the text (with a console line): the reading keeps
// a frame per open level, and nothing a game writes comes near.
constexpr size_t kMaxDecodeDepth = 1000;

// A slot stays reserved for a list or map from its opening bracket on (so the outer structure
// gets the lower index, as when it is made first) and receives the real structure, sized for its
// contents, at its closing bracket.
CDS_Map g_mapPlaceholder(1);
CDS_List g_listPlaceholder;

// One pending value: an RValue whose kind may carry a container mark.
struct Pending {
  RValue key;  // maps only
  RValue value;
};

struct Frame {
  bool isMap;
  int32_t slot;          // the reserved slot; for the outermost map filled in place, its index
  bool inPlace = false;  // fills an existing map
  std::vector<Pending> entries;
};

void ReleasePending(Pending& p) {
  RValue_Free(&p.key);
  const uint32_t marks = p.value.kind & DS_MARK_BITS;
  if (p.value.Kind() == KIND_REAL && (marks & DS_MARK_MAP))
    DsMap_Destroy(Double_ToInt32(p.value.val));
  else if (p.value.Kind() == KIND_REAL && (marks & DS_MARK_LIST))
    DsList_Destroy(Double_ToInt32(p.value.val));
  DS_FreeSlot(&p.value);
}

int32_t BucketsFor(size_t count) {
  int32_t buckets = 8;
  while (buckets < 4096 && size_t(buckets) < count * 2) buckets *= 2;
  return buckets;
}

class Reader {
 public:
  Reader(const char* text, size_t length) : p_(text), end_(text + length) {}
  ~Reader() {
    for (Frame& f : stack_) Abandon(f);
  }

  // The index of the outermost map, or -1.
  int32_t ReadObject(int32_t target) {
    SkipSpace();
    if (p_ >= end_ || *p_ != '{') return -1;
    ++p_;
    if (target >= 0) {
      if (!DsMap_Get(target)) return -1;
      stack_.push_back(Frame{true, target, true, {}});
    } else if (!Open(true)) {
      return -1;
    }
    RValue result{};
    if (!Run(result)) return -1;
    // Text after the object is not read, as json-c's parse leaves it.
    return target >= 0 ? -1 : Double_ToInt32(result.val);
  }

 private:
  // White space and comments ("/* ... */" and "// ..." to the line end); an unclosed "/*" runs to
  // the end of the text.
  void SkipSpace() {
    for (;;) {
      while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) ++p_;
      if (end_ - p_ < 2 || p_[0] != '/' || (p_[1] != '*' && p_[1] != '/')) return;
      if (p_[1] == '/') {
        while (p_ < end_ && *p_ != '\n') ++p_;
        continue;
      }
      const char* close = nullptr;
      for (const char* q = p_ + 2; q + 1 < end_; ++q) {
        if (q[0] == '*' && q[1] == '/') {
          close = q;
          break;
        }
      }
      p_ = close ? close + 2 : end_;
    }
  }

  bool Open(bool isMap) {
    if (stack_.size() >= kMaxDecodeDepth) {
      if (!tooDeep_) DebugConsole->Output("json_decode: nesting deeper than %d levels\n", int(kMaxDecodeDepth));
      tooDeep_ = true;
      return false;
    }
    const int32_t slot = isMap ? g_DsMaps.Allocate(&g_mapPlaceholder) : g_DsLists.Allocate(&g_listPlaceholder);
    if (slot < 0) return false;
    stack_.push_back(Frame{isMap, slot, false, {}});
    return true;
  }

  // Drops a frame that will not complete: its pending values and its reserved slot.
  static void Abandon(Frame& f) {
    for (Pending& e : f.entries) ReleasePending(e);
    f.entries.clear();
    if (f.inPlace) return;
    if (f.isMap)
      g_DsMaps.Take(f.slot);
    else
      g_DsLists.Take(f.slot);
  }

  // Builds the structure of the top frame and gives the marked value naming it.
  RValue Close() {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    RValue handle{};
    handle.val = double(f.slot);
    handle.kind = KIND_REAL | (f.isMap ? DS_MARK_MAP : DS_MARK_LIST);
    if (f.isMap) {
      CDS_Map* map = f.inPlace ? DsMap_Get(f.slot) : new CDS_Map(BucketsFor(f.entries.size()));
      if (!f.inPlace) g_DsMaps.slots[f.slot] = map;
      for (Pending& e : f.entries) {
        const uint32_t marks = e.value.kind & DS_MARK_BITS;
        bool added;
        if (marks) {
          RValue plain = e.value;
          plain.kind &= KIND_MASK;
          added = map->AddMarked(&e.key, &plain, marks);
        } else {
          added = map->Add(&e.key, &e.value);
        }
        if (added) {
          RValue_Free(&e.key);
          DS_FreeSlot(&e.value);
        } else {
          ReleasePending(e);  // a repeated name: the first value stays
        }
      }
    } else {
      auto* list = new CDS_List();
      g_DsLists.slots[f.slot] = list;
      for (Pending& e : f.entries) {
        const uint32_t marks = e.value.kind & DS_MARK_BITS;
        RValue plain = e.value;
        plain.kind &= KIND_MASK;
        list->Add(&plain);
        if (marks) list->Mark(list->Size() - 1, marks);
        DS_FreeSlot(&e.value);
      }
    }
    return handle;
  }

  // Runs until the outermost frame closes; its value goes to result.
  bool Run(RValue& result) {
    enum { kFirst, kNext } phase = kFirst;  // just after an opening bracket / after a value
    while (!stack_.empty()) {
      Frame& top = stack_.back();
      SkipSpace();
      if (p_ >= end_) return false;
      const char closer = top.isMap ? '}' : ']';
      if (phase == kNext) {
        if (*p_ == closer) {
          ++p_;
          RValue v = Close();
          if (stack_.empty()) {
            result = v;
            return true;
          }
          Attach(v);
          continue;
        }
        if (*p_ != ',') return false;
        ++p_;
        SkipSpace();
        // One comma may follow the last element.
        if (p_ < end_ && *p_ == closer) continue;
      } else if (*p_ == closer) {
        phase = kNext;
        continue;
      }
      Pending entry{};
      if (top.isMap) {
        if (p_ >= end_ || (*p_ != '"' && *p_ != '\'') || !ReadString(entry.key)) return false;
        SkipSpace();
        if (p_ >= end_ || *p_ != ':') {
          RValue_Free(&entry.key);
          return false;
        }
        ++p_;
        SkipSpace();
      }
      if (p_ >= end_) {
        RValue_Free(&entry.key);
        return false;
      }
      if (*p_ == '{' || *p_ == '[') {
        const bool isMap = *p_ == '{';
        ++p_;
        top.entries.push_back(entry);  // the key waits with an undefined value
        top.entries.back().value.kind = KIND_UNDEFINED;
        if (!Open(isMap)) return false;
        phase = kFirst;
        continue;
      }
      if (!ReadScalar(entry.value)) {
        RValue_Free(&entry.key);
        return false;
      }
      top.entries.push_back(entry);
      phase = kNext;
    }
    return false;
  }

  // A closed nested structure becomes the value of the entry waiting for it.
  void Attach(const RValue& v) { stack_.back().entries.back().value = v; }

  // A string in double or single quotes, a word (true, false, null, NaN, Infinity, in any case, and
  // -Infinity) or a number.
  bool ReadScalar(RValue& out) {
    out = RValue{};
    if (*p_ == '"' || *p_ == '\'') return ReadString(out);
    const double inf = std::numeric_limits<double>::infinity();
    if (Word("true", 1.0, out) || Word("false", 0.0, out) || Word("nan", std::nan(""), out) ||
        Word("infinity", inf, out)) {
      return true;
    }
    if (Word("null", 0.0, out)) {
      out.kind = KIND_UNDEFINED;
      return true;
    }
    if (*p_ == '-' && end_ - p_ > 1 && (p_[1] == 'i' || p_[1] == 'I')) {
      ++p_;
      if (Word("infinity", -inf, out)) return true;
      --p_;
      return false;
    }
    return ReadNumber(out);
  }

  // The word at p_, compared without regard to case.
  bool Word(const char* word, double value, RValue& out) {
    const size_t n = std::strlen(word);
    if (size_t(end_ - p_) < n) return false;
    for (size_t i = 0; i < n; ++i) {
      const char c = p_[i];
      if ((c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c) != word[i]) return false;
    }
    p_ += n;
    out.val = value;
    out.kind = KIND_REAL;
    return true;
  }

  // A number as json-c reads one: an optional minus, digits (leading zeros too), an optional point
  // with any digits after it, an optional exponent whose digits may be missing.
  bool ReadNumber(RValue& out) {
    const char* start = p_;
    const char* q = p_;
    auto digits = [&] {
      while (q < end_ && *q >= '0' && *q <= '9') ++q;
    };
    if (q < end_ && *q == '-') ++q;
    if (q >= end_ || *q < '0' || *q > '9') return false;
    digits();
    const char* mantissaEnd = q;
    if (q < end_ && *q == '.') {
      ++q;
      digits();
      mantissaEnd = q;
    }
    const char* numberEnd = q;
    if (q < end_ && (*q == 'e' || *q == 'E')) {
      ++q;
      if (q < end_ && (*q == '+' || *q == '-')) ++q;
      const char* exponent = q;
      digits();
      numberEnd = q > exponent ? q : mantissaEnd;
    }
    // The value of the text read, without a point or an exponent that has no digits.
    if (numberEnd[-1] == '.') --numberEnd;
    double value = 0;
    const auto parsed = std::from_chars(start, numberEnd, value);
    if (parsed.ec == std::errc::result_out_of_range) {
      // Beyond the range of a double: the overflow gives an infinity, the underflow zero.
      value = std::strtod(std::string(start, numberEnd).c_str(), nullptr);
    } else if (parsed.ec != std::errc() || parsed.ptr != numberEnd) {
      return false;
    }
    p_ = q;
    out.val = value;
    out.kind = KIND_REAL;
    return true;
  }

  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool ReadHex4(uint32_t& out) {
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const int h = Hex(p_[i]);
      if (h < 0) return false;
      out = out * 16 + uint32_t(h);
    }
    p_ += 4;
    return true;
  }

  // A string in double or single quotes at p_, escapes resolved (a lone surrogate becomes U+FFFD).
  bool ReadString(RValue& out) {
    const char quote = *p_++;
    text_.clear();
    for (;;) {
      const char* run = p_;
      while (p_ < end_ && *p_ != quote && *p_ != '\\') ++p_;
      text_.append(run, size_t(p_ - run));
      if (p_ >= end_) return false;
      if (*p_ == quote) break;
      if (++p_ >= end_) return false;
      const char e = *p_++;
      switch (e) {
        case '"':
          text_ += '"';
          break;
        case '\\':
          text_ += '\\';
          break;
        case '/':
          text_ += '/';
          break;
        case 'b':
          text_ += '\b';
          break;
        case 'f':
          text_ += '\f';
          break;
        case 'n':
          text_ += '\n';
          break;
        case 'r':
          text_ += '\r';
          break;
        case 't':
          text_ += '\t';
          break;
        case 'u': {
          uint32_t c = 0;
          if (!ReadHex4(c)) return false;
          if (c >= 0xD800 && c < 0xDC00) {
            uint32_t low = 0;
            if (end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
              const char* mark = p_;
              p_ += 2;
              if (ReadHex4(low) && low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
              } else {
                p_ = mark;
                c = 0xFFFD;
              }
            } else {
              c = 0xFFFD;
            }
          } else if (c >= 0xDC00 && c < 0xE000) {
            c = 0xFFFD;
          }
          UTF8_AppendCodePoint(text_, c);
          break;
        }
        default:
          return false;
      }
    }
    ++p_;
    RValue_SetString(&out, text_.c_str());
    return true;
  }

  const char* p_;
  const char* end_;
  std::vector<Frame> stack_;
  std::string text_;
  bool tooDeep_ = false;
};

// ---- Builtins ----

void F_json_encode(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  std::string text;
  JSON_EncodeMap(Arg_GetInt32(args, 0), text);
  RValue_AssignString(&result, text.c_str());
}

void F_json_decode(RValue& result, CInstance*, CInstance*, int32_t, RValue* args) {
  RValue_SetReal(&result, -1);
  RValue* arg = &args[0];
  const char* text = arg->Kind() == KIND_STRING ? RValue_StringText(arg) : nullptr;
  if (!text || !*text) {
    char number[512];
    std::snprintf(number, sizeof number, "{ \"default\" : \"%.2f\" }", Arg_GetReal(args, 0));
    RValue_SetReal(&result, JSON_DecodeText(number));
    return;
  }
  RValue_SetReal(&result, JSON_DecodeText(text));
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

bool JSON_EncodeMap(int32_t mapIndex, std::string& text) {
  CDS_Map* map = DsMap_Get(mapIndex);
  if (!map) return false;
  json_object* object = JSON_FromDsMap(map);
  text = object ? json_object_to_json_string(object) : "null";
  json_object_put(object);
  return true;
}

int32_t JSON_DecodeToMap(const char* text, size_t length, int32_t mapIndex) {
  if (!text) return -1;
  Reader reader(text, length);
  return reader.ReadObject(mapIndex);
}

int32_t JSON_DecodeText(const char* text) {
  const char* begin = text;
  const char* end = text + std::strlen(text);
  while (begin < end && IsSpace(*begin)) ++begin;
  while (end > begin && IsSpace(end[-1])) --end;
  const std::string trimmed(begin, end);
  std::string wrapped;
  if (!trimmed.empty() && trimmed.front() == '{' && trimmed.back() == '}')
    wrapped = trimmed;
  else if (!trimmed.empty() && trimmed.front() == '[' && trimmed.back() == ']')
    wrapped = "{ \"default\" : " + trimmed + " }";
  else
    wrapped = "{ \"default\" : \"" + trimmed + "\" }";
  int32_t map = JSON_DecodeToMap(wrapped.data(), wrapped.size(), -1);
  if (map >= 0) return map;
  const std::string again = "{ \"default\" : \"" + wrapped + "\" }";
  return JSON_DecodeToMap(again.data(), again.size(), -1);
}

const BuiltinTableEntry kJsonBuiltins[] = {
    {"json_encode", F_json_encode, 1, 0},
    {"json_decode", F_json_decode, 1, 0},
};

void Function_Json_Register() { Builtin_RegisterTable(kJsonBuiltins); }
