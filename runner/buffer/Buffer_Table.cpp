// The buffer table and the conversions between script values and buffer values.
#include "buffer/Buffer_Table.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/RValue.h"
#include "base/Base_Error.h"
#include "platform/MemoryManager.h"

namespace {

IBuffer** g_buffers = nullptr;
int32_t g_slotCount = 0;
// The watched holders. The list is made at its first use and never destroyed: holders that other
// files' statics keep (the loads of an asynchronous group still open when the program ends) unwatch
// while the statics are destroyed at exit, in an order between files that nothing fixes.
std::vector<IBuffer**>& Watched() {
  static auto* watched = new std::vector<IBuffer**>();
  return *watched;
}

// Clears every watched pointer to a buffer that is being deleted.
void Forget(const IBuffer* buffer) {
  for (IBuffer** holder : Watched())
    if (*holder == buffer) *holder = nullptr;
}

// The lowest free slot; when every slot is used the table doubles (to 32 from empty) and the
// first new slot is taken. -1 when memory ran out.
int32_t TakeSlot() {
  for (int32_t i = 0; i < g_slotCount; ++i) {
    if (!g_buffers[i]) return i;
  }
  int32_t count = g_slotCount == 0 ? 32 : g_slotCount * 2;
  if (count <= g_slotCount || size_t(count) * sizeof(IBuffer*) > UINT32_MAX) return -1;
  auto** grown = static_cast<IBuffer**>(MEM_ALLOC(uint32_t(size_t(count) * sizeof(IBuffer*)), true));
  if (!grown) return -1;
  for (int32_t i = 0; i < g_slotCount; ++i) grown[i] = g_buffers[i];
  MEM_FREE(g_buffers);
  g_buffers = grown;
  int32_t first = g_slotCount;
  g_slotCount = count;
  return first;
}

}  // namespace

IBuffer* Buffer_Get(int32_t index) { return index >= 0 && index < g_slotCount ? g_buffers[index] : nullptr; }

int32_t Buffer_SlotCount() { return g_slotCount; }

int32_t Buffer_Adopt(IBuffer* buffer) {
  int32_t slot = TakeSlot();
  if (slot < 0) {
    delete buffer;
    return -1;
  }
  g_buffers[slot] = buffer;
  return slot;
}

int32_t Buffer_Create(int32_t size, int type, int alignment) {
  switch (type) {
    case buffer_fixed:
    case buffer_grow:
    case buffer_wrap:
    case buffer_vbuffer:
      return Buffer_Adopt(new Buffer_Standard(size, type, alignment));
    case buffer_fast:
      return Buffer_Adopt(new Buffer_Fast(size, type, alignment));
    default:
      VM_RuntimeError(
          "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, "
          "buffer_fast, buffer_vbuffer");
      return TakeSlot();
  }
}

int32_t Buffer_CreateFromMemory(void* data, int32_t size, bool owns) {
  return Buffer_Adopt(new Buffer_Standard(data, size, buffer_fixed, 1, owns));
}

void Buffer_Free(int32_t index) {
  if (IBuffer* b = Buffer_Get(index)) {
    Forget(b);
    delete b;
    g_buffers[index] = nullptr;
  }
}

void Buffer_FreeAll() {
  for (int32_t i = 0; i < g_slotCount; ++i) {
    if (g_buffers[i]) Forget(g_buffers[i]);
    delete g_buffers[i];
  }
  MEM_FREE(g_buffers);
  g_buffers = nullptr;
  g_slotCount = 0;
}

bool Buffer_ValueFor(int dataType, RValue* args, int i, BufferValue& out) {
  RValue* value = &args[i];
  switch (dataType) {
    case buffer_u8:
    case buffer_s8:
    case buffer_u16:
    case buffer_s16:
    case buffer_s32:
      out = BufferValue::Int(Arg_GetInt32(args, i));
      return true;
    case buffer_u32:
      out = BufferValue::Int(Arg_GetUInt32(args, i));
      return true;
    case buffer_f32:
      out = BufferValue::Real(Arg_GetFloat(args, i));
      return true;
    case buffer_f64:
      out = BufferValue::Real(Arg_GetReal(args, i));
      return true;
    case buffer_bool:
      out = BufferValue::Int(Arg_GetBool(args, i) ? 1 : 0);
      return true;
    case buffer_u64:
      out = BufferValue::Int(Arg_GetInt64(args, i));
      return true;
    case buffer_string:
    case buffer_text: {
      if (value->Kind() != KIND_STRING) {
        out = BufferValue::Text(nullptr);  // refused by the operation itself
        return false;
      }
      const char* text = Arg_GetString(args, i);
      out = BufferValue::Text(text ? text : "");
      return true;
    }
    default:
      out = BufferValue::Real(0);  // refused by the operation itself
      return true;
  }
}

int Buffer_WriteValue(IBuffer* buffer, int dataType, RValue* args, int i) {
  BufferValue v;
  Buffer_ValueFor(dataType, args, i, v);  // a value that is no text for a text type: the write refuses it
  return buffer->Write(dataType, v);
}

void Buffer_ResultToValue(const BufferResult& r, RValue* out) {
  switch (r.kind) {
    case BufferResult::Kind::Real:
      RValue_SetReal(out, r.real);
      break;
    case BufferResult::Kind::Int64:
      RValue_Release(out);
      out->v64 = r.i64;
      out->flags = 0;
      out->kind = KIND_INT64;
      break;
    case BufferResult::Kind::Text: {
      std::string text(r.text ? r.text : "", r.text ? r.length : 0);
      RValue_AssignString(out, text.c_str());
      break;
    }
  }
}

int F_BufferWrite(int32_t index, int dataType, RValue* value) {
  IBuffer* b = Buffer_Get(index);
  if (!b) {
    Error_Report("Illegal Buffer Index", false);
    return -1;
  }
  return Buffer_WriteValue(b, dataType, value, 0);
}

void Buffer_Watch(IBuffer** holder) {
  if (holder) Watched().push_back(holder);
}

void Buffer_Unwatch(IBuffer** holder) {
  std::vector<IBuffer**>& watched = Watched();
  auto it = std::find(watched.begin(), watched.end(), holder);
  if (it != watched.end()) watched.erase(it);
}
