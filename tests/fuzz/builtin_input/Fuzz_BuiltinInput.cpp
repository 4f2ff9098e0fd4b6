/*
 * Turns fuzz bytes into builtin calls, and calls back into bytes for the seed corpus.
 * Catalogue::Fill must run first: it indexes the permitted builtins by the hash of their names,
 * and ReadCall then reads a key and a control byte to choose a builtin and its argument count.
 * Decode reads the arguments one at a time, drawing on the shared handle table and on the pool of
 * earlier answers. The functions that return Bytes write the layout ReadCall and Decode read, so
 * both sides have to change together. Seeds uses them to build its corpus, and Describe prints a
 * decoded call.
 */
#include "Fuzz_BuiltinInput.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>

#include "code/Code_Function.h"

namespace builtinfuzz {

// ---- What is left out ----

namespace {

// Builtins whose names begin so ("*" ends a prefix), or whole names, by why they are left out.
const char* const kLeftOut[] = {
    // They block: dialogs and questions that wait for an answer, waits and sleeps. (The
    // asynchronous dialogs and those this platform answers at once are in.)
    "show_message",
    "show_message_ext",
    "show_question",
    "get_string",
    "get_integer",
    "keyboard_wait",
    "mouse_wait",
    "sleep",
    "action_sleep",
    "action_message",
    "action_if_question",
    "io_handle",
    // They open windows: splash screens, information and videos, the high-score table, the window
    // made visible or full screen.
    "splash_show_*",
    "show_image",
    "show_video",
    "show_text",
    "show_info",
    "load_info",
    "highscore_show*",
    "action_show_info",
    "action_show_video",
    "action_highscore_show",
    "window_set_visible",
    "window_set_fullscreen",
    "action_fullscreen",
    "display_set_all",
    "display_reset",
    // They end or replace the game.
    "game_end",
    "game_restart",
    "game_load",
    "game_load_buffer",
    "action_end_game",
    "action_restart_game",
    "action_load_game",
    "kxr_player_run",
    // They reach the network: HTTP, sockets, web pages, the platform's and stores' services.
    "http_*",
    "network_*",
    "url_*",
    "action_webpage",
    "Varn_OpenURL*",
    "steam_*",
    "achievement_*",
    "Varn_Login*",
    "Varn_Logout*",
    "Varn_Post*",
    "Varn_Achievements*",
    "facebook_*",
    "ads_*",
    "Varn_EnableAds",
    "Varn_DisableAds",
    "Varn_LeaveRating",
    "iap_*",
    "cloud_*",
    "xboxlive_*",
    "xboxone_*",
    "psn_*",
    "win8_*",
    "winphone_*",
    "openfeint_*",
    "matchmaking_*",
    "push_*",
    "analytics_*",
    "uwp_*",
    "tizen_*",
    "amazon_*",
    "gamecenter_*",
    "playhaven_*",
    "YoYo_*",
    // They reach the OS or a shell: programs and shells, external libraries, the environment, the
    // clipboard, the CD drive, the recording device, the memory log file. (What only reads the
    // host, as the clock, the locale or the OS's details, is in.)
    "execute_*",
    "external_*",
    "environment_get_variable",
    "clipboard_*",
    "cd_*",
    "action_cd_*",
    "device_ios_*",
    "audio_start_recording",
    "audio_stop_recording",
    "debug_event",
};

}  // namespace

// With a final "*" the first n - 1 characters are compared, so "http_*" drops any name beginning
// "http_"; without it the whole name must match, so "show_text" drops that name alone. An entry
// must not be empty, because `entry[n - 1]` would then read before its start.
bool LeftOut(const char* name) {
  for (const char* entry : kLeftOut) {
    const size_t n = std::strlen(entry);
    if (entry[n - 1] == '*' ? std::strncmp(name, entry, n - 1) == 0 : std::strcmp(name, entry) == 0) return true;
  }
  return false;
}

// ---- Which builtin a call names ----

uint32_t Key(const char* name) {
  // This is 32-bit FNV-1a. Inputs name a builtin by this hash rather than by its id, so they keep
  // their meaning when registration order changes; changing the hash would redirect every stored
  // input. The cast keeps bytes from 0x80 up from being sign-extended.
  uint32_t hash = 2166136261u;
  for (const char* c = name; *c; ++c) hash = (hash ^ uint8_t(*c)) * 16777619u;
  return hash;
}

const char* BuiltinName(int32_t id) {
  // Starts null so that an id without a name comes back as "", which callers can pass to string
  // functions without a test.
  const char* name = nullptr;
  BuiltinFn function = nullptr;
  int32_t count = 0, flag = 0;
  Builtin_GetInfo(id, &name, &function, &count, &flag);
  return name ? name : "";
}

// A negative count means that the builtin takes any number of arguments; callers test for that
// before using it as a length.
int32_t RegisteredCount(int32_t id) {
  const char* name = nullptr;
  BuiltinFn function = nullptr;
  int32_t count = 0, flag = 0;
  Builtin_GetInfo(id, &name, &function, &count, &flag);
  return count;
}

// Indexes the registered builtins that have a name and a function and are not left out. Returns
// false if nothing remains, or if two names share a key, since Pick could then reach only one of
// them.
bool Catalogue::Fill() {
  entries_.clear();
  for (int32_t id = 0; id < Builtin_Count(); ++id) {
    const char* name = nullptr;
    BuiltinFn function = nullptr;
    int32_t count = 0, flag = 0;
    Builtin_GetInfo(id, &name, &function, &count, &flag);
    if (name && *name && function && !LeftOut(name)) entries_.emplace_back(Key(name), id);
  }
  std::sort(entries_.begin(), entries_.end());
  // After the sort equal keys stand side by side, so comparing neighbours finds any clash.
  for (size_t k = 1; k < entries_.size(); ++k)
    if (entries_[k].first == entries_[k - 1].first) return false;
  return !entries_.empty();
}

// Takes the first entry whose key is not below the given one and wraps to the front past the last,
// so any 32-bit word names some builtin. With keys 10, 20 and 30, 15 gives the builtin of 20 and
// 31 that of 10. Only an empty catalogue gives -1.
int32_t Catalogue::Pick(uint32_t key) const {
  if (entries_.empty()) return -1;
  // INT32_MIN sorts before any id, so an entry whose key matches exactly is found rather than
  // skipped.
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), std::make_pair(key, INT32_MIN));
  return at == entries_.end() ? entries_.front().second : at->second;
}

