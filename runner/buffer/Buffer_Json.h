// The engine's value-to-JSON conversion, one for json_encode, the device-bound map files and the
// script object model's JSON.stringify: a real becomes a JSON number (null when it is not finite,
// which JSON cannot hold), a string a JSON string (each byte that starts no well-formed UTF-8
// character as U+FFFD), an engine array one JSON array of every element of every row, a pointer the
// text of its address ("%p"), undefined an empty JSON object, 32- and 64-bit integers a JSON integer
// of their low 32 bits, a boolean true or false; a value marked as a ds_map or ds_list index the
// object or array of that structure. A script object and every other kind give null (JSON null), as
// do a missing structure, nesting past 256 levels, a structure already on the path (a cycle) and
// structures past 2^20 in one conversion.
#pragma once

struct json_object;
struct RValue;
class CDS_Map;

// A new json-c value (its owner puts it), or null for JSON null.
json_object* JSON_FromRValue(const RValue* value);
// A map as a new JSON object of its entries in the map's own order (keys that are neither strings
// nor reals are left out), or null for a null map.
json_object* JSON_FromDsMap(CDS_Map* map);
