// JSON conversion between ds_maps and text (json_encode, json_decode and the device-bound map files).
#pragma once
#include <cstdint>
#include <string>

// The JSON text of the map; false (text untouched) for an index with no map.
bool JSON_EncodeMap(int32_t mapIndex, std::string& text);
// Parses the text (no wrapping) as a JSON object and fills a new map when mapIndex is below 0
// (returning its index) or the given map (returning -1). -1 and nothing made when the text does not
// parse as an object. A name that occurs twice keeps its first value.
int32_t JSON_DecodeToMap(const char* text, size_t length, int32_t mapIndex);
// json_decode's rule: the text trimmed; an object as it is, an array or anything else wrapped as
// the "default" entry; a text that does not parse is wrapped as a string once more. The new map's
// index, or -1.
int32_t JSON_DecodeText(const char* text);
