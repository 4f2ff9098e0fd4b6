// Loading vector data: the block of a kind-1 sprite record or of a ".kxs" file, its gradient and
// bitmap textures, its run-length collision masks, and releasing it all.
//
// Nothing in the block is trusted: every count is checked against the bytes that remain before
// anything is allocated for it, every index against what it names, and every size against a bound,
// and a block that breaks any of these refuses the whole sprite with one console line, the textures
// its earlier items made freed again.
#include <strings.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "base/Base_Truncate.h"
#include "buffer/Buffer_SaveArea.h"
#include "bytes/Bytes_Reader.h"
#include "graphics/Graphics_Image.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "graphics_api/GraphicsAPI_Texture.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Vector.h"
#include "sprite/Sprite_VectorSkeleton.h"

namespace {

// The largest side of a bitmap or of a collision mask, and the most mask bytes a sprite may hold.
constexpr uint32_t kMaxSide = 16384;
// This caps all of a sprite's masks together, at 268,435,456 bytes: one mask of 16384 × 16384 just
// fits, a second of that size does not.
constexpr uint64_t kMaxMaskBytes = uint64_t{1} << 28;

// A damaged block: what is wrong, for the console line.
struct Refusal {
  std::string what;
};

// Every read through this class either returns a value that lay inside the block or throws
// Refusal, so the parsing functions below carry no error returns. Pointers it hands out lead into
// the caller's block, which must therefore outlive them.
class BlockReader {
 public:
  BlockReader(const uint8_t* data, uint64_t length)
      : image_{const_cast<uint8_t*>(data), size_t(length)}, r_(image_, uint64_t{0}, length) {}

  uint32_t U32() { return Check(r_.U32(), "the block ends inside a record"); }
  int32_t I32() { return Check(r_.I32(), "the block ends inside a record"); }
  float F32() { return Check(r_.F32(), "the block ends inside a record"); }
  // A count of elements of a given size that must all lie in what remains.
  uint32_t Count(uint64_t elementSize, const char* what) {
    const uint32_t n = U32();
    if (elementSize != 0 && n > r_.Remaining() / elementSize) throw Refusal{std::string(what) + " runs past the end"};
    return n;
  }
  // n bytes, then the padding to a multiple of 4.
  const uint8_t* Bytes(uint64_t n, const char* what) {
    // Five bytes take up eight. The padding must be present too, even after the last run of bytes
    // in the block.
    const uint64_t padded = (n + 3) & ~uint64_t{3};
    if (padded > r_.Remaining()) throw Refusal{std::string(what) + " runs past the end"};
    const uint8_t* p = r_.Pointer();
    r_.Skip(padded);
    return p;
  }
  void Skip(uint64_t n) {
    if (!r_.Skip(n)) throw Refusal{"the block ends inside a record"};
  }
  uint64_t Remaining() const { return r_.Remaining(); }

