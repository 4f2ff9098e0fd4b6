// The engine's value-to-JSON conversion (see Buffer_Json.h).
#include "buffer/Buffer_Json.h"

#include <json-c/json.h>
#include <utf8proc.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "platform/Platform_Console.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// The text as UTF-8 JSON may carry: each byte that does not start a well-formed character becomes
// U+FFFD.
std::string WellFormed(const char* text) {
  // A null text reads as empty. The reserve is only a first guess: each bad byte grows to three,
  // so "a\xFFb" goes in as 3 bytes and comes out as 5.
  std::string out;
  const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text ? text : "");
  utf8proc_ssize_t left = utf8proc_ssize_t(std::strlen(reinterpret_cast<const char*>(p)));
  out.reserve(size_t(left));
  while (left > 0) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t n = utf8proc_iterate(p, left, &c);
    if (n > 0) {
      out.append(reinterpret_cast<const char*>(p), size_t(n));
    } else {
      out += "\xEF\xBF\xBD";
    }
    // On a malformed sequence n is negative, so the walk moves one byte instead; it always ends,
    // and a good character right after a bad byte is still found.
    const utf8proc_ssize_t step = n > 0 ? n : 1;
    p += step;
    left -= step;
  }
  return out;
}

// Nesting deeper than this, a structure already on the path (a cycle) or more containers than
// the budget print as null.
constexpr int kMaxEncodeDepth = 256;
constexpr int64_t kMaxEncodeContainers = 1 << 20;

// State of one conversion: path holds the maps and lists now being encoded, containers counts
// those entered so far. Map and List call Value for their elements, and Value calls them back for
// marked indices.
struct Encoder {
  std::unordered_set<const void*> path;
  int64_t containers = 0;

  json_object* Map(CDS_Map* map, int depth) {
    // The insert comes last, so a refusal by an earlier test leaves path untouched. A failed
    // insert returns without erasing, because that entry belongs to the outer call still encoding
    // the same map.
    if (!map || depth > kMaxEncodeDepth || ++containers > kMaxEncodeContainers || !path.insert(map).second)
      return nullptr;
    json_object* object = json_object_new_object();
    for (BucketHash::Node* n = map->Hash().First(); n; n = map->Hash().Next(n)) {
      auto* entry = static_cast<DSMapEntry*>(n->element);
      std::string key;
      if (entry->key.Kind() == KIND_STRING) {
        key = WellFormed(RValue_StringText(&entry->key));
      } else if (entry->key.Kind() == KIND_REAL) {
        char digits[16];
        key = IntToText(Double_ToInt32(entry->key.val), digits, 10);
      } else {
        continue;  // keys of other kinds have no JSON name
      }
      // The object takes over the new value, and a null one is stored as JSON null. Keys with the
      // same text share one member: after real 1 and string "1", the entry visited later stays.
      json_object_object_add(object, key.c_str(), Value(&entry->value, depth));
    }
    // Only ancestors count as a cycle, so a map reached twice side by side is written out both
    // times.
    path.erase(map);
    return object;
  }

  json_object* List(CDS_List* list, int depth) {
    if (!list || depth > kMaxEncodeDepth || ++containers > kMaxEncodeContainers || !path.insert(list).second)
      return nullptr;
    json_object* array = json_object_new_array();
    for (int32_t i = 0; i < list->Size(); ++i) json_object_array_add(array, Value(list->GetValue(i), depth));
    path.erase(list);
    return array;
  }

  json_object* Value(const RValue* v, int depth) {
    // The marks lie outside what Kind() returns, so they are tested before the switch; otherwise
    // the structure would print as its index number.
    if (v->Kind() == KIND_REAL && (v->kind & DS_MARK_MAP)) return Map(DsMap_Get(Double_ToInt32(v->val)), depth + 1);
    if (v->Kind() == KIND_REAL && (v->kind & DS_MARK_LIST)) return List(DsList_Get(Double_ToInt32(v->val)), depth + 1);
    switch (v->Kind()) {
      case KIND_REAL:
        // JSON has no infinities or NaN: those print as null.
        return std::isfinite(v->val) ? json_object_new_double(v->val) : nullptr;
      case KIND_STRING:
        return json_object_new_string(WellFormed(RValue_StringText(v)).c_str());
      case KIND_ARRAY: {
        if (depth > kMaxEncodeDepth) return nullptr;
        json_object* array = json_object_new_array();
        if (v->arr)
          for (int32_t r = 0; r < v->arr->rowCount; ++r)
            for (int32_t i = 0; i < v->arr->rows[r].length; ++i)
              json_object_array_add(array, Value(&v->arr->rows[r].items[i], depth + 1));
        return array;
      }
      case KIND_PTR: {
        char text[32];
        std::snprintf(text, sizeof text, "%p", v->ptr);
        return json_object_new_string(text);
      }
      case KIND_UNDEFINED:
        return json_object_new_object();
      case KIND_INT32:
        return json_object_new_int(v->v32);
      case KIND_INT64:
        // Keeps the low 32 bits, read as signed: 4294967301 (2^32 + 5) gives 5, and 2147483648
        // gives -2147483648.
        return json_object_new_int(int32_t(uint32_t(uint64_t(v->v64))));
      case KIND_BOOL:
        return json_object_new_boolean(v->val != 0);
      default:
        return nullptr;
    }
  }
};

}  // namespace

json_object* JSON_FromRValue(const RValue* value) {
  Encoder encoder;
  return encoder.Value(value, 0);
}

json_object* JSON_FromDsMap(CDS_Map* map) {
  Encoder encoder;
  return encoder.Map(map, 0);
}
