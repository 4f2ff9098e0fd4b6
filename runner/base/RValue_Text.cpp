// The text form of a value, appended to a growable memory-manager block.
#include <cstdio>
#include <cstring>

#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "base/RValue_ScriptObject.h"
#include "base/Base_Error.h"
#include "platform/MemoryManager.h"

namespace {

// Guards against arrays and objects that hold themselves: every call raises the counter, and a pass
// (a call at depth 0) prints each array or object at most once.
int64_t g_textCounter = 0;
int64_t g_passStart = 0;
int32_t g_textDepth = 0;

// Nesting deeper than this prints as an already printed array, so the recursion stays bounded.
constexpr int32_t kMaxTextDepth = 512;
// The text block never grows beyond this (the memory manager's sizes are 32-bit).
constexpr int64_t kMaxTextBlock = 0x7FFFFF00;

struct TextOut {
  char** pos;
  char** start;
  int32_t* capacity;

  void Append(const char* text, size_t n) {
    int64_t used = *pos - *start;
    if (*start == nullptr || used + int64_t(n) + 1 > *capacity) {
      int64_t grown = int64_t(*capacity) * 2;
      if (grown < used + int64_t(n) + 2) grown = used + int64_t(n) + 2;
      if (grown > kMaxTextBlock) {
        VM_RuntimeError("text of a value too long");
        return;
      }
      char* block = static_cast<char*>(MEM_ALLOC(uint32_t(grown), false));
      if (used > 0) std::memcpy(block, *start, size_t(used));
      MEM_FREE(*start);
      *start = block;
      *pos = block + used;
      *capacity = int32_t(grown);
    }
    std::memcpy(*pos, text, n);
    *pos += n;
    **pos = 0;
  }
  void Append(const char* text) { Append(text, std::strlen(text)); }
};

void AppendReal(TextOut& out, double d) {
  char text[512];
  int64_t truncated = Double_ToInt64(d);
  if (static_cast<double>(truncated) == d || d != d) {
    std::snprintf(text, sizeof text, "%lld", static_cast<long long>(truncated));
  } else {
    std::snprintf(text, sizeof text, "%.2f", d);
  }
  out.Append(text);
}

void AppendArray(TextOut& out, RValue* v) {
  out.Append("{ ");
  ArrayRecord* record = v->arr;
  if (record && record->visitMark < g_passStart && g_textDepth < kMaxTextDepth) {
    record->visitMark = g_textCounter;
    for (int32_t r = 0; r < record->rowCount; r++) {
      out.Append("{ ");
      // The record can grow while its elements print (an object's toString may write to it), so
      // it is re-read on every step.
      for (int32_t c = 0; c < record->rows[r].length; c++) {
        if (c > 0) out.Append(",");
        RValue_ToText(out.pos, out.start, out.capacity, &record->rows[r].items[c]);
      }
      out.Append(" }, ");
    }
  }
  out.Append(" }");
}

void AppendObject(TextOut& out, RValue* v) {
  if (!v->obj) {
    out.Append("null");
    return;
  }
  const ScriptObjectServices& js = g_ScriptObjectServices;
  if (!js.markVisited || !js.getProperty || !js.isCallable || !js.callValue) return;
  if (g_textDepth >= kMaxTextDepth || !js.markVisited(v->obj, g_passStart, g_textCounter)) return;
  RValue method;
  method.v64 = 0;
  method.flags = 0;
  method.kind = KIND_UNSET;
  js.getProperty(v->obj, &method, "toString");
  if (js.isCallable(&method)) {
    RValue result;
    result.val = 0;
    result.flags = 0;
    result.kind = KIND_UNDEFINED;
    js.callValue(v->obj, &result, &method, 0, nullptr);
    if ((result.kind & KIND_MASK) == KIND_STRING && result.str && result.str->text) out.Append(result.str->text);
    RValue_Release(&result);
  }
  RValue_Release(&method);
}

}  // namespace

void RValue_ToText(char** pos, char** start, int32_t* capacity, RValue* v) {
  g_textCounter++;
  if (g_textDepth == 0) g_passStart = g_textCounter;
  g_textDepth++;
  TextOut out{pos, start, capacity};
  char text[64];
  switch (v->kind & KIND_MASK) {
    case KIND_REAL:
      AppendReal(out, v->val);
      break;
    case KIND_STRING:
      if (v->str && v->str->text) out.Append(v->str->text);
      break;
    case KIND_ARRAY:
      AppendArray(out, v);
      break;
    case KIND_PTR:
      std::snprintf(text, sizeof text, "%p", v->ptr);  // the C library's form: "(nil)" for null
      out.Append(text);
      break;
    case KIND_UNDEFINED:
      out.Append("undefined");
      break;
    case KIND_OBJECT:
      AppendObject(out, v);
      break;
    case KIND_INT32:
      std::snprintf(text, sizeof text, "%d", v->v32);
      out.Append(text);
      break;
    case KIND_INT64:
      std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v->v64));
      out.Append(text);
      break;
    case KIND_BOOL:
      out.Append(v->val != 0 && v->val == v->val ? "1" : "0");
      break;
    case KIND_UNSET:
      VM_RuntimeError("STRING argument is unset");
      break;
    default:
      break;
  }
  g_textDepth--;
}
