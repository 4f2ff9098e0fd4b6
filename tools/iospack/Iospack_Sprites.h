// The image resources' chunks: sprites ("SPRT", bitmap sprites) and backgrounds ("BGND"). Frames
// and background images are texture-page entries of the "TPAG" chunk, named by entry index.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Iospack_Writer.h"

namespace iospack {

struct Sprite {
  std::string name;
  int32_t width = 1, height = 1;
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // bounding box (written left, right, bottom, top)
  bool transparent = true, smooth = false, preload = true;
  int32_t bboxMode = 0;
  bool precise = false;
  int32_t xOrigin = 0, yOrigin = 0;
  std::vector<int32_t> frames;  // texture-page entry per frame, -1 for none
  // Collision masks, width × height bytes each (non-zero solid); written bit-packed.
  std::vector<std::vector<uint8_t>> masks;
  // The extended layout (frame-count word −1, version, kind, playback speed in second-generation
  // files) instead of the plain one.
  bool extended = false;
  int32_t kind = 0;
  float playbackSpeed = 30.0f;
  // The payload of a kind-1 (vector block) or kind-2 (skeleton) record, after its header word.
  std::vector<uint8_t> payload;
};

struct Background {
  std::string name;
  bool transparent = false, smooth = false, preload = true;
  int32_t entry = -1;  // texture-page entry, -1 for none
  // Tile-set fields (record version 2; read only in second-generation files).
  int32_t version = 1;
  int32_t tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0, framesPerTile = 0;
  int32_t tileCount = 0;
  int64_t frameLength = 0;
  std::vector<uint32_t> tileFrames;  // tileCount × framesPerTile entries
};

// Entry i is resource index i; an empty optional leaves the slot empty (offset 0). `pages` are the
// labels of the texture-page entries (from ReserveTexturePages). `secondGeneration` is the
// general-information chunk's major version above 1: it decides the frame-count words.
void WriteSprites(DataFile& file, const std::vector<std::optional<Sprite>>& sprites, const std::vector<Label>& pages,
                  bool secondGeneration);
void WriteBackgrounds(DataFile& file, const std::vector<std::optional<Background>>& backgrounds,
                      const std::vector<Label>& pages);

// The payload of a skeleton sprite's record: the lengths, the page size, the skeleton JSON and the
// atlas text (both scrambled) and the page image (PNG).
std::vector<uint8_t> SkeletonPayload(const std::string& json, const std::string& atlas,
                                     const std::vector<uint8_t>& page, int32_t pageWidth, int32_t pageHeight);

// The label of an entry index (kNoLabel for −1); throws std::runtime_error for an index beyond the list.
Label PageLabel(const std::vector<Label>& pages, int32_t entry);

}  // namespace iospack
