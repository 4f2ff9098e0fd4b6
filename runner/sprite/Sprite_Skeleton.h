// Skeleton sprites: bones, slots, skins, attachments and animations read from skeleton JSON and
// atlas text (Sprite_SkeletonData.cpp), a posed skeleton with its animation tracks and bounding
// polygons (Sprite_SkeletonPose.cpp), and drawing (Sprite_SkeletonDraw.cpp). Bone transforms are
// computed with y up, as the data is authored, and turned to the screen's y down when placed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CInstance;
class CSprite;
struct SpritePlacement;
struct tagKxRECT;

namespace skeleton {

struct AtlasPage {
  std::string name;
  int32_t width = 0, height = 0;
  int32_t textureId = -1;  // made from the page image; -1 when it could not be read
};
struct AtlasRegion {
  std::string name;
  int32_t page = 0;  // −1: a region of an engine texture that the skeleton borrows (`textureId`)
  float u = 0, v = 0, u2 = 0, v2 = 0;
  int32_t x = 0, y = 0;  // its place on the page in pixels (the atlas's "xy")
  bool rotated = false;
  int32_t textureId = -1;
};
struct Atlas {
  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;
  const AtlasRegion* Find(const std::string& name) const;
  ~Atlas();
};

struct BoneData {
  std::string name;
  int32_t parent = -1;
  float length = 0, x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};
struct SlotData {
  std::string name;
  int32_t bone = 0;
  float colour[4] = {1, 1, 1, 1};
  std::string attachment;  // the setup attachment, "" for none
};

enum class AttachmentKind { Region, Mesh, SkinnedMesh, BoundingBox };
// The two triangles of a region attachment over its four corners.
constexpr uint16_t kRegionTriangles[6] = {0, 1, 2, 2, 3, 0};
struct Attachment {
  // What drawing reads first, side by side.
  AttachmentKind kind = AttachmentKind::Region;
  const AtlasRegion* region = nullptr;  // drawn attachments; null when the atlas has no such region
  // Region: its four corners in the bone (bottom-left, top-left, top-right, bottom-right) and their
  // texture coordinates on the page (as `uvs`).
  float corners[8] = {};
  float cornerUvs[8] = {};
  std::string name;
  // Region: placement in its bone and size.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  // Mesh and bounding box: x, y pairs in the bone; skinned mesh: per vertex a bone count, then
  // (bone, x, y, weight) for each.
  std::vector<float> vertices;
  std::vector<int32_t> bones;  // skinned mesh: the bone indices of `vertices`, in step
  std::vector<float> uvs;      // region-relative 0..1, pairs
  std::vector<uint16_t> triangles;
  int32_t VertexCount() const { return int32_t(uvs.size() / 2); }
};
// A region attachment placed in its bone (offsets, angle in degrees, scales, size), its texture
// coordinates taken from the region (null: the region attachment draws nothing).
std::unique_ptr<Attachment> MakeRegionAttachment(const std::string& name, const AtlasRegion* region, float x, float y,
                                                 float rotation, float scaleX, float scaleY, float width, float height);
// Texture coordinates relative to a region (0..1 pairs, v down) turned into the region's place on
// its page; a region packed turned a quarter counter-clockwise is read turned back.
void MapToRegion(const AtlasRegion& region, std::vector<float>& uvs);

// An attachment a script made from an engine texture: its region and the attachment over it.
struct CreatedAttachment {
  std::string pageName;
  AtlasRegion region;
  std::unique_ptr<Attachment> attachment;
};

struct Skin {
  std::string name;
  // (slot, attachment name) → attachment.
  struct Entry {
    int32_t slot;
    std::string key;
    std::unique_ptr<Attachment> attachment;
  };
  std::vector<Entry> entries;
  const Attachment* Find(int32_t slot, const std::string& key) const;
};

struct IkData {
  std::string name;
  std::vector<int32_t> bones;  // one or two
  int32_t target = 0;
  float mix = 1;
  bool bendPositive = true;
};

// A timeline: key times and per key its values (1 for rotate, 2 for translate and scale, 4 for
// colour, none for attachment keys, which use names).
struct Timeline {
  enum Kind { Rotate, Translate, Scale, Attachment, Colour } kind = Rotate;
  int32_t target = 0;  // bone or slot
  std::vector<float> times;
  std::vector<float> values;
  std::vector<uint8_t> stepped;  // per key: 1 when the value holds until the next key
  std::vector<std::string> names;
};
struct Animation {
  std::string name;
  float duration = 0;
  std::vector<Timeline> timelines;
  // Attachment keys of all the data's animations are numbered in one row: an attachment timeline's
  // keys from its `firstKey` on (one entry per timeline), so that a state can keep what each key
  // names under its skin.
  std::vector<int32_t> firstKey;
  // The key and values (4 per timeline) of every timeline at the time last sampled: the states of
  // one sprite mostly play in step and then share them. Sized when read; written by posing (main
  // thread only, as all skeleton work).
  struct Sample {
    float time = 0;
    bool valid = false;
    std::vector<int32_t> keys;
    std::vector<float> values;
  };
  mutable Sample sample;
};

struct SkeletonData {
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<std::unique_ptr<Skin>> skins;
  int32_t defaultSkin = -1;
  std::vector<IkData> iks;
  std::vector<Animation> animations;
  int32_t attachmentKeys = 0;  // attachment keys of all animations (see `Animation::firstKey`)
  bool boundingBoxes = false;  // some skin has a bounding-box attachment
  int32_t FindBone(const std::string& name) const;
  int32_t FindSlot(const std::string& name) const;
  const Animation* FindAnimation(const std::string& name) const;
  const Skin* FindSkin(const std::string& name) const;
};

// Reads atlas text: pages get their textures through `pageTexture` (name → texture id, width and
// height; false leaves the page without one). Empty and false on damaged text.
struct PageImage {
  int32_t textureId = -1;
  int32_t width = 0, height = 0;
};
using PageLoader = PageImage (*)(const std::string& pageName, void* context);
bool ReadAtlas(const char* text, size_t length, PageLoader loader, void* context, Atlas* atlas, std::string* error);
// Reads skeleton JSON against an atlas; false with an error text for text that does not parse or
// names what is not there.
bool ReadSkeleton(const char* text, size_t length, const Atlas& atlas, SkeletonData* data, std::string* error);

// ---- A posed skeleton with its tracks ----

constexpr int32_t kMaxTracks = 64;

struct Bone {
  float x, y, rotation, scaleX, scaleY;  // local
  float a, b, c, d, worldX, worldY;      // world (y up): x' = a·x + b·y + worldX, y' = c·x + d·y + worldY
};
struct Slot {
  const Attachment* attachment = nullptr;
  float colour[4] = {1, 1, 1, 1};
  int32_t bone = 0;  // the slot's bone (the data's), beside what drawing reads of the slot
};
struct Track {
  const Animation* animation = nullptr;
  bool loop = true;
  float time = 0;
  const Animation* previous = nullptr;  // mixing out
  float previousTime = 0;
  float mixTime = 0, mixDuration = 0;
};
struct Mix {
  const Animation* from;
  const Animation* to;
  float duration;
};

class Instance {
 public:
  // A state of the data; pages are the atlas's (for their textures).
  Instance(const SkeletonData* data, const Atlas* atlas);
  const SkeletonData& Data() const { return *data_; }
  int32_t PageTexture(int32_t page) const;
  int32_t RegionTexture(const AtlasRegion& region) const {
    return region.page < 0 ? region.textureId : PageTexture(region.page);
  }
  // Back to a new state's: setup pose, default skin, the first animation on track 0 from frame 0.
  void Reset();

