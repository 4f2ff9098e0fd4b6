// The natives of Boolean (called as a function, toString, valueOf) and of the error types (their
// constructors and toString).
#include <cmath>
#include <cstring>
#include <string>

#include "object/Object_Base.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

// The this object's "[[PrimitiveValue]]" when its class is the one named, else null.
RValue* Primitive(CInstance* self, const char* className, bool* classMatches) {
  KxObjectBase* o = JS_This(self);
  *classMatches = JS_ClassIs(o, className);
  // Null has two meanings here, a wrong class or a missing property, so a caller must test
  // classMatches before it reads anything into the pointer.
  return *classMatches ? JS_FindOwn(o, "[[PrimitiveValue]]") : nullptr;
}

// The text of a property read through getters ("undefined" when it is missing).
std::string PropertyText(KxObjectBase* o, const char* name) {
  RValue v = JS_Undefined(), text = JS_Unset();
  JS_Get(o, &v, name);
  // A missing property can come back as unset, which JS_ToString would turn into "[[unknown]]"; as
  // undefined it gives "undefined".
  if (v.Kind() == KIND_UNSET) v = JS_Undefined();
  JS_ToString(&text, &v);
  // The characters are copied out while text still holds its string, because the release below may
  // end that string's life.
  std::string out = JS_TextOf(&text);
  RValue_Free(&v);
  RValue_Free(&text);
  return out;
}

}  // namespace

void F_JS_Boolean(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  // Without an argument the answer is false, and the count is tested first so that args[0] is not
  // read from an empty list.
  JS_SetBool(result, argCount > 0 && JS_ToBoolean(&args[0]));
}

void F_JS_Boolean_toString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  bool isBoolean = false;
  RValue* p = Primitive(self, "Boolean", &isBoolean);
  if (!isBoolean) {
    JS_ThrowTypeError("Boolean.toString : object is not a Boolean");
    return;
  }
  if (!p) {
    JS_SetText(result, "unknown-bool");
    return;
  }
  // An int32 keeps its number in v32; other kinds are read as the double in val. Zero and NaN both
  // give "false".
  const double d = p->Kind() == KIND_INT32 ? p->v32 : p->val;
  JS_SetText(result, d != 0 && !std::isnan(d) ? "true" : "false");
}

void F_JS_Boolean_valueOf(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  bool isBoolean = false;
  RValue* p = Primitive(self, "Boolean", &isBoolean);
  if (!isBoolean) {
    JS_ThrowTypeError("Boolean.valueOf : object is not a Boolean");
    return;
  }
  if (p) JS_SetBool(result, p->v64 != 0);
}

// The error natives ignore self, so a call builds a fresh error object whatever this is. They
// differ only in the name and the prototype they hand to JS_CreateErrorObject.
void F_JS_Error(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_CreateErrorObject(&result, "Error", g_JSPrototypes.error, argCount, args);
}
void F_JS_EvalError(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_CreateErrorObject(&result, "EvalError", g_JSPrototypes.evalError, argCount, args);
}
void F_JS_URIError(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_CreateErrorObject(&result, "URIError", g_JSPrototypes.uriError, argCount, args);
}
void F_JS_TypeError(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_CreateErrorObject(&result, "TypeError", g_JSPrototypes.typeError, argCount, args);
}
void F_JS_SyntaxError(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_CreateErrorObject(&result, "SyntaxError", g_JSPrototypes.syntaxError, argCount, args);
}
void F_JS_RangeError(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_CreateErrorObject(&result, "RangeError", g_JSPrototypes.rangeError, argCount, args);
}
void F_JS_ReferenceError(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  JS_CreateErrorObject(&result, "ReferenceError", g_JSPrototypes.referenceError, argCount, args);
}

void F_JS_Error_toString(RValue& result, CInstance* self, CInstance*, int32_t, RValue*) {
  KxObjectBase* o = JS_This(self);
  if (!JS_ClassIs(o, "Error")) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  const std::string name = PropertyText(o, "name");
  // Reading a property can run a script getter. If the one for name threw, the getter for message
  // must not run, and result stays as it was passed in.
  if (g_JSException.pending) return;
  const std::string message = PropertyText(o, "message");
  if (g_JSException.pending) return;
  // With name "TypeError" and message "bad index" the text is "TypeError: bad index". An empty
  // part drops the separator too, so an empty name leaves "bad index" alone, and two empty parts
  // give an empty text.
  if (name.empty())
    JS_SetText(result, message);
  else if (message.empty())
    JS_SetText(result, name);
  else
    JS_SetText(result, name + ": " + message);
}
