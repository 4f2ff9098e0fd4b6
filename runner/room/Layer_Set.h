// A room's layer list with its id maps and one-entry element cache (held by CRoom::layerSet).
#pragma once
#include <cstdint>

#include "support/Support_IdMap.h"

class CLayer;
class CRoom;
struct CLayerElement;

struct RoomLayerSet {
  ~RoomLayerSet();
  CLayer* first = nullptr;  // ascending depth
  CLayer* last = nullptr;
  int32_t count = 0;
  IdMap<CLayer*> layers{128};           // layer id → layer
  IdMap<CLayerElement*> elements{128};  // element id → element of any layer
  CLayerElement* cache = nullptr;       // the element found last
  // The largest layer id read from the game data: layers made at run time get ids above it.
  static int32_t highestLoadedId;
};

// The room's layer set, made when first needed.
RoomLayerSet& Layer_SetOf(CRoom* room);
// Links a layer before another (null: at the tail), counts it and maps it by its id.
void LayerSet_Link(RoomLayerSet& set, CLayer* layer, CLayer* before);
// Links a layer after the layers of its depth or smaller.
void LayerSet_InsertByDepth(RoomLayerSet& set, CLayer* layer);
// Appends an element to a layer's list (the maps are not touched).
void LayerElement_Append(CLayer* layer, CLayerElement* element);
// A process-wide copy of a name that lives as long as the program (null for null).
const char* Layer_InternName(const char* name);
