// The debugger's requests and the runner's replies (see Debug_Protocol.h).
#include "debug/Debug_Protocol.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/Base_RunState.h"
#include "buffer/Buffer_IBuffer.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Function.h"
#include "code/Code_Profiler.h"
#include "debug/Debug_Addresses.h"
#include "debug/Debug_Interpreter.h"
#include "debug/Debug_Link.h"
#include "debug/Debug_State.h"
#include "graphics/Graphics_Surface.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "graphics_api/GraphicsAPI_Links.h"
#include "graphics_api/GraphicsAPI_ReadBack.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "networking/Network_Socket.h"
#include "networking/Network_Stream.h"
#include "object/Object_Instance.h"
#include "object/Object_VariableNames.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "room/Room_Command.h"

namespace {

// Turns one request packet into actions and, for commands that answer, a reply built in a buffer
// that is rewound for each request. Dispatch checks the length and reads the command; pause,
// resume, step, breakpoints and restart act at once and send nothing. The answering commands go
// through Debug_SendReply, which writes a header with an empty size, runs the handler or a batch
// of handlers, fills in the size and sends the whole. Handlers take their input from one Request
// reader, whose failure is lasting, so they can test it late or rely on a count of 0. Addresses in
// requests are resolved through the DebugAddresses functions.
constexpr uint32_t kMissing = 0xFFFFFFFFu;
constexpr int32_t kArrayPageRows = 10;
constexpr int64_t kBufferPage = 1024;

// The payload of a request, read item by item. A read past its end fails and spends the request:
// every later read fails too.
class Request {
 public:
  // A negative length becomes 0, which keeps m_at from ever exceeding m_length; the unsigned
  // subtractions in Has and Count rely on that.
  Request(const uint8_t* bytes, int32_t length) : m_bytes(bytes), m_length(std::max(length, 0)) {}

  // Leaves v alone on failure, so callers give it a starting value.
  bool U32(uint32_t& v) {
    if (!Has(4)) return Fail();
    v = Wire_U32(m_bytes + m_at);
    m_at += 4;
    return true;
  }
  // Unlike U32 this overwrites v on failure, with 0, so a caller's default such as -1 is lost and
  // the result must be tested where 0 has a meaning.
  bool S32(int32_t& v) {
    uint32_t u = 0;
    const bool ok = U32(u);
    v = int32_t(u);
    return ok;
  }
  // The low word comes first: words 1 and 2 give 0x200000001. If only the low word could be read,
  // v holds that word alone and the result is false.
  bool U64(uint64_t& v) {
    uint32_t low = 0, high = 0;
    const bool ok = U32(low) && U32(high);
    v = uint64_t(high) << 32 | low;
    return ok;
  }
  bool F64(double& v) {
    uint64_t bits = 0;
    const bool ok = U64(bits);
    std::memcpy(&v, &bits, sizeof v);
    return ok;
  }
  // n bytes in place.
  bool Bytes(const uint8_t*& p, uint32_t n) {
    if (!Has(n)) return Fail();
    p = m_bytes + m_at;
    m_at += int32_t(n);
    return true;
  }
  // A count of entries of at least `entryBytes` each: the request must be able to hold them all.
  bool Count(uint32_t& n, uint32_t entryBytes) {
    if (!U32(n)) return false;
    if (entryBytes > 0 && n > uint32_t(m_length - m_at) / entryBytes) {
      n = 0;
      return Fail();
    }
    return true;
  }
  bool Failed() const { return m_failed; }

 private:
  bool Has(uint32_t n) const { return !m_failed && uint32_t(m_length - m_at) >= n; }
  bool Fail() {
    m_failed = true;
    // Moving to the end makes the remaining length 0, so Count's subtraction stays valid after a
    // failure as well.
    m_at = m_length;
    return false;
  }

