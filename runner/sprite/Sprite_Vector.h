// Vector sprites: a dictionary of pre-tessellated shapes and bitmaps and a timeline of frames that
// place them (depth, clip depth, colour transform, matrix). Coordinates of shapes are in twips
// (1/20 pixel); bounds are kept in pixels. Loading is in Sprite_VectorLoad.cpp, drawing in
// Sprite_VectorDraw.cpp.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "platform/MemoryManager.h"

class CSprite;
struct TextureRecord;

// Every block of the vector data comes from the engine's memory manager, zero-filled: the arrays
// through this allocator, the records through SWF_Block's operators.
template <typename T>
struct SWF_Allocator {
  using value_type = T;
  SWF_Allocator() = default;
  template <typename U>
  SWF_Allocator(const SWF_Allocator<U>&) {}
  T* allocate(size_t n) {
    const size_t bytes = n * sizeof(T);
    void* p = n <= UINT32_MAX / sizeof(T) ? MEM_ALLOC(uint32_t(bytes > 0 ? bytes : 1), true) : nullptr;
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { MEM_FREE(p); }
  template <typename U>
  bool operator==(const SWF_Allocator<U>&) const {
    return true;
  }
};
template <typename T>
using SWF_Array = std::vector<T, SWF_Allocator<T>>;

struct SWF_Block {
  static void* operator new(size_t size) { return SWF_Allocator<uint8_t>().allocate(size); }
  static void operator delete(void* p) { MEM_FREE(p); }
};

constexpr uint32_t SWF_ITEM_SHAPE = 1;
constexpr uint32_t SWF_ITEM_BITMAP = 2;
constexpr uint32_t SWF_FILL_SOLID = 1;
constexpr uint32_t SWF_FILL_GRADIENT = 2;
constexpr uint32_t SWF_FILL_BITMAP = 3;

// The most vertices a subshape draws (index words are 16 bits).
constexpr uint32_t kSWFMaxVertices = 65536;

struct SWF_Point {
  float x, y;
};
// A 4×4 row-vector matrix: a point (x, y) maps to (x·m[0] + y·m[4] + m[12], x·m[1] + y·m[5] + m[13]).
struct SWF_Matrix {
  float m[16];
  static SWF_Matrix Identity();
  // From a stored 3×3 matrix a, c, tx / b, d, ty.
  static SWF_Matrix From3x3(float a, float c, float tx, float b, float d, float ty);
};
// a × b (a applied first).
SWF_Matrix SWF_Multiply(const SWF_Matrix& a, const SWF_Matrix& b);

struct SWF_GradientRecord {
  int32_t ratio;
  uint32_t colour;
};

// A fill style record: the kind word, then what its kind holds. A group's slot for a fill of any
// other kind stays empty (null).
struct SWF_FillStyle : SWF_Block {
  const uint32_t kind;
  virtual ~SWF_FillStyle() = default;

 protected:
  explicit SWF_FillStyle(uint32_t fillKind) : kind(fillKind) {}
};

struct SWF_SolidFill : SWF_FillStyle {
  static constexpr uint32_t kKind = SWF_FILL_SOLID;
  SWF_SolidFill() : SWF_FillStyle(kKind) {}
  uint32_t colour = 0;
};

// Gradient kind 0 linear, 1 radial; its records; its texture (−1 / null until built).
struct SWF_GradientFill : SWF_FillStyle {
  static constexpr uint32_t kKind = SWF_FILL_GRADIENT;
  SWF_GradientFill() : SWF_FillStyle(kKind) {}
  uint32_t gradientKind = 0;
  SWF_Matrix matrix{};
  SWF_Array<SWF_GradientRecord> records;
  int32_t textureId = -1;
  TextureRecord* texture = nullptr;
};

// The wrap word, the bitmap's id and its dictionary index (−1 when not found).
struct SWF_BitmapFill : SWF_FillStyle {
  static constexpr uint32_t kKind = SWF_FILL_BITMAP;
  SWF_BitmapFill() : SWF_FillStyle(kKind) {}
  uint32_t wrap = 0;
  uint32_t bitmapId = 0;
  int32_t bitmapIndex = -1;
  SWF_Matrix matrix{};
};

struct SWF_SubShape {
  int32_t first = 0;  // kept, not used
  int32_t fillIndex = -1, lineIndex = -1;
  SWF_Array<SWF_Point> vertices;      // nV
  SWF_Array<uint16_t> pairs;          // 2 × nP, kept
  SWF_Array<uint16_t> triangles;      // 3 × nT
  SWF_Array<SWF_Point> lineVertices;  // nLV
  SWF_Array<uint16_t> lineTriangles;  // 3 × nLT
  SWF_Array<uint16_t> fillEdges;      // 2 × nFE
  SWF_Array<SWF_Point> fillOffsets;   // nFA
  SWF_Array<uint16_t> lineEdges;      // 2 × nLE
  SWF_Array<SWF_Point> lineOffsets;   // nLA
};

struct SWF_StyleGroup {
  SWF_Array<std::unique_ptr<SWF_FillStyle>> fills;  // null: a fill of an unknown kind
  SWF_Array<uint32_t> lineColours;
  SWF_Array<SWF_SubShape> subshapes;
};

// A dictionary record: its kind and id, then what its kind holds. An item of any other kind is
// this record alone, of kind 0.
struct SWF_DictionaryItem : SWF_Block {
  const uint32_t kind = 0;
  uint32_t id = 0;
  SWF_DictionaryItem() = default;
  virtual ~SWF_DictionaryItem() = default;