// Reads the head of a call: four bytes of key and one control byte. The arguments stay in the
// stream for Decode. False means that the input had ended before the call began.
bool ReadCall(Stream& in, const Catalogue& catalogue, Call* call) {
  if (in.Done()) return false;
  call->key = in.Word32();
  call->id = catalogue.Pick(call->key);
  const uint8_t control = in.Byte();
  // The top bit asks for a frame after the call; the low seven bits choose the argument count.
  call->endFrame = (control & 0x80) != 0;
  const uint8_t choice = control & 0x7F;
  const int32_t registered = RegisteredCount(call->id);
  // For a builtin that takes any number, the choice gives 0 to 17 arguments, so a caller's storage
  // has to hold at least that many.
  call->count = registered < 0 ? choice % 18 : registered;
  // A multiple of 8 overrides the count whatever was registered: choice 40 gives 5 arguments. Any
  // other choice keeps the count found above.
  if (choice % 8 == 0) call->count = choice / 8;  // a wrong count, 0 to 15
  return true;
}

std::string DescribeValue(const RValue& v) {
  char text[64];
  switch (v.Kind()) {
    case KIND_REAL:
      // Seventeen significant digits are enough to tell any two different doubles apart.
      std::snprintf(text, sizeof text, "%.17g", v.val);
      return text;
    case KIND_BOOL:
      std::snprintf(text, sizeof text, "bool %.17g", v.val);
      return text;
    case KIND_INT32:
      return "int32 " + std::to_string(v.v32);
    case KIND_INT64:
      return "int64 " + std::to_string(v.v64);
    case KIND_STRING: {
      const char* chars = RValue_StringText(&v);
      const std::string whole = chars ? chars : "";
      std::string shown;
      // Shows at most 40 bytes. Quotes and backslashes are escaped along with unprintable bytes,
      // so a quote in the text appears as \x22 and cannot be taken for the end of the string.
      for (const char c : whole.substr(0, 40)) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
          shown.push_back(c);
        } else {
          std::snprintf(text, sizeof text, "\\x%02X", uint8_t(c));
          shown += text;
        }
      }
      return "\"" + shown + (whole.size() > 40 ? "\"... (" + std::to_string(whole.size()) + " bytes)" : "\"");
    }
    case KIND_ARRAY: {
      std::string shown = "[";
      RValue element;
      // The array's length is not asked for: the loop ends when no element is found at k. Each
      // element is freed after it has been described, and nested arrays are described by
      // recursion.
      for (int32_t k = 0; RValue_GetArrayElement(&element, const_cast<RValue*>(&v), k); ++k) {
        shown += (k ? ", " : "") + DescribeValue(element);
        RValue_Free(&element);
      }
      return shown + "]";
    }
    case KIND_OBJECT:
      return "{script object}";
    case KIND_UNDEFINED:
      return "undefined";
    case KIND_PTR:
      return v.ptr ? "pointer" : "null pointer";
    default:
      return "kind " + std::to_string(v.Kind());
  }
}

