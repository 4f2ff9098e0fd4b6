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
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

struct Level {
  KxObjectBase* object = nullptr;
  std::vector<std::string> names;  // in iteration order
  size_t next = 0;
};

// The value a level's name stands for now, or null when it is gone.
const RValue* Current(KxObjectBase* object, const std::string& name) {
  uint32_t index = 0;
  if (JS_IsIndexName(name.c_str(), &index))
    if (KxObjectBase* store = JS_SlotObject(object, 1))
      if (index < uint32_t(store->m_slotCount)) return store->PeekSlot(int32_t(index));
  return JS_FindOwn(object, name.c_str());
}

Level Snapshot(KxObjectBase* object) {
  Level level;
  level.object = object;
  // Compile-time slots from slot 2, then the elements, then the list bucket by bucket. Slots and
  // elements count only on an object that makes its slots on demand: the flat slot arrays of the
  // global object, locals and element stores are not enumerated.
  if (!object->m_flatSlots) {
    for (int32_t i = 2; i < object->m_slotCount; ++i)
      if (object->PeekSlot(i)) {
        const char* name = Variable_NameOfId("", TARGET_MEMBER, VARIABLE_USER_BASE + i);
        level.names.emplace_back(name ? name : "<unknown variable>");
      }
    if (KxObjectBase* store = JS_SlotObject(object, 1))
      for (int32_t i = 0; i < store->m_slotCount; ++i) level.names.push_back(std::to_string(i));
  }
  if (object->m_varList)
    object->m_varList->ForEach([&](VariableNode* node) {
      if (node->key.Kind() == KIND_STRING && node->key.str && node->key.str->text)
        level.names.emplace_back(node->key.str->text);
    });
  return level;
}

bool SamePropertyFrom(KxObjectBase* root, KxObjectBase* level, const char* name) {
  RValue fromRoot = JS_Unset(), here = JS_Unset();
  JS_GetProperty(root, &fromRoot, name);
  JS_GetProperty(level, &here, name);
  const bool same = fromRoot.Kind() == here.Kind() && fromRoot.v64 == here.v64;
  RValue_Free(&fromRoot);
  RValue_Free(&here);
  return same;
}

JSPropertyIterator* IteratorOf(const RValue* v) {
  return v->Kind() == KIND_ITERATOR ? static_cast<JSPropertyIterator*>(v->ptr) : nullptr;
}

}  // namespace

// An iterator: its levels from the object outward along the prototype chain.
struct JSPropertyIterator {
  KxObjectBase* root = nullptr;
  uint32_t mask = 1;
  bool walkPrototypes = true;
  std::vector<Level> levels;
};

JSPropertyIterator* JS_PropertyIterator_Init(KxObjectBase* object, uint32_t mask, bool walkPrototypes) {
  auto* it = new JSPropertyIterator;
  it->root = object;
  it->mask = mask;
  it->walkPrototypes = walkPrototypes;
  if (object) it->levels.push_back(Snapshot(object));
  return it;
}

void JS_PropertyIterator_Delete(JSPropertyIterator* it) { delete it; }

bool JS_PropertyIterator_Step(JSPropertyIterator* it, std::string* name, const RValue** value) {
  if (it->levels.empty()) return false;
  Level& level = it->levels.back();
  if (level.next >= level.names.size()) return false;
  *name = level.names[level.next++];
  *value = Current(level.object, *name);
  return true;
}

bool JS_PropertyIterator_Next(JSPropertyIterator* it, std::string* out) {
  while (!it->levels.empty()) {
    Level& level = it->levels.back();
    std::string name;
    const RValue* value = nullptr;
    while (JS_PropertyIterator_Step(it, &name, &value)) {
      if (JS_IsInternalName(name.c_str())) continue;
      if (!value || value->Kind() == KIND_UNSET) continue;
      if ((it->mask & PROP_ENUMERABLE) && !(value->flags & it->mask)) continue;
      // A prototype's name counts only where the object itself does not hide it.
      if (level.object != it->root && !SamePropertyFrom(it->root, level.object, name.c_str())) continue;
      *out = name;
      return true;
    }
    KxObjectBase* prototype = it->walkPrototypes ? JS_Prototype(level.object) : nullptr;
    if (!prototype || it->levels.size() > 4096) return false;
    it->levels.push_back(Snapshot(prototype));
  }
  return false;
}

void F_JS_ForInIterator(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue_Free(&result);
  const RValue* v = JS_Arg(argCount, args, 0);
  if (v->Kind() == KIND_UNDEFINED || v->Kind() == KIND_NULL) return;
  RValue object = JS_Unset();
  if (F_JS_ToObject(&object, v) != JS_DONE) {
    JS_ThrowTypeError("Cannot convert argument of for-in loop to an object");
    return;
  }
  JSPropertyIterator* it = JS_PropertyIterator_Init(object.obj, PROP_ENUMERABLE, true);
  RValue_Free(&object);
  result.v64 = 0;
  result.ptr = it;
  result.flags = 0;
  result.kind = KIND_ITERATOR;
}

void F_JS_ForInIteratorGetNext(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue_Free(&result);
  JSPropertyIterator* it = argCount > 0 ? IteratorOf(&args[0]) : nullptr;
  if (!it) {
    VM_RuntimeError("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
    return;
  }
  std::string name;
  if (JS_PropertyIterator_Next(it, &name)) RValue_SetString(&result, name.c_str());
}

void F_JS_ForInIteratorDelete(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue_Free(&result);
  if (argCount < 1 || args[0].Kind() == KIND_UNDEFINED) return;
  JSPropertyIterator* it = IteratorOf(&args[0]);
  if (!it) {
    VM_RuntimeError("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
    return;
  }
  JS_PropertyIterator_Delete(it);
  args[0].ptr = nullptr;
  args[0].kind = KIND_UNDEFINED;
}
