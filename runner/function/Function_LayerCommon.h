// What the layer, tilemap and layer-tile builtins share: the argument-count check, layer arguments
// given by name or id, and the console notes.
#pragma once
#include <cstdint>

#include "base/RValue.h"

class CLayer;
class CRoom;
struct CLayerElement;

// False, after the runtime error "<name>() - wrong number of arguments", when argc is not want.
bool LayerArgs_Check(int32_t argc, int32_t want, const char* name);
// Shows a runtime error (not fatal) with the text as it is.
void LayerArgs_Error(const char* text);
// A layer argument: a string names a layer (ignoring case), anything else is a layer id.
CLayer* LayerArgs_Layer(CRoom* room, RValue* args, int i);
// An element argument of one kind (any kind for kind 0), or null.
CLayerElement* LayerArgs_Element(CRoom* room, RValue* args, int i, int32_t kind);
// The first element of a layer with an id.
CLayerElement* LayerArgs_ElementOf(const CLayer* layer, int32_t id);
void LayerArgs_Console(const char* text);

// The tilemap, tile-word and layer-tile builtins, registered after the layer builtins.
void Function_Tilemap_Register();
