// The game-structure reply: every code entry with its bytecode, the objects with their events, the
// scripts, the names of builtins and variables, the room and instance creation code, the
// timelines and the game's string table. A code address is the address of a code entry's
// bytecode (0 for compiled code); a tag is four characters, the first in the most significant byte.
#include <cstring>
#include <string>

#include "base/Base_Truncate.h"
#include "buffer/Buffer_IBuffer.h"
#include "code/Code_ChunkState.h"
#include "code/Code_Entry.h"
#include "code/Code_Function.h"
#include "debug/Debug_Interpreter.h"
#include "debug/Debug_Link.h"
#include "debug/Debug_Protocol.h"
#include "debug/Debug_State.h"
#include "networking/Network_Socket.h"
#include "object/Object_BuiltInVariables.h"
#include "object/Object_Class.h"
#include "object/Object_VariableNames.h"
#include "platform/Platform_Console.h"
#include "platform/Platform_Hooks.h"
#include "room/Room_Class.h"
#include "room/Room_Main.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "timeline/TimeLine_Class.h"
#include "timeline/TimeLine_Main.h"

namespace {

// Builds one packet that describes the loaded game and sends it to the debugger.
// Debug_SendGameStructure writes the header, then each section behind its four-character tag, and
// fills in the packet size once it is known. The sections share no state but the buffer, so their
// order and the order of fields within them are the format. Lists start with their count, and
// missing names or code are still written as null names, -1 indices or zero addresses where the
// reader expects a field.
constexpr uint32_t kLayoutVersion = 4;

// The array size admits a literal of exactly four characters plus its terminator. "CODE" becomes
// 0x434F4445; the casts to uint8_t keep a negative char from spreading into the higher bytes.
void Tag(IBuffer* b, const char (&tag)[5]) {
  Debug_PutU32(b, uint32_t(uint8_t(tag[0])) << 24 | uint32_t(uint8_t(tag[1])) << 16 | uint32_t(uint8_t(tag[2])) << 8 |
                      uint8_t(tag[3]));
}

// Gives null and size 0 together when there is no entry, no interpreter hook or no bytecode, so
// callers can write both without a test.
const uint8_t* Bytecode(const CCode* code, int32_t* size) {
  *size = 0;
  if (!code || !g_DebugInterpreter.codeWords) return nullptr;
  const uint8_t* words = g_DebugInterpreter.codeWords(code, size);
  if (!words) *size = 0;
  return words;
}

void CodeAddress(IBuffer* b, const CCode* code) {
  int32_t size = 0;
  Debug_PutU64(b, uint64_t(reinterpret_cast<uintptr_t>(Bytecode(code, &size))));
}

}  // namespace

void Debug_WriteCodeSection(IBuffer* b) {
  // The count is written ahead of the walk, so it has to match the number of entries on the list.
  Debug_PutU32(b, uint32_t(Code_ListCount()));
  for (const CCode* code = Code_ListHead(); code; code = code->m_next) {
    Debug_PutU32(b, uint32_t(code->m_index));
    Debug_WriteString(b, code->m_name);
    int32_t size = 0;
    const uint8_t* words = Bytecode(code, &size);
    Debug_PutU32(b, uint32_t(size));
    if (size > 0) b->WriteBytes(words, 1, size);
    // The size written above is the unpadded one; the reader has to round up. A size of 10 is
    // followed by two zero bytes.
    for (int32_t pad = size; pad % 4 != 0; ++pad) b->WriteInt(buffer_u8, 0);
  }
}

void Debug_WriteObjectSection(IBuffer* b) {
  // Empty object slots are skipped, so the number of entries is not known up front; the block
  // counts them through Add.
  DebugCountBlock objects(b);
  for (int32_t index = 0; index < Object_Count(); ++index) {
    const CObjectTL* o = Object_Data(index);
    if (!o) continue;
    objects.Add();
    Debug_PutU32(b, uint32_t(index));
    Debug_PutU32(b, o->m_flags & (OBJECT_FLAG_SOLID | OBJECT_FLAG_VISIBLE | OBJECT_FLAG_PERSISTENT));
    Debug_PutU32(b, uint32_t(o->m_spriteIndex));
    Debug_PutU32(b, uint32_t(o->m_maskIndex));
    Debug_PutU32(b, uint32_t(o->m_depth));
    Debug_PutU32(b, uint32_t(int32_t(o->m_parentIndex)));
    Debug_WriteString(b, o->m_name);
    // Eleven event lists follow in type order without a type number, so a type with no events
    // still writes its zero count.
    for (int32_t type = 0; type <= 10; ++type) {
      const CObjectTL::EventArray& events = o->m_events[type];
      uint32_t count = 0;
      // This pass and the one that writes must use the same test, or the count would not match the
      // records.
      for (int32_t sub = 0; sub < events.count; ++sub)
        if (events.events[sub] && events.events[sub]->Defined()) ++count;
      Debug_PutU32(b, count);
      for (int32_t sub = 0; sub < events.count; ++sub) {
        const CEvent* e = events.events[sub];
        if (!e || !e->Defined()) continue;
        // Skipped slots leave gaps, so each record carries its own subtype number.
        Debug_PutU32(b, uint32_t(sub));
        // An event without code still fills its record: index -1, address 0 and a null name.
        Debug_PutU32(b, uint32_t(e->m_code ? e->m_code->m_index : -1));
        CodeAddress(b, e->m_code.get());
        Debug_WriteString(b, e->m_code ? e->m_code->m_name : nullptr);
      }
    }
  }
}