 private:
  template <typename T>
  T Check(T v, const char* what) {
    // The check comes after the read, so the value of a failed read is dropped here and never
    // reaches a caller.
    if (!r_.Ok()) throw Refusal{what};
    return v;
  }
  // This member must stay declared before the reader: members are initialised in declaration
  // order, and the reader is constructed from it.
  GameImage image_;
  ChunkReader r_;
};

uint32_t ColourBytes(BlockReader& r) { return r.U32(); }  // red, green, blue, alpha: the low byte first

// All nine floats are read, though the last row goes unused, because the position must move past
// it to the next record.
SWF_Matrix ReadMatrix(BlockReader& r) {
  float v[9];
  for (float& f : v) f = r.F32();
  return SWF_Matrix::From3x3(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// The array is allocated at once for n points, so the caller must first have checked n against
// what remains.
SWF_Array<SWF_Point> ReadPoints(BlockReader& r, uint32_t n) {
  SWF_Array<SWF_Point> points(n);
  for (SWF_Point& p : points) {
    p.x = r.F32();
    p.y = r.F32();
  }
  return points;
}

// n index words, each below limit.
SWF_Array<uint16_t> ReadIndices(BlockReader& r, uint64_t n, uint32_t limit, const char* what) {
  SWF_Array<uint16_t> out(n);
  for (uint16_t& v : out) {
    // Only the low 16 bits of the stored word count. A limit of 0x10000 therefore accepts every
    // word, and a limit of 0 refuses the first one.
    const uint32_t word = r.U32() & 0xFFFFu;
    if (word >= limit) throw Refusal{std::string(what) + " names a vertex that is not there"};
    v = uint16_t(word);
  }
  return out;
}

// The drawing code tests the record and FreeTextures tests the id, so both are handed back. The
// record is null when the id names no existing texture.
int32_t MakeTexture(const std::vector<uint32_t>& pixels, int32_t w, int32_t h, TextureRecord** record) {
  const int32_t id =
      GR_Texture_Create_From_Pixels(w, h, reinterpret_cast<const uint8_t*>(pixels.data()), uint32_t(pixels.size() * 4));
  *record = GR_Texture_Exists(id) ? GR_Texture_Get_Record(id) : nullptr;
  return id;
}

// Bakes the colour ramp into pixels, so that drawing a gradient is an ordinary textured draw. It
// needs the records to be filled in first. A gradient kind other than 0 or 1 gets no texture, and
// DrawFill then draws nothing for it.
void SWF_BuildGradientTexture(SWF_GradientFill& fill) {
  std::vector<uint32_t> pixels;
  int32_t w = 0, h = 0;
  if (fill.gradientKind == 0) {
    w = 256;
    h = 1;
    pixels.resize(256);
    // One texel stands for each ratio from 0 to 255. DrawFill's normalising step maps gradient
    // coordinates −16384 to 16384 onto this width.
    for (int32_t i = 0; i < 256; ++i) pixels[size_t(i)] = SWF_GradientColour(fill, i);
  } else if (fill.gradientKind == 1) {
    w = h = 64;
    pixels.resize(64 * 64);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        // The ratio grows with the distance from texel (31, 31): 10 texels out gives 82, and 31
        // texels out gives 255. Texels farther away, as in the corners, exceed 255 and are clamped
        // by SWF_GradientColour to the outermost colour.
        const float d = std::sqrt(float((x - 31) * (x - 31) + (y - 31) * (y - 31)));
        pixels[size_t(y * 64 + x)] = SWF_GradientColour(fill, int32_t(d * 8.225806f));
      }
  } else {
    return;
  }
  fill.textureId = MakeTexture(pixels, w, h, &fill.texture);
}

// A fill style record; null for a fill of an unknown kind (its kind word alone).
std::unique_ptr<SWF_FillStyle> ReadFill(BlockReader& r, const SWF_Vector& v, size_t itemIndex) {
  switch (r.U32()) {
    case SWF_FILL_SOLID: {
      auto fill = std::make_unique<SWF_SolidFill>();
      fill->colour = ColourBytes(r);
      return fill;
    }
    case SWF_FILL_GRADIENT: {
      auto fill = std::make_unique<SWF_GradientFill>();
      fill->gradientKind = r.U32();
      fill->matrix = ReadMatrix(r);
      // The count must be checked before the resize; each record is two words, a ratio and a
      // colour.
      const uint32_t n = r.Count(8, "a gradient's records");
      fill->records.resize(n);
      for (SWF_GradientRecord& g : fill->records) {
        g.ratio = int32_t(r.U32());
        g.colour = ColourBytes(r);
      }
      // The texture is made last, with nothing left to read for this fill. No Refusal can then
      // arise between making the texture and storing the fill in its group, where FreeTextures
      // finds it.
      SWF_BuildGradientTexture(*fill);
      return fill;
    }
    case SWF_FILL_BITMAP: {
      auto fill = std::make_unique<SWF_BitmapFill>();
      fill->wrap = r.U32();
      fill->bitmapId = r.U32();
      fill->matrix = ReadMatrix(r);
      // Only items before this one are searched, since later dictionary slots are still null. The
      // first matching id wins, whatever its kind; DrawFill checks that the item really is a
      // bitmap. With no match the index stays −1 and the fill draws nothing.
      for (size_t k = 0; k < itemIndex; ++k)
        if (v.vectorItems[k]->id == fill->bitmapId) {
          fill->bitmapIndex = int32_t(k);
          break;
        }
      return fill;
    }
    // The null still takes a slot in the group's fills, so the indices stored in subshapes keep
    // naming the right fill.
    default:
      return nullptr;
  }
}

// The group's fills and line colours must be complete before this is called, because the two style
// indices are checked against them. A negative index means no fill or no outline.
SWF_SubShape ReadSubShape(BlockReader& r, uint32_t version, const SWF_StyleGroup& g) {
  SWF_SubShape s;
  s.first = r.I32();
  s.fillIndex = r.I32();
  s.lineIndex = r.I32();
  if (s.fillIndex >= 0 && uint32_t(s.fillIndex) >= g.fills.size()) throw Refusal{"a fill index is out of range"};
  if (s.lineIndex >= 0 && uint32_t(s.lineIndex) >= g.lineColours.size()) throw Refusal{"a line index is out of range"};
  uint32_t n[9] = {};  // nV nP nT nLV nLT nFE nFA nLE nLA
  // Older versions store fewer counts: 5 up to version 4, 7 for version 5 (adding the fill fringe)
  // and 9 from version 6 (adding the outline fringe). Counts that are not stored stay 0, so their
  // arrays are read as empty.
  const int counts = version >= 6 ? 9 : version == 5 ? 7 : 5;
  for (int i = 0; i < counts; ++i) n[i] = r.U32();
  // Words each count stands for: every one must fit what remains.
  const uint64_t words[9] = {2, 2, 3, 2, 3, 2, 2, 2, 2};
  // The nine arrays are checked as one sum, since each might fit alone while together they do not.
  // The sum is 64 bits wide and cannot overflow. With 4 vertices and 2 triangles it is 4 × 2 + 2 ×
  // 3 = 14 words, or 56 bytes.
  uint64_t total = 0;
  for (int i = 0; i < 9; ++i) total += words[i] * n[i];
  if (total > r.Remaining() / 4) throw Refusal{"a subshape's arrays run past the end"};
  // Indices are limited to what the drawing code's fixed vertex buffers hold. The full vertex
  // counts are still read below, to keep the position in the block right.
  const uint32_t nV = std::min(n[0], kSWFMaxVertices), nLV = std::min(n[3], kSWFMaxVertices);
  s.vertices = ReadPoints(r, n[0]);
  s.pairs = ReadIndices(r, uint64_t(n[1]) * 2, 0x10000, "an index pair");
  s.triangles = ReadIndices(r, uint64_t(n[2]) * 3, nV, "a fill triangle");
  s.lineVertices = ReadPoints(r, n[3]);
  s.lineTriangles = ReadIndices(r, uint64_t(n[4]) * 3, nLV, "an outline triangle");
  // A fringe edge's index looks up both a vertex and an offset, so it must lie below both counts:
  // with 10 vertices and 8 offsets, indices 0 to 7 are accepted.
  s.fillEdges = ReadIndices(r, uint64_t(n[5]) * 2, std::min(nV, n[6]), "a fill fringe edge");
  s.fillOffsets = ReadPoints(r, n[6]);
  s.lineEdges = ReadIndices(r, uint64_t(n[7]) * 2, std::min(nLV, n[8]), "an outline fringe edge");
  s.lineOffsets = ReadPoints(r, n[8]);
  return s;
}

void ReadShape(BlockReader& r, const SWF_Vector& v, size_t itemIndex, uint32_t version, SWF_ShapeItem& item) {
  for (uint32_t& b : item.shapeBounds) b = r.U32();
  // Twelve bytes is the least a group can take: its three counts, all zero.
  const uint32_t groups = r.Count(12, "a shape's style groups");
  item.groups.resize(groups);
  for (SWF_StyleGroup& g : item.groups) {
    const uint32_t fills = r.Count(4, "a group's fills");
    const uint32_t lines = r.Count(4, "a group's line colours");
    // A subshape takes at least 32 bytes (three words and five counts), so a bound of 20 only
    // turns away counts that could not fit; ReadSubShape makes the exact check.
    const uint32_t subshapes = r.Count(20, "a group's subshapes");
    g.fills.reserve(fills);
    // Fills are stored one by one as they are read, so that a refusal in a later fill or subshape
    // leaves the earlier gradients' textures reachable for FreeTextures.
    for (uint32_t i = 0; i < fills; ++i) g.fills.push_back(ReadFill(r, v, itemIndex));
    g.lineColours.resize(lines);
    for (uint32_t& c : g.lineColours) c = ColourBytes(r);
    g.subshapes.reserve(subshapes);
    for (uint32_t i = 0; i < subshapes; ++i) g.subshapes.push_back(ReadSubShape(r, version, g));
  }
}

// Pixels of w × h from a decoder's block (freed here); empty when it did not decode. The decoder runs
// before the call: it sets w and h, and a call's arguments are read in no fixed order.
std::vector<uint32_t> TakePixels(uint8_t* block, int w, int h) {
  std::vector<uint32_t> pixels;
  if (!block) return pixels;
  // The size comes from the encoded image itself, so it is bounded here and not by ReadBitmap. A
  // picture of unacceptable size counts as one that did not decode, and its block is still freed.
  if (w > 0 && h > 0 && uint32_t(w) <= kMaxSide && uint32_t(h) <= kMaxSide) {
    pixels.resize(size_t(w) * size_t(h));
    std::memcpy(pixels.data(), block, pixels.size() * 4);
  }
  MEM_FREE(block);
  return pixels;
}

// Turns the stored blocks into 32-bit pixels and makes the item's texture from them. An image that
// fails to decode, or is of an unlisted kind, does not refuse the sprite: the item keeps a null
// texture and fills that use it draw nothing. Missing raw data, alpha or palette entries do refuse
// it.
void SWF_DecodeBitmap(SWF_BitmapItem& item, uint32_t kind, uint32_t width, uint32_t height, const uint8_t* a,
                      uint32_t lengthA, const uint8_t* b, uint32_t lengthB, const uint8_t* p, uint32_t lengthP,
                      const uint8_t* tables, uint32_t tablesLength) {
  std::vector<uint32_t> pixels;
  int w = int(width), h = int(height);
  switch (kind) {
    case 0: {
      // For this kind the JPEG data relies on the tables shared by the whole dictionary, so the
      // decoder is given them joined in front of the item's own bytes.
      std::vector<uint8_t> joined(tables, tables + tablesLength);
      joined.insert(joined.end(), a, a + lengthA);
      uint8_t* block = JPEG_Decode(joined.data(), int32_t(joined.size()), &w, &h);
      pixels = TakePixels(block, w, h);
      break;
    }
    case 1:
    case 2: {
      uint8_t* block = JPEG_Decode(a, int32_t(lengthA), &w, &h);
      pixels = TakePixels(block, w, h);
      if (kind == 2 && !pixels.empty()) {
        std::vector<uint8_t> alpha(pixels.size());
        uLongf produced = uLongf(alpha.size());
        const int result = uncompress(alpha.data(), &produced, b, uLong(lengthB));
        // zlib reports Z_BUF_ERROR when the stream holds more than the output buffer, which is
        // accepted because every pixel then has its alpha. The produced count catches streams that
        // end early.
        if ((result != Z_OK && result != Z_BUF_ERROR) || produced < alpha.size())
          throw Refusal{"a bitmap's alpha block is shorter than its pixels"};
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (pixels[i] & 0x00FFFFFFu) | uint32_t(alpha[i]) << 24;
      }
      break;
    }
    case 3: {
      uint8_t* decoded = DecodePNGImage(a, int32_t(lengthA), &w, &h, false);
      if (decoded) {
        if (w > 0 && h > 0 && uint32_t(w) <= kMaxSide && uint32_t(h) <= kMaxSide) {
          pixels.resize(size_t(w) * size_t(h));
          std::memcpy(pixels.data(), decoded, pixels.size() * 4);
        }
        // The pixels must be copied before this call. The decoded buffer is released by the PNG
        // code and not through MEM_FREE, which is why TakePixels is not used here.
        FreePNGImage();
      }
      break;
    }
    case 4: {
      uint8_t* block = GIF_Decode(a, int32_t(lengthA), &w, &h);
      pixels = TakePixels(block, w, h);
      break;
    }
    case 5:
    case 8: {
      // Rows of indices are padded to 4 bytes: a width of 5 gives a stride of 8, so 3 rows need 24
      // bytes. The padding of the last row is required as well.
      const uint64_t stride = (uint64_t(width) + 3) & ~uint64_t{3};
      if (stride * height > lengthA) throw Refusal{"a bitmap's indices are fewer than its pixels"};
      // Only whole 4-byte entries count, so a palette of 10 bytes has 2 entries.
      const uint32_t paletteSize = lengthP / 4;
      pixels.resize(size_t(width) * height);
      for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
          const uint8_t index = a[y * stride + x];
          if (index >= paletteSize) throw Refusal{"a bitmap's index lies outside its palette"};
          std::memcpy(&pixels[size_t(y) * width + x], p + size_t(index) * 4, 4);
        }
      break;
    }
    case 6:
    case 7:
    case 9:
      if (uint64_t(width) * height * 4 > lengthA) throw Refusal{"a bitmap's pixels are fewer than its size"};
      pixels.resize(size_t(width) * height);
      std::memcpy(pixels.data(), a, pixels.size() * 4);
      break;
    default:
      return;
  }
  if (pixels.empty()) return;
  item.textureId = MakeTexture(pixels, w, h, &item.texture);
  item.width = w;
  item.height = h;
}

void ReadBitmap(BlockReader& r, SWF_BitmapItem& item, const uint8_t* tables, uint32_t tablesLength) {
  // The declarators are evaluated from left to right, so the words are read in stored order.
  // Moving these reads into one call's arguments would lose that order.
  const uint32_t kind = r.U32(), width = r.U32(), height = r.U32();
  const int32_t la = r.I32(), lb = r.I32(), lp = r.I32();
  // A negative length is taken as an absent block of 0 bytes.
  const uint32_t lengthA = uint32_t(std::max(la, 0)), lengthB = uint32_t(std::max(lb, 0)),
                 lengthP = uint32_t(std::max(lp, 0));
  if (uint64_t(lengthA) + lengthB + lengthP > r.Remaining()) throw Refusal{"a bitmap's blocks run past the end"};
  // Only kinds 5 to 9 take their size from these words. For kinds 0 to 4 the decoder sets it. The
  // bound also limits the pixel array to 16384 × 16384 entries.
  if (kind >= 5 && kind <= 9 && (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide))
    throw Refusal{"a bitmap's size is out of range"};
  // The three blocks lie end to end and are padded once, after the last, so they are fetched in
  // one piece and split by their lengths.
  const uint8_t* all = r.Bytes(uint64_t(lengthA) + lengthB + lengthP, "a bitmap's blocks");
  SWF_DecodeBitmap(item, kind, width, height, all, lengthA, all + lengthA, lengthB, all + lengthA + lengthB, lengthP,
                   tables, tablesLength);
}

void ReadBounds(BlockReader& r, float out[4]) {
  // Stored bounds are in twips: 400 becomes 20 pixels.
  for (int i = 0; i < 4; ++i) out[i] = r.F32() * 0.05f;
}

void ReadTimeline(BlockReader& r, SWF_Timeline& t, uint32_t* maskCount, uint32_t* maskWidth, uint32_t* maskHeight) {
  t.first = r.U32();
  const uint32_t frames = r.U32();
  ReadBounds(r, t.bounds);
  *maskCount = r.U32();
  *maskWidth = r.U32();
  *maskHeight = r.U32();
  // The frame count is checked only here because the bounds and the three mask words stand between
  // it and the frames. A frame takes at least 20 bytes, its object count and four bounds.
  if (frames > r.Remaining() / 20) throw Refusal{"the timeline's frames run past the end"};
  t.frames.resize(frames);
  for (SWF_Frame& f : t.frames) {
    const uint32_t objects = r.U32();
    ReadBounds(r, f.bounds);
    // Each display object is exactly 25 words, or 100 bytes: 4 for its placement, 8 for the colour
    // transform, 4 bounds and 9 for the matrix.
    if (objects > r.Remaining() / 100) throw Refusal{"a frame's objects run past the end"};
    f.objects.resize(objects);
    for (SWF_DisplayObject& o : f.objects) {
      o.characterPresent = r.U32();
      o.itemIndex = r.U32();
      o.depth = r.I32();
      o.clipDepth = r.I32();
      for (int32_t& m : o.mul) m = r.I32();
      for (int32_t& a : o.add) a = r.I32();
      o.outerAdd[0] = 0;
      for (int c = 1; c < 4; ++c) o.outerAdd[c] = o.add[c];
      ReadBounds(r, o.bounds);
      o.matrix = ReadMatrix(r);
    }
  }
}

// The textures of the items and their gradient fills.
void FreeTextures(const SWF_Vector& v) {
  // The records' destructors do not free textures, so this must run before the vector is
  // destroyed. It leaves the ids in place, so it must run only once per vector. Slots not yet read
  // are null and are passed over by SWF_As. Bitmap fills own no texture; they borrow the one of
  // their dictionary item.
  for (const std::unique_ptr<SWF_DictionaryItem>& item : v.vectorItems) {
    if (const SWF_BitmapItem* bitmap = SWF_As<SWF_BitmapItem>(item.get()); bitmap && bitmap->textureId >= 0)
      GR_Texture_Free(bitmap->textureId);
    if (const SWF_ShapeItem* shape = SWF_As<SWF_ShapeItem>(item.get()))
      for (const SWF_StyleGroup& g : shape->groups)
        for (const std::unique_ptr<SWF_FillStyle>& f : g.fills)
          if (const SWF_GradientFill* gradient = SWF_As<SWF_GradientFill>(f.get());
              gradient && gradient->textureId >= 0)
            GR_Texture_Free(gradient->textureId);
  }
}

// Item i: its record stands in the dictionary before its body is read, so that whatever it has
// built is found there if the data breaks off.
void ReadItem(BlockReader& r, SWF_Vector& v, size_t i, uint32_t version, const uint8_t* tables, uint32_t tablesLength) {
  const uint32_t kind = r.U32();
  const uint32_t id = r.U32();
  if (kind == SWF_ITEM_SHAPE) {
    auto shape = std::make_unique<SWF_ShapeItem>();
    // The reference stays valid after the move below, since moving a unique_ptr does not move the
    // record it points to.
    SWF_ShapeItem& item = *shape;
    item.id = id;
    v.vectorItems[i] = std::move(shape);
    ReadShape(r, v, i, version, item);
  } else if (kind == SWF_ITEM_BITMAP) {
    auto bitmap = std::make_unique<SWF_BitmapItem>();
    SWF_BitmapItem& item = *bitmap;
    item.id = id;
    v.vectorItems[i] = std::move(bitmap);
    ReadBitmap(r, item, tables, tablesLength);
  } else {
    // An unknown item keeps its slot so that later items keep their indices. Only its kind and id
    // are consumed; nothing skips over a body.
    v.vectorItems[i] = std::make_unique<SWF_DictionaryItem>();  // an empty item of kind 0
    v.vectorItems[i]->id = id;
  }
}

// The result of reading a block before any of it is given to a sprite. The masks are still
// run-length data, held as pointers into the caller's block, which must stay allocated until
// BuildVectorMasks has run.
struct Loaded {
  std::unique_ptr<SWF_Vector> vector;
  std::vector<std::pair<const uint8_t*, uint32_t>> masks;
  uint32_t maskWidth, maskHeight;
};

// The dictionary's items, the timeline and the masks' places; throws Refusal for damaged data.
void ReadBody(BlockReader& r, Loaded& out, uint32_t version, const uint8_t* tables, uint32_t tablesLength) {
  SWF_Vector& v = *out.vector;
  for (int32_t i = 0; i < v.vectorItemCount; ++i) ReadItem(r, v, size_t(i), version, tables, tablesLength);
  uint32_t maskCount = 0;
  ReadTimeline(r, v.vectorTimeline, &maskCount, &out.maskWidth, &out.maskHeight);
  // Objects without a character are exempt, since DrawObject skips them before looking at their
  // index.
  for (const SWF_Frame& f : v.vectorTimeline.frames)
    for (const SWF_DisplayObject& o : f.objects)
      if (o.characterPresent && o.itemIndex >= uint32_t(v.vectorItemCount))
        throw Refusal{"a display object names no dictionary item"};
  // Each mask has at least its length word, hence the division by 4.
  if (maskCount > r.Remaining() / 4) throw Refusal{"the collision masks run past the end"};
  if (maskCount > 0 && (out.maskWidth > kMaxSide || out.maskHeight > kMaxSide ||
                        uint64_t(maskCount) * out.maskWidth * out.maskHeight > kMaxMaskBytes))
    throw Refusal{"the collision masks are too large"};
  for (uint32_t m = 0; m < maskCount; ++m) {
    const uint32_t bytes = r.U32();
    out.masks.emplace_back(r.Bytes(bytes, "a collision mask"), bytes);
  }
}

// Reads the whole block; throws Refusal for damaged data, having freed the textures it made.
Loaded ReadBlock(const uint8_t* block, uint64_t length) {
  BlockReader r(block, length);
  const uint32_t header = r.U32();
  // The top bit of the header says that a version word follows; the other 31 bits are the length
  // of the shared tables. A header of 0x80000010 means a version word and then 16 bytes of tables,
  // while 0x00000010 means version 4 and the same 16 bytes.
  const uint32_t version = (header & 0x80000000u) ? r.U32() : 4;
  const uint32_t tablesLength = header & 0x7FFFFFFFu;
  const uint8_t* tables = r.Bytes(tablesLength, "the shared image tables");
  Loaded out{};
  out.vector = std::make_unique<SWF_Vector>();
  const uint32_t n = r.Count(8, "the dictionary");
  if (n > 0x7FFFFFFFu) throw Refusal{"the dictionary runs past the end"};
  // All slots exist before the first item is read, so FreeTextures can walk a half-read
  // dictionary.
  out.vector->vectorItems.resize(n);  // n null entries
  out.vector->vectorItemCount = int32_t(n);
  try {
    ReadBody(r, out, version, tables, tablesLength);
  } catch (const Refusal&) {
    FreeTextures(*out.vector);
    throw;
  }
  return out;
}

// Decodes the run-length masks into width × height bytes each; a run past the end refuses them.
void BuildVectorMasks(CSprite* s, const std::vector<std::pair<const uint8_t*, uint32_t>>& data) {
  // Old masks go first, even when no new ones are built.
  s->FreeMasks();
  if (data.empty() || !s->precise) return;
  const size_t size = size_t(s->width) * size_t(s->height);
  s->masks.items = static_cast<CMask*>(MEM_ALLOC(data.size() * sizeof(CMask), true));
  // The array and its count are set on the sprite before decoding, so that FreeMasks can reach the
  // masks if one of them is refused.
  s->masks.count = int32_t(data.size());
  for (size_t m = 0; m < data.size(); ++m) {
    CMask& mask = s->masks.items[m];
    mask.size = int32_t(size);
    mask.data = size ? static_cast<uint8_t*>(MEM_ALLOC(size, true)) : nullptr;
    size_t at = 0;
    for (uint32_t i = 0; i < data[m].second; ++i) {
      const uint8_t b = data[m].first[i];
      // The low 7 bits hold the run length less one and the top bit its value: 0x83 writes four
      // ones, 0x03 four zeros. A run is therefore 1 to 128 bytes.
      const size_t run = size_t(b & 0x7F) + 1;
      // The test cannot wrap, because the position never passes the size. When the size is 0 any
      // run is refused, so the null data pointer is never written to. Runs that stop short leave
      // the rest at 0 from the zero-filled allocation.
      if (run > size - at) {
        s->FreeMasks();
        throw Refusal{"a collision mask decodes past its size"};
      }
      std::memset(mask.data + at, b >> 7, run);
      at += run;
    }
  }
  s->masksBuilt = true;
}

int32_t Truncated(float v) { return Double_ToInt32(double(v)); }

}  // namespace

