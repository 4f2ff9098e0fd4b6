// Reading skeletons: atlas text (pages and regions), skeleton JSON (bones, slots, IK constraints,
// skins with region, mesh, skinned-mesh and bounding-box attachments, animations), and the two
// ways a skeleton sprite is loaded: the payload of its "SPRT" record and a ".json" file.
#include <json-c/json.h>
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>

#include "base/Base_Truncate.h"
#include "buffer/Buffer_SaveArea.h"
#include "bytes/Bytes_Reader.h"
#include "bytes/Bytes_SkeletonText.h"
#include "graphics/Graphics_TPage.h"
#include "graphics_api/GraphicsAPI_PNG.h"
#include "platform/MemoryManager.h"
#include "platform/Platform_Console.h"
#include "sprite/Sprite_Class.h"
#include "sprite/Sprite_Main.h"
#include "sprite/Sprite_Skeleton.h"
#include "sprite/Sprite_VectorSkeleton.h"

namespace skeleton {

namespace {

// The most of anything a skeleton may hold: bones, slots, attachments' vertices, keys.
constexpr size_t kMaxCount = 1 << 20;

// Strips '\r' too, because `Lines` splits only at '\n' and a text with "\r\n" endings leaves one
// on each line. The result is a view into the caller's characters: in `ReadAtlas` it points into
// `line` and dies with the next `Next`, so names are copied out of it.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Reads "a, b" (or "a") as numbers.
int ReadNumbers(std::string_view v, float out[2]) {
  // Returns how many numbers were read, 0 to 2, and leaves the rest of `out` as it came. "3,"
  // gives 1, because nothing follows the comma; a third number is ignored. A part that is no
  // number counts as a 0.
  int n = 0;
  while (n < 2) {
    v = Trim(v);
    if (v.empty()) break;
    const size_t comma = v.find(',');
    // Copied to a string because strtof needs a terminated text, which a view into the line is
    // not.
    const std::string part(Trim(v.substr(0, comma)));
    char* end = nullptr;
    out[n++] = std::strtof(part.c_str(), &end);
    if (comma == std::string_view::npos) break;
    v.remove_prefix(comma + 1);
  }
  return n;
}

// The lines of a text, read through the bounded reader.
class Lines {
 public:
  // The const_cast only fits the text to the image type; nothing here writes through it. `image_`
  // must stay declared before `r_`, which is constructed from it. The text is not copied, so it
  // must outlive this object.
  Lines(const char* text, size_t length)
      : image_{reinterpret_cast<uint8_t*>(const_cast<char*>(text)), length}, r_(image_, uint64_t{0}, length) {}
  // Ends at '\n' or at the end of the text, so a last line without '\n' is still returned.
  // "a\n\nb" gives "a", "" and "b"; the empty line matters, since it separates atlas pages.
  bool Next(std::string* line) {
    if (r_.AtEnd()) return false;
    line->clear();
    while (!r_.AtEnd()) {
      const char c = char(r_.U8());
      if (c == '\n') break;
      line->push_back(c);
    }
    return true;
  }

