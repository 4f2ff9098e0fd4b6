// Feeds arbitrary bytes to the skeleton sprite reader as the payload of a record, then poses what it
// accepts on every animation and asks its bounds. The seeds are small skeletons with each kind of
// attachment, two skins and two animations, written as the authoring tool writes them.
#include <cstddef>
#include <cstdint>

#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Skeleton.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CSprite s;
  s.kind = SPRITE_KIND_SKELETON_DATA;
  if (!Sprite_LoadSkeletonPayload(&s, data, size)) return 0;
  skeleton::Instance state(&s.skeleton->data, &s.skeleton->atlas);
  for (const skeleton::Animation& a : s.skeleton->data.animations) {
    state.SetAnimation(0, a.name, true);
    for (int32_t frame : {0, 7, 3, 100}) {
      state.Pose(frame, 30, 10, 20, frame == 3 ? -1.0f : 1.0f, 1.0f, float(frame));
      (void)state.ContainsPoint(10, 20);
      (void)state.IntersectsSegment(0, 0, 40, 40);
    }
  }
  for (size_t i = 0; i < state.slots.size(); ++i)
    if (const skeleton::Attachment* a = state.slots[i].attachment) {
      std::vector<float> points(
          a->kind == skeleton::AttachmentKind::Region ? 8 : size_t(a->VertexCount()) * 2 + a->vertices.size());
      state.AttachmentVertices(int32_t(i), *a, points.data());
    }
  return 0;
}
