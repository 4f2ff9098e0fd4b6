// What scripts and the instance code do with a skeleton state: the collision tests against its
// bounding polygons (each poses the state first), attachments made from a sprite's frame, and the
// bone maps (setup data and current values to and from a ds_map).
#include <algorithm>
#include <cmath>

#include "base/RValue.h"
#include "graphics/Graphics_TPage.h"
#include "platform/Platform_Console.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_Skeleton.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

// Serves collision queries, made attachments and bone maps on top of skeleton::Instance. A
// collision query goes through Posed, which moves the state itself to the requested frame and
// placement, so its animation time, matrices and polygons stay changed afterwards. The bone map
// functions don't pose: they read or write the values as they stand, and written ones reach the
// matrices at the next world transform. Missing states, bones or maps make the functions return
// without effect.
constexpr float kDegrees = 0.017453292f;

skeleton::Instance& Posed(CSkeletonInstance* s, const SkeletonPose& p) {
  // Returns the same state, not a copy, so the result describes this pose until the state is posed
  // again.
  s->state.Pose(p.frame, Sprite_SkeletonFrameRate(), p.x, p.y, p.xscale, p.yscale, p.angle);
  return s->state;
}

// A bound truncated to whole pixels, after adding `half` (kept inside the int32 range).
int32_t Whole(float v, double half) {
  // With a half of 0.5, 12.4 gives 12 and 12.6 gives 13; with 0 both give 12. The clamp comes
  // before the cast, as converting a double outside the int32 range is undefined, and NaN becomes
  // 0.
  const double r = std::trunc(double(v) + half);
  return std::isnan(r) ? 0 : int32_t(std::clamp(r, -2147483648.0, 2147483647.0));
}

}  // namespace

bool Skeleton_BoundingBox(CSkeletonInstance* s, const SkeletonPose& pose, tagKxRECT* out) {
  // A state without bounds leaves here unposed, so this call doesn't move its animation on.
  if (!s || !s->state.HasBounds()) return false;
  const skeleton::Instance& state = Posed(s, pose);
  // Asked again because posing can switch attachments and so remove the last bounding box. On
  // false, `out` is left unwritten.
  if (!state.HasBounds()) return false;
  *out = tagKxRECT{Whole(state.minX, 0.5), Whole(state.minY, 0.5), Whole(state.maxX, 0.5), Whole(state.maxY, 0.5)};
  return true;
}

bool Skeleton_CollidePoint(CSkeletonInstance* s, const SkeletonPose& pose, float x, float y) {
  return s && Posed(s, pose).ContainsPoint(x, y);
}

bool Skeleton_CollideLine(CSkeletonInstance* s, const SkeletonPose& pose, float x1, float y1, float x2, float y2) {
  return s && Posed(s, pose).IntersectsSegment(x1, y1, x2, y2);
}

bool Skeleton_CollideRectangle(CSkeletonInstance* s, const SkeletonPose& pose, float x1, float y1, float x2, float y2) {
  return s && Posed(s, pose).IntersectsRectangle(x1, y1, x2, y2);
}

bool Skeleton_CollideEllipse(CSkeletonInstance* s, const SkeletonPose& pose, int32_t left, int32_t top, int32_t right,
                             int32_t bottom) {
  return s && Posed(s, pose).IntersectsEllipse(left, top, right, bottom, pose.xscale, pose.yscale, pose.angle);
}

bool Skeleton_CollideSkeleton(CSkeletonInstance* s, const SkeletonPose& pose, CSkeletonInstance* other,
                              const SkeletonPose& otherPose) {
  if (!s || !other) return false;
  const skeleton::Instance& mine = Posed(s, pose);
  // The other state is posed while the argument is evaluated, so both sets of polygons are current
  // before the edges are compared.
  return mine.IntersectsPolygonsOf(Posed(other, otherPose));
}

