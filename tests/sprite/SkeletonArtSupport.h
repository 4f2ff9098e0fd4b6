// A small skeleton for the tests: a 16 × 8 page (red and blue halves), its atlas text and the
// skeleton JSON of two bones with region, mesh, skinned-mesh and bounding-box attachments, two skins
// and two animations.
#pragma once
#include <string>
#include <vector>

#include "support/PNGMaker.h"

namespace skeletontest {

// A 16 × 8 page: the left half red, the right half blue.
inline std::vector<uint8_t> PagePNG() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) rgba.insert(rgba.end(), {uint8_t(x < 8 ? 255 : 0), 0, uint8_t(x < 8 ? 0 : 255), 255});
  return pngmaker::RGBA(16, 8, rgba);
}

inline std::string Atlas(const std::string& page = "hero.png") {
  return "\n" + page +
         "\nsize: 16,8\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: none\n"
         "red\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n"
         "blue\n  rotate: false\n  xy: 8, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n  index: -1\n";
}

// Two bones; a region on the root, a mesh on the arm 10 to 18 to the right, a skinned mesh on
// both and a bounding box; two skins; two animations of one second ("move" shifts the arm 30 to the
// right, "spin" turns the root a quarter).
inline const char* kSkeleton = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 10}],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "box"},
    {"name": "mesh", "bone": "arm", "attachment": "quad"},
    {"name": "skin", "bone": "root"},
    {"name": "hit", "bone": "root", "attachment": "hitbox"}
  ],
  "skins": {
    "default": {
      "body": {"box": {"name": "red", "width": 8, "height": 8}},
      "mesh": {"quad": {"type": "mesh", "name": "blue", "uvs": [0, 0, 1, 0, 1, 1, 0, 1],
                        "vertices": [10, 4, 18, 4, 18, -4, 10, -4], "triangles": [0, 1, 2, 2, 3, 0]}},
      "skin": {"weights": {"type": "skinnedmesh", "name": "blue", "uvs": [0, 0, 1, 0, 1, 1],
                           "vertices": [1, 0, 0, -10, 1, 1, 1, 4, -10, 1, 2, 0, 0, -14, 0.5, 1, 0, -14, 0.5],
                           "triangles": [0, 1, 2]}},
      "hit": {"hitbox": {"type": "boundingbox", "vertices": [-4, -4, 4, -4, 4, 4, -4, 4]}}
    },
    "alt": {"body": {"box": {"name": "blue", "width": 8, "height": 8}}}
  },
  "animations": {
    "move": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 30, "y": 0}]}}},
    "spin": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
             "slots": {"body": {"attachment": [{"time": 0.5, "name": null}]}}}
  }
})";

}  // namespace skeletontest
