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