  const uint8_t* m_bytes;
  int32_t m_length;
  int32_t m_at = 0;
  bool m_failed = false;
};

// A block of the request: u32 length and that many bytes; as text, what comes before its first zero.
bool Debug_ReadBlock(Request& r, std::string& out) {
  uint32_t n = 0;
  const uint8_t* p = nullptr;
  if (!r.U32(n) || !r.Bytes(p, n)) return false;
  const auto* end = static_cast<const uint8_t*>(std::memchr(p, 0, n));
  out.assign(reinterpret_cast<const char*>(p), end ? size_t(end - p) : size_t(n));
  return true;
}

void WriteReplyHeader(IBuffer* reply, uint32_t command) {
  DebugPacketHeader{kDebugMagic, 0, 0, command}.WriteReply(reply);
}

// Fills in the reply's total size: its length.
int64_t FinishReply(IBuffer* reply) {
  const int64_t length = reply->Position();
  // Offset 4 is the size word, right after the magic written by WriteReply. The position equals
  // the length only because Dispatch rewinds the buffer before each reply.
  reply->Poke(4, buffer_u32, BufferValue::Int(length));
  return length;
}

// ---- Commands that answer ----

void Status(Request& r, IBuffer* reply) {
  uint32_t value = 0;
  int32_t flags = 0;
  r.U32(value);
  r.S32(flags);
  Debug_PutU32(reply, DebuggerPaused ? 1 : 0);
  Debug_PutU32(reply, value);
  Debug_PutS32(reply, Debug_TakeFpsMean());
  Debug_PutU32(reply, Debug_MemoryInUse());
  Debug_PutU64(reply, 0);
  Debug_WriteOutput(reply);
  Profiler::SetEnabled((flags & 1) != 0);
  if (g_DebugLinkHooks.setPacing) g_DebugLinkHooks.setPacing((flags & 2) == 0);
  Profiler::WriteData(reply);
}

void Instances(Request& r, IBuffer* reply) {
  uint32_t count = 0;
  // Count has proved that 4 bytes are there for each entry, so the reads in the loop need no test
  // of their own.
  r.Count(count, 4);
  Debug_PutU32(reply, count);
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t id = 0;
    r.U32(id);
    Debug_PutU32(reply, id);
    CInstance* instance = Instance_Find(int32_t(id));
    Debug_PutU32(reply, instance ? 1 : 0);
    if (instance) Debug_WriteInstance(reply, instance);
  }
}

void Objects(Request& r, IBuffer* reply) {
  uint32_t count = 0;
  r.Count(count, 8);
  Debug_PutU32(reply, count);
  for (uint32_t n = 0; n < count; ++n) {
    uint64_t address = 0;
    r.U64(address);
    Debug_PutU64(reply, address);
    KxObjectBase* object = DebugAddresses_Object(address);
    // The flag tells the debugger whether properties follow; an address that resolves to no object
    // gets 0 and nothing more.
    Debug_PutU32(reply, object ? 1 : 0);
    if (object) Debug_WriteObjectProperties(reply, object, true);
  }
}

// Runs a watch's code (its string table beside it) where the executor stands paused, into result
// (undefined at first); "Unable to evaluate" when the code raised an error.
void Debug_EvaluateWatch(const uint8_t* code, int32_t size, const char* const* strings, int32_t count, RValue* result) {
  result->kind = KIND_UNDEFINED;
  const DebugInterpreterHooks& vm = g_DebugInterpreter;
  if (vm.evaluate && vm.evaluate(code, size, strings, count, result)) return;
  // Code that failed midway may have left a value in the result, so it is released before the text
  // replaces it.
  RValue_Release(result);
  RValue_SetString(result, "Unable to evaluate");
}

// The code word at p of the watch code, when the whole word lies inside it.
uint8_t* CodeWord(std::vector<uint8_t>& code, int64_t p) {
  return p >= 0 && p + 4 <= int64_t(code.size()) ? code.data() + p : nullptr;
}