  void SetToSetupPose();
  void SetSlotsToSetupPose();
  bool SetSkin(const std::string& name);  // "" for none; false for an unknown name
  const Skin* GetSkin() const { return skin_; }
  // Looks the name up in every skin, then among the created attachments; null empties the slot.
  // False (nothing changed) for an unknown slot or name.
  bool SetAttachment(const std::string& slot, const char* name);
  const Attachment* FindAttachment(int32_t slot, const std::string& name) const;
  // The same for attachment key `key` (numbered as in `Animation::firstKey`), looked up once per skin.
  const Attachment* KeyAttachment(int32_t key, int32_t slot, const std::string& name);

  // Tracks 0 to kMaxTracks − 1; false (nothing changed) for a track beyond them or an unknown name.
  bool SetAnimation(int32_t track, const std::string& name, bool loop);
  void ClearTrack(int32_t track);
  const Animation* TrackAnimation(int32_t track) const;
  int32_t TrackCount() const { return int32_t(tracks_.size()); }
  void SetMix(const std::string& from, const std::string& to, float seconds);
  float MixDuration(const Animation* from, const Animation* to) const;
  // Advances every track by seconds and applies them to the bones and slots.
  void Update(float seconds);
  void Apply();
  void UpdateWorldTransform();

  // Frame bookkeeping: an image index turned into animation time at a frame rate (F frames for
  // the animation on track 0, at least 1). Places the root as given (angle in degrees,
  // counter-clockwise on screen) and poses the world transform and the bounds; `beforeWorld`, when
  // given, runs between the local pose and the world transform (bone states it sets take effect).
  int32_t FrameCount(float fps) const;
  void Pose(int32_t frame, float fps, float x, float y, float xscale, float yscale, float angle,
            void (*beforeWorld)(void*) = nullptr, void* context = nullptr);