void Debug_WriteScriptSection(IBuffer* b) {
  DebugCountBlock scripts(b);
  for (int32_t index = 0; index < Script_Count(); ++index) {
    const CScript* s = Script_Data(index);
    if (!s) continue;
    scripts.Add();
    Debug_PutU32(b, uint32_t(s->m_codeIndex));
    // The address is present just for an index of 0 or more, so the reader must look at the index
    // to know the record's length.
    if (s->m_codeIndex >= 0) CodeAddress(b, s->GetCode());
    Debug_WriteString(b, s->m_name);
  }
}

void Debug_WriteNameSection(IBuffer* b) {
  const int32_t builtins = Builtin_Count();
  Debug_PutU32(b, uint32_t(builtins));
  for (int32_t i = 0; i < builtins; ++i) {
    const char* name = nullptr;
    BuiltinFn function = nullptr;
    int32_t argCount = 0, flag = 0;
    Builtin_GetInfo(i, &name, &function, &argCount, &flag);
    Debug_WriteString(b, name);
  }
  // The built-in variables are counted up to the first one without a name, since the count must
  // precede the names.
  int32_t named = 0;
  while (named < Variable_BuiltIn_Count() && Variable_BuiltIn_Name(named)) ++named;
  Debug_PutU32(b, uint32_t(named));
  for (int32_t i = 0; i < named; ++i) Debug_WriteString(b, Variable_BuiltIn_Name(i));
  const int32_t globals = Variable_GlobalSlotCount();
  Debug_PutU32(b, uint32_t(globals));
  for (int32_t slot = 0; slot < globals; ++slot) {
    Debug_PutS32(b, slot);
    Debug_WriteString(b, Variable_GlobalSlotName(slot));
  }
  const int32_t instance = Game_InstanceSlotCount();
  Debug_PutU32(b, uint32_t(instance));
  for (int32_t slot = 0; slot < instance; ++slot) {
    // The slot is written as a variable id, offset by VARIABLE_USER_BASE, whereas the globals
    // above use the bare slot number.
    Debug_PutS32(b, VARIABLE_USER_BASE + slot);
    Debug_WriteString(b, Variable_InstanceSlotName(slot));
  }
  const int32_t lists = Variable_LocalListCount();
  Debug_PutU32(b, uint32_t(lists));
  for (int32_t list = 0; list < lists; ++list) {
    Debug_WriteString(b, Variable_LocalListCode(list));
    const int32_t locals = Variable_LocalListLength(list);
    Debug_PutU32(b, uint32_t(locals));
    for (int32_t n = 0; n < locals; ++n) {
      // Local ids start again at 200000 in each list, so the fourth local of any list is 200003.
      Debug_PutS32(b, 200000 + n);
      Debug_WriteString(b, Variable_LocalName(list, n));
    }
  }
  Debug_PutU64(b, uint64_t(reinterpret_cast<uintptr_t>(g_CodeChunk.Game_StringTable.offsets)));
  const bool strings = g_DebugLinkHooks.gameString != nullptr;
  // Without the hook the table is announced as empty, and the loop never calls the null pointer.
  const uint32_t count = strings ? g_CodeChunk.Game_StringTable.count : 0;
  Debug_PutU32(b, count);
  for (uint32_t i = 0; i < count; ++i) {
    const char* text = nullptr;
    uint32_t length = 0;
    // A string that can't be fetched is written as a null one, so the later strings keep their
    // index. The std::string copy supplies the terminator for text known by its length.
    if (g_DebugLinkHooks.gameString(int32_t(i), &text, &length) && text)
      Debug_WriteString(b, std::string(text, length).c_str());
    else
      Debug_WriteString(b, nullptr);
  }
}

namespace {

// The instance-code names of the debug side file, read in order; past the list's end, or from a
// damaged entry on, every name is the missing one.
class InstanceCodeNames {
 public:
  // A failed hook may have filled some of the fields, so the count is cleared to make each Next
  // give null.
  InstanceCodeNames() {
    if (!g_DebugLinkHooks.instanceCodeNames || !g_DebugLinkHooks.instanceCodeNames(&m_at, &m_left, &m_bytes) || !m_at)
      m_left = 0;
  }
  // A record is a 4-byte length that includes the terminator, then the text padded to a multiple
  // of 4. Length 5 takes 8 bytes of text, so the cursor moves on by 12.
  const char* Next() {
    if (m_left == 0 || m_bytes < 4) return Stop();
    uint32_t length = 0;
    std::memcpy(&length, m_at, 4);
    // Computed in 64 bits: in 32, a length of 0xFFFFFFFF would wrap round to a padded size of 0
    // and pass the bounds test.
    const uint64_t padded = (uint64_t(length) + 3) / 4 * 4;
    // The last byte must be the terminator, because the caller receives a pointer into the data,
    // not a copy.
    if (length == 0 || padded > uint64_t(m_bytes) - 4 || m_at[4 + length - 1] != 0) return Stop();
    const char* text = reinterpret_cast<const char*>(m_at + 4);
    m_at += 4 + padded;
    m_bytes -= uint32_t(4 + padded);
    --m_left;
    return text;
  }