// One watch: read, fixed up and evaluated; false when the request ran out.
bool Watch(Request& r, IBuffer* reply) {
  uint32_t id = 0, size = 0;
  std::string name;
  const uint8_t* bytes = nullptr;
  if (!r.U32(id) || !Debug_ReadBlock(r, name) || !r.U32(size) || !r.Bytes(bytes, size)) return false;
  // A copy, because the fix-ups below patch the code while the received packet is read-only.
  std::vector<uint8_t> code(bytes, bytes + size);
  // A position outside the code only clears this flag; reading goes on, since the rest of this
  // watch must be consumed for the next one to start at the right place.
  bool sound = true;
  uint32_t groups = 0;
  // Variable fix-ups: the word after the position takes the variable's id in its low 28 bits, as the
  // loader's binding writes it into the game's own code (one more would name the next variable).
  if (!r.Count(groups, 8)) return false;
  for (uint32_t g = 0; g < groups; ++g) {
    std::string variable;
    uint32_t positions = 0;
    if (!Debug_ReadBlock(r, variable) || !r.Count(positions, 4)) return false;
    const uint32_t idBits = uint32_t(Variable_IdForName(variable.c_str())) & 0x0FFFFFFFu;
    for (uint32_t k = 0; k < positions; ++k) {
      uint32_t p = 0;
      if (!r.U32(p)) return false;
      uint8_t* word = CodeWord(code, int64_t(p) + 4);
      if (!word) {
        sound = false;
        continue;
      }
      // Only the low 28 bits change: a word 0xA0000007 with id 0x123 becomes 0xA0000123. A
      // position of 8 patches the word at bytes 12 to 15.
      Wire_PutU32(word, (Wire_U32(word) & 0xF0000000u) | idBits);
    }
  }
  // Function fix-ups: the word after the position takes the callable's id.
  if (!r.Count(groups, 8)) return false;
  for (uint32_t g = 0; g < groups; ++g) {
    std::string callable;
    uint32_t positions = 0;
    if (!Debug_ReadBlock(r, callable) || !r.Count(positions, 4)) return false;
    int32_t callableId = -1;
    Builtin_FindId(callable.c_str(), &callableId);
    for (uint32_t k = 0; k < positions; ++k) {
      uint32_t p = 0;
      if (!r.U32(p)) return false;
      uint8_t* word = CodeWord(code, int64_t(p) + 4);
      if (!word) {
        sound = false;
        continue;
      }
      // The id replaces the whole word here; no upper bits are kept as they are for variables.
      Wire_PutU32(word, uint32_t(callableId));
    }
  }
  uint32_t stringCount = 0;
  if (!r.Count(stringCount, 4)) return false;
  std::vector<std::string> strings(stringCount);
  for (std::string& s : strings)
    if (!Debug_ReadBlock(r, s)) return false;
  // Positions whose preceding word becomes a debugger marker.
  uint32_t markers = 0;
  if (!r.Count(markers, 4)) return false;
  for (uint32_t k = 0; k < markers; ++k) {
    uint32_t p = 0;
    if (!r.U32(p)) return false;
    // The word before the position is meant, so a position of 4 patches the first word, and 0
    // gives -4, which CodeWord refuses.
    uint8_t* word = CodeWord(code, int64_t(p) - 4);
    if (!word) {
      sound = false;
      continue;
    }
    Wire_PutU32(word, 0xC0070000u);
  }
  // These pointers lead into strings, which must not be changed or resized until the evaluation is
  // done.
  std::vector<const char*> texts;
  texts.reserve(strings.size());
  for (const std::string& s : strings) texts.push_back(s.c_str());
  RValue result{};
  result.kind = KIND_UNDEFINED;
  if (sound) {
    Debug_EvaluateWatch(code.data(), int32_t(code.size()), texts.data(), int32_t(texts.size()), &result);
  } else {
    // A fix-up outside the code would patch bytes it does not own: the watch is not run.
    RValue_SetString(&result, "Unable to evaluate");
  }
  Debug_PutU32(reply, id);
  Debug_WriteValue(&result, reply);
  RValue_Release(&result);
  return true;
}

void Watches(Request& r, IBuffer* reply) {
  DebugCountBlock block(reply);
  uint32_t count = 0;
  r.Count(count, 16);
  // The count check above is only a coarse bound, so the loop also ends when Watch runs short;
  // block.Add is called only for watches that were answered in full.
  for (uint32_t n = 0; n < count && Watch(r, reply); ++n) block.Add();
}

// The first word tells the debugger which form follows: the structure while the game runs, or
// memory use and the game state while it is paused.
void State(Request& r, IBuffer* reply) {
  int32_t flags = 0;
  r.S32(flags);
  Debug_PutU32(reply, DebuggerPaused ? 1 : 0);
  if (!DebuggerPaused) {
    Debug_WriteStructure(reply, flags);
    return;
  }
  Debug_PutU32(reply, Debug_MemoryInUse());
  Debug_PutU64(reply, 0);
  Debug_WriteGameState(reply, flags);
}