bool Skeleton_CollideSpriteMask(CSkeletonInstance* s, const SkeletonPose& pose, int32_t sprite,
                                const SpritePlacement& placed) {
  CSprite* other = Sprite_Data(sprite);
  if (!s || !other || other->numFrames <= 0) return false;
  const skeleton::Instance& state = Posed(s, pose);
  if (!state.HasBounds()) return false;
  // Cut to whole pixels without the half that Skeleton_BoundingBox adds, so the two can differ by
  // one.
  const tagKxRECT bounds{Whole(state.minX, 0), Whole(state.minY, 0), Whole(state.maxX, 0), Whole(state.maxY, 0)};
  return other->SolidPixelWhere(
      placed, bounds,
      [](const void* context, int64_t i, int64_t j) {
        // The lambda captures nothing and gets the posed state through the context pointer; a
        // pixel counts when its whole coordinates lie in a polygon.
        return static_cast<const skeleton::Instance*>(context)->ContainsPoint(float(i), float(j));
      },
      &state);
}

// ---- Attachments made from sprites ----

void Skeleton_CreateAttachmentFromSprite(CSkeletonInstance* s, const char* name, int32_t sprite, int32_t frame, float x,
                                         float y, float xscale, float yscale, float rotation) {
  CSprite* source = Sprite_Data(sprite);
  if (!s || !source || !name) return;
  if (!source->entries || source->numFrames <= 0) {
    DebugConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                         source->name ? source->name : "");
    return;
  }
  // Frames wrap in both directions: with 4 frames, 5 gives 1, and −1 gives a remainder of −1,
  // which becomes 3.
  int32_t f = frame % source->numFrames;
  if (f < 0) f += source->numFrames;
  const KxTPageEntry* entry = source->entries[f];
  const TexturePage* page = entry ? GR_Texture_Get_Page(entry->texturePage) : nullptr;
  if (!page || page->width <= 0 || page->height <= 0) {
    DebugConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                         source->name ? source->name : "");
    return;
  }
  auto created = std::make_shared<skeleton::CreatedAttachment>();
  created->pageName = source->name ? source->name : "";
  skeleton::AtlasRegion& r = created->region;
  r.name = name;
  // The region lies on no page of the skeleton's atlas; its texture is named directly by
  // textureId.
  r.page = -1;
  r.textureId = entry->texturePage;
  const float w = float(page->width), h = float(page->height);
  // Texture coordinates are fractions of the page, hence the check for a positive width and height
  // above. An entry at 64 on a page 256 wide starts at 0.25.
  r.u = float(entry->x) / w;
  r.v = float(entry->y) / h;
  r.u2 = float(entry->x + entry->width) / w;
  r.v2 = float(entry->y + entry->height) / h;
  created->attachment = skeleton::MakeRegionAttachment(name, &created->region, x, y, rotation, xscale, yscale,
                                                       float(source->width), float(source->height));
  // Moving the shared pointer leaves the object, and so the region whose address was passed above,
  // where it is. The attachment isn't shown until SetAttachment picks it by name, and Reset drops
  // it from the list.
  s->state.created.push_back(std::move(created));
}

// ---- Bone maps ----

namespace {

// Owns a string key for the length of one lookup and frees it on leaving the scope. Copying is
// barred, since two destructors would free the same value.
struct MapKey {
  RValue key{};
  explicit MapKey(const char* text) { RValue_SetString(&key, text); }
  ~MapKey() { RValue_Free(&key); }
  MapKey(const MapKey&) = delete;
  MapKey& operator=(const MapKey&) = delete;
};

// The value under a key of the map, read as a real; false when the key is absent.
bool Read(CDS_Map* map, const char* key, float* out) {
  MapKey k(key);
  DSMapEntry* e = map->Find(&k.key);
  if (!e) return false;
  const double v = RValue_ToReal(&e->value);
  // A present but infinite or NaN value leaves `out` as it was, yet still returns true, since the
  // key exists.
  if (std::isfinite(v)) *out = float(v);
  return true;
}

// The bone of that name and the map of that index, both present.
bool Find(CSkeletonInstance* s, const char* bone, int32_t map, int32_t* index, CDS_Map** m) {
  if (!s || !bone) return false;
  *index = s->state.Data().FindBone(bone);
  *m = DsMap_Get(map);
  return *index >= 0 && *m;
}

void AddParent(const skeleton::SkeletonData& d, int32_t bone, int32_t map) {
  const int32_t parent = d.bones[size_t(bone)].parent;
  // The root has no parent and so gets no such key.
  if (parent >= 0) DsMap_AddString(map, "parent", d.bones[size_t(parent)].name.c_str());
}

}  // namespace

