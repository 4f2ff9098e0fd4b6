// The operator builtins through which bytecode reaches objects: instanceof, this, other, the global
// scope, object literals, and function objects for the game's scripts (closing over the running
// function's locals), with their construction by new.
#include "code/Code_Entry.h"
#include "code/Code_Function.h"
#include "object/Object_Base.h"
#include "object/Object_VariableList.h"
#include "object/Object_VariableNames.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"

namespace {

void SetBool(RValue& result, bool b) {
  RValue_Free(&result);
  result.val = b ? 1.0 : 0.0;
  result.kind = KIND_BOOL;
}

void SetPointer(KxObjectBase* o, const char* name, void* p) {
  const RValue v = JS_PointerValue(p);
  JS_SetOwn(o, name, &v, 0);
}

// [[HasInstance]] of function objects: 1 when the function's prototype (slot 0) is on the value's
// prototype chain, 0 when not, 2 when the function has no prototype object.
int32_t DefaultHasInstance(KxObjectBase* function, const RValue* value) {
  if (value->Kind() != KIND_OBJECT || !value->obj) return 0;
  RValue* p = function->m_slotCount > 0 ? function->PeekSlot(0) : nullptr;
  if (!p || p->Kind() != KIND_OBJECT || !p->obj) return 2;
  int32_t guard = 0;
  for (KxObjectBase* o = JS_Prototype(value->obj); o && guard < 4096; o = JS_Prototype(o), ++guard)
    if (o == p->obj) return 1;
  return 0;
}

using HasInstanceFn = int32_t (*)(KxObjectBase*, const RValue*);

void F_InstanceOf(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  if (argCount < 2 || args[1].Kind() == KIND_UNSET) {
    JS_ThrowReferenceError("lhs of instanceof does not exist");
    return;
  }
  if (args[0].Kind() == KIND_UNSET) {
    JS_ThrowReferenceError("rhs of instanceof does not exist");
    return;
  }
  SetBool(result, false);
  if (args[0].Kind() != KIND_OBJECT) {
    JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
    return;
  }
  if (!args[0].obj) return;
  RValue h = JS_Unset();
  JS_GetProperty(args[0].obj, &h, "[[HasInstance]]");
  if (h.Kind() != KIND_PTR) {
    JS_ThrowTypeError("Trying to find instances of something which isn't a function (2)");
    return;
  }
  if (!h.ptr) {
    JS_ThrowTypeError("Trying to find instances of something which isn't a function (1)");
    return;
  }
  const int32_t r = reinterpret_cast<HasInstanceFn>(h.ptr)(args[0].obj, &args[1]);
  if (r == 2) {
    JS_ThrowTypeError("Left-hand side of instanceof is not an object");
    return;
  }
  SetBool(result, r == 1);
}

void PutObject(RValue& result, KxObjectBase* o) {
  RValue_Free(&result);
  result = JS_ObjectValue(o);
}

void F_This(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  PutObject(result, reinterpret_cast<KxObjectBase*>(self));
}
void F_Other(RValue& result, CInstance*, CInstance* other, int32_t, RValue*) {
  PutObject(result, reinterpret_cast<KxObjectBase*>(other));
}
void F_GlobalScope(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { PutObject(result, Run_GlobalObject); }

void F_NewObject(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_NewPlainObject(&result);
  KxObjectBase* o = result.obj;
  for (int32_t i = 0; i + 1 < argCount; i += 2) {
    if (args[i].Kind() != KIND_STRING || !args[i].str || !args[i].str->text) continue;
    const char* name = args[i].str->text;
    const int32_t slot = Variable_FindSlot(o, name);
    if (slot >= 0 && slot < o->m_slotCount) {
      RValue* cell = o->GetSlot(slot);
      RValue_Assign(cell, &args[i + 1]);
      cell->flags = PROP_ALL;
      continue;
    }
    // A repeated name adds a second node, which hides the first.
    VariableNode* node = VariableNode_NewByName(name);
    RValue_Assign(&node->value, &args[i + 1]);
    node->value.flags |= PROP_ALL;
    o->m_varList->Add(node);
  }
}

// [[Construct]] of script function objects: a new object whose prototype is the function's
// prototype object; the function runs with it as this, and the object is the result.
void ConstructScriptFunction(RValue& result, CInstance* functionObject, CInstance*, int32_t argCount, RValue* args) {
  auto* f = reinterpret_cast<KxObjectBase*>(functionObject);
  RValue* p = f && f->m_slotCount > 0 ? f->PeekSlot(0) : nullptr;
  KxObjectBase* made = JS_NewObject("Object", p && p->Kind() == KIND_OBJECT ? p->obj : nullptr);
  PutObject(result, made);
  if (f && JS_FindOwn(f, "[[Call_Script]]")) {
    RValue scratch = JS_Unset();
    scratch.kind = KIND_UNDEFINED;
    const RValue function = JS_ObjectValue(f);
    JS_CallValue(made, &scratch, &function, argCount, args);
    RValue_Free(&scratch);
  }
}

// A function object's prototype object in slot 0, whose "constructor" is the function.
void AddPrototypeObject(KxObjectBase* function) {
  KxObjectBase* p = JS_NewObject("Object", g_JSPrototypes.object);
  const RValue back = JS_ObjectValue(function);
  JS_SetOwn(p, "constructor", &back, PROP_CONFIGURABLE | PROP_WRITABLE);
  RValue holder = JS_ObjectValue(p);
  holder.flags = PROP_CONFIGURABLE | PROP_WRITABLE;
  if (function->m_slotCount > 0) RValue_Assign(function->GetSlot(0), &holder);
}

void F_ScriptRef(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  if (argCount < 1) return;
  CScript* script = Script_Data(Arg_GetInt32(args, 0) - CALLABLE_SCRIPT_BASE);
  if (!script || !script->m_code) return;
  // The function closes over the running function's locals, which then outlive that call.
  KxObjectBase* scope = nullptr;
  if (VMFrame* f = g_VMCurrentFrame) {
    scope = f->locals;
    f->localsGiven = true;
  }
  KxObjectBase* function = JS_NewScriptFunction(script->m_code, scope, script->m_code->m_argCount);
  SetPointer(function, "[[HasInstance]]", reinterpret_cast<void*>(DefaultHasInstance));
  SetPointer(function, "[[Construct]]", reinterpret_cast<void*>(ConstructScriptFunction));
  AddPrototypeObject(function);
  PutObject(result, function);
}

}  // namespace

void JS_RegisterObjectOperatorBuiltins() {
  static const BuiltinTableEntry kRows[] = {
      {"@@instanceof@@", F_InstanceOf, 2, 1}, {"@@This@@", F_This, 0, 1},
      {"@@Other@@", F_Other, 0, 1},           {"@@GlobalScope@@", F_GlobalScope, 0, 1},
      {"@@NewObject@@", F_NewObject, -1, 1},  {"@@script_ref@@", F_ScriptRef, 0, 1},
  };
  Builtin_RegisterTable(kRows);
}
