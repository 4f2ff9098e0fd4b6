// The input of the builtins fuzz target (tests/fuzz/builtins_fuzz.cpp): which builtins it may call,
// how a stream of bytes names a call and its arguments, and the seed corpus. The target and the
// suite that checks the format (Fuzz_BuiltinInputTest.cpp) both use it.
//
// An input is a stream of calls, at most kMaxCalls. A call is four bytes of key (little-endian),
// which name the builtin whose key (Key, a hash of its name) is the first at or after them, then a
// control byte (its high bit ends a frame after the call; the rest gives the registered count of
// arguments, or now and then another), then each argument (Decode). A builtin keeps its key
// whatever builtins are added or removed, so a committed input calls what it called when it was
// written. Every read past the end of the stream gives 0; how many bytes a value takes depends on
// the bytes alone, never on the state the calls left.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/RValue.h"

namespace builtinfuzz {

// ---- What is left out ----

// Whether a builtin is left out of the calls (by name; see the list in Fuzz_BuiltinInput.cpp).
bool LeftOut(const char* name);

// ---- Which builtin a call names ----

// A builtin's key: the 32-bit FNV-1a hash of its name.
uint32_t Key(const char* name);

// The builtins an input may call: every registered one the list keeps, by key.
class Catalogue {
 public:
  // Reads the registered builtins; false when two of them share a key (one could not be named).
  bool Fill();
  // The id of the builtin whose key is the first at or after `key` (after the largest, the first).
  int32_t Pick(uint32_t key) const;
  // (key, builtin id) of every builtin, in key order.
  const std::vector<std::pair<uint32_t, int32_t>>& Entries() const { return entries_; }

 private:
  std::vector<std::pair<uint32_t, int32_t>> entries_;
};

// A builtin's name and registered count of arguments (negative: any count).
const char* BuiltinName(int32_t id);
int32_t RegisteredCount(int32_t id);

// ---- The stream ----

struct Stream {
  const uint8_t* data;
  size_t size, at = 0;
  bool Done() const { return at >= size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  // Little-endian, the first byte lowest.
  uint16_t Word() {
    const uint16_t low = Byte();
    return uint16_t(low | (uint16_t(Byte()) << 8));
  }
  uint32_t Word32() {
    const uint32_t low = Word();
    return low | (uint32_t(Word()) << 16);
  }
  uint64_t Word64() {
    const uint64_t low = Word32();
    return low | (uint64_t(Word32()) << 32);
  }
};

// ---- Handles ----

// Each kind: two handles made for the input and one made and freed before it. The target makes them
// (all -1 until it does).
enum HandleKind : uint8_t {
  kList,
  kMap,
  kGrid,
  kStack,
  kQueue,
  kPriority,
  kBufferGrow,
  kBufferWrap,
  kSurface,
  kSprite,
  kBackground,
  kFont,
  kPath,
  kTimeline,
  kPartSystem,
  kPartType,
  kPartEmitter,
  kVertexFormat,
  kVertexBuffer,
  kMpGrid,
  kAudioEmitter,
  kBufferSound,
  kInstance,
  kTextFile,
  kBinFile,
  kFixture,
  kObject,
  kRoom,
  kHandleKinds
};

struct Handle {
  double valid[2] = {-1, -1};
  double freed = -1;
};
extern Handle g_handles[kHandleKinds];

// ---- Arguments ----

constexpr size_t kMaxCalls = 48;
constexpr int kPoolSize = 8;
constexpr uint8_t kMaxArrayLength = 16;  // a 4 x 4 matrix
constexpr int kMaxArrayDepth = 2;

struct Input {
  Stream in;
  RValue pool[kPoolSize] = {};  // results of earlier calls
  int pooled = 0;
  int depth = 0;
};

// Decodes one argument: numbers small and huge, negative, NaN and infinities, any double's bits,
// 32- and 64-bit integers of any bits, handles of every kind (made for the input, freed before it,
// or of another kind), short, long and malformed texts, script objects, arrays (up to 16 elements,
// nested twice), the other value kinds, and values earlier calls answered. The caller frees *out.
void Decode(Input& input, RValue* out);

// One call as the stream names it.
struct Call {
  uint32_t key = 0;
  int32_t id = -1;  // the builtin
  int32_t count = 0;
  bool endFrame = false;  // a frame ends after it
};
// Reads a call's key and control byte; false once the stream is done.
bool ReadCall(Stream& in, const Catalogue& catalogue, Call* call);

// A value as text: its kind and value, a long text cut short.
std::string DescribeValue(const RValue& v);
// A call as text, for reading a reproducer: the builtin, each argument (its kind and value, a long
// text cut short) and whether a frame follows.
std::string Describe(const Call& call, const RValue* values);

// Reads an input's calls one at a time: each call's arguments decoded and handed to `perform`,
// which may change them in place and answers the call's result; the result is kept for later
// arguments (call k's in place k modulo kPoolSize, a place not yet answered holding 0) and the
// arguments freed. A `perform` may read the calls that follow from within (as an event that the call
// sets off takes the input's next calls): they are numbered in the order they are read.
class CallReader {
 public:
  CallReader(const uint8_t* data, size_t size, const Catalogue& catalogue)
      : input_{Stream{data, size}}, catalogue_(catalogue) {}
  ~CallReader() {
    for (RValue& v : input_.pool) RValue_Free(&v);
  }
  CallReader(const CallReader&) = delete;
  CallReader& operator=(const CallReader&) = delete;

