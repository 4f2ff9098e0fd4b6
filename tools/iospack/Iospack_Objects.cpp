// Writes the object chunk.
#include "Iospack_Objects.h"

#include <map>

#include "Iospack_Resources.h"

namespace iospack {

// Lays out the object chunk as an offset table followed by the records it points to. The labels
// are made up front so the table can refer to records not yet written, and each is marked just
// before its record. A record closes with its events, nested the same way: type lists, then
// events, then the action list that WriteActionList appends.
void WriteObjects(DataFile& file, const std::vector<std::optional<Object>>& objects, uint8_t version) {
  Blob& b = file.AddChunk(chunk::kObjects);
  std::vector<Label> labels = file.NewLabels(objects.size());
  b.U32(uint32_t(objects.size()));
  for (size_t i = 0; i < objects.size(); ++i) b.Ref(objects[i] ? labels[i] : kNoLabel);
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!objects[i]) continue;
    const Object& o = *objects[i];
    b.Mark(labels[i]);
    b.Text(o.name);
    b.I32(o.sprite);
    b.U32(o.visible);
    b.U32(o.solid);
    b.I32(o.depth);
    b.U32(o.persistent);
    b.I32(o.parent);
    b.I32(o.mask);
    if (version >= 6) {
      b.U32(o.usesPhysics);
      b.U32(o.sensor);
      b.I32(o.shape);
      b.F32(o.density);
      b.F32(o.restitution);
      b.I32(o.group);
      b.F32(o.linearDamping);
      b.F32(o.angularDamping);
      b.U32(uint32_t(o.shapePoints.size()));
      // The point count goes before the version 9 fields and the points after them, so the two are
      // adjacent only in versions 6 to 8.
      if (version >= 9) {
        b.F32(o.friction);
        b.U32(o.awake);
        b.U32(o.kinematic);
      }
      for (const auto& p : o.shapePoints) {
        b.F32(p.first);
        b.F32(p.second);
      }
    }
    // The event list: one type list per type up to the highest type used, in type order.
    std::map<int32_t, std::vector<const ObjectEvent*>> byType;
    for (const ObjectEvent& e : o.events) byType[e.type].push_back(&e);
    const uint32_t types = byType.empty() ? 0 : uint32_t(byType.rbegin()->first + 1);
    std::vector<Label> typeLabels = file.NewLabels(types);
    b.U32(types);
    for (uint32_t t = 0; t < types; ++t) b.Ref(typeLabels[t]);
    for (uint32_t t = 0; t < types; ++t) {
      b.Mark(typeLabels[t]);
      // Indexing the map adds an empty list for a type without events. Events of types 0 and 3
      // therefore give four lists, those of types 1 and 2 being just a zero count.
      const std::vector<const ObjectEvent*>& list = byType[int32_t(t)];
      std::vector<Label> eventLabels = file.NewLabels(list.size());
      b.U32(uint32_t(list.size()));
      for (Label l : eventLabels) b.Ref(l);
      for (size_t e = 0; e < list.size(); ++e) {
        b.Mark(eventLabels[e]);
        b.I32(list[e]->subNumber);
        WriteActionList(file, b, list[e]->codeIndex);
      }
    }
  }
}

}  // namespace iospack