SWF_Matrix SWF_Matrix::Identity() {
  SWF_Matrix m{};
  m.m[0] = m.m[5] = m.m[10] = m.m[15] = 1.0f;
  return m;
}

// The translation stays in the units it was stored in; Sprite_DrawVectorFrame scales twips to
// pixels afterwards, for the whole placement.
SWF_Matrix SWF_Matrix::From3x3(float a, float c, float tx, float b, float d, float ty) {
  SWF_Matrix m = Identity();
  m.m[0] = a;
  m.m[1] = b;
  m.m[4] = c;
  m.m[5] = d;
  m.m[12] = tx;
  m.m[13] = ty;
  return m;
}

SWF_Matrix SWF_Multiply(const SWF_Matrix& a, const SWF_Matrix& b) {
  SWF_Matrix out{};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += a.m[i * 4 + k] * b.m[k * 4 + j];
      out.m[i * 4 + j] = s;
    }
  return out;
}

uint32_t SWF_GradientColour(const SWF_GradientFill& fill, int32_t ratio) {
  const SWF_Array<SWF_GradientRecord>& g = fill.records;
  if (g.empty()) return 0;
  ratio = std::clamp(ratio, 0, 255);
  // Ratios before the first record take its colour and ratios past the last take the last one's.
  // The search expects the records in ascending order of ratio.
  if (ratio < g[0].ratio) return g[0].colour;
  size_t k = 1;
  while (k < g.size() && g[k].ratio < ratio) ++k;
  if (k >= g.size()) return g.back().colour;
  const SWF_GradientRecord& lo = g[k - 1];
  const SWF_GradientRecord& hi = g[k];
  // The weight runs from 0 at the lower record to 256 at the upper. Between ratios 0 and 255, a
  // ratio of 128 gives 128 × 256 / 255 = 128, so a channel going from 0 to 255 becomes 127. Equal
  // ratios give 0, which avoids a division by zero and picks the lower record.
  const int64_t t = hi.ratio == lo.ratio ? 0 : ((int64_t(ratio) - lo.ratio) * 256) / (int64_t(hi.ratio) - lo.ratio);
  uint32_t out = 0;
  for (int c = 0; c < 4; ++c) {
    const int64_t h = (hi.colour >> (8 * c)) & 0xFF, l = (lo.colour >> (8 * c)) & 0xFF;
    const int64_t v = (h * t) / 256 + (l * (256 - t)) / 256;
    out |= uint32_t(std::clamp<int64_t>(v, 0, 255)) << (8 * c);
  }
  return out;
}