// `values` must hold at least `call.count` values. A call with a real and a string reads like:
// name(1, "abc"), then a frame.
std::string Describe(const Call& call, const RValue* values) {
  std::string text = std::string(BuiltinName(call.id)) + "(";
  for (int32_t k = 0; k < call.count; ++k) text += (k ? ", " : "") + DescribeValue(values[k]);
  return text + (call.endFrame ? "), then a frame" : ")");
}

// ---- Arguments ----

Handle g_handles[kHandleKinds];

namespace {

// The kinds of value Decode reads: the first byte of a value, modulo 16.
enum ValueKind : uint8_t {
  // These numbers are part of the input format: renumbering them changes what stored inputs mean.
  // They cover all sixteen remainders, with kInstanceValue handled by Decode's default case.
  kSmallNumber = 0,
  kEdgeNumber = 1,
  kHandleValue = 2,
  kFreedHandle = 3,
  kAnyDouble = 4,
  kWord = 5,
  kLongText = 6,
  kRawText = 7,
  kScriptObject = 8,
  kArrayValue = 9,
  kUndefinedValue = 10,
  kBoolValue = 11,
  kIntegerValue = 12,
  kNullPointer = 13,
  kAnswer = 14,
  kInstanceValue = 15,
};

// A byte picks an entry by remainder, so adding or moving entries changes what existing inputs
// select. 9007199254740993 is 2^53 + 1, which a double cannot hold; it is stored as
// 9007199254740992.
const double kEdges[] = {0,
                         -0.0,
                         1,
                         -1,
                         0.5,
                         2,
                         3,
                         7,
                         16,
                         255,
                         256,
                         65535,
                         65536,
                         16777216,
                         2147483647.0,
                         -2147483648.0,
                         2147483648.0,
                         4294967296.0,
                         9007199254740993.0,
                         1e18,
                         -1e18,
                         1e300,
                         -1e300,
                         1e-300,
                         std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::denorm_min(),
                         -2,
                         -100000,
                         100000,
                         0.999999};

// The last, null, stands for a string value without text.
const char* const kWords[] = {"",
                              "a",
                              "abc",
                              "Hello, world",
                              "#",
                              "a#b#c",
                              "%s%s%s%n%d",
                              "0x1F",
                              "1e308",
                              "-Infinity",
                              "NaN",
                              "  42  ",
                              "{\"a\":[1,2,{\"b\":null}],\"c\":\"d\"}",
                              "[1,2,3]",
                              "{",
                              "fuzz.txt",
                              "sub/dir/file.ini",
                              "../outside.txt",
                              "/etc/hostname",
                              "\\\\?\\C:\\x",
                              "[section]\nkey=value\n",
                              "x,y\n1,\"2\"\n",
                              "obj_fuzz",
                              "room_fuzz",
                              "ds_list_create",
                              "\xC3\xA9t\xC3\xA9",
                              "\xF0\x9F\x98\x80",
                              "\xC0\x80",
                              "a\xE2",
                              "\xFF\xFE\xFD",
                              "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=",
                              "YWJj",
                              "@@@@",
                              "3A4B",
                              "0",
                              "-1",
                              "true",
                              nullptr};

// The kind wraps round the table. A remainder of 2 by three picks the freed handle, otherwise
// parity picks a valid one: 0 and 4 give `valid[0]`, 1 and 3 give `valid[1]`, 2 and 5 give the
// freed one.
double HandleValue(uint8_t kind, uint8_t which) {
  const Handle& h = g_handles[kind % kHandleKinds];
  return which % 3 == 2 ? h.freed : h.valid[which % 2];
}

// The position of a length is what an input stores, and LongTextBytes looks lengths up here.
const size_t kLongLengths[] = {255, 4096, 65535, 65536, 1 << 20};

// The unit over and over, doubled up to the length.
std::string Repeated(const std::string& unit, size_t length) {
  // The unit must not be empty, or doubling would never reach the length.
  std::string text = unit;
  while (text.size() < length) text += text;
  // Cuts to the exact length, even inside a character: the two-byte unit grows to 256 bytes and,
  // cut to 255, ends in a lone \xC3.
  text.resize(length);
  return text;
}

// A long text: one of the fixed units, or up to 8 odd bytes, over and over. The texts of the fixed
// units are made once (making a text of 1 MiB takes longer than most calls).
const std::string& LongText(Stream& in, std::string* own) {
  // The result refers either to the static table or to `*own`, so the caller has to keep `own`
  // alive while using it.
  static const char* const kUnits[] = {"a", "a#", "\xC3\xA9", "ab "};
  static std::string made[std::size(kLongLengths)][std::size(kUnits)];
  const size_t which = in.Byte() % std::size(kLongLengths);
  // One remainder more than there are units: the extra one selects the odd bytes read below.
  const size_t unit = in.Byte() % (std::size(kUnits) + 1);
  if (unit < std::size(kUnits)) {
    std::string& text = made[which][unit];
    if (text.empty()) text = Repeated(kUnits[unit], kLongLengths[which]);
    return text;
  }
  std::string bytes;
  // Setting the lowest bit rules out zero bytes, at which the text would end early when passed on
  // as a C string.
  for (int k = 1 + in.Byte() % 8; k > 0; --k) bytes.push_back(char(in.Byte() | 1));
  *own = Repeated(bytes, kLongLengths[which]);
  return *own;
}

}  // namespace

