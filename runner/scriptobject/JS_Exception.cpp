// Exceptions: throwing, the search for the catching try handler across interpreter activations and
// frames, error objects, and the operator builtins of try, catch, finally, typeof, new and delete.
#include <cstring>

#include "base/Base_Error.h"
#include "code/Code_Function.h"
#include "object/Object_Base.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"

// Carries script exceptions as shared state instead of C++ exceptions. The try hooks keep a list
// of handlers in the record of the running activation; a throw stores its value here, and the
// search fills in the frame, depth and position to continue at and sets pending. thrown lasts
// longer than pending's search: it stays set until a catch is finished, and that is how the end of
// a finally block knows to pass the exception on. Handlers must therefore be hooked before the
// guarded code runs and unhooked before the exception is passed on.
JSExceptionState g_JSException;

namespace {

VMCallRecord ReadRecord(const RValue* at) {
  // The record lies in the RValue stack, so it is copied out bytewise. The result is only a copy;
  // a change must be written back, as EditHandlers does.
  VMCallRecord r;
  std::memcpy(&r, static_cast<const void*>(at), sizeof r);
  return r;
}

// The handler that catches, searching the frames from the innermost outward. In a frame the search
// passes the activations without a handler and stops at the first that has one: its most recent
// handler catches, unless both its positions are -1, and then the search goes on in the caller frame.
bool FindHandler() {
  for (VMFrame* f = g_VMCurrentFrame; f; f = f->previous) {
    RValue* record = f->bottom;
    int32_t depth = f->depth;
    // One past the last stack item; saved activation positions are distances back from here.
    RValue* end = f->stack + f->stackItems;
    while (record) {
      const VMCallRecord r = ReadRecord(record);
      if (auto* h = static_cast<JSTryHandler*>(r.handlerBlock)) {
        // A catch block is preferred; the finally position is used only when there is no catch.
        const int32_t position = h->catchPos != -1 ? h->catchPos : h->finallyPos;
        if (position == -1) break;
        g_JSException.catchFrame = f;
        g_JSException.catchDepth = depth;
        g_JSException.catchPos = position;
        g_JSException.catchStackPos = record;
        g_JSException.pending = true;
        return true;
      }
      // Depth 0 or a negative distance marks the outermost activation of this frame, after which
      // the search moves to the caller.
      if (depth == 0 || r.bottomDistance < 0) break;
      // With 100 stack items and a distance of 30, the outer record is at item 70. depth goes down
      // in step with it, so catchDepth names the activation that holds the handler.
      record = end - r.bottomDistance;
      --depth;
    }
  }
  return false;
}

void JS_UnwindToHandler() {
  if (FindHandler()) return;
  // Without a handler there is no place to continue, so pending is cleared before the error is
  // reported.
  g_JSException.pending = false;
  RValue text = JS_Unset();
  JS_ToString(&text, &g_JSException.value);
  const char* shown = text.Kind() == KIND_STRING && text.str && text.str->text ? text.str->text : "";
  // shown may point into text, which is why text is freed only after the report.
  VM_Error(g_VMCurrentFrame, "Unable to find a handler for exception %s", shown);
  RValue_Free(&text);
}

void ThrowKind(const char* name, KxObjectBase* prototype, const char* message) {
  RValue text = JS_Unset();
  RValue_SetString(&text, message);
  RValue error = JS_Unset();
  JS_CreateErrorObject(&error, name, prototype, 1, &text);
  // JS_Throw keeps its own copy of the error, so both locals are still freed here.
  JS_Throw(&error);
  RValue_Free(&error);
  RValue_Free(&text);
}

// The position must be -1 or an instruction start of the code the current frame runs.
bool ValidPosition(const VMFrame* f, int32_t position) {
  if (position == -1) return true;
  // Positions are byte offsets and instructions start on multiples of 4, so 6 is refused and 8
  // looks at indexMap[2]. A zero entry means no instruction starts there, except at position 0,
  // which is accepted without the map.
  if (position < 0 || position >= f->codeSize || (position & 3)) return false;
  return position == 0 || f->indexMap[position >> 2] != 0;
}

}  // namespace

