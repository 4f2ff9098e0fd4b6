// The functions of the Object constructor: reflection (prototypes, descriptors, names) and the
// definition, sealing and freezing of properties. The object is argument 0; a missing or
// non-object argument 0 is the TypeError "NoMessage".
#include <string>
#include <utility>
#include <vector>

#include "base/Base_Error.h"
#include "object/Object_Base.h"
#include "platform/Platform_Console.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

using DefineFn = int32_t (*)(KxObjectBase*, const char*, const RValue*, uint32_t);

// The object of argument 0, or null after the TypeError.
KxObjectBase* ObjectArgument(int32_t argCount, RValue* args) {
  // The count is tested first because args[0] exists only when something was passed. A KIND_OBJECT
  // value can still carry a null pointer (a reference to no object), so that is refused too and
  // callers may dereference what they get. On null the exception has been raised already, and
  // callers just return.
  if (argCount < 1 || args[0].Kind() != KIND_OBJECT || !args[0].obj) {
    JS_ThrowTypeError("NoMessage");
    return nullptr;
  }
  return args[0].obj;
}

// The names of the object's own properties (mask 1: the enumerable ones), in iteration order.
std::vector<std::string> OwnNames(KxObjectBase* o, uint32_t mask) {
  std::vector<std::string> names;
  // The names are copied out and the iterator deleted before the caller acts, so callers can
  // redefine properties or run getters in their loops with no iterator open on the object.
  JSPropertyIterator* it = JS_PropertyIterator_Init(o, mask, false);
  std::string name;
  while (JS_PropertyIterator_Next(it, &name)) names.push_back(name);
  JS_PropertyIterator_Delete(it);
  return names;
}

// Makes the result an array already sized to the name count, then fills its element store cell by
// cell. An object without matching properties gives an array of length 0.
void NamesArray(RValue& result, KxObjectBase* o, uint32_t mask) {
  const std::vector<std::string> names = OwnNames(o, mask);
  JS_NewArrayObject(&result, uint32_t(names.size()));
  KxObjectBase* store = JS_ArrayStoreOf(result.obj);
  for (size_t i = 0; store && i < names.size(); ++i) {
    RValue* cell = store->GetSlot(int32_t(i));
    RValue_Free(cell);
    RValue_SetString(cell, names[i].c_str());
    // Set after the string is stored, so that each element ends up enumerable, configurable and
    // writable.
    cell->flags = PROP_ALL;
  }
}

// Answers the call with its own argument 0. It tests nothing itself, so call it only after
// ObjectArgument has succeeded.
void CopyArgument(RValue& result, RValue* args) { RValue_Assign(&result, &args[0]); }

// Seal and freeze: every own property redefined without configurable (and without writable).
void Restrict(RValue& result, int32_t argCount, RValue* args, uint32_t clear) {
  KxObjectBase* o = ObjectArgument(argCount, args);
  if (!o) return;
  for (const std::string& name : OwnNames(o, 0)) {
    RValue desc = JS_Unset();
    JS_GetOwnProperty(o, &desc, name.c_str());
    // The descriptor is the property's present value with attribute bits taken away. From flags 7,
    // seal (clear 2) leaves 5 and freeze (clear 6) leaves 1.
    desc.flags &= ~clear;
    const int32_t r = JS_DefaultDefineOwnProperty(o, name.c_str(), &desc, 1);
    RValue_Free(&desc);
    // With the throw flag set, a rejection comes back as 2. Properties handled before it stay
    // restricted, while the object is still extensible because that mark is cleared only after the
    // loop.
    if (r == 2) {
      JS_ThrowTypeError("NoMessage");
      return;
    }
  }
  if (RValue* extensible = JS_FindOwn(o, "[[Extensible]]")) RValue_SetReal(extensible, 0.0);
  CopyArgument(result, args);
}

// isSealed and isFrozen over the enumerable own properties.
void Test(RValue& result, int32_t argCount, RValue* args, bool frozen) {
  KxObjectBase* o = ObjectArgument(argCount, args);
  if (!o) return;
  bool answer = true;
  for (const std::string& name : OwnNames(o, PROP_ENUMERABLE)) {
    RValue own = JS_Unset();
    JS_GetOwnProperty(o, &own, name.c_str());
    // Writable has a meaning only for data properties, so an accessor pair is judged by its
    // configurable bit alone.
    const bool data = own.Kind() != KIND_UNDEFINED && own.Kind() != KIND_UNSET && !JS_IsAccessor(&own);
    // A property with flags 5 passes isSealed, since bit 2 is clear, but fails isFrozen when it
    // holds data, since bit 4 is set.
    if ((own.flags & PROP_CONFIGURABLE) || (frozen && data && (own.flags & PROP_WRITABLE))) answer = false;
    RValue_Free(&own);
    if (!answer) break;
  }
  // An extensible object is neither sealed nor frozen, even with no properties; a non-extensible
  // one without enumerable properties is both.
  JS_SetBool(result, answer && !o->IsExtensible());
}