// Reads one value: a kind byte, then whatever that kind needs. `*out` is overwritten without being
// freed, so it must not own anything on entry; afterwards the caller has to free it.
void Decode(Input& input, RValue* out) {
  Stream& in = input.in;
  *out = RValue_MakeReal(0);
  const uint8_t kind = in.Byte();
  switch (kind % 16) {
    case kSmallNumber:
      // Covers -32 to 223: byte 35 gives 3.
      out->val = double(int(in.Byte()) - 32);
      break;
    case kEdgeNumber:
      out->val = kEdges[in.Byte() % std::size(kEdges)];
      break;
    case kHandleValue:
    case kFreedHandle: {
      const uint8_t handleKind = in.Byte();
      // A freed handle takes no third byte, because the fixed 2 already selects it; a valid kind
      // reads one more and may still land on the freed handle.
      out->val = HandleValue(handleKind, kind % 16 == kFreedHandle ? 2 : in.Byte());
      break;
    }
    case kAnyDouble: {
      const uint64_t bits = in.Word64();
      // Copies the bits unchanged, so any double can occur, including NaNs and denormals.
      std::memcpy(&out->val, &bits, sizeof bits);
      break;
    }
    case kWord:
      RValue_AssignString(out, kWords[in.Byte() % std::size(kWords)]);
      break;
    case kLongText: {
      std::string own;
      RValue_AssignString(out, LongText(in, &own).c_str());
      break;
    }
    case kRawText: {  // raw bytes: malformed UTF-8 and cut characters
      std::string text;
      // Up to 47 bytes, with the lowest bit set so that none is zero: 'b' (0x62) arrives as 'c'
      // (0x63).
      for (int k = in.Byte() % 48; k > 0; --k) text.push_back(char(in.Byte() | 0x01));
      RValue_AssignString(out, text.c_str());
      break;
    }
    case kScriptObject:
      RValue_SetNewObject(out);
      break;
    case kArrayValue: {  // an array of decoded values, nested at most twice
      const uint8_t n = in.Byte() % (kMaxArrayLength + 1);
      out->kind = KIND_ARRAY;
      out->arr = ArrayRecord_Create(out);
      // At the depth limit the array stays empty although its length byte has been read; the bytes
      // that follow then belong to the next value.
      for (uint8_t k = 0; k < n && input.depth < kMaxArrayDepth; ++k) {
        ++input.depth;
        RValue element;
        Decode(input, &element);
        // Lowered again at once, so that the next element starts from the same depth as this one.
        --input.depth;
        Array_SetValue(out, &element, k);
        RValue_Free(&element);
      }
      break;
    }
    case kUndefinedValue:
      out->kind = KIND_UNDEFINED;
      out->v64 = 0;
      break;
    case kBoolValue:
      out->kind = KIND_BOOL;
      // A first byte divisible by 3 gives a NaN and reads nothing more; otherwise the parity of a
      // second byte gives 0 or 1.
      out->val = in.Byte() % 3 == 0 ? std::numeric_limits<double>::quiet_NaN() : double(in.Byte() % 2);
      break;
    case kIntegerValue: {
      const uint8_t which = in.Byte();
      out->v64 = 0;
      if (which % 2) {
        out->kind = KIND_INT32;
        out->v32 = int32_t(in.Word32());
      } else {
        out->kind = KIND_INT64;
        out->v64 = int64_t(in.Word64());
      }
      break;
    }
    case kNullPointer:  // a null pointer
      out->kind = KIND_PTR;
      out->ptr = nullptr;
      break;
    case kAnswer: {  // what an earlier call answered (0 before the first)
      const uint8_t which = in.Byte();
      // The test also keeps the remainder from dividing by zero while the pool is empty.
      if (input.pooled > 0) RValue_Copy(out, &input.pool[which % input.pooled]);
      break;
    }
    default: {  // instance keywords and ids
      static const double kKeywords[] = {-1, -2, -3, -4, -5, -6, -7, 100000, 99999999};
      const uint8_t which = in.Byte();
      // An odd byte picks a keyword, an even one an instance handle, both from half its value: 7
      // gives entry 3, which is -4, and 4 gives HandleValue a 2, the freed instance.
      out->val = which % 2 ? kKeywords[which / 2 % std::size(kKeywords)] : HandleValue(kInstance, which / 2);
      break;
    }
  }
}