bool Sprite_LoadVectorData(CSprite* s, const uint8_t* block, uint64_t length, int32_t xOrigin, int32_t yOrigin) {
  if (!block) return false;
  Loaded loaded{};
  try {
    loaded = ReadBlock(block, length);
  } catch (const Refusal& refusal) {
    DebugConsole->Output("Vector sprite %s refused: %s\n", s->name ? s->name : "", refusal.what.c_str());
    return false;
  }
  // The old data is released only now that the new block has been read whole.
  Sprite_FreeVectorData(s);
  s->vector = std::move(loaded.vector);
  const SWF_Timeline& t = s->vector->vectorTimeline;
  if (!loaded.masks.empty()) {
    s->width = int32_t(loaded.maskWidth);
    s->height = int32_t(loaded.maskHeight);
    // This must be settled before BuildVectorMasks, which builds nothing for a sprite that is not
    // precise. A sprite with vectorFromData set keeps its own setting.
    if (!s->vectorFromData) s->precise = true;
  } else {
    s->width = Truncated(t.bounds[1]);
    s->height = Truncated(t.bounds[3]);
    if (!s->vectorFromData) s->precise = false;
  }
  try {
    BuildVectorMasks(s, loaded.masks);
  } catch (const Refusal& refusal) {
    DebugConsole->Output("Vector sprite %s refused: %s\n", s->name ? s->name : "", refusal.what.c_str());
    Sprite_FreeVectorData(s);
    return false;
  }
  if (!s->vectorFromData) {
    s->bboxMode = 0;
    s->preload = true;
  }
  // With vectorFromData set and precise off, the sprite keeps the box and origin it already has,
  // and the origin arguments are ignored.
  if (!s->vectorFromData || s->precise) {
    // Bounds are stored as min x, max x, min y, max y, hence the order 0, 2, 1, 3 for left, top,
    // right, bottom.
    s->bbox = {Truncated(t.bounds[0]), Truncated(t.bounds[2]), Truncated(t.bounds[1]), Truncated(t.bounds[3])};
    s->xOrigin = xOrigin;
    s->yOrigin = yOrigin;
  }
  s->numFrames = int32_t(std::min<size_t>(t.frames.size(), 0x7FFFFFFF));
  s->transparent = true;
  const tagKxRECT& b = s->bbox;
  // The radius is the distance from the origin to the farthest corner of the box, so box and
  // origin must be final by now. A box from (0, 0) to (30, 40) with its origin at (0, 0) gives 50.
  double radius = 0.0;
  for (int32_t x : {b.left, b.right})
    for (int32_t y : {b.top, b.bottom}) {
      const double dx = double(x) - s->xOrigin, dy = double(y) - s->yOrigin;
      radius = std::max(radius, std::sqrt(dx * dx + dy * dy));
    }
  s->cullRadius = Double_ToInt32(radius);
  return true;
}