void Arrays(Request& r, IBuffer* reply) {
  uint32_t count = 0;
  r.Count(count, 12);
  Debug_PutU32(reply, count);
  for (uint32_t n = 0; n < count; ++n) {
    uint64_t address = 0;
    int32_t first = 0;
    r.U64(address);
    r.S32(first);
    const ArrayRecord* array = DebugAddresses_Array(address);
    // An unknown address gives 0 rows, which makes sent 0 below, so the row loop never touches the
    // null array.
    const int32_t rows = array ? array->rowCount : 0;
    int32_t sent = 0;
    // A negative first asks for the whole array, granted only up to 10 rows. With 25 rows, -1
    // sends none but reports the 25, so the debugger can ask by page; 20 sends 5 and 30 sends
    // none.
    if (first < 0) {
      first = 0;
      sent = rows <= kArrayPageRows ? rows : 0;
    } else {
      sent = first < rows ? std::min(rows - first, kArrayPageRows) : 0;
    }
    Debug_PutU64(reply, address);
    Debug_PutU32(reply, uint32_t(rows));
    Debug_PutU32(reply, uint32_t(first));
    Debug_PutU32(reply, uint32_t(sent));
    for (int32_t row = first; row < first + sent; ++row) {
      const ArrayRow& items = array->rows[row];
      Debug_PutU32(reply, uint32_t(items.length));
      for (int32_t k = 0; k < items.length; ++k) Debug_WriteValue(&items.items[k], reply);
    }
  }
}

void DataStructures(Request& r, IBuffer* reply) {
  uint32_t count = 0;
  r.Count(count, 12);
  Debug_PutU32(reply, count);
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t kind = 0, index = 0;
    int32_t first = 0;
    r.U32(kind);
    r.U32(index);
    r.S32(first);
    Debug_PutU32(reply, kind);
    Debug_PutU32(reply, index);
    Debug_PutU32(reply, uint32_t(std::max(first, 0)));
    // The reply echoes first clamped to 0, but this call gets the value as received, negative
    // included.
    Debug_WriteDSWindow(reply, kind, int32_t(index), first);
  }
}

void Buffers(Request& r, IBuffer* reply) {
  uint32_t count = 0;
  r.Count(count, 8);
  Debug_PutU32(reply, count);
  for (uint32_t n = 0; n < count; ++n) {
    int32_t index = 0;
    uint32_t page = 0;
    r.S32(index);
    r.U32(page);
    Debug_PutU32(reply, uint32_t(index));
    const IBuffer* buffer = Buffer_Get(index);
    // The reply buffer can itself be asked for by index; it is refused because appending to it
    // while copying from its own data could move that data mid-copy. The missing mark stands in
    // place of the size, and no other fields follow for that entry.
    if (!buffer || buffer == reply) {
      Debug_PutU32(reply, kMissing);
      continue;
    }
    const int64_t size = buffer->Size();
    int64_t offset = int64_t(page) * kBufferPage;
    // A page past the end falls back to the last one: with 2500 bytes, page 9 starts at 9216,
    // becomes 2048 and sends 452 bytes. An empty buffer gives offset 0 and length 0.
    if (offset >= size) offset = size > 0 ? (size - 1) / kBufferPage * kBufferPage : 0;
    const int64_t length = std::clamp<int64_t>(size - offset, 0, kBufferPage);
    Debug_PutU32(reply, uint32_t(size));
    Debug_PutU32(reply, uint32_t(buffer->Type()));
    Debug_PutU32(reply, uint32_t(buffer->Alignment()));
    Debug_PutU32(reply, uint32_t(buffer->Position()));
    Debug_PutU32(reply, uint32_t(offset));
    Debug_PutU32(reply, uint32_t(length));
    if (length > 0) reply->WriteBytes(buffer->Data() + offset, 1, length);
  }
}

// The value's kind decides how the rest is read: 1 means a text block, anything else a double. If
// any part is missing nothing is set and the answer is 0.
void SetElement(Request& r, IBuffer* reply) {
  uint32_t kind = 0, index = 0, position = 0, second = 0, valueKind = 0;
  const bool read = r.U32(kind) && r.U32(index) && r.U32(position) && r.U32(second) && r.U32(valueKind);
  RValue value{};
  value.kind = KIND_UNDEFINED;
  bool ok = read;
  if (ok && valueKind == 1) {
    std::string text;
    ok = Debug_ReadBlock(r, text);
    if (ok) RValue_SetString(&value, text.c_str());
  } else if (ok) {
    double d = 0;
    ok = r.F64(d);
    RValue_SetReal(&value, d);
  }
  const bool set = ok && Debug_SetDSElement(kind, int32_t(index), int32_t(position), int32_t(second), &value);
  RValue_Release(&value);
  Debug_PutU32(reply, set ? 1 : 0);
}

