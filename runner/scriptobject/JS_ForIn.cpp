// Property iteration (for-in): the names of an object's slots, elements and named properties, then
// those of its prototypes that it does not hide. Each level takes a snapshot of its names when it
// starts, so that a property deleted or added while the loop runs never leaves the iterator on a
// freed node: a deleted name is passed over, an added one is not seen.
#include <string>
#include <vector>

#include "base/Base_Error.h"
#include "code/Code_Function.h"
#include "object/Object_Base.h"
#include "object/Object_VariableList.h"
#include "object/Object_VariableNames.h"
#include "scriptobject/JS_Object.h"

namespace {

struct Level {
  KxObjectBase* object = nullptr;
  std::vector<std::string> names;  // in iteration order
  size_t next = 0;
};

// An iterator: its levels from the object outward along the prototype chain.
struct PropertyIterator {
  KxObjectBase* root = nullptr;
  uint32_t mask = 1;
  bool walkPrototypes = true;
  std::vector<Level> levels;
};

// The value a level's name stands for now, or null when it is gone.
const RValue* Current(KxObjectBase* object, const std::string& name) {
  const char* cls = JS_Class(object);
  if ((std::string(cls) == "Array" || std::string(cls) == "Arguments") && !name.empty() &&
      name.find_first_not_of("0123456789") == std::string::npos && object->m_slotCount > 1) {
    RValue* store = object->PeekSlot(1);
    if (store && store->Kind() == KIND_OBJECT && store->obj) {
      const long index = std::stol(name);
      if (index < store->obj->m_slotCount) return store->obj->PeekSlot(int32_t(index));
    }
  }
  return JS_FindOwn(object, name.c_str());
}

Level Snapshot(KxObjectBase* object) {
  Level level;
  level.object = object;
  // Compile-time slots from slot 2, then the elements, then the list bucket by bucket.
  for (int32_t i = 2; i < object->m_slotCount; ++i)
    if (object->PeekSlot(i))
      if (const char* name = Variable_NameOfId("", -9, VARIABLE_USER_BASE + i)) level.names.emplace_back(name);
  if (object->m_slotCount > 1) {
    RValue* store = object->PeekSlot(1);
    if (store && store->Kind() == KIND_OBJECT && store->obj)
      for (int32_t i = 0; i < store->obj->m_slotCount; ++i) level.names.push_back(std::to_string(i));
  }
  if (object->m_varList)
    object->m_varList->ForEach([&](VariableNode* node) {
      if (node->key.Kind() == KIND_STRING && node->key.str && node->key.str->text)
        level.names.emplace_back(node->key.str->text);
    });
  return level;
}

// The next visible name, or false at the end.
bool Next(PropertyIterator* it, std::string* out) {
  while (!it->levels.empty()) {
    Level& level = it->levels.back();
    while (level.next < level.names.size()) {
      const std::string& name = level.names[level.next++];
      if (name.size() >= 3 && name[0] == '[' && name[1] == '[') continue;
      const RValue* value = Current(level.object, name);
      if (!value || value->Kind() == KIND_UNSET) continue;
      if ((it->mask & PROP_ENUMERABLE) && !(value->flags & it->mask)) continue;
      if (level.object != it->root) {
        // A prototype's name counts only where the object itself does not hide it.
        RValue fromRoot = JS_Unset(), here = JS_Unset();
        JS_GetProperty(it->root, &fromRoot, name.c_str());
        JS_GetProperty(level.object, &here, name.c_str());
        if (fromRoot.Kind() != here.Kind() || fromRoot.v64 != here.v64) continue;
      }
      *out = name;
      return true;
    }
    KxObjectBase* prototype = it->walkPrototypes ? JS_Prototype(level.object) : nullptr;
    if (!prototype || it->levels.size() > 4096) return false;
    it->levels.push_back(Snapshot(prototype));
  }
  return false;
}

PropertyIterator* IteratorOf(const RValue* v) {
  return v->Kind() == KIND_ITERATOR ? static_cast<PropertyIterator*>(v->ptr) : nullptr;
}

void F_ForInIterator(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue_Free(&result);
  if (argCount < 1 || args[0].Kind() == KIND_UNDEFINED || args[0].Kind() == KIND_NULL) return;
  RValue object = JS_Unset();
  if (JS_ToObject(&object, &args[0]) != JS_DONE) {
    JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
    return;
  }
  auto* it = new PropertyIterator;
  it->root = object.obj;
  it->levels.push_back(Snapshot(object.obj));
  RValue_Free(&object);
  result.v64 = 0;
  result.ptr = it;
  result.flags = 0;
  result.kind = KIND_ITERATOR;
}

void F_ForInIteratorGetNext(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue_Free(&result);
  PropertyIterator* it = argCount > 0 ? IteratorOf(&args[0]) : nullptr;
  if (!it) {
    VM_RuntimeError("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
    return;
  }
  std::string name;
  if (Next(it, &name)) RValue_SetString(&result, name.c_str());
}

void F_ForInIteratorDelete(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue_Free(&result);
  if (argCount < 1 || args[0].Kind() == KIND_UNDEFINED) return;
  PropertyIterator* it = IteratorOf(&args[0]);
  if (!it) {
    VM_RuntimeError("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
    return;
  }
  delete it;
  args[0].ptr = nullptr;
  args[0].kind = KIND_UNDEFINED;
}

}  // namespace

void JS_RegisterForInBuiltins() {
  static const BuiltinTableEntry kRows[] = {
      {"@@ForInIterator@@", F_ForInIterator, 1, 1},
      {"@@ForInIteratorGetNext@@", F_ForInIteratorGetNext, 1, 1},
      {"@@ForInIteratorDelete@@", F_ForInIteratorDelete, 1, 1},
  };
  Builtin_RegisterTable(kRows);
}
