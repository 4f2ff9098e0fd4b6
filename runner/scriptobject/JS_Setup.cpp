// The set-up of the script object model for a game: the built-in prototypes, and the services the
// values, the variables and the interpreter reach the model through.
#include <string>

#include "base/RValue_ScriptObject.h"
#include "object/Object_Base.h"
#include "scriptobject/JS_Object.h"
#include "scriptobject/VM_Exec.h"
#include "variable/Variable_Main.h"

void VM_InstallModel();
void VM_RemoveModel();

namespace {

// The prototypes stay reachable through the global object's hidden property.
void Keep(const char* name, KxObjectBase* o) {
  if (!Run_GlobalObject) return;
  const RValue v = JS_ObjectValue(o);
  JS_SetOwn(Run_GlobalObject, name, &v, 0);
}

// Error.prototype.toString: the name, ": " and the message (either alone when the other is empty).
void ErrorToString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  auto* o = reinterpret_cast<KxObjectBase*>(self);
  RValue name = JS_Unset(), message = JS_Unset(), nameText = JS_Unset(), messageText = JS_Unset();
  if (o) {
    JS_GetProperty(o, &name, "name");
    JS_GetProperty(o, &message, "message");
  }
  if (name.Kind() == KIND_UNSET || name.Kind() == KIND_UNDEFINED)
    RValue_SetString(&nameText, "Error");
  else
    JS_ToString(&nameText, &name);
  if (message.Kind() != KIND_UNSET && message.Kind() != KIND_UNDEFINED) JS_ToString(&messageText, &message);
  const char* n = nameText.Kind() == KIND_STRING && nameText.str && nameText.str->text ? nameText.str->text : "";
  const char* m =
      messageText.Kind() == KIND_STRING && messageText.str && messageText.str->text ? messageText.str->text : "";
  std::string text = !*n ? m : !*m ? n : std::string(n) + ": " + m;
  RValue_Free(&result);
  RValue_SetString(&result, text.c_str());
  RValue_Free(&nameText);
  RValue_Free(&messageText);
}

KxObjectBase* ErrorPrototype(const char* name, KxObjectBase* parent) {
  KxObjectBase* p = JS_NewObject("Error", parent);
  RValue n = JS_Unset();
  RValue_SetString(&n, name);
  JS_SetOwn(p, "name", &n, PROP_CONFIGURABLE | PROP_WRITABLE);
  RValue_Free(&n);
  return p;
}

// The value-to-text and argument services.
void ToNumberService(RValue* out, RValue* value) { JS_ToNumber(out, value); }
void GetPropertyService(KxObjectBase* object, RValue* out, const char* name) { JS_GetProperty(object, out, name); }
bool IsCallableService(RValue* value) { return JS_IsCallable(value); }
void CallValueService(KxObjectBase* self, RValue* result, RValue* function, int argc, RValue* args) {
  JS_CallValue(self, result, function, argc, args);
}
bool MarkVisitedService(KxObjectBase* object, int64_t passStart, int64_t counter) {
  if (int64_t(object->m_markEpoch) >= passStart) return false;
  object->m_markEpoch = uint32_t(counter);
  return true;
}
void GetterService(KxObjectBase* accessor, RValue* value) {
  const RValue pair = JS_ObjectValue(accessor);
  JS_CallGetterOf(nullptr, &pair, value);
}
void SetterService(KxObjectBase* accessor, RValue* value) {
  const RValue pair = JS_ObjectValue(accessor);
  JS_CallSetterOf(nullptr, &pair, value);
}

}  // namespace

void JS_Setup() {
  JS_Release();
  JSPrototypes& p = g_JSPrototypes;
  p.object = JS_NewObject("Object", nullptr);
  p.function = JS_NewObject("Function", p.object);
  p.error = ErrorPrototype("Error", p.object);
  const RValue toString = JS_ObjectValue(JS_NewNativeFunction(ErrorToString, 0));
  JS_SetOwn(p.error, "toString", &toString, PROP_CONFIGURABLE | PROP_WRITABLE);
  p.typeError = ErrorPrototype("TypeError", p.error);
  p.referenceError = ErrorPrototype("ReferenceError", p.error);
  p.rangeError = ErrorPrototype("RangeError", p.error);
  p.syntaxError = ErrorPrototype("SyntaxError", p.error);
  p.number = JS_NewObject("Number", p.object);
  p.string = JS_NewObject("String", p.object);
  p.boolean = JS_NewObject("Boolean", p.object);
  JS_AddPrototypeMethods();
  if (Run_GlobalObject) {
    const RValue math = JS_ObjectValue(JS_NewMathObject());
    JS_SetOwn(Run_GlobalObject, "Math", &math, PROP_CONFIGURABLE | PROP_WRITABLE);
  }
  Keep("[[ObjectPrototype]]", p.object);
  Keep("[[FunctionPrototype]]", p.function);
  Keep("[[ErrorPrototype]]", p.error);
  Keep("[[TypeErrorPrototype]]", p.typeError);
  Keep("[[ReferenceErrorPrototype]]", p.referenceError);
  Keep("[[RangeErrorPrototype]]", p.rangeError);
  Keep("[[SyntaxErrorPrototype]]", p.syntaxError);
  Keep("[[NumberPrototype]]", p.number);
  Keep("[[StringPrototype]]", p.string);
  Keep("[[BooleanPrototype]]", p.boolean);

  ScriptObjectServices& s = g_ScriptObjectServices;
  s.toNumber = ToNumberService;
  s.getProperty = GetPropertyService;
  s.isCallable = IsCallableService;
  s.callValue = CallValueService;
  s.markVisited = MarkVisitedService;
  JS_CallGetter = GetterService;
  JS_CallSetter = SetterService;
  VM_InstallModel();
}

void JS_Release() {
  g_JSPrototypes = JSPrototypes{};
  RValue_Free(&g_JSException.value);
  g_JSException = JSExceptionState{};
  ScriptObjectServices& s = g_ScriptObjectServices;
  s.toNumber = nullptr;
  s.getProperty = nullptr;
  s.isCallable = nullptr;
  s.callValue = nullptr;
  s.markVisited = nullptr;
  JS_CallGetter = nullptr;
  JS_CallSetter = nullptr;
  VM_RemoveModel();
}