// ---- Writing an input ----

namespace {

// Writes the lowest byte first. `count` must not exceed 8, since a shift by 64 bits is undefined.
void AppendLittleEndian(Bytes& bytes, uint64_t bits, int count) {
  for (int k = 0; k < count; ++k) bytes.push_back(uint8_t(bits >> (8 * k)));
}

}  // namespace

// Copying the bits lets -0.0, NaN and the infinities reach Decode exactly.
Bytes NumberBytes(double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  Bytes bytes = {kAnyDouble};
  AppendLittleEndian(bytes, bits, 8);
  return bytes;
}

// -1 becomes the kind byte, 1 and four bytes of 0xFF.
Bytes Int32Bytes(int32_t value) {
  Bytes bytes = {kIntegerValue, 1 /* odd: 32-bit */};
  AppendLittleEndian(bytes, uint32_t(value), 4);
  return bytes;
}

Bytes Int64Bytes(int64_t value) {
  Bytes bytes = {kIntegerValue, 0 /* even: 64-bit */};
  AppendLittleEndian(bytes, uint64_t(value), 8);
  return bytes;
}

// Only words in the table can be written; any other gives no bytes at all, and a call that
// appended that would be one argument short. The null entry is skipped because a string cannot be
// compared with a null pointer.
Bytes WordBytes(const std::string& word) {
  for (size_t k = 0; k < std::size(kWords); ++k)
    if (kWords[k] && word == kWords[k]) return {kWord, uint8_t(k)};
  return {};
}