  // Screen points (y down) of a bone-space point.
  void ToScreen(const Bone& b, float lx, float ly, float* sx, float* sy) const {
    float wx = b.a * lx + b.b * ly + b.worldX, wy = b.c * lx + b.d * ly + b.worldY;
    if (flipX) wx = -wx;
    if (flipY) wy = -wy;
    *sx = x + wx;
    *sy = y - wy;
  }
  void AttachmentVertices(int32_t slot, const Attachment& a, float* out) const;  // 2 per vertex

  // Bounds: polygons of the bounding-box attachments in screen space after the last pose.
  const std::vector<std::vector<float>>& Polygons() const { return polygons_; }
  bool HasBounds() const { return !polygons_.empty(); }
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool ContainsPoint(float x, float y) const;
  bool IntersectsSegment(float x1, float y1, float x2, float y2) const;
  // A rectangle hits when its diagonal or one of its edges crosses a polygon edge (one wholly
  // inside another does not count); another skeleton when an edge of its polygons crosses ours.
  bool IntersectsRectangle(float x1, float y1, float x2, float y2) const;
  bool IntersectsPolygonsOf(const Instance& other) const;
  // The ellipse in the rectangle (whole pixels): a pixel point inside it, within the bounds' width and
  // height from their corner and inside the bounds, of a state posed at its position with these
  // scales and angle.
  bool IntersectsEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, float xscale, float yscale,
                         float angle) const;

  // Attachments made by scripts (shared with copies of this state; never changed once made).
  std::vector<std::shared_ptr<const CreatedAttachment>> created;

  std::vector<Bone> bones;
  std::vector<Slot> slots;
  std::vector<int32_t> drawOrder;
  float x = 0, y = 0;
  bool flipX = false, flipY = false;
  float colour[4] = {1, 1, 1, 1};
  int32_t lastFrame = 0;
  float baseScaleX = 1, baseScaleY = 1;

 private:
  void UpdateBounds();
  const SkeletonData* data_;
  const Atlas* atlas_;
  const Skin* skin_ = nullptr;
  std::vector<Track> tracks_;
  std::vector<Mix> mixes_;
  std::vector<std::vector<float>> polygons_;
  std::vector<int32_t> parents_;  // each bone's parent (−1 for the root), read by the world transform
  // What each attachment key names under `resolvedSkin_` (a mark for keys not looked up yet).
  std::vector<const Attachment*> resolved_;
  const Skin* resolvedSkin_ = nullptr;
};

}  // namespace skeleton

// The skeleton of a kind-2 sprite: its atlas, its data and a state reused by drawing without an
// instance of its own.
struct CSkeletonSprite {
  int32_t refs = 1;  // the sprite and every instance state made from it
  skeleton::Atlas atlas;
  skeleton::SkeletonData data;
  std::unique_ptr<skeleton::Instance> scratch;
};

// Loads the payload of a "SPRT" record (J, A, T, page size, then the scrambled texts and the page
// image). False, after a console line, when a length runs past the payload or a text does not read.
bool Sprite_LoadSkeletonPayload(CSprite* sprite, const uint8_t* payload, uint64_t length);
// Loads "dir/name.json" with "dir/name.atlas" (save area first, then the program folder); the
// atlas's page images are read beside them, and a page name that would leave that folder is refused.
bool Sprite_LoadSkeletonFile(CSprite* sprite, const char* path);
bool Sprite_IsSkeletonFileName(const char* name);
// Splits a path into its folder (up to and including the last '/' or '\') and the base name
// (from there up to the last '.').
void Skeleton_SplitPath(const std::string& path, std::string* folder, std::string* base);
// The frames per second that image indices of skeletons advance at (the room's speed); 30 until a
// source is installed.
void Sprite_SetSkeletonFrameRate(float (*source)());
float Sprite_SkeletonFrameRate();
// The vertex colour of a slot under a draw colour and alpha (alpha clamped to 0–1).
uint32_t Skeleton_VertexColour(const float skeletonColour[4], const float slotColour[4], uint32_t colour, float alpha);
void Skeleton_Draw(const skeleton::Instance& state, uint32_t colour, float alpha);

// The skeleton state of an instance: a posed skeleton of its sprite's record (which it keeps alive
// while it lives) and the flag that draws the bounding shapes. Null for a sprite that is not a
// skeleton sprite.
struct CSkeletonInstance {
  CSkeletonSprite* record;
  skeleton::Instance state;
  bool drawCollision = false;
};
CSkeletonInstance* Skeleton_StateCreate(int32_t sprite);
CSkeletonInstance* Skeleton_StateCopy(const CSkeletonInstance* other);
void Skeleton_StateDestroy(CSkeletonInstance* state);
// F, the image number of an instance of a skeleton sprite (at least 1).
int32_t Skeleton_StateFrameCount(const CSkeletonInstance* state);

