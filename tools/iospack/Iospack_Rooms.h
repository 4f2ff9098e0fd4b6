// The room chunk ("ROOM"): room records with their backgrounds, views, instances and legacy tiles
// (first generation), and for record format 2 and later the layer list (second generation).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Iospack_Writer.h"

namespace iospack {

struct RoomBackground {
  bool visible = false, foreground = false;
  int32_t index = -1;
  int32_t x = 0, y = 0;
  bool htiled = true, vtiled = true;
  int32_t hspeed = 0, vspeed = 0;
  bool stretch = false;
};

struct RoomView {
  bool visible = false;
  int32_t xview = 0, yview = 0, wview = 640, hview = 480;
  int32_t xport = 0, yport = 0, wport = 640, hport = 480;
  int32_t hborder = 32, vborder = 32, hspeed = -1, vspeed = -1;
  int32_t object = -1;
};

struct RoomInstance {
  int32_t x = 0, y = 0;
  int32_t object = 0;
  int32_t id = 0;
  int32_t creationCode = -1;  // a code index, -1 for none
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFF;  // blend in the low 24 bits, alpha x 255 in the top 8
  float angle = 0;
};

struct RoomTile {
  int32_t x = 0, y = 0, background = 0, left = 0, top = 0, width = 16, height = 16, depth = 0, id = 0;
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFF;
};

struct LayerSprite {
  std::string name;
  int32_t sprite = 0, x = 0, y = 0;
  float xscale = 1, yscale = 1;
  uint32_t colour = 0xFFFFFFFF;
  float imageSpeed = 1, imageIndex = 0, angle = 0;
};

enum class LayerKind : int32_t { Background = 1, Instances = 2, Assets = 3, Tilemap = 4 };

struct Layer {
  std::string name;
  int32_t id = 0;
  LayerKind kind = LayerKind::Instances;
  int32_t depth = 0;
  float xoffset = 0, yoffset = 0, hspeed = 0, vspeed = 0;
  bool visible = true;
  // Background: visible, foreground, sprite, tiling, stretch, colour, image index and speed.
  bool backgroundVisible = true, foreground = false;
  int32_t sprite = -1;
  bool htiled = false, vtiled = false, stretch = false;
  uint32_t colour = 0xFFFFFFFF;
  float imageIndex = 0, imageSpeed = 1;
  // Instances: the ids of the room's instances on the layer.
  std::vector<int32_t> instanceIds;
  // Assets: legacy tiles and sprites.
  std::vector<RoomTile> tiles;
  std::vector<LayerSprite> sprites;
  // Tilemap: the tileset (a background index), the size in cells and the cell words row by row.
  int32_t tileset = -1, cellsWide = 0, cellsHigh = 0;
  std::vector<uint32_t> cells;
};

struct Room {
  std::string name;
  std::string caption;
  int32_t width = 640, height = 480, speed = 30;
  bool persistent = false;
  uint32_t colour = 0xC0C0C0;
  bool showColour = true;
  int32_t creationCode = -1;
  bool viewsEnabled = false;
  bool clearViewsWithWindowColour = false;
  bool keepDisplayBuffer = false;  // flags bit 2: do not clear the display buffer
  int32_t format = 1;              // 2 and later: the record has a layer list
  std::vector<RoomBackground> backgrounds;
  std::vector<RoomView> views;
  std::vector<RoomInstance> instances;
  std::vector<RoomTile> tiles;
  bool physics = false;
  int32_t physicsTop = 0, physicsLeft = 0, physicsRight = 640, physicsBottom = 480;
  float gravityX = 0, gravityY = 10, pixelsToMetres = 0.1f;
  std::vector<Layer> layers;
};

// Entry i is room index i; an empty optional leaves the slot empty (offset 0).
void WriteRooms(DataFile& file, const std::vector<std::optional<Room>>& rooms);

}  // namespace iospack