// Decode takes the length modulo 48 and sets the lowest bit of each character, so only texts of up
// to 47 odd bytes survive unchanged. "ace" can be written; "abc" gives no bytes because 'b' is
// 0x62.
Bytes OddTextBytes(const std::string& text) {
  if (text.size() >= 48) return {};
  Bytes bytes = {kRawText, uint8_t(text.size())};
  for (const char c : text) {
    if ((uint8_t(c) & 1) == 0) return {};
    bytes.push_back(uint8_t(c));
  }
  return bytes;
}

// Only the listed lengths can be written; others give no bytes.
Bytes LongTextBytes(size_t length) {
  for (size_t k = 0; k < std::size(kLongLengths); ++k)
    if (kLongLengths[k] == length) return {kLongText, uint8_t(k), 0 /* "a" */};
  return {};
}

// The freed form is one byte shorter, as Decode reads no choice byte for it. For a valid handle
// `which` is 0 or 1.
Bytes HandleBytes(HandleKind kind, int which) {
  if (which == 2) return {kFreedHandle, uint8_t(kind)};
  return {kHandleValue, uint8_t(kind), uint8_t(which)};
}

Bytes AnswerBytes(uint8_t which) { return {kAnswer, which}; }

// Elements beyond kMaxArrayLength are dropped and the length byte is capped to match, so Decode
// does not read leftover elements as further arguments.
Bytes ArrayBytes(const std::vector<Bytes>& elements) {
  Bytes bytes = {kArrayValue, uint8_t(std::min<size_t>(elements.size(), kMaxArrayLength))};
  for (size_t k = 0; k < bytes[1]; ++k) bytes.insert(bytes.end(), elements[k].begin(), elements[k].end());
  return bytes;
}

// The count has four bits, so at most 15 arguments fit: 16 would be written as 0 with their bytes
// still following. Three arguments and a frame give 0x98, from which ReadCall takes choice 24 and
// count 3.
Bytes CallBytes(const char* name, const std::vector<Bytes>& arguments, bool frame) {
  const uint32_t key = Key(name);
  Bytes bytes;
  AppendLittleEndian(bytes, key, 4);
  // A choice that is a multiple of 8 gives the count itself (0 to 15).
  bytes.push_back(uint8_t((frame ? 0x80 : 0) | ((arguments.size() & 15) << 3)));
  for (const Bytes& a : arguments) bytes.insert(bytes.end(), a.begin(), a.end());
  return bytes;
}

// ---- The seed corpus ----

