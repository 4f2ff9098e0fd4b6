// The natives of Object.prototype and Function.prototype. Each has the builtin signature; self is
// the this object of the call.
#include <cmath>
#include <string>
#include <vector>

#include "object/Object_Base.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

// The most arguments apply passes on.
constexpr uint32_t kMaxApplyArguments = 65535;

// The name argument as text; false when it did not convert (an exception may then be pending).
bool NameArgument(int32_t argCount, RValue* args, std::string* name) {
  RValue text = JS_Unset();
  const JSResult r = JS_ToString(&text, JS_Arg(argCount, args, 0));
  *name = JS_TextOf(&text);
  RValue_Free(&text);
  return r == JS_DONE;
}

// The this object's own property of a name, as its [[GetOwnProperty]] answers (the caller only
// tests what it finds; internal names are found like any other).
void OwnOfName(KxObjectBase* o, const std::string& name, RValue* out) {
  *out = JS_Unset();
  if (o) JS_GetOwnProperty(o, out, name.c_str());
}

// The this value a call through apply or call gets.
KxObjectBase* ThisArgument(int32_t argCount, RValue* args, RValue* wrapper) {
  const RValue* a = JS_Arg(argCount, args, 0);
  if (a->Kind() == KIND_OBJECT && a->obj) return a->obj;
  if (JS_IsPrimitive(a) && F_JS_ToObject(wrapper, a) == JS_DONE) return wrapper->obj;
  return Run_GlobalObject;
}

}  // namespace

void F_JS_Unimplemented(RValue&, CInstance*, CInstance*, int32_t, RValue*) {
  JS_ThrowReferenceError("unimplemented function");
}

void F_JS_Object_toString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  JS_SetText(result, std::string("[object ") + JS_Class(JS_This(self)) + "]");
}

void F_JS_Object_toLocaleString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  KxObjectBase* o = JS_This(self);
  RValue method = JS_Unset();
  if (o) JS_GetProperty(o, &method, "toString");
  if (!JS_IsCallable(&method)) {
    RValue_Free(&method);
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_CallValue(o, &result, &method, 0, nullptr);
}

void F_JS_Object_valueOf(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  JS_SetObject(result, JS_This(self));
}

void F_JS_Object_hasOwnProperty(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  std::string name;
  if (!NameArgument(argCount, args, &name) && g_JSException.pending) return;
  RValue own;
  OwnOfName(JS_This(self), name, &own);
  JS_SetBool(result, own.Kind() != KIND_UNSET);
  RValue_Free(&own);
}

void F_JS_Object_isPrototypeOf(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  const RValue* v = JS_Arg(argCount, args, 0);
  if (v->kind != KIND_OBJECT || !v->obj) {
    JS_SetReal(result, 0);
    return;
  }
  int32_t guard = 0;
  for (KxObjectBase* o = JS_Prototype(v->obj); o && guard < 4096; o = JS_Prototype(o), ++guard) {
    if (o == JS_This(self)) {
      JS_SetBool(result, true);
      return;
    }
  }
  JS_SetBool(result, false);
}

void F_JS_Object_propertyIsEnumerable(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  std::string name;
  if (!NameArgument(argCount, args, &name) && g_JSException.pending) return;
  RValue own;
  OwnOfName(JS_This(self), name, &own);
  const bool present = own.Kind() != KIND_UNSET && own.Kind() != KIND_UNDEFINED;
  JS_SetReal(result, present && (own.flags & PROP_ENUMERABLE) ? 1 : 0);
  RValue_Free(&own);
}

void F_JS_Function_toString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  if (!JS_ClassIs(JS_This(self), "Function")) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_SetText(result, "function () {}");
}

void F_JS_Function_apply(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* function = JS_This(self);
  if (!JS_ObjectIsCallable(function)) {
    JS_ThrowTypeError("Using Function.prototype.apply on a non-callable object");
    return;
  }
  RValue wrapper = JS_Unset();
  KxObjectBase* target = ThisArgument(argCount, args, &wrapper);
  const RValue* list = JS_Arg(argCount, args, 1);
  const uint32_t listKind = list->Kind();
  if (listKind == KIND_UNDEFINED || listKind == KIND_NULL) {
    JS_CallFunction(target, &result, function, 0, nullptr);
  } else if (listKind == KIND_OBJECT && list->obj) {
    // The length as a 32-bit count; more than the calls take is a RangeError, not an allocation.
    RValue length = JS_Unset(), count = JS_Unset();
    JS_Get(list->obj, &length, "length");
    JS_ToUint32(&count, &length);
    const uint32_t n = count.Kind() == KIND_REAL ? uint32_t(count.val) : 0;
    RValue_Free(&length);
    if (n > kMaxApplyArguments) {
      JS_ThrowRangeError("Function.prototype.apply: too many arguments");
    } else {
      std::vector<RValue> values(n, JS_Undefined());
      // A hole is passed as undefined: an unset argument would read as a missing variable.
      for (uint32_t i = 0; i < n; ++i) {
        JS_Get(list->obj, &values[i], std::to_string(i).c_str());
        if (values[i].Kind() == KIND_UNSET) values[i] = JS_Undefined();
      }
      JS_CallFunction(target, &result, function, int32_t(n), values.data());
      for (RValue& v : values) RValue_Free(&v);
    }
  } else {
    JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
  }
  RValue_Free(&wrapper);
}

void F_JS_Function_call(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* function = JS_This(self);
  if (!JS_ObjectIsCallable(function)) {
    JS_ThrowTypeError("Using Function.prototype.call on a non-callable object");
    return;
  }
  RValue wrapper = JS_Unset();
  KxObjectBase* target = ThisArgument(argCount, args, &wrapper);
  JS_CallFunction(target, &result, function, argCount > 1 ? argCount - 1 : 0, argCount > 1 ? args + 1 : nullptr);
  RValue_Free(&wrapper);
}

void F_JS_Function_bind(RValue&, CInstance*, CInstance*, int32_t, RValue*) {}

void F_JS_FunctionPrototype_Call(RValue& result, CInstance*, CInstance*, int32_t, RValue*) { JS_SetUndefined(result); }