void JS_Throw(const RValue* value) {
  // The old value is freed before the new one is copied, so value must not point at
  // g_JSException.value itself.
  RValue_Free(&g_JSException.value);
  RValue_Copy(&g_JSException.value, value);
  g_JSException.thrown = true;
  JS_UnwindToHandler();
}

void JS_CreateErrorObject(RValue* result, const char* name, KxObjectBase* prototype, int32_t argCount, RValue* args) {
  const char* message = argCount > 0 && args ? Arg_GetText(args, 0) : "";
  RValue made = JS_Undefined();
  JS_NewPlainObject(&made);
  KxObjectBase* error = made.obj;
  // Without a prototype of its own kind the error falls back to the general error prototype.
  const RValue proto = JS_ObjectValue(prototype ? prototype : g_JSPrototypes.error);
  JS_SetOwn(error, "[[Prototype]]", &proto, 0);
  RValue text = JS_Undefined();
  RValue_SetString(&text, "Error");
  // The class is "Error" for all kinds of error; the kind shows in "name" and in the prototype.
  JS_SetOwn(error, "[[Class]]", &text, 0);
  const RValue extensible = RValue_MakeReal(1.0);
  JS_SetOwn(error, "[[Extensible]]", &extensible, 0);
  RValue_AssignString(&text, message ? message : "");
  JS_SetOwn(error, "message", &text, 0);
  RValue_AssignString(&text, name);
  JS_SetOwn(error, "name", &text, 0);
  RValue_Free(&text);
  const RValue link = JS_ObjectValue(JS_NewConstructorLink(error));
  JS_SetSlot(error, 0, &link, PROP_CONFIGURABLE | PROP_WRITABLE);
  // The old content of result is released only after the message has been copied into the error.
  // made is then handed over as it is and must not be freed here.
  RValue_Release(result);
  *result = made;
}

void JS_ThrowTypeError(const char* message) { ThrowKind("TypeError", g_JSPrototypes.typeError, message); }
void JS_ThrowReferenceError(const char* message) {
  ThrowKind("ReferenceError", g_JSPrototypes.referenceError, message);
}
void JS_ThrowRangeError(const char* message) { ThrowKind("RangeError", g_JSPrototypes.rangeError, message); }
void JS_ThrowSyntaxError(const char* message) { ThrowKind("SyntaxError", g_JSPrototypes.syntaxError, message); }

void VM_DeleteHandlerBlock(void* block) {
  auto* h = static_cast<JSTryHandler*>(block);
  while (h) {
    // The next link is read before its block is deleted. A null block is an empty list.
    JSTryHandler* next = h->next;
    delete h;
    h = next;
  }
}

bool VM_ExceptionPending() { return g_JSException.pending; }

// ---- Operator builtins ----

namespace {

void Result(RValue& result, const char* text) {
  RValue_Free(&result);
  RValue_SetString(&result, text);
}

// Changes the handler list of the current activation's record.
template <class Change>
void EditHandlers(Change change) {
  VMFrame* f = g_VMCurrentFrame;
  if (!f || !f->bottom) return;
  VMCallRecord r = ReadRecord(f->bottom);
  auto* head = static_cast<JSTryHandler*>(r.handlerBlock);
  // change gets the list head by reference and may replace it. The head belongs to a copy of the
  // record, so without the write back below a new handler would be lost and a removed one would
  // stay linked after its deletion.
  change(head);
  r.handlerBlock = head;
  std::memcpy(static_cast<void*>(f->bottom), &r, sizeof r);
}

}  // namespace