bool Skeleton_GetBoneData(CSkeletonInstance* s, const char* bone, int32_t map) {
  int32_t i = -1;
  CDS_Map* m = nullptr;
  if (!Find(s, bone, map, &i, &m)) return false;
  const skeleton::BoneData& d = s->state.Data().bones[size_t(i)];
  DsMap_AddReal(map, "length", d.length);
  DsMap_AddReal(map, "x", d.x);
  DsMap_AddReal(map, "y", d.y);
  DsMap_AddReal(map, "angle", d.rotation);
  DsMap_AddReal(map, "xscale", d.scaleX);
  DsMap_AddReal(map, "yscale", d.scaleY);
  AddParent(s->state.Data(), i, map);
  return true;
}

// Keys absent from the map leave their fields alone, so a script can change a single value. A bone
// with a timeline picks up the change when that timeline is next applied; others keep their
// current values until they are set to the setup pose.
bool Skeleton_SetBoneData(CSkeletonInstance* s, const char* bone, int32_t map) {
  int32_t i = -1;
  CDS_Map* m = nullptr;
  if (!Find(s, bone, map, &i, &m)) return false;
  // The setup data is the sprite's: every state of it sees the change.
  skeleton::BoneData& d = s->record->data.bones[size_t(i)];
  Read(m, "length", &d.length);
  Read(m, "x", &d.x);
  Read(m, "y", &d.y);
  Read(m, "angle", &d.rotation);
  Read(m, "xscale", &d.scaleX);
  Read(m, "yscale", &d.scaleY);
  return true;
}

bool Skeleton_GetBoneState(CSkeletonInstance* s, const char* bone, int32_t map) {
  int32_t i = -1;
  CDS_Map* m = nullptr;
  if (!Find(s, bone, map, &i, &m)) return false;
  const skeleton::Instance& state = s->state;
  const skeleton::Bone& b = state.bones[size_t(i)];
  DsMap_AddReal(map, "x", b.x);
  DsMap_AddReal(map, "y", b.y);
  DsMap_AddReal(map, "angle", b.rotation);
  DsMap_AddReal(map, "xscale", b.scaleX);
  DsMap_AddReal(map, "yscale", b.scaleY);
  // World values from the skeleton's place, as drawn: x to the right, y down, angles
  // counter-clockwise on screen.
  const float sx = state.flipX ? -1.0f : 1.0f, sy = state.flipY ? -1.0f : 1.0f;
  // Mirroring is not part of the bone matrices, so it is put in here, and the minus turns y
  // downwards.
  DsMap_AddReal(map, "worldX", sx * b.worldX);
  DsMap_AddReal(map, "worldY", -sy * b.worldY);
  // The direction of the bone's x axis after mirroring: a bone at 30 degrees reads 150 with flipX
  // set. The scales below are lengths, so mirroring doesn't change them.
  DsMap_AddReal(map, "worldAngle", std::atan2(sy * b.c, sx * b.a) / kDegrees);
  DsMap_AddReal(map, "worldScaleX", std::hypot(b.a, b.c));
  DsMap_AddReal(map, "worldScaleY", std::hypot(b.b, b.d));
  AddParent(state.Data(), i, map);
  return true;
}

// Writes local values and leaves the matrices alone; they follow at the next world transform. A
// timeline applied before then moves the bone away from these values again.
bool Skeleton_SetBoneState(CSkeletonInstance* s, const char* bone, int32_t map) {
  int32_t i = -1;
  CDS_Map* m = nullptr;
  if (!Find(s, bone, map, &i, &m)) return false;
  skeleton::Bone& b = s->state.bones[size_t(i)];
  Read(m, "x", &b.x);
  Read(m, "y", &b.y);
  Read(m, "angle", &b.rotation);
  Read(m, "xscale", &b.scaleX);
  Read(m, "yscale", &b.scaleY);
  return true;
}
