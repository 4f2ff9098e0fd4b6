// The sprite builtins of the resource family: queries and properties, and sprites made, copied,
// edited, deleted and saved at run time.
#pragma once
#include <cstdint>

class CInstance;
struct RValue;

void Function_Sprite_Register();
// The background builtins of the same family (registered after the sprite ones).
void Function_Background_Register();
// The font builtins of the same family (registered after the background ones).
void Function_Font_Register();
// The builtins that copy one resource into another of its kind are not supported: -1 and the console
// line "unsupported function".
void F_ResourceUnsupported(RValue& result, CInstance* self, CInstance* other, int32_t argc, RValue* args);

// The walk of the *_prefetch_multi and *_flush_multi builtins over their one-row array of indices:
// result -1, then `each` on every element that is a real, in order; `each` answers -1 to end the
// walk with -1 (an element it cannot serve), anything else to go on; a walk that ends normally
// gives 0. The console lines begin with the builtin's name (and speak of sprite indices for the
// background builtins too).
void Resource_ForEachOfArray(RValue& result, RValue* array, const char* builtin,
                             int32_t (*each)(const char* builtin, int32_t index));