// defineProperties on an object: every descriptor converted first, then defined in order.
bool DefineProperties(KxObjectBase* o, const RValue* properties) {
  // Primitives are refused with a TypeError, not wrapped in objects. After a false return the
  // caller only has to leave.
  switch (properties->Kind()) {
    case KIND_REAL:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL:
      if (MessageConsole)
        MessageConsole->Output("should be converting this to a Boolean or Number but they don't exist yet\n");
      JS_ThrowTypeError("NoMessage");
      return false;
    case KIND_STRING:
      if (MessageConsole) MessageConsole->Output("should be converting this to a String but they don't exist yet\n");
      JS_ThrowTypeError("NoMessage");
      return false;
    case KIND_UNDEFINED:
    case KIND_NULL:
      JS_ThrowTypeError("NoMessage");
      return false;
    case KIND_OBJECT:
      break;
    default:
      VM_RuntimeError("unhandled type for F_JS_ToObject");
      JS_ThrowTypeError("NoMessage");
      return false;
  }
  if (!properties->obj) {
    JS_ThrowTypeError("NoMessage");
    return false;
  }
  // Collecting before defining keeps a bad descriptor from leaving the object half changed: with
  // properties a and b, an invalid descriptor for b means that a is not defined either.
  std::vector<std::pair<std::string, RValue>> entries;
  auto release = [&] {
    for (auto& e : entries) RValue_Free(&e.second);
    entries.clear();
  };
  for (const std::string& name : OwnNames(properties->obj, PROP_ENUMERABLE)) {
    RValue value = JS_Unset();
    JS_Get(properties->obj, &value, name.c_str());
    // The property can be gone by now, for example when a getter run for an earlier name deleted
    // it. An unset value holds nothing to release.
    if (value.Kind() == KIND_UNSET) continue;
    RValue desc = JS_Unset();
    const JSResult r = JS_ToPropertyDescriptor(&desc, &value);
    RValue_Free(&value);
    if (r != JS_DONE) {
      RValue_Free(&desc);
      release();
      JS_ThrowTypeError("NoMessage");
      return false;
    }
    // The entry takes over the descriptor's value, so desc is not freed here; release() does that
    // on the way out.
    entries.emplace_back(name, desc);
  }
  for (auto& e : entries) {
    // A rejection in this second pass does not undo the definitions made before it.
    if (JS_DefineOwnProperty(o, e.first.c_str(), &e.second, 1) == 2) {
      release();
      JS_ThrowTypeError("NoMessage");
      return false;
    }
  }
  release();
  return true;
}

}  // namespace

void F_JS_Object_getPrototypeOf(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = ObjectArgument(argCount, args);
  if (!o) return;
  RValue* p = JS_FindOwn(o, "[[Prototype]]");
  if (!p) {
    JS_SetUndefined(result);
    return;
  }
  // The end of a prototype chain is stored as an object reference with a null pointer, and it is
  // answered in that same form.
  if (p->Kind() == KIND_OBJECT && !p->obj) {
    JS_SetObject(result, nullptr);
    return;
  }
  RValue_Assign(&result, p);
  // The copy carries the attribute bits of the stored property, which have no place in a returned
  // value.
  result.flags = 0;
}

namespace {

// Argument 1 as a property name (the caller releases it); false, with the TypeError of the given
// text when it has no text form, or with the conversion's exception pending.
bool NameArgument(int32_t argCount, RValue* args, RValue* name, const char* message) {
  const JSResult r = JS_ToString(name, JS_Arg(argCount, args, 1));
  if (r == JS_DONE) return true;
  RValue_Free(name);
  // Only JS_FAILED needs a throw here. With JS_PENDING the conversion has already thrown, and a
  // second throw would replace that exception.
  if (r == JS_FAILED) JS_ThrowTypeError(message);
  return false;
}

}  // namespace