 private:
  // Ends the list for good, since after a bad length the start of the next record is unknown.
  const char* Stop() {
    m_left = 0;
    return nullptr;
  }
  const uint8_t* m_at = nullptr;
  uint32_t m_left = 0;
  uint32_t m_bytes = 0;
};

}  // namespace

void Debug_WriteRoomCodeSection(IBuffer* b) {
  // One reader serves all rooms, as the names form a single sequence across them.
  InstanceCodeNames names;
  const int32_t rooms = Room_Count();
  Debug_PutU32(b, uint32_t(rooms));
  for (int32_t index = 0; index < rooms; ++index) {
    const CRoom* room = Room_Data(index);
    Debug_WriteString(b, room ? room->name : nullptr);
    const CCode* creation = room ? room->creationCode : nullptr;
    if (creation) {
      Debug_PutU32(b, uint32_t(creation->m_index));
      CodeAddress(b, creation);
    } else {
      // No address follows this mark, unlike the branch above.
      Debug_PutU32(b, 0xFFFFFFFFu);
    }
    // Made before the layout test, so a room without a layout still has its instance count.
    DebugCountBlock instances(b);
    const RoomTemplate* layout = room ? room->roomTemplate : nullptr;
    if (!layout) continue;
    for (int32_t n = 0; n < layout->instanceCount; ++n) {
      const RoomInstanceRecord& record = layout->instances[n];
      const CCode* code = record.id >= 0 && record.creationCode >= 0 ? CodeList_Get(record.creationCode) : nullptr;
      if (!code || code->m_index < 0) continue;
      instances.Add();
      Debug_PutU32(b, uint32_t(code->m_index));
      CodeAddress(b, code);
      // Next must be called once per written instance and not for skipped ones, or the later names
      // would shift to the wrong instances.
      Debug_WriteString(b, names.Next());
      Debug_PutU32(b, uint32_t(record.id));
    }
  }
}

void Debug_WriteTimelineSection(IBuffer* b) {
  const int32_t timelines = TimeLine_Count();
  Debug_PutU32(b, uint32_t(timelines));
  for (int32_t index = 0; index < timelines; ++index) {
    const CTimeLine* t = TimeLine_Data(index);
    Debug_WriteString(b, TimeLine_GetName(index));
    // A missing timeline has zero moments, which also keeps the loop from using the null pointer.
    const int32_t moments = t ? t->GetMomentCount() : 0;
    Debug_PutU32(b, uint32_t(moments));
    for (int32_t m = 0; m < moments; ++m) {
      const MomentAction action = t->GetEvent(m);
      // A moment runs either an event's code or a script's. If neither is found, these defaults
      // are sent as index -1 and address 0.
      const CCode* code = nullptr;
      int32_t codeIndex = -1;
      if (action.kind == MomentAction::kEvent && action.event) {
        code = action.event->m_code.get();
        codeIndex = code ? code->m_index : -1;
      } else if (action.kind == MomentAction::kScript) {
        if (const CScript* s = Script_Data(action.script)) {
          code = s->GetCode();
          codeIndex = s->m_codeIndex;
        }
      }
      Debug_PutU32(b, uint32_t(t->GetMomentTime(m)));
      Debug_PutU32(b, uint32_t(codeIndex));
      CodeAddress(b, code);
    }
  }
}

int64_t Debug_SendGameStructure(kxSocket* client, IBuffer* b) {
  // The size is written as 0 here because it is not known before the last section.
  DebugPacketHeader{kDebugMagic, 0, 0, kDebugGameStructure}.WriteReply(b);
  Tag(b, "VER_");
  Debug_PutU32(b, kLayoutVersion);
  Debug_PutU32(b, uint32_t(Double_ToInt32(Platform_GetOSType())));
  Tag(b, "CODE");
  Debug_WriteCodeSection(b);
  Tag(b, "OBJ_");
  Debug_WriteObjectSection(b);
  Tag(b, "SCRT");
  Debug_WriteScriptSection(b);
  Tag(b, "FUNC");
  Debug_WriteNameSection(b);
  Tag(b, "CCOD");
  Debug_WriteRoomCodeSection(b);
  Tag(b, "TMLN");
  Debug_WriteTimelineSection(b);
  const int64_t size = b->Position();
  // Puts the size into the header at byte 4, before the send. It is the write position, so it
  // covers the header too and relies on the packet starting at the beginning of the buffer.
  b->Poke(4, buffer_u32, BufferValue::Int(size));
  DebugConsole->Output("Debug_SendGameStructure: packet size %d\n", int(size));
  Debug_Send(client, b->Data(), size);
  return size;
}