bool Sprite_IsVectorFileName(const char* name) {
  if (!name) return false;
  const size_t n = std::strlen(name);
  // The length test comes first because a shorter name would put the pointer before its start. A
  // name of just ".kxs" passes.
  return n >= 4 && strcasecmp(name + n - 4, ".kxs") == 0;
}

bool Sprite_LoadVectorFile(CSprite* s, const char* fileName, int32_t xOrigin, int32_t yOrigin) {
  int32_t length = 0;
  uint8_t* data = LoadSave_ReadSaveThenBundle(fileName, &length);
  if (!data) return false;
  // The sprite's slot (name and index) stays; everything it held goes.
  const char* name = s->name;
  const int32_t index = s->index;
  s->Clear();
  s->name = name;
  s->index = index;
  s->kind = SPRITE_KIND_VECTOR;
  const bool loaded = Sprite_LoadVectorData(s, data, uint64_t(std::max(length, 0)), xOrigin, yOrigin);
  // The file's bytes can go only after the load, because the masks are decoded straight from them.
  MEM_FREE(data);
  if (!loaded) {
    // A refused file leaves an empty sprite with just its name and index, not what the slot held
    // before.
    s->Clear();
    s->name = name;
    s->index = index;
  }
  return loaded;
}

void Sprite_FreeVectorData(CSprite* s) {
  if (!s->vector) return;
  // The textures must go first: their ids are lost once the vector is destroyed.
  FreeTextures(*s->vector);
  s->vector.reset();
}

void Sprite_VectorBounds(const CSprite* s, tagKxRECT* box) {
  if (!s->vector) return;
  const float* b = s->vector->vectorTimeline.bounds;
  *box = {Truncated(b[0]), Truncated(b[2]), Truncated(b[1]), Truncated(b[3])};
}

void Sprite_VectorFrameBounds(const CSprite* s, int32_t frame, tagKxRECT* box) {
  // A frame number is not wrapped here as it is in Sprite_DrawVectorFrame; outside the timeline
  // the caller's box is left as it was.
  if (!s->vector || frame < 0 || size_t(frame) >= s->vector->vectorTimeline.frames.size()) return;
  const float* b = s->vector->vectorTimeline.frames[size_t(frame)].bounds;
  *box = {Truncated(b[0]), Truncated(b[2]), Truncated(b[1]), Truncated(b[3])};
}