// The instance code as skeleton drawing reaches it (installed at start-up): the state an instance
// keeps (made on first use; null when its sprite is not a skeleton sprite), and its Animation Update
// event, which the pose of its own drawing performs before the world transform.
struct SkeletonInstanceLink {
  CSkeletonInstance* (*state)(CInstance* instance) = nullptr;
  void (*animationUpdate)(CInstance* instance) = nullptr;
};
extern SkeletonInstanceLink g_SkeletonInstanceLink;

// An image index, a position, scales and an angle (degrees) to pose a skeleton at.
struct SkeletonPose {
  int32_t frame;
  float x, y, xscale, yscale, angle;
};

// Puts a named animation on a track, looping; no name on track 0 takes the first animation, and
// track 0 counts frames from 0 again. False (nothing changed) for an unknown name or track.
bool Skeleton_SetAnimation(skeleton::Instance& state, const char* name, int32_t track);
// Sets a skin by name (null: the default skin, when there is one), then the setup attachments.
void Skeleton_SetSkin(skeleton::Instance& state, const char* name);

// ---- Drawing ----
// The bounding rectangle and every bounding polygon as outlines in the draw colour.
void DrawSkeletonBounds(const skeleton::Instance& state);
// A skeleton sprite posed on an animation and skin by name (null: the first animation, the default
// skin) at an image index. `own`, the calling instance's state, is posed and kept when it is a state
// of this sprite; otherwise a state made for the call is drawn.
void Skeleton_DrawAnimation(CSprite* sprite, const char* animation, const char* skin, const SkeletonPose& pose,
                            uint32_t colour, float alpha, CSkeletonInstance* own);
// As above at a time in seconds (the time modulo the animation's duration, to a whole frame), always
// with a state made for the call.
void Skeleton_DrawAtTime(CSprite* sprite, const char* animation, const char* skin, double seconds,
                         const SkeletonPose& pose, uint32_t colour, float alpha);
// The bounding shapes of the sprite posed on an animation at an image index, in the draw colour.
void Skeleton_DrawCollision(CSprite* sprite, const char* animation, const SkeletonPose& pose);

// ---- Collision: each test poses the state first ----
// The posed bounds as a whole-pixel rectangle; false, without posing, when the last pose had no
// bounding polygon.
bool Skeleton_BoundingBox(CSkeletonInstance* state, const SkeletonPose& pose, tagKxRECT* out);
bool Skeleton_CollidePoint(CSkeletonInstance* state, const SkeletonPose& pose, float x, float y);
bool Skeleton_CollideLine(CSkeletonInstance* state, const SkeletonPose& pose, float x1, float y1, float x2, float y2);
bool Skeleton_CollideRectangle(CSkeletonInstance* state, const SkeletonPose& pose, float x1, float y1, float x2,
                               float y2);
bool Skeleton_CollideEllipse(CSkeletonInstance* state, const SkeletonPose& pose, int32_t left, int32_t top,
                             int32_t right, int32_t bottom);
bool Skeleton_CollideSkeleton(CSkeletonInstance* state, const SkeletonPose& pose, CSkeletonInstance* other,
                              const SkeletonPose& otherPose);
// A placed bitmap sprite: a solid pixel of its frame (every pixel without built masks) inside the bounds.
bool Skeleton_CollideSpriteMask(CSkeletonInstance* state, const SkeletonPose& pose, int32_t sprite,
                                const SpritePlacement& placed);

// ---- Script operations on a state ----
// A region attachment of a sprite's frame (frame modulo the frame count) on the frame's texture page;
// a sprite without texture-page entries prints a console line and makes nothing.
void Skeleton_CreateAttachmentFromSprite(CSkeletonInstance* state, const char* name, int32_t sprite, int32_t frame,
                                         float x, float y, float xscale, float yscale, float rotation);
// Bone maps: the bone's setup data (shared by every state of the sprite) and its current local and
// world values into and from a ds_map. False for an unknown bone or a map that does not exist.
bool Skeleton_GetBoneData(CSkeletonInstance* state, const char* bone, int32_t map);
bool Skeleton_SetBoneData(CSkeletonInstance* state, const char* bone, int32_t map);
bool Skeleton_GetBoneState(CSkeletonInstance* state, const char* bone, int32_t map);
bool Skeleton_SetBoneState(CSkeletonInstance* state, const char* bone, int32_t map);
