// Wrapper objects: the Boolean, Number and String objects that hold a primitive value, and the
// conversion of a value to an object that Object(value) uses.
#include <cstdio>

#include "base/Base_Error.h"
#include "object/Object_Base.h"
#include "object/Object_VariableList.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

// The result becomes a plain object of the class, with its prototype and extensible.
KxObjectBase* Wrapper(RValue& result, const char* className, KxObjectBase* prototype) {
  KxObjectBase* o = JS_NewObject(className, prototype);
  JS_SetObject(result, o);
  return o;
}

void SetPrimitive(KxObjectBase* o, const RValue& value) { JS_SetOwn(o, "[[PrimitiveValue]]", &value, 0); }

// The UTF-16 copy of a text, owned by the String object's value; one enumerable placeholder per code
// unit, named by its index, which the String objects' own lookup answers with the unit; and the
// "length" they give.
void SetStringContent(KxObjectBase* o, const char* text) {
  auto* units = new C_UTF16String(text);
  RValue owned = JS_PointerValue(units);
  owned.flags = RVALUE_FLAG_OWNS_OBJECT;
  JS_SetOwn(o, "[[PrimitiveValue_UTF16]]", &owned, 0);
  // The new object holds only internal names so far: the index names are added without a search.
  char name[16];
  for (int32_t i = 0; i < units->count; ++i) {
    std::snprintf(name, sizeof name, "%d", int(i));
    VariableNode* node = VariableNode_NewByName(name);
    node->value = JS_Undefined();
    node->value.flags = PROP_ALL;
    o->m_varList->Add(node);
  }
  const RValue length = RValue_MakeReal(units->count);
  JS_SetOwn(o, "length", &length, 0);
}

}  // namespace

void JS_NewBooleanObject(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  const bool truth = argCount > 0 && JS_ToBoolean(&args[0]);
  KxObjectBase* o = Wrapper(result, "Boolean", g_JSPrototypes.boolean);
  SetPrimitive(o, RValue_MakeReal(truth ? 1.0 : 0.0));
  const RValue link = JS_ObjectValue(JS_NewConstructorLink(o));
  JS_SetSlot(o, 0, &link, PROP_CONFIGURABLE | PROP_WRITABLE);
}

void JS_NewNumberObject(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue number = RValue_MakeReal(0.0);
  if (argCount > 0) JS_ToNumber(&number, &args[0]);
  if (number.Kind() != KIND_REAL) RValue_SetReal(&number, JS_NaN());
  KxObjectBase* o = Wrapper(result, "Number", g_JSPrototypes.number);
  SetPrimitive(o, number);
}

void JS_NewStringObject(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = Wrapper(result, "String", g_JSPrototypes.string);
  const RValue method = JS_PointerValue(reinterpret_cast<void*>(JS_StringGetOwnProperty));
  JS_SetOwn(o, "[[GetOwnProperty]]", &method, 0);
  RValue text = JS_Undefined();
  if (argCount < 1) {
    RValue_SetString(&text, "");
  } else {
    const JSResult r = JS_ToString(&text, &args[0]);
    if (r == JS_PENDING) {
      RValue_Free(&text);
      return;
    }
    if (r == JS_FAILED) {
      RValue_Free(&text);
      JS_ThrowTypeError("Could not convert argument to a string in new String");
      return;
    }
  }
  SetPrimitive(o, text);
  SetStringContent(o, JS_TextOf(&text));
  RValue_Free(&text);
}

int32_t JS_ExecToObject(RValue& result, int32_t argCount, RValue* args) {
  const RValue* v = JS_Arg(argCount, args, 0);
  switch (v->kind) {
    case KIND_REAL:
    case KIND_INT32:
      JS_NewNumberObject(result, nullptr, nullptr, argCount, args);
      return 0;
    case KIND_STRING:
      JS_NewStringObject(result, nullptr, nullptr, argCount, args);
      return 0;
    case KIND_BOOL:
      JS_NewBooleanObject(result, nullptr, nullptr, argCount, args);
      return 0;
    case KIND_OBJECT:
      RValue_Assign(&result, v);
      return 0;
    case KIND_UNDEFINED:
    case KIND_NULL:
      return 1;
    default:
      VM_RuntimeError("Calling ToObject on an unhandled type %d", int(v->kind));
      return 0;
  }
}

void F_JS_Object_Construct(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  const uint32_t kind = argCount > 0 ? args[0].Kind() : KIND_UNDEFINED;
  if (kind == KIND_REAL || kind == KIND_STRING || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL) {
    if (F_JS_ToObject(&result, &args[0]) == JS_FAILED) JS_ThrowTypeError("Could not convert argument to new Object");
    return;
  }
  if (kind == KIND_OBJECT) {
    RValue_Assign(&result, &args[0]);
    return;
  }
  JS_NewPlainObject(&result);
}

void F_JS_Object_Call(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  if (argCount > 0 && args[0].kind != KIND_NULL && args[0].kind != KIND_UNDEFINED) {
    if (JS_ExecToObject(result, argCount, args) == 1) JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_NewPlainObject(&result);
}
