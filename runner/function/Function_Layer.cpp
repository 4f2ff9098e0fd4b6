// Layer builtins: finding, creating and destroying layers, instances on layers, a layer's offsets,
// speeds, scripts and shader, the target room, room-wide queries, depth changes, element moves, the
// forced drawing depth, and the background and sprite elements of layers.
#include <string>
#include <vector>

#include "code/Code_Error.h"
#include "function/Function_Frame.h"
#include "function/Function_GraphicsRest.h"
#include "function/Function_LayerCommon.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "room/Room_Class.h"
#include "platform/Platform_Console.h"
#include "room/Layer_Core.h"
#include "base/Base_Flags.h"
#include "function/Function_Result.h"

// ---- Shared argument handling ----

bool LayerArgs_Check(int32_t argc, int32_t want, const char* name) {
  // The count must match exactly, so a surplus argument is refused just like a missing one: with
  // want 2, both argc 1 and argc 3 show the error and give false. On false the caller returns at
  // once, before it reads args.
  if (argc == want) return true;
  LayerArgs_Error((std::string(name) + "() - wrong number of arguments").c_str());
  return false;
}

void LayerArgs_Error(const char* text) { Error_Show(text, false); }

// Resolves a script's layer argument. A string is looked up as a name, even one that looks like a
// number ("5" is a name, not id 5), and other kinds are converted to an id. A null room gives
// null, so builtins can hand over the target room untested and handle "no room" and "no such
// layer" in one branch.
CLayer* LayerArgs_Layer(CRoom* room, RValue* args, int i) {
  if (!room) return nullptr;
  if (args[i].Kind() == KIND_STRING) return Layer_FindByName(room, Arg_GetString(args, i));
  return Layer_GetFromID(room, Arg_GetInt32(args, i));
}

// Finds an element anywhere in the room by id. Kind 0 accepts an element of any kind; otherwise a
// mismatch gives null, just as a missing element does. BackgroundArg and SpriteArg rely on this
// test for their downcasts.
CLayerElement* LayerArgs_Element(CRoom* room, RValue* args, int i, int32_t kind) {
  CLayerElement* e = Layer_FindElement(room, Arg_GetInt32(args, i));
  return e && (kind == 0 || e->kind == kind) ? e : nullptr;
}

// Unlike LayerArgs_Element, this searches a single layer's list, so an element that exists on
// another layer is not found. A null layer counts as an empty list, which lets callers pass a
// failed layer lookup straight in.
CLayerElement* LayerArgs_ElementOf(const CLayer* layer, int32_t id) {
  for (CLayerElement* e = layer ? layer->first : nullptr; e; e = e->next)
    if (e->id == id) return e;
  return nullptr;
}

// The text goes through "%s" so that a percent sign in it is printed instead of being read as a
// format.
void LayerArgs_Console(const char* text) { DebugConsole->Output("%s", text); }