namespace {

// The family a builtin name belongs to, for the seed corpus: its handle kind.
struct HandleFamily {
  const char* prefix;
  HandleKind kind;
};
// The longest match wins in KindAt, so the order of entries does not matter.
const HandleFamily kHandleFamilies[] = {
    {"ds_list", kList},
    {"ds_map", kMap},
    {"ds_grid", kGrid},
    {"ds_stack", kStack},
    {"ds_queue", kQueue},
    {"ds_priority", kPriority},
    {"buffer", kBufferGrow},
    {"surface", kSurface},
    {"sprite", kSprite},
    {"background", kBackground},
    {"font", kFont},
    {"path", kPath},
    {"timeline", kTimeline},
    {"part_system", kPartSystem},
    {"part_type", kPartType},
    {"part_emitter", kPartSystem},
    {"part_particles", kPartSystem},
    {"vertex_format", kVertexFormat},
    {"vertex", kVertexBuffer},
    {"vertex_buffer", kVertexBuffer},
    {"mp_grid", kMpGrid},
    {"audio_emitter", kAudioEmitter},
    {"audio", kBufferSound},
    {"instance", kInstance},
    {"file_text", kTextFile},
    {"file_bin", kBinFile},
    {"physics_fixture", kFixture},
    {"object", kObject},
    {"room", kRoom},
    {"draw_sprite", kSprite},
    {"draw_background", kBackground},
    {"draw_surface", kSurface},
};

// The kind of the longest family prefix `text` begins with, or -1.
int KindAt(const char* text) {
  int kind = -1;
  size_t longest = 0;
  for (const HandleFamily& f : kHandleFamilies) {
    const size_t n = std::strlen(f.prefix);
    // The prefix has to end at a word boundary: "font" matches "font_add" but not "fonts". For
    // "vertex_format_end" both "vertex" and "vertex_format" match, and the longer one decides.
    if (std::strncmp(text, f.prefix, n) == 0 && n > longest && (text[n] == '\0' || text[n] == '_')) {
      kind = f.kind;
      longest = n;
    }
  }
  return kind;
}

// The kind a later word of the name names ("buffer_get_surface": a surface), or -1.
int LaterKind(const char* name) {
  // Starts after the first underscore, so the first word is not considered; the earliest later
  // position with a known kind wins.
  for (const char* c = std::strchr(name, '_'); c; c = std::strchr(c + 1, '_'))
    if (const int kind = KindAt(c + 1); kind >= 0) return kind;
  return -1;
}

}  // namespace

std::string Family(const char* name) {
  // The family is the letters and digits before the first underscore, "ds" for "ds_list_add".
  // Names with '@' or '$', or with nothing usable there, share "internal".
  std::string family;
  for (const char* c = name; *c && *c != '_'; ++c)
    if (std::isalnum(static_cast<unsigned char>(*c))) family.push_back(*c);
  if (family.empty() || std::strchr(name, '@') || std::strchr(name, '$')) family = "internal";
  return family;
}

std::vector<Bytes> ExtremeArguments(const char* name) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  // The integer limits come both as reals and as integers, since builtins may treat the kinds
  // differently. The long text relies on 1 << 20 being in kLongLengths; without it this value
  // would be empty and a seed call one argument short.
  std::vector<Bytes> values = {NumberBytes(double(INT32_MIN)),
                               NumberBytes(double(INT32_MAX)),
                               Int32Bytes(INT32_MIN),
                               Int32Bytes(INT32_MAX),
                               Int64Bytes(INT64_MIN),
                               Int64Bytes(INT64_MAX),
                               NumberBytes(1e18),
                               NumberBytes(kInfinity),
                               NumberBytes(-kInfinity),
                               NumberBytes(std::numeric_limits<double>::quiet_NaN()),
                               NumberBytes(1e308),
                               NumberBytes(-1e308),
                               NumberBytes(-0.0),
                               NumberBytes(-1),
                               LongTextBytes(size_t(1) << 20)};
  if (const int kind = KindAt(name); kind >= 0) values.push_back(HandleBytes(HandleKind(kind), 2));
  return values;
}

