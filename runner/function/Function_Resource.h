// The resource family: scripts, timelines and objects; rooms and assets found by name.
#pragma once
#include <cstdint>

#include "base/RValue.h"

// The first resource of that name in the order sprite, legacy sound, object, audio asset,
// background, path, font, timeline, script, room, shader; -1 when none. Objects, timelines,
// scripts and rooms are found through one name map per kind, made on the first lookup and again
// after that kind's table grew or lost an entry.
int32_t Asset_FindIndex(const char* name);
// The lookup behind asset_get_index: resources first (exact name), then constants (exact name,
// newest first). The result is real -1 and the answer false when nothing matches.
bool Asset_GetIndex(const char* name, RValue* result);
// Drops the name maps (the resource tables were loaded anew).
void Asset_ForgetNames();

// Registers the resource family's builtins ("Resource.."): sprites, backgrounds, fonts and paths
// (Function_Sprite.h, Function_Frame.h), then sound resources, scripts, timelines and objects, then
// rooms and assets.
void Function_Resource_Register();
// The parts after the paths, in the order Function_Resource_Register calls them.
void Function_SoundResource_Register();
void Function_ResourceObject_Register();
void Function_ResourceRoom_Register();
