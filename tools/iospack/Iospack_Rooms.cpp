// Writes the room chunk.
#include "Iospack_Rooms.h"

namespace iospack {

namespace {

// A list: the count, one offset per entry, then each entry written by `write` at its label.
template <typename T, typename Write>
void WriteList(DataFile& file, Blob& b, Label listLabel, const std::vector<T>& entries, Write write) {
  // The caller has already stored a reference to listLabel, so the mark must come before the
  // count. An empty list is still written, as a lone zero count.
  b.Mark(listLabel);
  std::vector<Label> labels = file.NewLabels(entries.size());
  b.U32(uint32_t(entries.size()));
  for (Label l : labels) b.Ref(l);
  for (size_t i = 0; i < entries.size(); ++i) {
    b.Mark(labels[i]);
    write(entries[i]);
  }
}

// Shared by the room's own tile list and the tile list of asset layers, so a change to the field
// order affects both.
void WriteTile(Blob& b, const RoomTile& t) {
  for (int32_t v : {t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id}) b.I32(v);
  b.F32(t.xscale);
  b.F32(t.yscale);
  b.U32(t.colour);
}

// Every layer starts with the same fields; what follows depends on the kind, so a reader has to
// take the kind word into account before going further.
void WriteLayer(DataFile& file, Blob& b, const Layer& l) {
  if (l.name.empty())
    b.NoText();
  else
    b.Text(l.name);
  b.I32(l.id);
  b.I32(int32_t(l.kind));
  b.I32(l.depth);
  b.F32(l.xoffset);
  b.F32(l.yoffset);
  b.F32(l.hspeed);
  b.F32(l.vspeed);
  b.U32(l.visible);
  switch (l.kind) {
    case LayerKind::Background:
      b.U32(l.backgroundVisible);
      b.U32(l.foreground);
      b.I32(l.sprite);
      b.U32(l.htiled);
      b.U32(l.vtiled);
      b.U32(l.stretch);
      b.U32(l.colour);
      b.F32(l.imageIndex);
      b.F32(l.imageSpeed);
      break;
    case LayerKind::Instances:
      b.U32(uint32_t(l.instanceIds.size()));
      for (int32_t id : l.instanceIds) b.I32(id);
      break;
    case LayerKind::Assets: {
      // Both offsets come first and the lists follow. The lists are written while this layer's
      // entry is still open, so they land ahead of the next layer's record.
      const Label tiles = file.NewLabel(), sprites = file.NewLabel();
      b.Ref(tiles);
      b.Ref(sprites);
      WriteList(file, b, tiles, l.tiles, [&](const RoomTile& t) { WriteTile(b, t); });
      WriteList(file, b, sprites, l.sprites, [&](const LayerSprite& s) {
        if (s.name.empty())
          b.NoText();
        else
          b.Text(s.name);
        for (int32_t v : {s.sprite, s.x, s.y}) b.I32(v);
        b.F32(s.xscale);
        b.F32(s.yscale);
        b.U32(s.colour);
        b.F32(s.imageSpeed);
        b.F32(s.imageIndex);
        b.F32(s.angle);
      });
      break;
    }
    case LayerKind::Tilemap:
      b.I32(l.tileset);
      b.I32(l.cellsWide);
      b.I32(l.cellsHigh);
      // No cell count is stored, only the two sizes. The cells vector must therefore hold
      // cellsWide x cellsHigh entries: a 3 x 2 map needs 6 words.
      for (uint32_t c : l.cells) b.U32(c);
      break;
  }
}

// Writes the fixed fields with references to the lists, then the lists themselves. Each WriteList
// call marks the label referenced in the fixed part, so the lists could be reordered but every
// referenced label needs its call.
void WriteRoom(DataFile& file, Blob& b, const Room& r) {
  const Label backgrounds = file.NewLabel(), views = file.NewLabel(), instances = file.NewLabel(),
              tiles = file.NewLabel(), layers = file.NewLabel();
  b.Text(r.name);
  if (r.caption.empty())
    b.NoText();
  else
    b.Text(r.caption);
  b.I32(r.width);
  b.I32(r.height);
  b.I32(r.speed);
  b.U32(r.persistent);
  b.U32(r.colour);
  b.U32(r.showColour);
  b.I32(r.creationCode);
  // The low bits hold the switches and the format starts at bit 16. A format 2 room with views
  // enabled and the other switches off gives 0x20001.
  const uint32_t flags = (r.viewsEnabled ? 1u : 0u) | (r.clearViewsWithWindowColour ? 2u : 0u) |
                         (r.keepDisplayBuffer ? 4u : 0u) | (uint32_t(r.format) << 16);
  b.U32(flags);
  b.Ref(backgrounds);
  b.Ref(views);
  b.Ref(instances);
  b.Ref(tiles);
  b.U32(r.physics);
  // The order is top, left, right, bottom, not the more usual left, top, right, bottom.
  for (int32_t v : {r.physicsTop, r.physicsLeft, r.physicsRight, r.physicsBottom}) b.I32(v);
  b.F32(r.gravityX);
  b.F32(r.gravityY);
  b.F32(r.pixelsToMetres);
  // Earlier formats have no layer word, making the fixed part one word shorter. The same test
  // guards the layer list at the end, and the two must agree or the reference would have no list.
  if (r.format >= 2) b.Ref(layers);

  WriteList(file, b, backgrounds, r.backgrounds, [&](const RoomBackground& g) {
    // Converting the switches to int32_t lets one loop write the mixed fields in order, each as a
    // full word.
    for (int32_t v : {int32_t(g.visible), int32_t(g.foreground), g.index, g.x, g.y, int32_t(g.htiled),
                      int32_t(g.vtiled), g.hspeed, g.vspeed, int32_t(g.stretch)})
      b.I32(v);
  });
  WriteList(file, b, views, r.views, [&](const RoomView& v) {
    for (int32_t f : {int32_t(v.visible), v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport,
                      v.hborder, v.vborder, v.hspeed, v.vspeed, v.object})
      b.I32(f);
  });
  WriteList(file, b, instances, r.instances, [&](const RoomInstance& i) {
    for (int32_t v : {i.x, i.y, i.object, i.id, i.creationCode}) b.I32(v);
    b.F32(i.xscale);
    b.F32(i.yscale);
    b.U32(i.colour);
    b.F32(i.angle);
  });
  WriteList(file, b, tiles, r.tiles, [&](const RoomTile& t) { WriteTile(b, t); });
  if (r.format >= 2) WriteList(file, b, layers, r.layers, [&](const Layer& l) { WriteLayer(file, b, l); });
}

}  // namespace

// An empty slot gets kNoLabel in the table and no record, so later rooms keep their indices.
void WriteRooms(DataFile& file, const std::vector<std::optional<Room>>& rooms) {
  Blob& b = file.AddChunk(chunk::kRooms);
  std::vector<Label> labels = file.NewLabels(rooms.size());
  b.U32(uint32_t(rooms.size()));
  for (size_t i = 0; i < rooms.size(); ++i) b.Ref(rooms[i] ? labels[i] : kNoLabel);
  for (size_t i = 0; i < rooms.size(); ++i) {
    if (!rooms[i]) continue;
    b.Mark(labels[i]);
    WriteRoom(file, b, *rooms[i]);
  }
}

}  // namespace iospack