void F_JS_TryHook(RValue&, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  // A missing argument becomes -1, meaning no such block.
  const int32_t catchPos = argCount > 0 ? Arg_GetInt32(args, 0) : -1;
  const int32_t finallyPos = argCount > 1 ? Arg_GetInt32(args, 1) : -1;
  VMFrame* f = g_VMCurrentFrame;
  if (!f) return;
  // The positions are checked before the handler is linked, because FindHandler later hands them
  // on as the place to continue.
  if (!ValidPosition(f, catchPos) || !ValidPosition(f, finallyPos)) {
    VM_Error(f, "@@try_hook@@: a handler position that is no instruction of the running code (%d, %d)", catchPos,
             finallyPos);
    return;
  }
  // The new handler goes to the front, so the innermost try is found first.
  EditHandlers([&](JSTryHandler*& head) { head = new JSTryHandler{head, catchPos, finallyPos}; });
}

void F_JS_TryUnhook(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  // Removes the most recent handler, so unhooks must come in the reverse order of the hooks; an
  // empty list is left alone.
  EditHandlers([](JSTryHandler*& head) {
    if (!head) return;
    JSTryHandler* first = head;
    head = first->next;
    delete first;
  });
}

void F_JS_Throw(RValue&, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue undefined;
  undefined.v64 = 0;
  undefined.flags = 0;
  undefined.kind = KIND_UNDEFINED;
  JS_Throw(argCount > 0 ? &args[0] : &undefined);
}

void F_JS_FinishCatch(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  // Marks the exception as dealt with, so a following F_JS_FinishFinally does not raise it again.
  // The value itself is kept.
  g_JSException.thrown = false;
  g_JSException.catchFrame = nullptr;
}

void F_JS_FinishFinally(RValue& result, CInstance*, CInstance*, int32_t, RValue*) {
  // When nothing is in flight the finally block was entered normally and execution just goes on.
  if (!g_JSException.thrown) return;
  RValue_Free(&result);
  RValue_Copy(&result, &g_JSException.value);
  // Searches again with the stored value. The handler of the try being left must already be
  // unhooked, or the search would find it once more.
  JS_UnwindToHandler();
}

void F_JS_TypeOf(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  const RValue* v = argCount > 0 ? &args[0] : nullptr;
  const uint32_t kind = v ? v->Kind() : KIND_UNDEFINED;
  const char* text = "[[unknown]]";
  switch (kind) {
    case KIND_REAL:
    case KIND_INT32:
    case KIND_INT64:
      text = "number";
      break;
    case KIND_STRING:
      text = "string";
      break;
    case KIND_UNDEFINED:
    case KIND_UNSET:
      text = "undefined";
      break;
    case KIND_NULL:
      // As in JavaScript, typeof null is "object".
      text = "object";
      break;
    case KIND_BOOL:
      text = "boolean";
      break;
    case KIND_OBJECT:
      text = JS_IsCallable(v) ? "function" : "object";
      break;
    default:
      break;
  }
  Result(result, text);
}

void F_JS_New(RValue& result, CInstance* self, CInstance* other, int32_t argCount, RValue* args) {
  if (argCount < 1 || args[0].Kind() == KIND_UNSET) {
    JS_ThrowReferenceError("Trying to find a constructor which does not exist");
    return;
  }
  if (args[0].Kind() != KIND_OBJECT || !args[0].obj) {
    JS_ThrowTypeError("Trying to construct something which isn't an object");
    return;
  }
  // Only an own "[[Construct]]" counts; one inherited from the prototype does not make an object a
  // constructor.
  RValue* construct = JS_FindOwn(args[0].obj, "[[Construct]]");
  if (!construct || construct->Kind() != KIND_PTR || !construct->ptr) {
    JS_ThrowTypeError("Trying to construct something that isn't a function");
    return;
  }
  auto fn = reinterpret_cast<JSNativeFn>(construct->ptr);
  // The constructor function object is passed in the place of self, and the arguments move down by
  // one: a call with 3 arguments hands on 2.
  fn(result, reinterpret_cast<CInstance*>(args[0].obj), other, argCount - 1, args + 1);
  (void)self;
}

void F_JS_Delete(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  if (argCount > 0) RValue_Free(&args[0]);
  RValue_Free(&result);
}

void F_JS_ErrorHook(RValue&, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  // The message goes through "%s", so percent signs in it are printed and not read as a format.
  VM_RuntimeError("%s", argCount > 0 ? Arg_GetText(args, 0) : "");
}