void F_JS_Object_getOwnPropertyDescriptor(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = ObjectArgument(argCount, args);
  if (!o) return;
  RValue name = JS_Unset();
  if (!NameArgument(argCount, args, &name, "Could not convert property name to a string")) return;
  // The property as the object's [[GetOwnProperty]] answers it (the default one answers an accessor
  // with its getter's result). Internal names stay hidden: their values are the object's native
  // methods and element store, which no script may hold.
  RValue own = JS_Unset();
  // For an internal name own stays unset, so the script gets undefined, just as for a property
  // that does not exist.
  if (!JS_IsInternalName(JS_TextOf(&name))) JS_GetOwnProperty(o, &own, JS_TextOf(&name));
  RValue_Free(&name);
  JS_FromPropertyDescriptor(&result, &own);
  RValue_Free(&own);
}

void F_JS_Object_getOwnPropertyNames(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  if (KxObjectBase* o = ObjectArgument(argCount, args)) NamesArray(result, o, 0);
}

void F_JS_Object_keys(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  if (KxObjectBase* o = ObjectArgument(argCount, args)) NamesArray(result, o, PROP_ENUMERABLE);
}

void F_JS_Object_create(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  // Unlike the other functions here, this one also accepts null as argument 0, so it does not use
  // ObjectArgument.
  if (argCount < 1 || (args[0].Kind() != KIND_OBJECT && args[0].Kind() != KIND_NULL)) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  RValue made = JS_Undefined();
  JS_NewPlainObject(&made);
  // Null turns into an object reference with a null pointer, the form getPrototypeOf recognises.
  // It replaces the Object.prototype link that the new plain object started with.
  const RValue proto = JS_ObjectValue(args[0].Kind() == KIND_OBJECT ? args[0].obj : nullptr);
  JS_SetOwn(made.obj, "[[Prototype]]", &proto, 0);
  if (argCount >= 2 && !DefineProperties(made.obj, &args[1])) return;
  RValue_Release(&result);
  // The reference moves from made to the result without a copy, so made must not be freed
  // afterwards.
  result = made;
}

void F_JS_Object_defineProperty(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = ObjectArgument(argCount, args);
  if (!o) return;
  RValue name = JS_Unset();
  if (!NameArgument(argCount, args, &name, "NoMessage")) return;
  RValue desc = JS_Unset();
  // The name is tested first, so a descriptor for an internal name is never converted. Both values
  // start unset, which lets this exit free them whichever test failed.
  if (JS_IsInternalName(JS_TextOf(&name)) || JS_ToPropertyDescriptor(&desc, JS_Arg(argCount, args, 2)) != JS_DONE) {
    RValue_Free(&name);
    RValue_Free(&desc);
    JS_ThrowTypeError("NoMessage");
    return;
  }
  const int32_t defined = JS_DefineOwnPropertyNamed(o, &name, &desc, 1);
  RValue_Free(&name);
  RValue_Free(&desc);
  if (defined == 2) {
    JS_ThrowTypeError("NoMessage");
    return;
  }
  CopyArgument(result, args);
}

void F_JS_Object_defineProperties(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = ObjectArgument(argCount, args);
  if (!o || !DefineProperties(o, JS_Arg(argCount, args, 1))) return;
  CopyArgument(result, args);
}

void F_JS_Object_seal(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  Restrict(result, argCount, args, PROP_CONFIGURABLE);
}

void F_JS_Object_freeze(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  Restrict(result, argCount, args, PROP_CONFIGURABLE | PROP_WRITABLE);
}

void F_JS_Object_preventExtensions(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = ObjectArgument(argCount, args);
  if (!o) return;
  // Only new properties are barred; the existing ones keep their attributes, so they can still be
  // changed or deleted where those allow it.
  if (RValue* extensible = JS_FindOwn(o, "[[Extensible]]")) RValue_SetReal(extensible, 0.0);
  CopyArgument(result, args);
}

void F_JS_Object_isSealed(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  Test(result, argCount, args, false);
}

void F_JS_Object_isFrozen(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  Test(result, argCount, args, true);
}

void F_JS_Object_isExtensible(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  KxObjectBase* o = ObjectArgument(argCount, args);
  if (!o) return;
  RValue* extensible = JS_FindOwn(o, "[[Extensible]]");
  if (!extensible) {
    VM_RuntimeError("Object is missing [[Extensible]] this should not happen");
    return;
  }
  // Seal, freeze and preventExtensions store the real 0.0 here, which answers false; a value of
  // another kind answers false as well.
  JS_SetBool(result, extensible->Kind() == KIND_REAL && extensible->val != 0);
}
