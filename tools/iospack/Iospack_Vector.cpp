// Writing the vector block of a kind-1 sprite.
#include "Iospack_Vector.h"

#include "bytes/Bytes_Writer.h"

namespace iospack {

namespace {

// Serialises vector art into the byte block of a sprite payload. WriteVectorBlock writes the
// header, the items, the frames with their placed objects and then the masks, using the small
// helpers for repeated pieces. Counts precede the data they describe, so the order of writes is
// the format. The version chosen in the art is passed down through Item to SubShape, where it
// decides which arrays exist.
void Points(ByteWriter& w, const std::vector<VectorPoint>& points) {
  for (const VectorPoint& p : points) {
    w.F32(p.x);
    w.F32(p.y);
  }
}
void Words(ByteWriter& w, const std::vector<uint32_t>& words) {
  for (uint32_t v : words) w.U32(v);
}
// Extends the six stored values with 0, 0, 1 to the nine of a 3 by 3 matrix.
void Matrix(ByteWriter& w, const std::array<float, 6>& m) {
  for (float v : m) w.F32(v);
  w.F32(0);
  w.F32(0);
  w.F32(1);
}
void Padded(ByteWriter& w, const std::vector<uint8_t>& bytes) {
  w.Raw(bytes.data(), bytes.size());
  w.Align(4);
}

// Counts are in elements, not words: 12 triangle indices are written as 4. Their order must match
// that of the arrays below.
void SubShape(ByteWriter& w, const VectorSubShape& s, uint32_t version) {
  w.I32(0);
  w.I32(s.fillIndex);
  w.I32(s.lineIndex);
  std::vector<uint32_t> counts = {
      uint32_t(s.vertices.size()),     uint32_t(s.pairs.size() / 2),         uint32_t(s.triangles.size() / 3),
      uint32_t(s.lineVertices.size()), uint32_t(s.lineTriangles.size() / 3), uint32_t(s.fillEdges.size() / 2),
      uint32_t(s.fillOffsets.size()),  uint32_t(s.lineEdges.size() / 2),     uint32_t(s.lineOffsets.size())};
  // An override replaces only the count word; the arrays are still written at their real length.
  for (size_t i = 0; i < s.countOverride.size() && i < counts.size(); ++i) counts[i] = s.countOverride[i];
  // Versions below 5 carry neither edge group, version 5 adds the fill pair and version 6 the line
  // pair, matching the conditions below.
  const size_t written = version >= 6 ? 9 : version == 5 ? 7 : 5;
  for (size_t i = 0; i < written; ++i) w.U32(counts[i]);
  Points(w, s.vertices);
  Words(w, s.pairs);
  Words(w, s.triangles);
  Points(w, s.lineVertices);
  Words(w, s.lineTriangles);
  if (version >= 5) {
    Words(w, s.fillEdges);
    Points(w, s.fillOffsets);
  }
  if (version >= 6) {
    Words(w, s.lineEdges);
    Points(w, s.lineOffsets);
  }
}

void Item(ByteWriter& w, const VectorItem& item, uint32_t version) {
  w.U32(item.kind);
  w.U32(item.id);
  if (item.kind == 1) {
    for (int i = 0; i < 4; ++i) w.U32(0);
    w.U32(uint32_t(item.groups.size()));
    for (const VectorGroup& g : item.groups) {
      w.U32(uint32_t(g.fills.size()));
      w.U32(uint32_t(g.lineColours.size()));
      w.U32(uint32_t(g.subshapes.size()));
      for (const VectorFill& f : g.fills) {
        w.U32(f.kind);
        if (f.kind == 1) {
          w.U32(f.colour);
        } else if (f.kind == 2) {
          w.U32(f.gradientKind);
          Matrix(w, f.matrix);
          w.U32(uint32_t(f.records.size()));
          for (const auto& [ratio, colour] : f.records) {
            w.U32(ratio);
            w.U32(colour);
          }
        } else if (f.kind == 3) {
          w.U32(f.wrap);
          w.U32(f.bitmapId);
          Matrix(w, f.matrix);
        }
      }
      Words(w, g.lineColours);
      for (const VectorSubShape& s : g.subshapes) SubShape(w, s, version);
    }
  } else if (item.kind == 2) {
    for (uint32_t v : {item.bitmapKind, item.width, item.height, uint32_t(item.a.size()), uint32_t(item.b.size()),
                       uint32_t(item.p.size())})
      w.U32(v);
    // The three parts are joined before padding, so no gap falls between them: sizes 5, 3 and 2
    // give 10 bytes and 2 of padding.
    std::vector<uint8_t> blocks(item.a);
    blocks.insert(blocks.end(), item.b.begin(), item.b.end());
    blocks.insert(blocks.end(), item.p.begin(), item.p.end());
    Padded(w, blocks);
  }
}

void Bounds(ByteWriter& w, const std::array<float, 4>& b) {
  for (float v : b) w.F32(v);
}

}  // namespace

std::vector<uint8_t> WriteVectorBlock(const VectorArt& art) {
  ByteWriter w;
  const uint32_t tables = uint32_t(art.jpegTables.size());
  if (art.version == 4) {
    w.U32(tables);
  } else {
    // The high bit of the table length announces that a version word follows; version 4 has
    // neither. Empty tables in version 6 give 0x80000000 and then 6.
    w.U32(tables | 0x80000000u);
    w.U32(art.version);
  }
  Padded(w, art.jpegTables);
  w.U32(uint32_t(art.items.size()));
  for (const VectorItem& item : art.items) Item(w, item, art.version);
  w.U32(0);
  w.U32(uint32_t(art.frames.size()));
  Bounds(w, art.bounds);
  w.U32(uint32_t(art.masks.size()));
  w.U32(art.maskWidth);
  w.U32(art.maskHeight);
  for (const VectorFrame& f : art.frames) {
    w.U32(uint32_t(f.objects.size()));
    Bounds(w, f.bounds);
    for (const VectorObject& o : f.objects) {
      w.U32(o.characterPresent);
      w.U32(o.itemIndex);
      w.I32(o.depth);
      w.I32(o.clipDepth);
      for (int32_t v : o.mul) w.I32(v);
      for (int32_t v : o.add) w.I32(v);
      Bounds(w, o.bounds);
      Matrix(w, o.matrix);
    }
  }
  for (const std::vector<uint8_t>& m : art.masks) {
    // The length excludes the padding, so a reader must round it up to 4 to find the next mask.
    w.U32(uint32_t(m.size()));
    Padded(w, m);
  }
  return w.Bytes();
}

// Run-length codes the mask, one byte per run: the top bit is the value and the low seven bits are
// the length minus 1, hence the limit of 128. 200 solid pixels become 0xFF (128) and 0xC7 (72).
// Runs carry on across row ends, and empty input gives empty output.
std::vector<uint8_t> EncodeVectorMask(const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < pixels.size();) {
    const uint8_t value = pixels[i] ? 1 : 0;
    size_t run = 1;
    while (run < 128 && i + run < pixels.size() && (pixels[i + run] ? 1 : 0) == value) ++run;
    out.push_back(uint8_t(value << 7 | (run - 1)));
    i += run;
  }
  return out;
}

}  // namespace iospack
