// The operator builtins through which bytecode reaches objects: instanceof, this, other, the global
// scope, object literals, accessor values, and function objects for the game's scripts (closing
// over the running function's locals), with their construction by new.
#include <cstdint>

#include "code/Code_Entry.h"
#include "code/Code_Function.h"
#include "object/Object_Base.h"
#include "object/Object_VariableList.h"
#include "object/Object_VariableNames.h"
#include "script/Script_Class.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"

namespace {

using HasInstanceFn = int32_t (*)(KxObjectBase*, const RValue*);

// Only the kind and payload words are written (self, other and the global scope as objects).
void PutObject(RValue& result, KxObjectBase* o) {
  RValue_Release(&result);
  result.obj = o;
  result.kind = KIND_OBJECT;
}

}  // namespace

void F_JS_InstanceOf(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  if (argCount < 2 || args[1].Kind() == KIND_UNSET) {
    JS_ThrowReferenceError("lhs of instanceof does not exist");
    return;
  }
  if (args[0].Kind() == KIND_UNSET) {
    JS_ThrowReferenceError("rhs of instanceof does not exist");
    return;
  }
  JS_SetBool(result, false);
  if (args[0].Kind() != KIND_OBJECT) {
    JS_ThrowTypeError("Trying to look for instances of something which isn't an object");
    return;
  }
  if (!args[0].obj) return;
  RValue h = JS_Unset();
  JS_GetProperty(args[0].obj, &h, "[[HasInstance]]");
  if (h.Kind() != KIND_PTR) {
    RValue_Free(&h);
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
  JS_SetBool(result, r == 1);
}

void F_JS_This(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  PutObject(result, reinterpret_cast<KxObjectBase*>(self));
}
void F_JS_Other(RValue& result, CInstance*, CInstance* other, int32_t, RValue*) {
  PutObject(result, reinterpret_cast<KxObjectBase*>(other));
}
void F_JS_GlobalScope(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { PutObject(result, Run_GlobalObject); }

void F_JS_NewObject(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_NewPlainObject(&result);
  KxObjectBase* o = result.obj;
  for (int32_t i = 0; i + 1 < argCount; i += 2) {
    if (args[i].Kind() != KIND_STRING || !args[i].str || !args[i].str->text) continue;
    const char* name = args[i].str->text;
    // The model's own names are out of a literal's reach.
    if (JS_IsInternalName(name)) continue;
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
    if (node->value.Kind() == KIND_PTR) node->value.flags &= ~RVALUE_FLAG_OWNS_OBJECT;
    o->m_varList->Add(node);
  }
}

void F_JS_NewProperty(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* pair = JS_NewAccessorPair();
  for (int32_t i = 0; i < 2; ++i) {
    const RValue* f = JS_Arg(argCount, args, 1 - i);  // argument 1 the getter, argument 0 the setter
    if (f->Kind() != KIND_OBJECT || !f->obj) continue;
    JS_SetAccessorFunction(pair, i, f->obj);
  }
  JS_SetObject(result, pair);
}

void JS_ConstructScriptFunction(RValue& result, CInstance* functionObject, CInstance*, int32_t argCount, RValue* args) {
  auto* f = reinterpret_cast<KxObjectBase*>(functionObject);
  JS_NewPlainObject(&result);
  KxObjectBase* made = result.obj;
  const RValue proto = JS_ObjectValue(JS_SlotObject(f, 0));
  JS_SetOwn(made, "[[Prototype]]", &proto, 0);
  if (f && JS_FindOwn(f, "[[Call_Script]]")) {
    RValue scratch = JS_Undefined();
    JS_CallFunction(made, &scratch, f, argCount, args);
    RValue_Free(&scratch);
  }
}

void F_JS_ScriptRef(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  if (argCount < 1) return;
  // Taken in 64 bits: an argument near the integer limits names no script instead of overflowing.
  const int64_t index = int64_t(Arg_GetInt32(args, 0)) - CALLABLE_SCRIPT_BASE;
  CScript* script = index >= INT32_MIN && index <= INT32_MAX ? Script_Data(int32_t(index)) : nullptr;
  if (!script) return;
  // The function closes over the running function's locals, which then outlive that call.
  KxObjectBase* scope = nullptr;
  if (VMFrame* f = g_VMCurrentFrame) {
    scope = f->locals;
    f->localsGiven = true;
    JS_NoteLocalsCaptured();
  }
  CCode* code = script->m_code.get();
  JS_SetObject(result, JS_NewScriptFunction(script, code, scope, code ? code->m_argCount : 0));
}