// Writes a call with usual arguments, except that `value` stands at position `at`; a position
// outside the arguments leaves them all usual.
Bytes SeedCall(int32_t id, int32_t at, const Bytes& value) {
  const char* name = BuiltinName(id);
  const int32_t count = RegisteredCount(id);
  const int first = KindAt(name), second = LaterKind(name);
  Bytes call;
  AppendLittleEndian(call, Key(name), 4);
  call.push_back(0x82);  // the registered count (two for any), then a frame
  // The 2 for a builtin that takes any number has to agree with the control byte above: ReadCall
  // finds choice 2, and 2 % 18 is 2. The second argument, if not a handle, is byte 34, which
  // Decode turns into 2.
  for (int32_t a = 0; a < (count < 0 ? 2 : count); ++a) {
    Bytes argument;
    if (a == at)
      argument = value;
    else if (a == 0 && first >= 0)
      argument = HandleBytes(HandleKind(first), 0);  // a handle of the family's kind
    else if (a == 1 && second >= 0)
      argument = HandleBytes(HandleKind(second), 0);  // a handle of the kind the name names
    else if (a % 3 == 2)
      argument = WordBytes("abc");
    else
      argument = {kSmallNumber, uint8_t(32 + a + 1)};  // a small number: a + 1
    call.insert(call.end(), argument.begin(), argument.end());
  }
  return call;
}

// One plain call, then one for each pairing of argument and extreme value: three arguments and 15
// extremes make 46 calls. A builtin without arguments gets the plain call alone.
std::vector<Bytes> SeedCalls(int32_t id) {
  std::vector<Bytes> calls = {SeedCall(id)};
  const int32_t count = RegisteredCount(id);
  const std::vector<Bytes> extremes = ExtremeArguments(BuiltinName(id));
  for (int32_t a = 0; a < (count < 0 ? 2 : count); ++a)
    for (const Bytes& value : extremes) calls.push_back(SeedCall(id, a, value));
  return calls;
}

std::map<std::string, std::vector<uint8_t>> Seeds(const Catalogue& catalogue) {
  // By family, each in registration order.
  std::map<std::string, std::vector<int32_t>> families;
  std::vector<int32_t> ids;
  for (const auto& entry : catalogue.Entries()) ids.push_back(entry.second);
  // The catalogue is ordered by key; sorting the ids restores registration order.
  std::sort(ids.begin(), ids.end());
  for (int32_t id : ids) families[Family(BuiltinName(id))].push_back(id);
  std::map<std::string, std::vector<uint8_t>> seeds;
  std::map<std::string, int> files;  // by first family
  std::vector<uint8_t> seed;
  std::string first;
  size_t calls = 0;
  // Stores the collected calls under the family of the first one and a number counted from 0, as
  // in "ds-0" and "ds-1", then starts afresh. With nothing collected it stores nothing.
  auto flush = [&] {
    if (seed.empty()) return;
    seeds[first + "-" + std::to_string(files[first]++)] = seed;
    seed.clear();
    calls = 0;
  };
  for (const auto& [family, members] : families) {
    std::vector<std::vector<uint8_t>> all;
    for (int32_t id : members)
      for (std::vector<uint8_t>& call : SeedCalls(id)) all.push_back(std::move(call));
    // Starts a new seed if the family would not fit in the current one, so small families share a
    // seed and are not split. If kMaxCalls were 100, a family of 50 calls after 60 collected ones
    // would begin a new seed.
    if (calls > 0 && calls + all.size() > kMaxCalls) flush();
    for (const std::vector<uint8_t>& call : all) {
      // Splits a family that is larger than a whole seed; the next part is named for the same
      // family with the next number.
      if (calls == kMaxCalls) flush();
      if (calls == 0) first = family;
      seed.insert(seed.end(), call.begin(), call.end());
      ++calls;
    }
  }
  // Stores the last seed, which is usually not full.
  flush();
  return seeds;
}

}  // namespace builtinfuzz