  // Reads and performs the next call; false once the input is done or kMaxCalls were read.
  template <typename Perform>
  bool Next(Perform perform) {
    Call call;
    if (calls_ >= kMaxCalls || !ReadCall(input_.in, catalogue_, &call)) return false;
    const size_t number = calls_++;
    input_.pooled = int(number < size_t(kPoolSize) ? number : size_t(kPoolSize));
    std::vector<RValue> values(size_t(call.count));
    for (RValue& v : values) Decode(input_, &v);
    RValue result = perform(call, values.data());
    for (RValue& v : values) RValue_Free(&v);
    RValue& slot = input_.pool[number % kPoolSize];
    RValue_Free(&slot);
    slot = result;
    return true;
  }
  size_t Calls() const { return calls_; }

 private:
  Input input_;
  const Catalogue& catalogue_;
  size_t calls_ = 0;
};

// Runs an input's calls in order (see CallReader). Answers the number of calls read.
template <typename Perform>
size_t ForEachCall(const uint8_t* data, size_t size, const Catalogue& catalogue, Perform perform) {
  CallReader reader(data, size, catalogue);
  while (reader.Next(perform)) {}
  return reader.Calls();
}

// ---- Writing an input ----

// The bytes Decode reads as a value: any double (by its bits), a 32- or 64-bit integer, one of the
// decoder's words (none for a text that is not one), a text of bytes that are all odd (the decoder
// makes every raw byte odd; empty for another text), a long text of `length` bytes ("a" over and
// over: 255, 4096, 65535, 65536 or 1 MiB; none for another length), a handle (which: 0 and 1 the
// handles made for the input, 2 the freed one), or what an earlier call answered.
using Bytes = std::vector<uint8_t>;
Bytes NumberBytes(double value);
Bytes Int32Bytes(int32_t value);
Bytes Int64Bytes(int64_t value);
Bytes WordBytes(const std::string& word);
Bytes OddTextBytes(const std::string& text);
Bytes LongTextBytes(size_t length);
Bytes HandleBytes(HandleKind kind, int which);
Bytes AnswerBytes(uint8_t which);
// An array of these values (at most 16; arrays in it hold no further arrays).
Bytes ArrayBytes(const std::vector<Bytes>& elements);
// A call of the builtin named so with these arguments (at most 15), however many its registration
// asks for, and a frame after it when `frame` holds.
Bytes CallBytes(const char* name, const std::vector<Bytes>& arguments, bool frame = false);

// ---- The seed corpus ----

// The family a builtin belongs to in the seed corpus: its name up to the first "_", letters and
// digits only ("internal" for the engine's own names).
std::string Family(const char* name);

// The values a seed puts in place of one argument of a builtin, one call each: the ends of the
// 32-bit range as reals and as 32-bit integers, the ends of the 64-bit range, 1e18, the infinities,
// NaN, +-1e308, -0.0, -1, a text of 1 MiB and, for a builtin of a family of handles, that family's
// freed handle.
std::vector<Bytes> ExtremeArguments(const char* name);

// The bytes of one call of a seed: the builtin's key, its registered count (two arguments for a
// builtin of any count) and a frame after it, and arguments that suit most builtins of its family (a
// handle of the family's kind first, a handle of a kind the rest of the name names second, small
// numbers, a short text), but for argument `at`, which is `value`.
Bytes SeedCall(int32_t id, int32_t at = -1, const Bytes& value = {});
// The calls of a builtin in the seed corpus: SeedCall's, and one for each extreme argument in place
// of each argument.
std::vector<Bytes> SeedCalls(int32_t id);

// The seed corpus, by file name: the calls of every builtin of the catalogue, the builtins of each
// family side by side, packed into inputs of as many calls as an input runs, each named after its
// first family ("<family>-<n>").
std::map<std::string, std::vector<uint8_t>> Seeds(const Catalogue& catalogue);

}  // namespace builtinfuzz