 protected:
  explicit SWF_DictionaryItem(uint32_t itemKind) : kind(itemKind) {}
};

struct SWF_ShapeItem : SWF_DictionaryItem {
  static constexpr uint32_t kKind = SWF_ITEM_SHAPE;
  SWF_ShapeItem() : SWF_DictionaryItem(kKind) {}
  SWF_Array<SWF_StyleGroup> groups;
  uint32_t shapeBounds[4] = {};  // kept, not used
};

// The texture (−1 / null until decoded) and its size.
struct SWF_BitmapItem : SWF_DictionaryItem {
  static constexpr uint32_t kKind = SWF_ITEM_BITMAP;
  SWF_BitmapItem() : SWF_DictionaryItem(kKind) {}
  int32_t textureId = -1;
  TextureRecord* texture = nullptr;
  int32_t width = 0, height = 0;
};

// A record as one of its kinds; null when it is of another kind or there is none.
template <typename Kind, typename Record>
const Kind* SWF_As(const Record* record) {
  return record && record->kind == Kind::kKind ? static_cast<const Kind*>(record) : nullptr;
}
template <typename Kind, typename Record>
Kind* SWF_As(Record* record) {
  return record && record->kind == Kind::kKind ? static_cast<Kind*>(record) : nullptr;
}

struct SWF_DisplayObject {
  uint32_t characterPresent = 0;
  uint32_t itemIndex = 0;
  int32_t depth = 0, clipDepth = 0;
  int32_t mul[4] = {};
  int32_t add[4] = {};
  int32_t outerAdd[4] = {};
  float bounds[4] = {};  // min x, max x, min y, max y in pixels
  SWF_Matrix matrix{};
};

struct SWF_Frame {
  SWF_Array<SWF_DisplayObject> objects;
  float bounds[4] = {};
};

struct SWF_Timeline {
  uint32_t first = 0;    // kept, not used
  float bounds[4] = {};  // min x, max x, min y, max y in pixels
  SWF_Array<SWF_Frame> frames;
};

// The vector data of a sprite.
struct SWF_Vector : SWF_Block {
  SWF_Array<std::unique_ptr<SWF_DictionaryItem>> vectorItems;  // the dictionary, vectorItemCount entries
  int32_t vectorItemCount = 0;
  SWF_Timeline vectorTimeline;
};

// The colour of a gradient at a ratio (clamped to 0–255).
uint32_t SWF_GradientColour(const SWF_GradientFill& fill, int32_t ratio);

// Reads a vector block of a given length into the sprite with the given origin. False, with a
// console line naming what is wrong and the sprite left without vector data, for damaged data.
bool Sprite_LoadVectorData(CSprite* sprite, const uint8_t* block, uint64_t length, int32_t xOrigin, int32_t yOrigin);
// Reads a vector file (save area first, then the program folder); on success the sprite is of kind 1.
bool Sprite_LoadVectorFile(CSprite* sprite, const char* name, int32_t xOrigin, int32_t yOrigin);
// True when a file name ends in ".kxs" (any case).
bool Sprite_IsVectorFileName(const char* name);

// The anti-aliasing fringes of vector drawing: on or off, and their width in pixels (0–1).
void Sprite_SetVectorAA(bool on);
void Sprite_SetVectorAALevel(float level);
float Sprite_GetVectorAALevel();