// The pixels of a texture page (texture entry) or of a surface's texture: false when there are none.
bool WritePixels(IBuffer* reply, uint32_t id, bool texture) {
  if (!Graphics_Available) return false;
  int32_t surfaceId = -1;
  int32_t page = int32_t(id);
  if (texture) {
    GR_Batch_Flush();
  } else {
    const Surface* surface = Surface_Find(int32_t(id));
    if (!surface) return false;
    surfaceId = int32_t(id);
    page = surface->texturePage;
  }
  TextureRecord* record = GR_Texture_Get_Record(page);
  if (!record || record->size == 0xFFFFFFFFu) return false;
  // Width and height are stored less one in 13 bits each: 0x3FE3FF holds 1023 and 511, which gives
  // 1024 by 512.
  GRPixelRect rect{0, 0, int32_t(record->size & 0x1FFF) + 1, int32_t((record->size >> 13) & 0x1FFF) + 1};
  // The rectangle is passed by address, and the sizes in the reply are taken from it after the
  // call.
  uint8_t* pixels = texture ? GR_Texture_Get_Pixels(record, &rect) : GR_RenderTarget_Get_Pixels(record, &rect);
  if (!pixels) return false;
  Debug_PutS32(reply, page);
  Debug_PutS32(reply, surfaceId);
  Debug_PutU32(reply, uint32_t(rect.width));
  Debug_PutU32(reply, uint32_t(rect.height));
  const int64_t bytes = int64_t(rect.width) * rect.height * 4;
  Debug_PutU32(reply, uint32_t(bytes));
  reply->WriteBytes(pixels, 1, bytes);
  // The pixel block belongs to this function once returned; it is freed after its bytes are in the
  // reply.
  MemoryManager::Free(pixels);
  return true;
}

void Pixels(Request& r, IBuffer* reply) {
  uint32_t count = 0;
  r.Count(count, 8);
  Debug_PutU32(reply, count);
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t id = 0, texture = 0;
    r.U32(id);
    r.U32(texture);
    if (!WritePixels(reply, id, texture != 0)) Debug_PutS32(reply, -1);
  }
}

// The commands that answer through a reply body; false for any other. The request is read through
// a reader that never passes the received bytes.
bool Debug_ReadCommand(uint32_t command, IBuffer* reply, Request& r) {
  switch (command) {
    case kDebugStatus:
      Status(r, reply);
      return true;
    case kDebugInstances:
      Instances(r, reply);
      return true;
    case kDebugObjects:
      Objects(r, reply);
      return true;
    case kDebugWatches:
      Watches(r, reply);
      return true;
    case kDebugState:
      State(r, reply);
      return true;
    case kDebugArrays:
      Arrays(r, reply);
      return true;
    case kDebugDataStructures:
      DataStructures(r, reply);
      return true;
    case kDebugBuffers:
      Buffers(r, reply);
      return true;
    case kDebugSetElement:
      SetElement(r, reply);
      return true;
    case kDebugPixels:
      Pixels(r, reply);
      return true;
    default:
      DebugConsole->Output("Debug_ReadCommand: unknown command %d\n", int(command));
      return false;
  }
}

// A batch inside a batch is not carried out, since Debug_ReadCommand doesn't know that command.
// Each command number is written and counted before its handler runs, so a command that exhausts
// the request still has an entry, and the loop ends after it.
void Batch(Request& r, IBuffer* reply) {
  DebugCountBlock block(reply);
  uint32_t count = 0;
  r.Count(count, 4);
  for (uint32_t n = 0; n < count; ++n) {
    uint32_t command = 0;
    if (!r.U32(command)) break;
    Debug_PutU32(reply, command);
    block.Add();
    Debug_ReadCommand(command, reply, r);
    if (r.Failed()) break;
  }
}

void Breakpoints(Request& r) {
  uint32_t count = 0;
  r.Count(count, 12);
  const DebugInterpreterHooks& vm = g_DebugInterpreter;
  // Needed here as well as in Serve, because Debug_WaitWhilePaused calls the server directly;
  // entries are thus added and removed with the marks out of the code, and planted once after the
  // whole list.
  if (vm.withdrawBreakpoints) vm.withdrawBreakpoints();
  for (uint32_t n = 0; n < count; ++n) {
    uint64_t address = 0;
    uint32_t set = 0;
    r.U64(address);
    r.U32(set);
    uint32_t* word = DebugAddresses_CodeWord(address);
    if (!word) continue;
    if (set && vm.addBreakpoint) vm.addBreakpoint(word);
    if (!set && vm.removeBreakpoint) vm.removeBreakpoint(word);
  }
  if (vm.plantBreakpoints) vm.plantBreakpoints();
}

}  // namespace

