// JSON.parse and JSON.stringify over json-c: parsed objects become plain script objects whose
// members are enumerable, configurable and writable data properties in the text's order, arrays
// become Array objects; stringify writes an object's own enumerable properties through the engine's
// value-to-JSON conversion.
#include <json-c/json.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "buffer/Buffer_Json.h"
#include "object/Object_Base.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"

namespace {

void FromJSON(json_object* j, RValue* out);

// A JSON object as a new plain object; members whose value is null are left out.
void JS_ObjectFromJSON(json_object* j, RValue* out) {
  JS_NewPlainObject(out);
  json_object_object_foreach(j, key, member) {
    if (!member) continue;
    RValue value = RValue_MakeReal(0);
    FromJSON(member, &value);
    out->obj->AddValueProperty(key, &value, PROP_ALL);
    RValue_Free(&value);
  }
}

// A JSON array as a new Array object (a null element is undefined).
void ArrayFromJSON(json_object* j, RValue* out) {
  const size_t n = json_object_array_length(j);
  JS_NewArrayObject(out, 0);
  KxObjectBase* store = JS_ArrayStoreOf(out->obj);
  for (size_t i = 0; store && i < n && i < kJSArrayMaxCells; ++i) {
    RValue value = JS_Undefined();
    FromJSON(json_object_array_get_idx(j, i), &value);
    value.flags = PROP_ALL;
    JS_ArrayStorePut(store, uint32_t(i), &value);
    RValue_Free(&value);
  }
}

// A single json-c value as an engine value: null undefined, a boolean the real 1 or 0, a double or
// an int a real, a string a string value holding a copy; other types leave the result as it was.
void JSON_ScalarToRValue(json_object* j, RValue* out) {
  switch (json_object_get_type(j)) {
    case json_type_null:
      RValue_Free(out);
      break;
    case json_type_boolean:
      RValue_SetReal(out, json_object_get_boolean(j) ? 1 : 0);
      break;
    case json_type_double:
    case json_type_int:
      RValue_SetReal(out, json_object_get_double(j));
      break;
    case json_type_string:
      RValue_Free(out);
      RValue_SetString(out, json_object_get_string(j));
      break;
    default:
      break;
  }
}

// Any JSON value as a script value: objects and arrays as new objects, the rest as scalars.
void FromJSON(json_object* j, RValue* out) {
  switch (json_object_get_type(j)) {
    case json_type_object:
      RValue_Free(out);
      JS_ObjectFromJSON(j, out);
      break;
    case json_type_array:
      RValue_Free(out);
      ArrayFromJSON(j, out);
      break;
    default:
      JSON_ScalarToRValue(j, out);
      break;
  }
}

bool IsJSONSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

void F_JS_JSON_parse(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  RValue text = JS_Unset();
  const JSResult r = JS_ToString(&text, JS_Arg(argCount, args, 0));
  if (r != JS_DONE) {
    RValue_Free(&text);
    if (r == JS_FAILED) JS_ThrowTypeError("Could not convert JSON.parse argument to string before parsing");
    return;
  }
  const char* t = JS_TextOf(&text);
  const size_t n = std::strlen(t);
  if (n >= size_t(INT_MAX)) {
    RValue_Free(&text);
    JS_ThrowSyntaxError("JSON.parse - error parsing input data");
    return;
  }
  json_tokener* tok = json_tokener_new();
  // The terminator goes in too, so that a number at the very end is complete.
  json_object* parsed = json_tokener_parse_ex(tok, t, int(n) + 1);
  const size_t end = json_tokener_get_parse_end(tok);
  const json_tokener_error error = json_tokener_get_error(tok);
  json_tokener_free(tok);
  // A tokener that stopped before the end of the text, whether at a second value or at a fault,
  // names where; only white space may follow a complete value.
  size_t rest = end;
  if (error == json_tokener_success)
    while (rest < n && IsJSONSpace(t[rest])) ++rest;
  RValue_Free(&text);
  if (rest < n) {
    if (parsed) json_object_put(parsed);
    char message[128];
    std::snprintf(message, sizeof message, "JSON.parse - unexpected non-whitespace character at pos %d of input",
                  int(end));
    JS_ThrowSyntaxError(message);
    return;
  }
  if (error != json_tokener_success) {
    if (parsed) json_object_put(parsed);
    JS_ThrowSyntaxError("JSON.parse - error parsing input data");
    return;
  }
  FromJSON(parsed, &result);
  if (parsed) json_object_put(parsed);
}

void F_JS_JSON_stringify(RValue& result, CInstance*, CInstance*, int32_t argCount, RValue* args) {
  const RValue* v = JS_Arg(argCount, args, 0);
  json_object* j = nullptr;
  if (v->Kind() == KIND_OBJECT && v->obj) {
    j = json_object_new_object();
    JSPropertyIterator* it = JS_PropertyIterator_Init(v->obj, PROP_ENUMERABLE, false);
    std::string name;
    while (JS_PropertyIterator_Next(it, &name)) {
      RValue value = JS_Unset();
      JS_GetProperty(v->obj, &value, name.c_str());
      json_object_object_add(j, name.c_str(), JSON_FromRValue(&value));
      RValue_Free(&value);
    }
    JS_PropertyIterator_Delete(it);
  } else {
    j = JSON_FromRValue(v);
  }
  JS_SetText(result, j ? json_object_to_json_string(j) : "null");
  if (j) json_object_put(j);
}