 private:
  GameImage image_;
  ChunkReader r_;
};

}  // namespace

// Only page textures belong to the atlas; a region's own `textureId` is borrowed and stays.
// Because the destructor frees them, an atlas is filled in place and handed on by pointer or
// reference: a copy would free the same textures a second time.
Atlas::~Atlas() {
  for (AtlasPage& p : pages)
    if (p.textureId >= 0) GR_Texture_Free(p.textureId);
}

// The first region of that name wins. The pointer leads into `regions`, and attachments keep it,
// so the vector must not grow or move its elements once a skeleton has been read against it.
const AtlasRegion* Atlas::Find(const std::string& name) const {
  for (const AtlasRegion& r : regions)
    if (r.name == name) return &r;
  return nullptr;
}

// Works line by line: the first line with text, and the first after a blank line, names a page; a
// line without a colon names a region; a line with one sets a property of the page or of the
// latest region. Pixel places are collected first and turned into texture coordinates at the end.
// The atlas must come in empty, since `raw` is matched to `regions` by index from 0.
bool ReadAtlas(const char* text, size_t length, PageLoader loader, void* context, Atlas* atlas, std::string* error) {
  Lines lines(text, length);
  std::string line;
  bool expectPage = true;
  struct Raw {
    float xy[2] = {0, 0}, size[2] = {0, 0};
  };
  std::vector<Raw> raw;
  while (lines.Next(&line)) {
    const std::string_view t = Trim(line);
    if (t.empty()) {
      expectPage = true;
      continue;
    }
    // Looked up in the untrimmed line, as `t` has already lost its leading blanks.
    const bool indented = line[0] == ' ' || line[0] == '\t';
    const size_t colon = t.find(':');
    if (expectPage) {
      if (atlas->pages.size() >= 64) return *error = "too many atlas pages", false;
      AtlasPage page;
      page.name = std::string(t);
      // Called once for each page, before its properties are read, so the "size" line further down
      // can fill in for an image that gave no size.
      const PageImage image = loader(page.name, context);
      page.textureId = image.textureId;
      page.width = image.width;
      page.height = image.height;
      atlas->pages.push_back(page);
      expectPage = false;
      continue;
    }
    if (colon != std::string_view::npos) {
      const std::string_view key = Trim(t.substr(0, colon)), value = Trim(t.substr(colon + 1));
      float v[2] = {0, 0};
      // Indentation alone does not decide. Right after a new page starts, the last region still
      // belongs to the page before, and the page test keeps an indented page property from
      // changing that region.
      const bool ofRegion =
          indented && !atlas->regions.empty() && atlas->regions.back().page == int32_t(atlas->pages.size()) - 1;
      if (!ofRegion) {
        // The size from the loader goes first; the text's size counts only while the width is
        // still 0, as for a page whose image could not be read.
        if (key == "size" && ReadNumbers(value, v) == 2 && atlas->pages.back().width == 0) {
          atlas->pages.back().width = Double_ToInt32(double(v[0]));
          atlas->pages.back().height = Double_ToInt32(double(v[1]));
        }
        continue;
      }
      AtlasRegion& r = atlas->regions.back();
      // The value must be exactly "true"; other words, and numbers such as "90", leave the region
      // unturned.
      if (key == "rotate") r.rotated = value == "true";
      if (key == "xy" && ReadNumbers(value, v) == 2) std::copy(v, v + 2, raw.back().xy);
      if (key == "size" && ReadNumbers(value, v) == 2) std::copy(v, v + 2, raw.back().size);
      continue;
    }
    if (atlas->regions.size() >= kMaxCount) return *error = "too many atlas regions", false;
    // Regions and `raw` grow together, one entry each, so that `raw.back()` is always the latest
    // region's.
    AtlasRegion r;
    r.name = std::string(t);
    r.page = int32_t(atlas->pages.size()) - 1;
    atlas->regions.push_back(r);
    raw.emplace_back();
  }
  // Done after the whole text is read, when page sizes and each region's "rotate", "xy" and "size"
  // are known in whatever order they came.
  for (size_t i = 0; i < atlas->regions.size(); ++i) {
    AtlasRegion& r = atlas->regions[i];
    const AtlasPage& p = atlas->pages[size_t(r.page)];
    // At least 1, so a page of unknown size does not cause a division by zero.
    const float w = float(std::max(p.width, 1)), h = float(std::max(p.height, 1));
    // "size" gives the image upright, so a turned region covers it with the sides swapped: size
    // 40, 20 takes a rectangle 20 wide and 40 high on the page.
    const float rw = r.rotated ? raw[i].size[1] : raw[i].size[0], rh = r.rotated ? raw[i].size[0] : raw[i].size[1];
    r.x = Double_ToInt32(double(raw[i].xy[0]));
    r.y = Double_ToInt32(double(raw[i].xy[1]));
    // Pixels divided by the page size: on a page 256 wide, x 64 and width 32 give u = 0.25 and u2
    // = 0.375.
    r.u = raw[i].xy[0] / w;
    r.v = raw[i].xy[1] / h;
    r.u2 = (raw[i].xy[0] + rw) / w;
    r.v2 = (raw[i].xy[1] + rh) / h;
  }
  if (atlas->pages.empty()) return *error = "the atlas has no pages", false;
  return true;
}

// Changes the pairs in place, so it must run once per list: a second call would map page
// coordinates as if they were region-relative. An odd last value is left as it is.
void MapToRegion(const AtlasRegion& r, std::vector<float>& uvs) {
  // A turned region lies on its page a quarter counter-clockwise: the image's top edge runs up the
  // rectangle's left side, its left edge along the rectangle's bottom.
  for (size_t i = 0; i + 1 < uvs.size(); i += 2) {
    // Both are read before either is written, because a turned region uses each in the other's
    // place. Turned, the image's top-right (1, 0) becomes (r.u, r.v), and its top-left (0, 0)
    // becomes (r.u, r.v2).
    const float u = uvs[i], v = uvs[i + 1];
    uvs[i] = r.rotated ? r.u + (r.u2 - r.u) * v : r.u + (r.u2 - r.u) * u;
    uvs[i + 1] = r.rotated ? r.v + (r.v2 - r.v) * (1 - u) : r.v + (r.v2 - r.v) * v;
  }
}

std::unique_ptr<Attachment> MakeRegionAttachment(const std::string& name, const AtlasRegion* region, float x, float y,
                                                 float rotation, float scaleX, float scaleY, float width,
                                                 float height) {
  auto a = std::make_unique<Attachment>();
  a->kind = AttachmentKind::Region;
  a->name = name;
  a->x = x;
  a->y = y;
  a->rotation = rotation;
  a->scaleX = scaleX;
  a->scaleY = scaleY;
  a->width = width;
  a->height = height;
  // The corner order must match `corners` below and the indices in `kRegionTriangles`. v runs down
  // while the bone's y runs up, so the bottom corners have v = 1.
  a->uvs = {0, 1, 0, 0, 1, 0, 1, 1};  // bottom-left, top-left, top-right, bottom-right
  const float r = rotation * 0.017453292f, cs = std::cos(r), sn = std::sin(r);
  // Scales work on the size before the turn, so they follow the attachment's own axes and not the
  // bone's. A negative scale mirrors it, because the texture coordinates stay with their corners.
  const float hw = width * 0.5f * scaleX, hh = height * 0.5f * scaleY;
  const float corners[4][2] = {{-hw, -hh}, {-hw, hh}, {hw, hh}, {hw, -hh}};
  for (int i = 0; i < 4; ++i) {
    // Turned about the centre, then moved. Width 20, height 10, scale 1, rotation 90 and offset
    // (5, 0): the bottom-left (-10, -5) turns to (5, -10) and lands at (10, -10).
    a->corners[i * 2] = corners[i][0] * cs - corners[i][1] * sn + x;
    a->corners[i * 2 + 1] = corners[i][0] * sn + corners[i][1] * cs + y;
  }
  a->triangles.assign(std::begin(kRegionTriangles), std::end(kRegionTriangles));
  a->region = region;
  // Without a region the coordinates stay 0 to 1 and `region` stays null, which marks the
  // attachment as one that is not drawn.
  if (region) MapToRegion(*region, a->uvs);
  // Taken after the mapping, so `cornerUvs` holds page coordinates just as `uvs` does.
  std::copy(a->uvs.begin(), a->uvs.end(), a->cornerUvs);
  return a;
}

namespace {

// Thrown from any depth of the reading functions and caught in `ReadSkeleton`, which turns `what`
// into its error text. It must not be thrown where `ReadSkeleton` is not the caller.
struct JsonFailure {
  std::string what;
};

bool IsObject(json_object* o) { return o && json_object_get_type(o) == json_type_object; }
// Null for an absent key, for a JSON null and when `o` is no object, so the readers below can be
// given a missing parent and fall back to their defaults.
json_object* Member(json_object* o, const char* key) {
  json_object* v = nullptr;
  return o && json_object_get_type(o) == json_type_object && json_object_object_get_ex(o, key, &v) ? v : nullptr;
}
// The fallback also stands in for NaN and infinity, which keeps them out of the bone and
// attachment values.
float Number(json_object* o, const char* key, float fallback) {
  json_object* v = Member(o, key);
  if (!v) return fallback;
  const double d = json_object_get_double(v);
  return std::isfinite(d) ? float(d) : fallback;
}
// A member of another type, a number for instance, counts as absent and is not converted.
std::string Text(json_object* o, const char* key, const std::string& fallback = "") {
  json_object* v = Member(o, key);
  return v && json_object_get_type(v) == json_type_string ? json_object_get_string(v) : fallback;
}
// Something that is not an array has length 0, so an absent section reads as an empty one. The
// limit is checked here, before any caller allocates by the count.
size_t Length(json_object* array) {
  if (!array || json_object_get_type(array) != json_type_array) return 0;
  const size_t n = json_object_array_length(array);
  if (n > kMaxCount) throw JsonFailure{"an array is too long"};
  return n;
}
// A value that is not finite becomes 0 rather than being dropped, so that pairs and groups in the
// list keep their positions.
std::vector<float> Floats(json_object* array) {
  std::vector<float> out(Length(array));
  for (size_t i = 0; i < out.size(); ++i) {
    const double d = json_object_get_double(json_object_array_get_idx(array, i));
    out[i] = std::isfinite(d) ? float(d) : 0.0f;
  }
  return out;
}
// Two hex digits per channel: "ff8000ff" gives 1, 0.502, 0, 1. Channels the text is too short for
// keep what `out` held, so "ff0000" leaves alpha at the caller's 1; callers must fill `out`
// beforehand.
void Colour(const std::string& hex, float out[4]) {
  for (int c = 0; c < 4 && size_t(c * 2 + 2) <= hex.size(); ++c)
    out[c] = float(std::strtoul(hex.substr(size_t(c) * 2, 2).c_str(), nullptr, 16)) / 255.0f;
}

// Builds one attachment, or null for a type it does not know. Bones must already be in `data`, as
// skinned meshes check their indices against them. An atlas without the region is no error: the
// attachment is kept with a null region.
std::unique_ptr<Attachment> ReadAttachment(json_object* o, const std::string& key, const Atlas& atlas,
                                           const SkeletonData& data) {
  auto a = std::make_unique<Attachment>();
  a->name = Text(o, "name", key);
  const std::string type = Text(o, "type", "region");
  // The region is looked up by "path", else by "name", else by the skin's key, so several
  // attachments can share one region.
  const std::string path = Text(o, "path", a->name);
  if (type == "region") {
    return MakeRegionAttachment(a->name, atlas.Find(path), Number(o, "x", 0), Number(o, "y", 0),
                                Number(o, "rotation", 0), Number(o, "scaleX", 1), Number(o, "scaleY", 1),
                                Number(o, "width", 32), Number(o, "height", 32));
  } else if (type == "mesh" || type == "skinnedmesh") {
    a->kind = type == "mesh" ? AttachmentKind::Mesh : AttachmentKind::SkinnedMesh;
    a->uvs = Floats(Member(o, "uvs"));
    const std::vector<float> raw = Floats(Member(o, "vertices"));
    // The texture coordinates decide the vertex count; vertices and triangles are both checked
    // against it.
    const size_t n = a->uvs.size() / 2;
    if (a->kind == AttachmentKind::Mesh) {
      if (raw.size() != n * 2) throw JsonFailure{"mesh " + a->name + " has vertices unlike its uvs"};
      a->vertices = raw;
    } else {
      // Per vertex: count, then count × (bone, x, y, weight); kept as the count, then (x, y,
      // weight) each, with the bones apart.
      size_t at = 0;
      // A vertex that hangs on bone 3 alone, {1, 3, 10, 20, 1}, leaves {1, 10, 20, 1} in
      // `vertices` and {3} in `bones`. A reader has to walk both lists together, taking as many
      // bones as the count says.
      for (size_t v = 0; v < n; ++v) {
        if (at >= raw.size()) throw JsonFailure{"skinned mesh " + a->name + " ends early"};
        const float count = raw[at++];
        // Written as !(count >= 0) so that NaN would fail as well. The room for the whole group is
        // checked once here, which lets the loop below read its four values without further tests.
        if (!(count >= 0) || count > 64 || at + size_t(count) * 4 > raw.size())
          throw JsonFailure{"skinned mesh " + a->name + " has a bad bone count"};
        a->vertices.push_back(count);
        for (size_t k = 0; k < size_t(count); ++k, at += 4) {
          const float bone = raw[at];
          if (!(bone >= 0) || size_t(bone) >= data.bones.size())
            throw JsonFailure{"skinned mesh " + a->name + " names no bone"};
          a->bones.push_back(int32_t(bone));
          a->vertices.insert(a->vertices.end(), {raw[at + 1], raw[at + 2], raw[at + 3]});
        }
      }
    }
    for (float t : Floats(Member(o, "triangles"))) {
      // Each index must name one of the n vertices, so drawing can use the triangles without
      // checking them again.
      if (!(t >= 0) || size_t(t) >= n) throw JsonFailure{"mesh " + a->name + " has a triangle outside it"};
      a->triangles.push_back(uint16_t(t));
    }
    // 65536 vertices put the highest index at 65535, the most a uint16_t holds. For a larger mesh
    // the throw discards the attachment along with the indices narrowed above.
    if (n > 65536) throw JsonFailure{"mesh " + a->name + " is too large"};
    // Drops an incomplete last triangle: 7 indices become 6.
    a->triangles.resize(a->triangles.size() / 3 * 3);
  } else if (type == "boundingbox") {
    a->kind = AttachmentKind::BoundingBox;
    a->vertices = Floats(Member(o, "vertices"));
    // Drops an odd last coordinate. The polygon has no texture coordinates, so `VertexCount()` is
    // 0 for it and its points are counted from `vertices`.
    a->vertices.resize(a->vertices.size() / 2 * 2);
    return a;
  } else {
    return nullptr;  // a kind this runner does not draw
  }
  // Only meshes get here; the other kinds have returned. The mapping comes last because it
  // overwrites the region-relative coordinates.
  a->region = atlas.Find(path);
  if (a->region) MapToRegion(*a->region, a->uvs);
  return a;
}

// Appends one entry per key to `times` and `stepped`, and for each key either one name or a fixed
// number of values, so that key i's values start at i times that number. `names` lists the members
// to read and is used only by the bone kinds; slot timelines pass null.
void ReadKeys(json_object* keys, Timeline& t, int values, const char* const names[2]) {
  const size_t n = Length(keys);
  for (size_t i = 0; i < n; ++i) {
    json_object* k = json_object_array_get_idx(keys, i);
    t.times.push_back(std::max(0.0f, Number(k, "time", 0)));
    json_object* curve = Member(k, "curve");
    // Only the word "stepped" is kept; a key with another curve, such as an array of control
    // points, is stored as 0 here.
    t.stepped.push_back(curve && json_object_get_type(curve) == json_type_string &&
                        std::strcmp(json_object_get_string(curve), "stepped") == 0);
    if (t.kind == Timeline::Attachment) {
      json_object* name = Member(k, "name");
      // A key whose name is null or absent stores "", the mark for no attachment, and still takes
      // its place so that names stay in step with times.
      t.names.push_back(name && json_object_get_type(name) == json_type_string ? json_object_get_string(name) : "");
    } else if (t.kind == Timeline::Colour) {
      float c[4] = {1, 1, 1, 1};
      Colour(Text(k, "color", "ffffffff"), c);
      t.values.insert(t.values.end(), c, c + 4);
    } else {
      // A value left out means no change from the setup pose: 1 for a scale, 0 for an angle or an
      // offset.
      for (int v = 0; v < values; ++v) t.values.push_back(Number(k, names[v], t.kind == Timeline::Scale ? 1 : 0));
    }
  }
  // Equal times pass. `ReadAnimation` relies on the order when it takes the last key as the
  // latest.
  if (!std::is_sorted(t.times.begin(), t.times.end())) throw JsonFailure{"keys out of order"};
}

// Bones and slots must have been read, since timelines store their indices. The animation is built
// apart and moved into `data` at the end; only the key numbering changes `data` before that.
void ReadAnimation(const std::string& name, json_object* o, SkeletonData& data) {
  Animation anim;
  anim.name = name;
  json_object* bones = Member(o, "bones");
  if (IsObject(bones)) {
    json_object_object_foreach(bones, boneName, boneTl) {
      const int32_t bone = data.FindBone(boneName);
      if (bone < 0) throw JsonFailure{"animation " + name + " names no bone " + boneName};
      static const char* const kAngle[2] = {"angle", nullptr};
      static const char* const kXY[2] = {"x", "y"};
      const struct {
        Timeline::Kind kind;
        const char* key;
        int values;
        const char* const* names;
      } kinds[] = {{Timeline::Rotate, "rotate", 1, kAngle},
                   {Timeline::Translate, "translate", 2, kXY},
                   {Timeline::Scale, "scale", 2, kXY}};
      // Every kind present becomes a timeline of its own, so one bone can have up to three.
      for (const auto& k : kinds)
        if (json_object* keys = Member(boneTl, k.key)) {
          Timeline t;
          t.kind = k.kind;
          t.target = bone;
          ReadKeys(keys, t, k.values, k.names);
          anim.timelines.push_back(std::move(t));
        }
    }
  }
  if (json_object* slots = Member(o, "slots"); IsObject(slots)) {
    json_object_object_foreach(slots, slotName, slotTl) {
      const int32_t slot = data.FindSlot(slotName);
      if (slot < 0) throw JsonFailure{"animation " + name + " names no slot " + slotName};
      for (const auto& [key, kind] : {std::pair{"attachment", Timeline::Attachment}, {"color", Timeline::Colour}})
        if (json_object* keys = Member(slotTl, key)) {
          Timeline t;
          t.kind = kind;
          t.target = slot;
          ReadKeys(keys, t, 0, nullptr);
          anim.timelines.push_back(std::move(t));
        }
    }
  }
  for (const Timeline& t : anim.timelines) {
    if (!t.times.empty()) anim.duration = std::max(anim.duration, t.times.back());
    // Pushed for every timeline, so `firstKey` stays parallel to `timelines`, but only attachment
    // timelines advance the count. With attachment timelines of 3 and 2 keys they start at 0 and
    // 3, and the next animation begins at 5.
    anim.firstKey.push_back(data.attachmentKeys);
    if (t.kind == Timeline::Attachment) data.attachmentKeys += int32_t(t.names.size());
  }
  anim.sample.keys.resize(anim.timelines.size());
  // Four values is the widest kind, colour; a fixed step lets timeline i start at 4 * i whatever
  // its kind.
  anim.sample.values.resize(anim.timelines.size() * 4);
  data.animations.push_back(std::move(anim));
}

// The order of sections matters: slots and IK look up bones, skins look up slots and bones,
// animations look up both. Names are resolved to indices here, and one that leads nowhere ends the
// reading with a `JsonFailure`.
void ReadData(json_object* root, const Atlas& atlas, SkeletonData& data) {
  if (!root || json_object_get_type(root) != json_type_object) throw JsonFailure{"the skeleton is not an object"};
  json_object* bones = Member(root, "bones");
  for (size_t i = 0, n = Length(bones); i < n; ++i) {
    json_object* b = json_object_array_get_idx(bones, i);
    BoneData bd;
    bd.name = Text(b, "name");
    const std::string parent = Text(b, "parent");
    if (!parent.empty()) {
      // The search sees only the bones read so far, so a parent must come before its children and
      // always has the smaller index. One pass in index order can therefore compute world
      // transforms, and a bone cannot be its own ancestor.
      bd.parent = data.FindBone(parent);
      if (bd.parent < 0) throw JsonFailure{"bone " + bd.name + " names no parent " + parent};
    }
    bd.length = Number(b, "length", 0);
    bd.x = Number(b, "x", 0);
    bd.y = Number(b, "y", 0);
    bd.rotation = Number(b, "rotation", 0);
    bd.scaleX = Number(b, "scaleX", 1);
    bd.scaleY = Number(b, "scaleY", 1);
    data.bones.push_back(bd);
  }
  if (data.bones.empty()) throw JsonFailure{"the skeleton has no bones"};
  json_object* slots = Member(root, "slots");
  for (size_t i = 0, n = Length(slots); i < n; ++i) {
    json_object* s = json_object_array_get_idx(slots, i);
    SlotData sd;
    sd.name = Text(s, "name");
    sd.bone = data.FindBone(Text(s, "bone"));
    if (sd.bone < 0) throw JsonFailure{"slot " + sd.name + " names no bone"};
    // `sd.colour` starts as white, which fills in for channels a short text leaves out.
    Colour(Text(s, "color", "ffffffff"), sd.colour);
    sd.attachment = Text(s, "attachment");
    data.slots.push_back(sd);
  }
  json_object* iks = Member(root, "ik");
  for (size_t i = 0, n = Length(iks); i < n; ++i) {
    json_object* k = json_object_array_get_idx(iks, i);
    IkData ik;
    ik.name = Text(k, "name");
    json_object* list = Member(k, "bones");
    for (size_t j = 0, m = Length(list); j < m; ++j) {
      const char* bn = json_object_get_string(json_object_array_get_idx(list, j));
      const int32_t bone = data.FindBone(bn ? bn : "");
      // Tested before the push, so a third bone fails; together with the check for an empty list
      // below this leaves one or two.
      if (bone < 0 || ik.bones.size() >= 2) throw JsonFailure{"IK " + ik.name + " has bad bones"};
      ik.bones.push_back(bone);
    }
    ik.target = data.FindBone(Text(k, "target"));
    if (ik.target < 0 || ik.bones.empty()) throw JsonFailure{"IK " + ik.name + " has no target"};
    ik.mix = Number(k, "mix", 1);
    json_object* bend = Member(k, "bendPositive");
    // Absent means true, the same as the default in `IkData`.
    ik.bendPositive = !bend || json_object_get_boolean(bend);
    data.iks.push_back(ik);
  }
  if (json_object* skins = Member(root, "skins"); IsObject(skins)) {
    json_object_object_foreach(skins, skinName, skinObject) {
      auto skin = std::make_unique<Skin>();
      skin->name = skinName;
      if (!IsObject(skinObject)) throw JsonFailure{"skin " + skin->name + " is not an object"};
      json_object_object_foreach(skinObject, slotName, attachments) {
        const int32_t slot = data.FindSlot(slotName);
        if (slot < 0 || !IsObject(attachments)) throw JsonFailure{"skin " + skin->name + " names no slot " + slotName};
        json_object_object_foreach(attachments, key, attachment) {
          // Unknown kinds give null and get no entry. The entry is stored under the skin's key,
          // which animations and slots use, and not under the attachment's "name", which may
          // differ.
          if (std::unique_ptr<Attachment> a = ReadAttachment(attachment, key, atlas, data))
            skin->entries.push_back({slot, key, std::move(a)});
        }
      }
      // The index is taken before the push, so it is the place this skin is about to get. Without
      // a skin called "default" it stays -1.
      if (skin->name == "default") data.defaultSkin = int32_t(data.skins.size());
      data.skins.push_back(std::move(skin));
    }
  }
  if (json_object* animations = Member(root, "animations"); IsObject(animations)) {
    json_object_object_foreach(animations, name, anim) ReadAnimation(name, anim, data);
  }
  for (const auto& skin : data.skins)
    for (const Skin::Entry& e : skin->entries)
      if (e.attachment && e.attachment->kind == AttachmentKind::BoundingBox) data.boundingBoxes = true;
}

}  // namespace

// Fills `data`, which must come in empty, and keeps pointers into `atlas`: the atlas has to stay
// where it is for as long as the data is used. Of the exceptions, only `JsonFailure` is turned
// into an error text.
bool ReadSkeleton(const char* text, size_t length, const Atlas& atlas, SkeletonData* data, std::string* error) {
  // Limits the nesting to 64 levels; deeper text fails to parse.
  json_tokener* tokener = json_tokener_new_ex(64);
  if (!tokener) return *error = "no memory", false;
  // The parser takes its length as an int, so a longer text is not handed to it at all.
  json_object* root = length <= 0x7FFFFFFF ? json_tokener_parse_ex(tokener, text, int(length)) : nullptr;
  const json_tokener_error state = json_tokener_get_error(tokener);
  if (!root || state != json_tokener_success) {
    *error = root ? "the skeleton text ends early" : json_tokener_error_desc(state);
    if (root) json_object_put(root);
    json_tokener_free(tokener);
    return false;
  }
  // The parsed tree does not depend on the tokener, which can go before the tree is read.
  json_tokener_free(tokener);
  bool ok = true;
  try {
    ReadData(root, atlas, *data);
  } catch (const JsonFailure& failure) {
    *error = failure.what;
    *data = SkeletonData{};
    // The data has been reset as well, so a caller never sees a skeleton read halfway.
    ok = false;
  }
  // Reached on success and on failure alike. By now every name has been copied into strings, so
  // nothing in `data` points into the tree.
  json_object_put(root);
  return ok;
}

// Compares exact names from the front, so the first of two equal names is found. During reading it
// also serves as the test that a name has already been declared.
int32_t SkeletonData::FindBone(const std::string& name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return int32_t(i);
  return -1;
}
int32_t SkeletonData::FindSlot(const std::string& name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return int32_t(i);
  return -1;
}
// The pointer leads into the `animations` vector and holds only while that vector is left
// unchanged, as it is after loading.
const Animation* SkeletonData::FindAnimation(const std::string& name) const {
  for (const Animation& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}
const Skin* SkeletonData::FindSkin(const std::string& name) const {
  for (const auto& s : skins)
    if (s->name == name) return s.get();
  return nullptr;
}
// Null means the skin has nothing under this key for the slot; the same key may stand for
// different attachments in different slots.
const Attachment* Skin::Find(int32_t slot, const std::string& key) const {
  for (const Entry& e : entries)
    if (e.slot == slot && e.key == key) return e.attachment.get();
  return nullptr;
}

}  // namespace skeleton

// ---- Loading skeleton sprites ----

namespace {

using namespace skeleton;

// A page texture from PNG bytes; the page takes the given size, or the image's when none is given.
PageImage PageFromPNG(const uint8_t* data, uint64_t length, int32_t width, int32_t height) {
  // Starts with texture -1 and size 0, and goes back like that when there is no image or it does
  // not decode. The width of 0 is what lets `ReadAtlas` use the atlas's own "size".
  PageImage page;
  if (!data || length == 0 || length > 0x7FFFFFFF) return page;
  int w = 0, h = 0;
  uint8_t* pixels = DecodePNGImage(data, int32_t(length), &w, &h, false);
  if (!pixels) return page;
  // The pixels are four bytes each. The texture is made before `FreePNGImage` gives the decoded
  // image back; `pixels` must not be used after that.
  page.textureId = GR_Texture_Create_From_Pixels(w, h, pixels, uint32_t(uint64_t(w) * uint64_t(h) * 4));
  FreePNGImage();
  page.width = width > 0 ? width : w;
  page.height = height > 0 ? height : h;
  return page;
}

struct Embedded {
  const uint8_t* image;
  uint64_t length;
  int32_t width, height;
};
// The record holds one image, so the page name is ignored; an atlas with several pages gets a
// texture of that same image for each.
PageImage EmbeddedPage(const std::string&, void* context) {
  const Embedded* e = static_cast<const Embedded*>(context);
  return PageFromPNG(e->image, e->length, e->width, e->height);
}

// A page name read beside the skeleton: relative, without a ".." part; anything else has no page.
bool PageNameStaysInside(const std::string& name) {
  // A NUL inside the name would cut the path short in `c_str()`, making the file opened differ
  // from the name tested here.
  if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find('\0') != std::string::npos) return false;
  // A colon in second place is a drive letter, as in "C:page.png".
  if (name.size() > 1 && name[1] == ':') return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    // Whole parts are compared: "img/../page.png" is refused, while "a..b.png" passes.
    if (name.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}
PageImage FilePage(const std::string& pageName, void* context) {
  const std::string& folder = *static_cast<const std::string*>(context);
  if (!PageNameStaysInside(pageName)) {
    DebugConsole->Output("Skeleton atlas page \"%s\" refused: it names a place outside the skeleton's folder\n",
                         pageName.c_str());
    return {};
  }
  int32_t length = 0;
  uint8_t* file = LoadSave_ReadSaveThenBundle((folder + pageName).c_str(), &length);
  if (!file) return {};
  // Sizes of 0 make the page take the image's own. The texture is complete when this returns, so
  // the file's bytes can be freed next.
  const PageImage page = PageFromPNG(file, uint64_t(std::max(length, 0)), 0, 0);
  MEM_FREE(file);
  return page;
}

float (*g_frameRate)() = nullptr;

// Takes over the record and gives the sprite its one reference, the 1 that `refs` starts with.
// Called only once everything has been read, so a failed load leaves the sprite as it was.
void Install(CSprite* s, std::unique_ptr<CSkeletonSprite> record) {
  // Taken before `Clear` and put back after it, so the sprite keeps its name and index while its
  // former content goes.
  const char* name = s->name;
  const int32_t index = s->index;
  if (s->kind != SPRITE_KIND_SKELETON_DATA || s->skeleton) {
    s->Clear();
    s->name = name;
    s->index = index;
  }
  // The state keeps pointers to the record's data and atlas, so it is made when the record already
  // has its final place on the heap; releasing it to the sprite does not move it.
  record->scratch = std::make_unique<Instance>(&record->data, &record->atlas);
  s->skeleton = record.release();
  s->kind = SPRITE_KIND_SKELETON_DATA;
  s->numFrames = kSkeletonFrameCount;
}

}  // namespace

// Searches from the end and stops at the first separator, so a dot in a folder name is never taken
// for the extension: "a.b/c.d.json" gives "a.b/" and "c.d". Without a separator the folder is "",
// and without a dot the base is the whole last part.
void Skeleton_SplitPath(const std::string& path, std::string* folder, std::string* base) {
  size_t dot = std::string::npos, cut = std::string::npos;
  for (size_t i = path.size(); i-- > 0;) {
    if (path[i] == '/' || path[i] == '\\') {
      cut = i;
      break;
    }
    if (path[i] == '.' && dot == std::string::npos) dot = i;
  }
  const size_t start = cut == std::string::npos ? 0 : cut + 1;
  *folder = path.substr(0, start);
  *base = path.substr(start, (dot == std::string::npos ? path.size() : dot) - start);
}

bool Sprite_IsSkeletonFileName(const char* name) {
  if (!name) return false;
  const size_t n = std::strlen(name);
  // The length test comes first, as a shorter name would make the pointer start before the text.
  return n >= 5 && strcasecmp(name + n - 5, ".json") == 0;
}

void Sprite_SetSkeletonFrameRate(float (*source)()) { g_frameRate = source; }
float Sprite_SkeletonFrameRate() {
  const float fps = g_frameRate ? g_frameRate() : 30.0f;
  // A source that returns 0, a negative value, NaN or infinity also gives 30, so callers can
  // divide by the rate.
  return fps > 0 && std::isfinite(fps) ? fps : 30.0f;
}

bool Sprite_LoadSkeletonPayload(CSprite* s, const uint8_t* payload, uint64_t length) {
  // Returns false itself, so each check can print its reason and leave in one statement. The
  // record built so far is then destroyed, along with any page texture its atlas had made.
  auto refuse = [s](const std::string& why) {
    DebugConsole->Output("Skeleton sprite %s refused: %s\n", s->name ? s->name : "", why.c_str());
    return false;
  };
  if (!payload || length < skeletontext::kPayloadHeaderSize) return refuse("the record ends inside its header");
  GameImage image{const_cast<uint8_t*>(payload), size_t(length)};
  ChunkReader r(image, uint64_t{0}, length);
  // Widened to 64 bits, so the sum of three 32-bit lengths cannot wrap round and pass the check
  // below.
  const uint64_t j = r.U32(), a = r.U32(), t = r.U32();
  const int32_t width = r.I32(), height = r.I32();
  // Five fields of four bytes have been read, so what remains starts at offset 20. With j = 100
  // and a = 50 the JSON starts at 20, the atlas text at 120 and the image at 170.
  if (j + a + t > r.Remaining()) return refuse("its texts and page image run past the record");
  // Copies of the texts, unscrambled and terminated; the record itself is left as it is.
  std::string json(reinterpret_cast<const char*>(payload + 20), j),
      atlasText(reinterpret_cast<const char*>(payload + 20 + j), a);
  skeletontext::Unscramble(reinterpret_cast<uint8_t*>(json.data()), json.size());
  skeletontext::Unscramble(reinterpret_cast<uint8_t*>(atlasText.data()), atlasText.size());
  auto record = std::make_unique<CSkeletonSprite>();
  Embedded page{t ? payload + 20 + j + a : nullptr, t, width, height};
  std::string error;
  // The atlas goes first because the skeleton's attachments look their regions up in it; the ||
  // skips the skeleton when the atlas fails.
  if (!ReadAtlas(atlasText.c_str(), atlasText.size(), EmbeddedPage, &page, &record->atlas, &error) ||
      !ReadSkeleton(json.c_str(), json.size(), record->atlas, &record->data, &error))
    return refuse(error);
  Install(s, std::move(record));
  return true;
}

bool Sprite_LoadSkeletonFile(CSprite* s, const char* path) {
  std::string folder, base;
  // The extension in `path` is dropped and never checked: both files are named from the folder and
  // the base.
  Skeleton_SplitPath(path ? path : "", &folder, &base);
  auto record = std::make_unique<CSkeletonSprite>();
  int32_t length = 0;
  uint8_t* atlasText = LoadSave_ReadSaveThenBundle((folder + base + ".atlas").c_str(), &length);
  if (!atlasText) {
    DebugConsole->Output("Error: cannot read %s%s.atlas\n", folder.c_str(), base.c_str());
    return false;
  }
  std::string error;
  const bool atlasRead = ReadAtlas(reinterpret_cast<const char*>(atlasText), size_t(std::max(length, 0)), FilePage,
                                   &folder, &record->atlas, &error);
  MEM_FREE(atlasText);
  if (!atlasRead) {
    DebugConsole->Output("Error: %s\n", error.c_str());
    return false;
  }
  // An atlas may have no regions, so this is tested; it has at least one page, or `ReadAtlas`
  // would have failed.
  if (!record->atlas.regions.empty()) {
    const skeleton::AtlasRegion& first = record->atlas.regions[0];
    DebugConsole->Output("First region name: %s, x: %d, y: %d\n", first.name.c_str(), first.x, first.y);
  }
  DebugConsole->Output("First page name: %s, size: %d, %d\n", record->atlas.pages[0].name.c_str(),
                       record->atlas.pages[0].width, record->atlas.pages[0].height);
  uint8_t* json = LoadSave_ReadSaveThenBundle((folder + base + ".json").c_str(), &length);
  if (!json) {
    DebugConsole->Output("Error: cannot read %s%s.json\n", folder.c_str(), base.c_str());
    return false;
  }
  const bool read = ReadSkeleton(reinterpret_cast<const char*>(json), size_t(std::max(length, 0)), record->atlas,
                                 &record->data, &error);
  MEM_FREE(json);
  if (!read) {
    DebugConsole->Output("Error: %s\n", error.c_str());
    return false;
  }
  const int32_t skin = record->data.defaultSkin;
  DebugConsole->Output("Default skin name: %s\n", skin >= 0 ? record->data.skins[size_t(skin)]->name.c_str() : "");
  Install(s, std::move(record));
  return true;
}

// Gives up only the sprite's own reference. With two instance states alive, refs goes from 3 to 2
// and the record lives on until the last state is destroyed.
void Sprite_FreeSkeleton(CSprite* s) {
  if (s->skeleton && --s->skeleton->refs == 0) delete s->skeleton;
  s->skeleton = nullptr;
}

CSkeletonInstance* Skeleton_StateCreate(int32_t sprite) {
  CSprite* s = Sprite_Data(sprite);
  if (!s || !s->skeleton) return nullptr;
  // Counted for the new state, which points into the record; `Skeleton_StateDestroy` takes it
  // back, so each state made here must end there.
  ++s->skeleton->refs;
  return new CSkeletonInstance{s->skeleton, Instance(&s->skeleton->data, &s->skeleton->atlas)};
}

CSkeletonInstance* Skeleton_StateCopy(const CSkeletonInstance* other) {
  if (!other) return nullptr;
  // The copy points at the same record and so needs a reference of its own.
  ++other->record->refs;
  return new CSkeletonInstance(*other);
}

void Skeleton_StateDestroy(CSkeletonInstance* state) {
  if (!state) return;
  // Kept aside because the state is deleted first: its pose points into the record, which may go
  // with the last reference.
  CSkeletonSprite* record = state->record;
  delete state;
  if (--record->refs == 0) delete record;
}

int32_t Skeleton_StateFrameCount(const CSkeletonInstance* state) {
  // 0 stands for no state; an existing state gives at least 1. The count follows the room's speed,
  // so it can change while the animation stays the same.
  return state ? state->state.FrameCount(Sprite_SkeletonFrameRate()) : 0;
}