namespace {

using Args = RValue*;

// The parameter names result, argc and a are part of the contract: the CHECK macros and the
// accessor macros below refer to them by name. The two instance parameters stay unnamed because
// these builtins don't use them.
#define LAYER_BUILTIN(name) void name(RValue& result, CInstance*, CInstance*, int32_t argc, Args a)
// The result starts at `initial` (also when the argument count is wrong), then the count is checked.
#define CHECK_FROM(initial, n, name)           \
  RValue_SetReal(&result, initial);            \
  if (!LayerArgs_Check(argc, n, name)) return; \
  CRoom* room = Layer_TargetRoom()
// Expands to several statements that include a return and declare the local `room`, so it belongs
// at the top of a function body and can't be the unbraced body of an if. `room` may be null
// afterwards. Results start at -1, which the script receives unless the body stores something
// else.
#define CHECK(n, name) CHECK_FROM(-1.0, n, name)

// Goes through a signed integer and reinterprets the bits, so -1 from a script becomes 0xFFFFFFFF.
// It has the same shape as the Arg_Get functions, so it can be passed as the `getter` of the
// setter macros.
uint32_t Arg_GetColour(Args a, int i) { return uint32_t(Arg_GetInt32(a, i)); }

// ---- Layers ----

LAYER_BUILTIN(F_layer_get_id) {
  // The argument is taken as a name here, not as a name or id. When no layer has it, the result
  // stays -1 and nothing is printed.
  CHECK(1, "layer_get_id");
  if (CLayer* l = Layer_FindByName(room, Arg_GetString(a, 0))) SetReal(result, l->id);
}

LAYER_BUILTIN(F_layer_get_depth) {
  CHECK(1, "layer_get_depth");
  // A missing layer leaves -1, which a real layer may also have as its depth; the console line is
  // what tells the two apart.
  if (CLayer* l = LayerArgs_Layer(room, a, 0))
    SetReal(result, l->depth);
  else
    LayerArgs_Console("layer_get_depth() - layer not found in current room\n");
}

// The name is optional, so the exact-count CHECK doesn't fit. Only a call without arguments is
// refused, and arguments after the second are ignored.
void F_layer_create(RValue& result, CInstance*, CInstance*, int32_t argc, Args a) {
  RValue_SetReal(&result, -1.0);
  if (argc < 1) {
    LayerArgs_Error("layer_create() - must have at least 1 argument");
    return;
  }
  const int32_t depth = Arg_GetInt32(a, 0);
  // An omitted name is passed on as a null pointer rather than as an empty string.
  const char* name = argc >= 2 ? Arg_GetString(a, 1) : nullptr;
  if (CLayer* l = Layer_Create(Layer_TargetRoom(), depth, name)) SetReal(result, l->id);
}

LAYER_BUILTIN(F_layer_destroy) {
  CHECK(1, "layer_destroy");
  // The layer is resolved first and then destroyed by its id, so a name works as well as an id.
  // The result is -1 whether or not a layer was destroyed.
  if (CLayer* l = LayerArgs_Layer(room, a, 0))
    Layer_Destroy(room, l->id);
  else
    LayerArgs_Console("layer_destroy() - layer not found in current room\n");
}

// Works in two ways. For a room that is not running, only the instance id is recorded in a new
// element. For the running room, the live instance is taken off its present layer and put on the
// new one. Both paths detach before they attach, so the instance doesn't end up listed on two
// layers.
LAYER_BUILTIN(F_layer_add_instance) {
  CHECK(2, "layer_add_instance");
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  if (!layer) {
    LayerArgs_Error("layer_add_instance() - could not find specified layer in current room");
    return;
  }
  const int32_t id = Arg_GetInt32(a, 1);
  if (room != Run_Room) {
    // Another room: its element for the id moves; the instance is bound when that room starts.
    if (CLayer* old = Layer_GetFromID(room, Layer_FindInstanceLayer(room, id))) {
      // When the id already sits on the wanted layer, just its element is released, since `layer`
      // is still needed for the add below. Another layer goes through the full removal. If no
      // layer holds the id, this whole step is skipped and the move becomes a plain add.
      if (old == layer)
        Layer_ReleaseElement(room, old, Layer_FindInstanceIdElement(old, id));
      else
        Layer_RemoveInstanceIdFrom(room, old, id);
    }
    // The new element carries the id alone. The closing false is the value that `room == Run_Room`
    // would have here, as the create builtins further down pass it.
    auto* e = Layer_TakeRecord<CLayerInstanceElement>();
    e->instanceId = id;
    Layer_AddElement(room, layer, e, false);
    return;
  }
  // Negative ids are turned away before the lookup, so special negative values don't reach
  // Instance_Find and are reported as an instance that can't be found.
  CInstance* instance = id < 0 ? nullptr : Instance_Find(id);
  if (!instance) {
    LayerArgs_Error("layer_add_instance() - could not find specified instance");
    return;
  }
  // An instance already on a layer is detached first. If its m_layerId no longer names a layer of
  // this room, `old` is null and only the marks below are cleared.
  if (instance->m_onLayer) {
    CLayer* old = Layer_GetFromID(room, instance->m_layerId);
    if (old == layer) {
      // Taking the instance off the found layer must not destroy that layer when it empties.
      if (CLayerElement* e = Layer_FindInstanceElement(layer, instance)) Layer_ReleaseElement(room, layer, e);
    } else if (old) {
      Layer_RemoveInstanceFrom(room, old, instance);
    }
    // Both marks are reset together after the detach, so Layer_AddInstanceTo receives an instance
    // that counts as being on no layer, whichever branch ran above.
    instance->m_onLayer = false;
    instance->m_layerId = -1;
  }
  Layer_AddInstanceTo(room, layer, instance);
}

LAYER_BUILTIN(F_layer_remove_instance) {
  CHECK(2, "layer_remove_instance");
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  if (!layer) {
    LayerArgs_Error("layer_remove_instance() - could not find specified layer in current room");
    return;
  }
  const int32_t id = Arg_GetInt32(a, 1);
  CInstance* instance = id < 0 ? nullptr : Instance_Find(id);
  // An unknown instance is raised as an error, while an instance on no layer or on a different one
  // gets just a console line. The result remains -1 in all of these cases and after a successful
  // removal too, so a script can't read the outcome from it.
  if (!instance)
    LayerArgs_Error("layer_remove_instance() - could not find specified instance");
  else if (!instance->m_onLayer)
    LayerArgs_Console("layer_remove_instance() - instance not on any layer\n");
  else if (instance->m_layerId != layer->id)
    LayerArgs_Console("layer_remove_instance() - instance not on specified layer\n");
  else
    Layer_RemoveInstanceFrom(Run_Room, layer, instance);
}

LAYER_BUILTIN(F_layer_has_instance) {
  // The result starts at -1 and becomes 1 on a match. A plain "no" therefore gives -1, not 0, and
  // so do a missing layer and a missing instance; callers should compare with 1.
  CHECK(2, "layer_has_instance");
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  if (!layer) {
    LayerArgs_Console("layer_has_instance() - could not find specified layer in current room\n");
    return;
  }
  const int32_t id = Arg_GetInt32(a, 1);
  CInstance* instance = id < 0 ? nullptr : Instance_Find(id);
  // The answer comes from the instance's own marks, not from a walk over the layer's elements.
  // m_onLayer and m_layerId therefore have to be kept in step with the element lists, as
  // layer_add_instance does.
  if (!instance)
    LayerArgs_Console("layer_has_instance() - could not find specified instance\n");
  else if (instance->m_onLayer && instance->m_layerId == layer->id)
    SetReal(result, 1);
}

LAYER_BUILTIN(F_layer_set_visible) {
  CHECK(2, "layer_set_visible");
  if (CLayer* l = LayerArgs_Layer(room, a, 0))
    l->visible = Arg_GetBool(a, 1);
  else
    LayerArgs_Console("layer_set_visible() - could not find specified layer in current room\n");
}

LAYER_BUILTIN(F_layer_get_visible) {
  // Starting from 0 makes a wrong argument count and a missing layer read as "not visible" rather
  // than as -1.
  CHECK_FROM(0, 1, "layer_get_visible");
  if (CLayer* l = LayerArgs_Layer(room, a, 0))
    SetReal(result, l->visible ? 1 : 0);
  else
    LayerArgs_Console("layer_get_visible() - could not find specified layer in current room\n");
}

LAYER_BUILTIN(F_layer_exists) {
  CHECK_FROM(0, 1, "layer_exists");
  // A null room also ends up as 0, because LayerArgs_Layer answers null for it. No message is
  // printed, since a missing layer is a normal answer here.
  SetReal(result, LayerArgs_Layer(room, a, 0) ? 1 : 0);
}

// Setters and getters of one layer field that say nothing when the layer is missing.
#define LAYER_FLOAT_SETTER(fn, field)                                           \
  LAYER_BUILTIN(F_##fn) {                                                       \
    CHECK(2, #fn);                                                              \
    if (CLayer* l = LayerArgs_Layer(room, a, 0)) l->field = Arg_GetFloat(a, 1); \
  }
// The twin of the float setter for fields that hold whole numbers. The first macro argument
// supplies both the function name and the name shown in errors: layer_shader gives F_layer_shader
// and "layer_shader". The value argument is not read when the layer is missing.
#define LAYER_INT_SETTER(fn, field)                                             \
  LAYER_BUILTIN(F_##fn) {                                                       \
    CHECK(2, #fn);                                                              \
    if (CLayer* l = LayerArgs_Layer(room, a, 0)) l->field = Arg_GetInt32(a, 1); \
  }
// `missing` doubles as the answer for a wrong argument count and for a layer that isn't found,
// because CHECK_FROM stores it before anything can fail.
#define LAYER_GETTER(fn, field, missing)                                    \
  LAYER_BUILTIN(F_##fn) {                                                   \
    CHECK_FROM(missing, 1, #fn);                                            \
    if (CLayer* l = LayerArgs_Layer(room, a, 0)) SetReal(result, l->field); \
  }

// Offsets and speeds fall back to 0, while scripts and the shader fall back to -1. A function
// generated here can be called from scripts only through its entry in kLayerBuiltins, so a new
// line needs a matching row there.
LAYER_FLOAT_SETTER(layer_x, x)
LAYER_FLOAT_SETTER(layer_y, y)
LAYER_GETTER(layer_get_x, x, 0)
LAYER_GETTER(layer_get_y, y, 0)
LAYER_FLOAT_SETTER(layer_hspeed, hspeed)
LAYER_FLOAT_SETTER(layer_vspeed, vspeed)
LAYER_GETTER(layer_get_hspeed, hspeed, 0)
LAYER_GETTER(layer_get_vspeed, vspeed, 0)
LAYER_INT_SETTER(layer_script_begin, beginScript)
LAYER_INT_SETTER(layer_script_end, endScript)
LAYER_INT_SETTER(layer_shader, shader)
LAYER_GETTER(layer_get_script_begin, beginScript, -1)
LAYER_GETTER(layer_get_script_end, endScript, -1)
LAYER_GETTER(layer_get_shader, shader, -1)

// ---- Target room and forced depth ----

void F_layer_set_target_room(RValue&, CInstance*, CInstance*, int32_t, Args a) {
  // The number is handed over unchecked, and the result is left untouched.
  Layer_SetTargetRoom(Arg_GetInt32(a, 0));
}
void F_layer_get_target_room(RValue& result, CInstance*, CInstance*, int32_t, Args) {
  SetReal(result, Layer_GetTargetRoom());
}
// Makes the same call as layer_set_target_room(-1).
void F_layer_reset_target_room(RValue&, CInstance*, CInstance*, int32_t, Args) { Layer_SetTargetRoom(-1); }

void F_layer_force_draw_depth(RValue&, CInstance*, CInstance*, int32_t argc, Args a) {
  if (argc != 2) {
    LayerArgs_Error("layer_force_draw_depth() - takes two parameters");
    return;
  }
  const bool force = Arg_GetBool(a, 0);
  // The depth passes through a 32-bit integer before it becomes a float, so a fractional part
  // given by the script does not survive.
  Layer_ForceDrawDepth(force, float(Arg_GetInt32(a, 1)));
}
void F_layer_is_draw_depth_forced(RValue& result, CInstance*, CInstance*, int32_t, Args) {
  SetReal(result, Layer_IsDrawDepthForced() ? 1 : 0);
}
void F_layer_get_forced_depth(RValue& result, CInstance*, CInstance*, int32_t, Args) {
  SetReal(result, Layer_GetForcedDepth());
}

// ---- Room-wide queries ----

void RealArray(RValue& result, const std::vector<double>& values) {
  // Replaces the -1 that the callers stored beforehand. An empty vector gives a count of 0, so
  // "nothing found" reaches the script as an empty array and stays distinct from the -1 of a
  // failed call.
  CreateRealArray(&result, int32_t(values.size()), values.data());
}

void F_layer_get_all(RValue& result, CInstance*, CInstance*, int32_t argc, Args) {
  RValue_SetReal(&result, -1.0);
  if (argc != 0) {
    LayerArgs_Error("layer_get_all() - doesn't take any arguments");
    return;
  }
  CRoom* room = Layer_TargetRoom();
  if (!room) return;
  std::vector<double> ids;
  // Dynamic layers are left out, and the rest keep the order of the room's list: layers 3, 7
  // (dynamic) and 9 give [3, 9]. A room with nothing but dynamic layers gives an empty array,
  // while no room at all gives -1.
  for (CLayer* l = Layer_First(room); l; l = l->next)
    if (!l->dynamic) ids.push_back(l->id);
  RealArray(result, ids);
}

void F_layer_get_all_elements(RValue& result, CInstance*, CInstance*, int32_t argc, Args a) {
  RValue_SetReal(&result, -1.0);
  if (argc != 1) {
    LayerArgs_Error("layer_get_all_elements() - takes one argument");
    return;
  }
  CLayer* layer = LayerArgs_Layer(Layer_TargetRoom(), a, 0);
  if (!layer) {
    LayerArgs_Console("layer_get_all_elements() - can't find specified layer\n");
    return;
  }
  std::vector<double> ids;
  // Elements of all kinds are listed together, in the layer's own order; a script can sort them
  // out with layer_get_element_type.
  for (CLayerElement* e = layer->first; e; e = e->next) ids.push_back(e->id);
  RealArray(result, ids);
}

void F_layer_get_name(RValue& result, CInstance*, CInstance*, int32_t argc, Args a) {
  RValue_SetReal(&result, -1.0);
  if (argc != 1) {
    LayerArgs_Error("layer_get_name() - takes a layer name or ID");
    return;
  }
  CLayer* layer = LayerArgs_Layer(Layer_TargetRoom(), a, 0);
  if (!layer)
    LayerArgs_Console("layer_get_name() - can't find specified layer\n");
  else
    RValue_SetString(&result, layer->name ? layer->name : "");
}

void F_layer_depth(RValue& result, CInstance*, CInstance*, int32_t argc, Args a) {
  RValue_SetReal(&result, -1.0);
  if (argc != 2) {
    LayerArgs_Error("layer_depth() - wrong number of parameters");
    return;
  }
  CRoom* room = Layer_TargetRoom();
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  if (!layer) {
    LayerArgs_Console("layer_depth() - can't find specified layer\n");
    return;
  }
  const int32_t depth = Arg_GetInt32(a, 1);
  // An unchanged depth ends the call here, which saves the layer update and keeps the instances
  // out of the depth change list.
  if (depth == layer->depth) return;
  Layer_SetDepth(room, layer, depth, false);
  // Instances keep a depth of their own in i_depth, so moving the layer alone would leave them at
  // the old value. Each bound instance gets the new depth and is queued in Run_DepthChangeList.
  // Elements of other kinds are passed over.
  for (CLayerElement* e = layer->first; e; e = e->next) {
    if (e->kind != kLayerElementInstance) continue;
    // An element may have no instance bound to it, as when it merely records an id for a room that
    // hasn't started; there is then nothing to update.
    if (CInstance* i = static_cast<CLayerInstanceElement*>(e)->instance) {
      i->i_depth = float(depth);
      Run_DepthChangeList.AddOnce(i);
    }
  }
}

// The element of a one-argument element query, with its own messages.
CLayerElement* QueriedElement(int32_t argc, Args a, const char* name, const char* countMessage) {
  // A null return means the reason has already been reported, so callers just return and leave the
  // -1 they stored. The count is tested before `a` is read.
  if (argc != 1) {
    LayerArgs_Error(countMessage);
    return nullptr;
  }
  CRoom* room = Layer_TargetRoom();
  if (!room) {
    LayerArgs_Console((std::string(name) + "() - room is invalid\n").c_str());
    return nullptr;
  }
  CLayerElement* e = Layer_FindElement(room, Arg_GetInt32(a, 0));
  if (!e) LayerArgs_Console((std::string(name) + "() - can't find specified element\n").c_str());
  return e;
}

void F_layer_get_element_layer(RValue& result, CInstance*, CInstance*, int32_t argc, Args a) {
  RValue_SetReal(&result, -1.0);
  CLayerElement* e =
      QueriedElement(argc, a, "layer_get_element_layer", "layer_get_element_layer() - takes a single parameter");
  if (!e) return;
  // The element was found in the room, yet its link back to a layer can still be null, so it is
  // tested before the id is read.
  if (e->layer)
    SetReal(result, e->layer->id);
  else
    LayerArgs_Console("layer_get_element_layer() - element is not on a valid layer\n");
}

void F_layer_get_element_type(RValue& result, CInstance*, CInstance*, int32_t argc, Args a) {
  RValue_SetReal(&result, -1.0);
  CLayerElement* e =
      QueriedElement(argc, a, "layer_get_element_type", "layer_get_element_type() - takes a single parameter");
  // The internal kind number goes to the script unchanged, so renumbering the kLayerElement
  // constants would change what games see.
  if (e) SetReal(result, e->kind);
}

void F_layer_element_move(RValue& result, CInstance*, CInstance*, int32_t argc, Args a) {
  RValue_SetReal(&result, -1.0);
  if (argc != 2) {
    LayerArgs_Error("layer_element_move() - takes two parameters");
    return;
  }
  CRoom* room = Layer_TargetRoom();
  if (!room) {
    LayerArgs_Console("layer_element_move() - room is invalid\n");
    return;
  }
  CLayerElement* e = Layer_FindElement(room, Arg_GetInt32(a, 0));
  if (!e) {
    LayerArgs_Console("layer_element_move() - can't find specified element\n");
    return;
  }
  // The target is taken as an id alone; a layer name is not looked up here, unlike in the builtins
  // that use LayerArgs_Layer. The element may be of any kind.
  CLayer* target = Layer_GetFromID(room, Arg_GetInt32(a, 1));
  if (!target)
    LayerArgs_Console("layer_element_move() - can't find target layer\n");
  else
    Layer_MoveElement(room, e, target);
}

// ---- Background elements ----

LayerBackground* BackgroundArg(CRoom* room, Args a) {
  // The downcast is valid because LayerArgs_Element has already compared the kind; a null passes
  // through it unchanged.
  auto* e = static_cast<CLayerBackgroundElement*>(LayerArgs_Element(room, a, 0, kLayerElementBackground));
  // Gives a borrowed pointer that the element goes on owning, so it must not be kept beyond the
  // element's life. Null covers both a missing element and one without background data, which
  // leaves the accessors a single test.
  return e ? e->background.get() : nullptr;
}

// Sprite fields sit in the element itself, so this returns the element, where BackgroundArg
// returns the separate data it holds.
CLayerSpriteElement* SpriteArg(CRoom* room, Args a) {
  return static_cast<CLayerSpriteElement*>(LayerArgs_Element(room, a, 0, kLayerElementSprite));
}

// The element of a layer named after the layer, when it is of a kind.
int32_t NamedAfterLayer(CRoom* room, Args a, int32_t kind) {
  // Looks for an element that shares its layer's name: on layer "sky" it looks for an element
  // "sky". If the element found is of another kind the answer is -1, with no further search for a
  // second match. Unnamed layers give -1 as well.
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  if (!layer || !layer->name) return -1;
  CLayerElement* e = Layer_FindElementByName(room, layer, layer->name);
  return e && e->kind == kind ? e->id : -1;
}

// True only if the element is on this very layer and has the wanted kind. A missing layer yields
// false through LayerArgs_ElementOf.
bool LayerHoldsKind(CRoom* room, Args a, int32_t kind) {
  CLayerElement* e = LayerArgs_ElementOf(LayerArgs_Layer(room, a, 0), Arg_GetInt32(a, 1));
  return e && e->kind == kind;
}

LAYER_BUILTIN(F_layer_background_get_id) {
  CHECK(1, "layer_background_get_id");
  SetReal(result, NamedAfterLayer(room, a, kLayerElementBackground));
}

LAYER_BUILTIN(F_layer_background_exists) {
  CHECK_FROM(0, 2, "layer_background_exists");
  SetReal(result, LayerHoldsKind(room, a, kLayerElementBackground) ? 1 : 0);
}

LAYER_BUILTIN(F_layer_background_create) {
  CHECK(2, "layer_background_create");
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  if (!layer) {
    LayerArgs_Console("layer_background_create() - could not find specified layer in current room\n");
    return;
  }
  // The element's visual data is a separate object that has to be created before its fields are
  // set. The record is completed first and then passed to Layer_AddElement, whose return value
  // becomes the script's result.
  auto* e = Layer_TakeRecord<CLayerBackgroundElement>();
  e->background = std::make_unique<LayerBackground>();
  e->background->sprite = Arg_GetInt32(a, 1);
  e->background->blend = 0xFFFFFFFF;
  SetReal(result, Layer_AddElement(room, layer, e, room == Run_Room));
}

// `getter` names the conversion that suits the field, such as Arg_GetBool or Arg_GetColour. A
// missing element is ignored silently, and the result is -1 even when the field was set.
#define BACKGROUND_SETTER(fn, field, getter)                                  \
  LAYER_BUILTIN(F_##fn) {                                                     \
    CHECK(2, #fn);                                                            \
    if (LayerBackground* b = BackgroundArg(room, a)) b->field = getter(a, 1); \
  }
// `expression` is pasted into the body and has to call the data `b`. Unlike LAYER_GETTER, there
// are two fallbacks: a wrong count leaves the -1 from CHECK, while a missing element gives
// `missing`. So layer_background_get_xscale answers -1 for no arguments and 1 for an unknown id.
#define BACKGROUND_GETTER(fn, expression, missing)                                \
  LAYER_BUILTIN(F_##fn) {                                                         \
    CHECK(1, #fn);                                                                \
    SetReal(result, missing);                                                     \
    if (LayerBackground* b = BackgroundArg(room, a)) SetReal(result, expression); \
  }

// The blend getter casts to a signed integer, so a new background's 0xFFFFFFFF is read back as -1.
// Writing that -1 again restores the same bits through Arg_GetColour.
BACKGROUND_SETTER(layer_background_visible, visible, Arg_GetBool)
BACKGROUND_SETTER(layer_background_change, sprite, Arg_GetInt32)
BACKGROUND_SETTER(layer_background_htiled, htiled, Arg_GetBool)
BACKGROUND_SETTER(layer_background_vtiled, vtiled, Arg_GetBool)
BACKGROUND_SETTER(layer_background_xscale, xscale, Arg_GetFloat)
BACKGROUND_SETTER(layer_background_yscale, yscale, Arg_GetFloat)
BACKGROUND_SETTER(layer_background_blend, blend, Arg_GetColour)
BACKGROUND_SETTER(layer_background_alpha, alpha, Arg_GetFloat)
BACKGROUND_SETTER(layer_background_index, imageIndex, Arg_GetFloat)
BACKGROUND_SETTER(layer_background_speed, imageSpeed, Arg_GetFloat)
BACKGROUND_GETTER(layer_background_get_visible, b->visible ? 1 : 0, 1)
BACKGROUND_GETTER(layer_background_get_sprite, b->sprite, -1)
BACKGROUND_GETTER(layer_background_get_htiled, b->htiled ? 1 : 0, 0)
BACKGROUND_GETTER(layer_background_get_vtiled, b->vtiled ? 1 : 0, 0)
BACKGROUND_GETTER(layer_background_get_xscale, b->xscale, 1)
BACKGROUND_GETTER(layer_background_get_yscale, b->yscale, 1)
BACKGROUND_GETTER(layer_background_get_blend, int32_t(b->blend), 0)
BACKGROUND_GETTER(layer_background_get_alpha, b->alpha, 0)
BACKGROUND_GETTER(layer_background_get_index, b->imageIndex, -1)
BACKGROUND_GETTER(layer_background_get_speed, b->imageSpeed, 0)

// ---- Sprite elements ----

LAYER_BUILTIN(F_layer_sprite_get_id) {
  CHECK(2, "layer_sprite_get_id");
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  const char* name = Arg_GetString(a, 1);
  // The element's name is given by the script here, whereas layer_background_get_id uses the
  // layer's own name. A missing layer or name ends the call with -1 and no message.
  if (!layer || !name) return;
  CLayerElement* e = Layer_FindElementByName(room, layer, name);
  if (e && e->kind == kLayerElementSprite) SetReal(result, e->id);
}

LAYER_BUILTIN(F_layer_sprite_exists) {
  CHECK_FROM(0, 2, "layer_sprite_exists");
  SetReal(result, LayerHoldsKind(room, a, kLayerElementSprite) ? 1 : 0);
}

LAYER_BUILTIN(F_layer_sprite_create) {
  CHECK(4, "layer_sprite_create");
  CLayer* layer = LayerArgs_Layer(room, a, 0);
  if (!layer) {
    LayerArgs_Console("layer_sprite_create() - could not find specified layer in current room\n");
    return;
  }
  // The script's order is layer, x, y, sprite. Fields not set here keep whatever Layer_TakeRecord
  // supplies.
  auto* e = Layer_TakeRecord<CLayerSpriteElement>();
  e->x = Arg_GetFloat(a, 1);
  e->y = Arg_GetFloat(a, 2);
  e->sprite = Arg_GetInt32(a, 3);
  SetReal(result, Layer_AddElement(room, layer, e, room == Run_Room));
}

// Follows the background setters, with `s` as the element: nothing is said when the id is unknown
// or belongs to another kind.
#define SPRITE_SETTER(fn, field, getter)                                      \
  LAYER_BUILTIN(F_##fn) {                                                     \
    CHECK(2, #fn);                                                            \
    if (CLayerSpriteElement* s = SpriteArg(room, a)) s->field = getter(a, 1); \
  }
// `expression` must refer to the element as `s`. As with backgrounds, -1 answers a wrong count and
// `missing` answers an element that isn't there.
#define SPRITE_GETTER(fn, expression, missing)                                    \
  LAYER_BUILTIN(F_##fn) {                                                         \
    CHECK(1, #fn);                                                                \
    SetReal(result, missing);                                                     \
    if (CLayerSpriteElement* s = SpriteArg(room, a)) SetReal(result, expression); \
  }

// The blend getter converts the field straight to double, without the int32_t step of the
// background getter, so the two families can report the same colour as different numbers.
SPRITE_SETTER(layer_sprite_change, sprite, Arg_GetInt32)
SPRITE_SETTER(layer_sprite_index, imageIndex, Arg_GetFloat)
SPRITE_SETTER(layer_sprite_speed, imageSpeed, Arg_GetFloat)
SPRITE_SETTER(layer_sprite_xscale, xscale, Arg_GetFloat)
SPRITE_SETTER(layer_sprite_yscale, yscale, Arg_GetFloat)
SPRITE_SETTER(layer_sprite_angle, angle, Arg_GetFloat)
SPRITE_SETTER(layer_sprite_blend, blend, Arg_GetColour)
SPRITE_SETTER(layer_sprite_alpha, alpha, Arg_GetFloat)
SPRITE_SETTER(layer_sprite_x, x, Arg_GetFloat)
SPRITE_SETTER(layer_sprite_y, y, Arg_GetFloat)
SPRITE_GETTER(layer_sprite_get_sprite, s->sprite, -1)
SPRITE_GETTER(layer_sprite_get_index, s->imageIndex, -1)
SPRITE_GETTER(layer_sprite_get_speed, s->imageSpeed, 0)
SPRITE_GETTER(layer_sprite_get_xscale, s->xscale, 1)
SPRITE_GETTER(layer_sprite_get_yscale, s->yscale, 1)
SPRITE_GETTER(layer_sprite_get_angle, s->angle, 0)
SPRITE_GETTER(layer_sprite_get_blend, double(s->blend), 0)
SPRITE_GETTER(layer_sprite_get_alpha, s->alpha, 0)
SPRITE_GETTER(layer_sprite_get_x, s->x, 0)
SPRITE_GETTER(layer_sprite_get_y, s->y, 0)

// Element destroyers differ only in their name (each removes an element of any kind).
LAYER_BUILTIN(F_layer_background_destroy) {
  CHECK(1, "layer_background_destroy");
  // The id goes on without a lookup here, so this function itself reports nothing about an unknown
  // one, and the result stays -1.
  Layer_RemoveElement(room, Arg_GetInt32(a, 0), true);
}
LAYER_BUILTIN(F_layer_sprite_destroy) {
  CHECK(1, "layer_sprite_destroy");
  Layer_RemoveElement(room, Arg_GetInt32(a, 0), true);
}

// The third column agrees with the count a function checks for itself, except for layer_create,
// which is listed with 2 but also accepts 1. When a builtin's arguments change, the row and the
// check inside the function have to change together.
const BuiltinTableEntry kLayerBuiltins[] = {
    {"layer_get_id", F_layer_get_id, 1, 1},
    {"layer_get_depth", F_layer_get_depth, 1, 1},
    {"layer_create", F_layer_create, 2, 1},
    {"layer_destroy", F_layer_destroy, 1, 1},
    {"layer_add_instance", F_layer_add_instance, 2, 1},
    {"layer_remove_instance", F_layer_remove_instance, 2, 1},
    {"layer_has_instance", F_layer_has_instance, 2, 1},
    {"layer_set_visible", F_layer_set_visible, 2, 1},
    {"layer_get_visible", F_layer_get_visible, 1, 1},
    {"layer_exists", F_layer_exists, 1, 1},
    {"layer_x", F_layer_x, 2, 1},
    {"layer_y", F_layer_y, 2, 1},
    {"layer_get_x", F_layer_get_x, 1, 1},
    {"layer_get_y", F_layer_get_y, 1, 1},
    {"layer_hspeed", F_layer_hspeed, 2, 1},
    {"layer_vspeed", F_layer_vspeed, 2, 1},
    {"layer_get_hspeed", F_layer_get_hspeed, 1, 1},
    {"layer_get_vspeed", F_layer_get_vspeed, 1, 1},
    {"layer_script_begin", F_layer_script_begin, 2, 1},
    {"layer_script_end", F_layer_script_end, 2, 1},
    {"layer_shader", F_layer_shader, 2, 1},
    {"layer_get_script_begin", F_layer_get_script_begin, 1, 1},
    {"layer_get_script_end", F_layer_get_script_end, 1, 1},
    {"layer_get_shader", F_layer_get_shader, 1, 1},
    {"layer_set_target_room", F_layer_set_target_room, 1, 1},
    {"layer_get_target_room", F_layer_get_target_room, 0, 1},
    {"layer_reset_target_room", F_layer_reset_target_room, 0, 1},
    {"layer_get_all", F_layer_get_all, 0, 1},
    {"layer_get_all_elements", F_layer_get_all_elements, 1, 1},
    {"layer_get_name", F_layer_get_name, 1, 1},
    {"layer_depth", F_layer_depth, 2, 1},
    {"layer_get_element_layer", F_layer_get_element_layer, 1, 1},
    {"layer_get_element_type", F_layer_get_element_type, 1, 1},
    {"layer_element_move", F_layer_element_move, 2, 1},
    {"layer_force_draw_depth", F_layer_force_draw_depth, 2, 1},
    {"layer_is_draw_depth_forced", F_layer_is_draw_depth_forced, 0, 1},
    {"layer_get_forced_depth", F_layer_get_forced_depth, 0, 1},
    {"layer_background_get_id", F_layer_background_get_id, 1, 1},
    {"layer_background_exists", F_layer_background_exists, 2, 1},
    {"layer_background_create", F_layer_background_create, 2, 1},
    {"layer_background_destroy", F_layer_background_destroy, 1, 1},
    {"layer_background_visible", F_layer_background_visible, 2, 1},
    {"layer_background_change", F_layer_background_change, 2, 1},
    {"layer_background_htiled", F_layer_background_htiled, 2, 1},
    {"layer_background_vtiled", F_layer_background_vtiled, 2, 1},
    {"layer_background_xscale", F_layer_background_xscale, 2, 1},
    {"layer_background_yscale", F_layer_background_yscale, 2, 1},
    {"layer_background_blend", F_layer_background_blend, 2, 1},
    {"layer_background_alpha", F_layer_background_alpha, 2, 1},
    {"layer_background_index", F_layer_background_index, 2, 1},
    {"layer_background_speed", F_layer_background_speed, 2, 1},
    {"layer_background_get_visible", F_layer_background_get_visible, 1, 1},
    {"layer_background_get_sprite", F_layer_background_get_sprite, 1, 1},
    {"layer_background_get_htiled", F_layer_background_get_htiled, 1, 1},
    {"layer_background_get_vtiled", F_layer_background_get_vtiled, 1, 1},
    {"layer_background_get_xscale", F_layer_background_get_xscale, 1, 1},
    {"layer_background_get_yscale", F_layer_background_get_yscale, 1, 1},
    {"layer_background_get_blend", F_layer_background_get_blend, 1, 1},
    {"layer_background_get_alpha", F_layer_background_get_alpha, 1, 1},
    {"layer_background_get_index", F_layer_background_get_index, 1, 1},
    {"layer_background_get_speed", F_layer_background_get_speed, 1, 1},
    {"layer_sprite_get_id", F_layer_sprite_get_id, 2, 1},
    {"layer_sprite_exists", F_layer_sprite_exists, 2, 1},
    {"layer_sprite_create", F_layer_sprite_create, 4, 1},
    {"layer_sprite_destroy", F_layer_sprite_destroy, 1, 1},
    {"layer_sprite_change", F_layer_sprite_change, 2, 1},
    {"layer_sprite_index", F_layer_sprite_index, 2, 1},
    {"layer_sprite_speed", F_layer_sprite_speed, 2, 1},
    {"layer_sprite_xscale", F_layer_sprite_xscale, 2, 1},
    {"layer_sprite_yscale", F_layer_sprite_yscale, 2, 1},
    {"layer_sprite_angle", F_layer_sprite_angle, 2, 1},
    {"layer_sprite_blend", F_layer_sprite_blend, 2, 1},
    {"layer_sprite_alpha", F_layer_sprite_alpha, 2, 1},
    {"layer_sprite_x", F_layer_sprite_x, 2, 1},
    {"layer_sprite_y", F_layer_sprite_y, 2, 1},
    {"layer_sprite_get_sprite", F_layer_sprite_get_sprite, 1, 1},
    {"layer_sprite_get_index", F_layer_sprite_get_index, 1, 1},
    {"layer_sprite_get_speed", F_layer_sprite_get_speed, 1, 1},
    {"layer_sprite_get_xscale", F_layer_sprite_get_xscale, 1, 1},
    {"layer_sprite_get_yscale", F_layer_sprite_get_yscale, 1, 1},
    {"layer_sprite_get_angle", F_layer_sprite_get_angle, 1, 1},
    {"layer_sprite_get_blend", F_layer_sprite_get_blend, 1, 1},
    {"layer_sprite_get_alpha", F_layer_sprite_get_alpha, 1, 1},
    {"layer_sprite_get_x", F_layer_sprite_get_x, 1, 1},
    {"layer_sprite_get_y", F_layer_sprite_get_y, 1, 1},
};

}  // namespace

// The layer family: layers and their background and sprite elements, then tilemaps and tiles.
void Layer_RegisterBuiltins() {
  // The table has internal linkage through the unnamed namespace, so other source files reach
  // these builtins by calling this function.
  Builtin_RegisterTable(kLayerBuiltins);
  Function_Tilemap_Register();
}
