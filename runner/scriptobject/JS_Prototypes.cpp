// The natives of Object.prototype and Function.prototype. Each has the builtin signature; self is
// the this object of the call.
#include <cmath>
#include <string>
#include <vector>

#include "object/Object_Base.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Object.h"

namespace {

// The most arguments apply passes on.
constexpr uint32_t kMaxApplyArguments = 65535;

KxObjectBase* This(CInstance* self) { return reinterpret_cast<KxObjectBase*>(self); }

void SetText(RValue& result, const std::string& text) {
  RValue_Free(&result);
  RValue_SetString(&result, text.c_str());
}

void SetBool(RValue& result, bool b) {
  RValue_Free(&result);
  result.val = b ? 1.0 : 0.0;
  result.kind = KIND_BOOL;
}

// The name argument as text (empty when missing).
std::string NameArgument(int32_t argCount, RValue* args) {
  if (argCount < 1) return "undefined";
  RValue text = JS_Unset();
  JS_ToString(&text, &args[0]);
  std::string name = text.Kind() == KIND_STRING && text.str && text.str->text ? text.str->text : "";
  RValue_Free(&text);
  return name;
}

void ObjectToString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  SetText(result, std::string("[object ") + JS_Class(This(self)) + "]");
}

void ObjectToLocaleString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  KxObjectBase* o = This(self);
  RValue method = JS_Unset();
  if (o) JS_GetProperty(o, &method, "toString");
  if (!JS_IsCallable(&method)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  JS_CallValue(o, &result, &method, 0, nullptr);
}

void ObjectValueOf(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  RValue_Free(&result);
  if (This(self)) result = JS_ObjectValue(This(self));
}

void ObjectHasOwnProperty(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  const std::string name = NameArgument(argCount, args);
  const RValue* own = This(self) && !JS_IsInternalName(name.c_str()) ? JS_FindOwn(This(self), name.c_str()) : nullptr;
  SetBool(result, own && own->Kind() != KIND_UNSET);
}

void ObjectPropertyIsEnumerable(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  const std::string name = NameArgument(argCount, args);
  const RValue* own = This(self) && !JS_IsInternalName(name.c_str()) ? JS_FindOwn(This(self), name.c_str()) : nullptr;
  SetBool(result, own && own->Kind() != KIND_UNSET && (own->flags & PROP_ENUMERABLE));
}

void ObjectIsPrototypeOf(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  if (argCount < 1 || args[0].Kind() != KIND_OBJECT || !args[0].obj) {
    RValue_SetReal(&result, 0);
    return;
  }
  int32_t guard = 0;
  for (KxObjectBase* o = JS_Prototype(args[0].obj); o && guard < 4096; o = JS_Prototype(o), ++guard) {
    if (o == This(self)) {
      SetBool(result, true);
      return;
    }
  }
  SetBool(result, false);
}

void FunctionToString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  if (std::string(JS_Class(This(self))) != "Function") {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  SetText(result, "function () {}");
}

// The this value a call through apply or call gets.
KxObjectBase* ThisArgument(int32_t argCount, RValue* args, RValue* wrapper) {
  if (argCount < 1) return Run_GlobalObject;
  if (args[0].Kind() == KIND_OBJECT && args[0].obj) return args[0].obj;
  if (JS_IsPrimitive(&args[0]) && args[0].Kind() != KIND_UNDEFINED && args[0].Kind() != KIND_NULL &&
      JS_ToObject(wrapper, &args[0]) == JS_DONE)
    return wrapper->obj;
  return Run_GlobalObject;
}

void FunctionApply(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  const RValue function = JS_ObjectValue(This(self));
  if (!This(self) || !JS_IsCallable(&function)) {
    JS_ThrowTypeError("Using Function.prototype.apply on a non-callable object");
    return;
  }
  RValue wrapper = JS_Unset();
  KxObjectBase* target = ThisArgument(argCount, args, &wrapper);
  const uint32_t listKind = argCount > 1 ? args[1].Kind() : KIND_UNDEFINED;
  if (listKind == KIND_UNDEFINED || listKind == KIND_NULL) {
    JS_CallValue(target, &result, &function, 0, nullptr);
  } else if (listKind == KIND_OBJECT && args[1].obj) {
    // The length as a 32-bit count; more than the calls take is a RangeError, not an allocation.
    RValue length = JS_Unset(), count = JS_Unset();
    JS_GetProperty(args[1].obj, &length, "length");
    JS_ToUint32(&count, &length);
    const uint32_t n = count.Kind() == KIND_REAL ? uint32_t(count.val) : 0;
    if (n > kMaxApplyArguments) {
      JS_ThrowRangeError("Function.prototype.apply: too many arguments");
    } else {
      std::vector<RValue> values(n, JS_Unset());
      for (uint32_t i = 0; i < n; ++i) {
        RValue element = JS_Unset();
        JS_GetProperty(args[1].obj, &element, std::to_string(i).c_str());
        if (element.Kind() == KIND_UNSET)
          values[i].kind = KIND_UNDEFINED;
        else
          RValue_Copy(&values[i], &element);
      }
      JS_CallValue(target, &result, &function, int32_t(n), values.data());
      for (RValue& v : values) RValue_Free(&v);
    }
  } else {
    JS_ThrowTypeError("Second argument to Function.prototype.apply is not an object");
  }
  RValue_Free(&wrapper);
}

void FunctionCall(RValue& result, CInstance* self, CInstance*, int32_t argCount, RValue* args) {
  const RValue function = JS_ObjectValue(This(self));
  if (!This(self) || !JS_IsCallable(&function)) {
    JS_ThrowTypeError("Using Function.prototype.call on a non-callable object");
    return;
  }
  RValue wrapper = JS_Unset();
  KxObjectBase* target = ThisArgument(argCount, args, &wrapper);
  JS_CallValue(target, &result, &function, argCount > 1 ? argCount - 1 : 0, argCount > 1 ? args + 1 : nullptr);
  RValue_Free(&wrapper);
}

void FunctionBind(RValue&, CInstance*, CInstance*, int32_t, RValue*) {}

void Method(KxObjectBase* prototype, const char* name, JSNativeFn fn, int32_t length) {
  const RValue f = JS_ObjectValue(JS_NewNativeFunction(fn, length));
  JS_SetOwn(prototype, name, &f, PROP_CONFIGURABLE | PROP_WRITABLE);
}

}  // namespace

void JS_AddPrototypeMethods() {
  KxObjectBase* o = g_JSPrototypes.object;
  Method(o, "toString", ObjectToString, 0);
  Method(o, "toLocaleString", ObjectToLocaleString, 0);
  Method(o, "valueOf", ObjectValueOf, 0);
  Method(o, "hasOwnProperty", ObjectHasOwnProperty, 1);
  Method(o, "isPrototypeOf", ObjectIsPrototypeOf, 1);
  Method(o, "propertyIsEnumerable", ObjectPropertyIsEnumerable, 1);
  KxObjectBase* f = g_JSPrototypes.function;
  Method(f, "toString", FunctionToString, 0);
  Method(f, "apply", FunctionApply, 2);
  Method(f, "call", FunctionCall, 1);
  Method(f, "bind", FunctionBind, 1);
}
