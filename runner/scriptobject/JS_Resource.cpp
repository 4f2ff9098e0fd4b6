// The "resource" object of the global object: every resource of the game by its name, as its
// index (objects, sprites, sounds, audio assets, backgrounds, paths, fonts, timelines, scripts,
// rooms, shaders, in this order; a later kind wins a shared name).
#include "background/Background_Main.h"
#include "font/Font_Main.h"
#include "graphics/Graphics_Shader.h"
#include "object/Object_Base.h"
#include "object/Object_Class.h"
#include "path/Path_Main.h"
#include "room/Room_Main.h"
#include "script/Script_Main.h"
#include "scriptobject/JS_Natives.h"
#include "scriptobject/JS_Object.h"
#include "sound/Audio_Main.h"
#include "sound/Sound_Main.h"
#include "sprite/Sprite_Main.h"
#include "timeline/TimeLine_Main.h"

namespace {

struct ResourceKind {
  int32_t (*count)();
  bool (*exists)(int32_t);
  const char* (*name)(int32_t);
};

const char* ShaderName(int32_t i) {
  ShaderResource* s = Shader_Get(i);
  return s ? s->name.c_str() : nullptr;
}

}  // namespace

void JS_CreateResourceObject() {
  if (!Run_GlobalObject || !g_JSPrototypes.object) return;
  const ResourceKind kinds[] = {
      {Object_Count, Object_Exists, Object_GetName},
      {Sprite_Number, Sprite_Exists, Sprite_Name},
      {Sound_Count, Sound_Exists, Sound_GetName},
      {Audio_Count, Audio_Exists, Audio_GetSoundName},
      {Background_Number, Background_Exists, Background_Name},
      {Path_Count, Path_Exists, Path_GetName},
      {Font_Number, Font_Exists, Font_Name},
      {TimeLine_Count, TimeLine_Exists, TimeLine_GetName},
      {Script_Count, Script_Exists, Script_GetName},
      {Room_Count, Room_Exists, Room_GetName},
      {Shader_Count, Shader_Exists, ShaderName},
  };
  RValue resource = JS_Undefined();
  JS_NewPlainObject(&resource);
  for (const ResourceKind& kind : kinds)
    for (int32_t i = 0; i < kind.count(); ++i) {
      if (!kind.exists(i)) continue;
      const char* name = kind.name(i);
      if (name && *name) resource.obj->AddRealProperty(name, i, PROP_ENUMERABLE);
    }
  Run_GlobalObject->AddObjectProperty("resource", resource.obj, PROP_ENUMERABLE);
}