// Writes three words, 12 bytes in all, with the size second; FinishReply depends on that place.
void DebugPacketHeader::WriteReply(IBuffer* reply) const {
  Debug_PutU32(reply, magic);
  Debug_PutU32(reply, size);
  Debug_PutU32(reply, command);
}

namespace {

// The reply of a command that answers through Debug_ReadCommand (one command, or a batch of them),
// written into the reply buffer and, with a client, sent in one write: its length.
int64_t Debug_SendReply(uint32_t command, kxSocket* client, IBuffer* reply, const uint8_t* bytes, int32_t length) {
  // Called once per reply, before any handler runs, so all the commands of a batch share one
  // generation.
  DebugAddresses_NextGeneration();
  WriteReplyHeader(reply, command);
  Request r(bytes + kDebugRequestHeaderSize, length - int32_t(kDebugRequestHeaderSize));
  if (command == kDebugBatch)
    Batch(r, reply);
  else
    Debug_ReadCommand(command, reply, r);
  const int64_t size = FinishReply(reply);
  Debug_Send(client, reply->Data(), size);
  return size;
}

// Carries out one request for the client (none: the reply is only written): the reply's length.
int64_t Dispatch(kxSocket* client, const uint8_t* bytes, int32_t length, IBuffer* reply) {
  if (!bytes || length < int32_t(kDebugRequestHeaderSize) || !reply) return 0;
  reply->Seek(0, 0);
  const uint32_t command = DebugPacketHeader::ReadRequest(bytes).command;
  Request r(bytes + kDebugRequestHeaderSize, length - int32_t(kDebugRequestHeaderSize));
  switch (command) {
    case kDebugGameStructure:
      return Debug_SendGameStructure(client, reply);
    case kDebugKeepAlive: {
      Debug_PutU32(reply, kDebugMagic);
      // The size is known beforehand, four words of 4 bytes, so this reply needs no FinishReply.
      Debug_PutU32(reply, 16);
      Debug_PutU32(reply, kDebugKeepAlive);
      Debug_PutU32(reply, 0xFFFFFFFFu);
      const int64_t size = reply->Position();
      Debug_Send(client, reply->Data(), size);
      return size;
    }
    case kDebugPause:
      Debug_SetPaused(true);
      return 0;
    case kDebugResume:
      Debug_SetPaused(false);
      return 0;
    case kDebugStep: {
      int32_t mode = -1;
      // A request without a mode is ignored; its failed read would otherwise pass as mode 0.
      if (r.S32(mode)) Debug_Step(mode);
      return 0;
    }
    case kDebugBreakpoints:
      Breakpoints(r);
      return 0;
    case kDebugRestart:
      Command_GameRestart();
      return 0;
    case kDebugStatus:
    case kDebugInstances:
    case kDebugObjects:
    case kDebugWatches:
    case kDebugState:
    case kDebugArrays:
    case kDebugDataStructures:
    case kDebugBuffers:
    case kDebugSetElement:
    case kDebugPixels:
    case kDebugBatch:
      return Debug_SendReply(command, client, reply, bytes, length);
    default:
      DebugConsole->Output("ProcessDebugPacket called with unknown command %d\n", int(command));
      return 0;
  }
}

}  // namespace

// A null client makes this do nothing, which lets Debug_ProcessRequest run the same path and leave
// the reply in the buffer.
void Debug_Send(kxSocket* client, const uint8_t* bytes, int64_t size) {
  if (client && size > 0) client->Write(bytes, size);
}

int64_t Debug_ProcessRequest(const uint8_t* bytes, int32_t length, IBuffer* reply) {
  return Dispatch(nullptr, bytes, length, reply);
}

// Debug_CreateServer installs this as the server's request callback; the length can be dropped
// because Dispatch has already sent the reply to the client.
void ProcessDebugPacket(kxSocket* client, IBuffer* reply, const uint8_t* bytes, int32_t length) {
  Dispatch(client, bytes, length, reply);
}
