// A posed skeleton: bones in their setup pose, animations applied from up to 64 tracks with mixes
// between what a track played and what it plays now, IK constraints, the world transform, and the
// bounding polygons with their point and segment tests.
#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "sprite/Sprite_Skeleton.h"

namespace skeleton {

namespace {

// Local bone values, world matrices and screen polygons are three stages, each computed from the
// one before. SetAnimation and Update move the track times; Apply blends sampled timelines into
// the local bones and the slots; UpdateWorldTransform turns local values into matrices and bends
// the IK chains; UpdateBounds carries the bounding boxes to the screen, where the point and
// segment tests read them. Pose runs the stages in that order, so a test sees the polygons of the
// last UpdateBounds. Sampled timeline values are kept in the animation, while bones, slots and
// tracks belong to the instance.
constexpr float kDegrees = 0.017453292f;

// Brings an angle into −180 to 180, so that a difference of two angles becomes the shorter turn:
// 350 becomes −10. After fmod the value lies between −360 and 360, hence one correction by 360 is
// enough.
float WrapDegrees(float a) {
  if (a >= -180.0f && a <= 180.0f) return a;
  a = std::fmod(a, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a < -180.0f) a += 360.0f;
  return a;
}

// Marks an attachment key not yet looked up under the current skin (never an attachment's address).
const Attachment* Unresolved() {
  // Null can't serve as the mark, since a cached null already means that the lookup found nothing.
  static const Attachment mark;
  return &mark;
}

// Solves for the point where the two lines meet, as a fraction s along AB and u along CD; the
// segments touch when both lie in 0 to 1, ends included. Parallel segments, even overlapping ones,
// give a d of 0 and count as not crossing.
bool Crosses(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy) {
  const float d = (bx - ax) * (dy - cy) - (by - ay) * (dx - cx);
  if (d == 0) return false;
  const float s = ((cx - ax) * (dy - cy) - (cy - ay) * (dx - cx)) / d;
  const float u = ((cx - ax) * (by - ay) - (cy - ay) * (bx - ax)) / d;
  return s >= 0 && s <= 1 && u >= 0 && u <= 1;
}

}  // namespace

Instance::Instance(const SkeletonData* data, const Atlas* atlas) : data_(data), atlas_(atlas) {
  bones.resize(data->bones.size());
  for (const BoneData& b : data->bones) parents_.push_back(b.parent);
  slots.resize(data->slots.size());
  for (size_t i = 0; i < slots.size(); ++i) slots[i].bone = data->slots[i].bone;
  drawOrder.resize(data->slots.size());
  // SetAnimation refuses track numbers from kMaxTracks up, so the vector later grows inside this
  // reservation and the tracks don't move.
  tracks_.reserve(kMaxTracks);
  // The entries must start as unresolved, because KeyAttachment takes any other value, null
  // included, for a finished lookup.
  resolved_.assign(size_t(data->attachmentKeys), Unresolved());
  Reset();
}

// The order matters. Slots look up their attachments through skin_, so the skin is chosen first,
// and they let go of made attachments before created releases them. The tracks are emptied before
// SetAnimation, so the first animation starts without a mix. It is not applied here: the bones
// stay in the setup pose until Apply runs. The data must have at least one bone.
void Instance::Reset() {
  baseScaleX = data_->bones[0].scaleX;
  baseScaleY = data_->bones[0].scaleY;
  SetToSetupPose();
  skin_ = data_->defaultSkin >= 0 ? data_->skins[size_t(data_->defaultSkin)].get() : nullptr;
  SetSlotsToSetupPose();
  for (Track& t : tracks_) t = Track{};
  tracks_.clear();
  created.clear();
  mixes_.clear();
  std::fill(colour, colour + 4, 1.0f);
  x = y = 0;
  flipX = flipY = false;
  lastFrame = 0;
  if (!data_->animations.empty()) SetAnimation(0, data_->animations[0].name, true);
  UpdateWorldTransform();
  UpdateBounds();
}

int32_t Instance::PageTexture(int32_t page) const {
  return atlas_ && page >= 0 && size_t(page) < atlas_->pages.size() ? atlas_->pages[size_t(page)].textureId : -1;
}

void Instance::SetToSetupPose() {
  for (size_t i = 0; i < bones.size(); ++i) {
    const BoneData& d = data_->bones[i];
    // The world part starts as the identity matrix at the origin and holds no real placement until
    // WorldOf fills it.
    bones[i] = Bone{d.x, d.y, d.rotation, d.scaleX, d.scaleY, 1, 0, 0, 1, 0, 0};
  }
}

void Instance::SetSlotsToSetupPose() {
  for (size_t i = 0; i < slots.size(); ++i) {
    const SlotData& d = data_->slots[i];
    std::copy(d.colour, d.colour + 4, slots[i].colour);
    slots[i].attachment = d.attachment.empty() ? nullptr : FindAttachment(int32_t(i), d.attachment);
    drawOrder[i] = int32_t(i);
  }
}

// Slots keep what they show now; the new skin counts from the next lookup, made by an attachment
// key or SetSlotsToSetupPose. An unknown name leaves the current skin in place, and an empty one
// leaves the default skin alone to be searched.
bool Instance::SetSkin(const std::string& name) {
  if (name.empty()) {
    skin_ = nullptr;
    return true;
  }
  const Skin* skin = data_->FindSkin(name);
  if (!skin) return false;
  skin_ = skin;
  return true;
}

const Attachment* Instance::KeyAttachment(int32_t key, int32_t slot, const std::string& name) {
  if (key < 0 || size_t(key) >= resolved_.size()) return FindAttachment(slot, name);
  // Cached results hold for one skin, so a change of skin discards them all at the next key
  // applied, rather than in SetSkin.
  if (resolvedSkin_ != skin_) {
    std::fill(resolved_.begin(), resolved_.end(), Unresolved());
    resolvedSkin_ = skin_;
  }
  // A reference into the cache, so the assignment below stores the result, a failed lookup
  // included, and the next use of this key needs no search by name.
  const Attachment*& a = resolved_[size_t(key)];
  if (a == Unresolved()) a = FindAttachment(slot, name);
  return a;
}

const Attachment* Instance::FindAttachment(int32_t slot, const std::string& name) const {
  if (skin_)
    if (const Attachment* a = skin_->Find(slot, name)) return a;
  // What the chosen skin lacks comes from the default skin, so a skin need hold just the
  // attachments it replaces.
  if (data_->defaultSkin >= 0) return data_->skins[size_t(data_->defaultSkin)]->Find(slot, name);
  return nullptr;
}

bool Instance::SetAttachment(const std::string& slotName, const char* name) {
  const int32_t slot = data_->FindSlot(slotName);
  if (slot < 0) return false;
  if (!name) {
    slots[size_t(slot)].attachment = nullptr;
    return true;
  }
  // Unlike FindAttachment, this searches the skins in order whichever is current, then the made
  // attachments. The first match wins, so a made attachment sharing a name with one in a skin for
  // this slot is not reached.
  for (const auto& skin : data_->skins)
    if (const Attachment* a = skin->Find(slot, name)) {
      slots[size_t(slot)].attachment = a;
      return true;
    }
  for (const auto& c : created)
    if (c->attachment->name == name) {
      // The slot holds a plain pointer; the entry in created owns the attachment and has to
      // outlive its use here.
      slots[size_t(slot)].attachment = c->attachment.get();
      return true;
    }
  return false;
}

bool Instance::SetAnimation(int32_t track, const std::string& name, bool loop) {
  if (track < 0 || track >= kMaxTracks) return false;
  const Animation* a = data_->FindAnimation(name);
  if (!a) return false;
  if (size_t(track) >= tracks_.size()) tracks_.resize(size_t(track) + 1);
  Track& t = tracks_[size_t(track)];
  // Looked up before t.animation is replaced below, since the mix depends on the pair of old and
  // new animation.
  const float mix = t.animation ? MixDuration(t.animation, a) : 0.0f;
  if (mix > 0) {
    // Just one earlier animation is remembered: a change in the middle of a mix drops the older
    // one and blends from the animation that was coming in.
    t.previous = t.animation;
    t.previousTime = t.time;
    t.mixTime = 0;
    t.mixDuration = mix;
  } else {
    t.previous = nullptr;
  }
  t.animation = a;
  t.loop = loop;
  t.time = 0;
  return true;
}

void Instance::ClearTrack(int32_t track) {
  // The emptied track stays in the vector, so higher tracks keep their numbers. Bones and slots
  // keep the values it last gave them.
  if (track >= 0 && size_t(track) < tracks_.size()) tracks_[size_t(track)] = Track{nullptr};
}

const Animation* Instance::TrackAnimation(int32_t track) const {
  return track >= 0 && size_t(track) < tracks_.size() ? tracks_[size_t(track)].animation : nullptr;
}

// A mix has a direction: a duration set from A to B says nothing about B to A, and a pair without
// an entry changes over at once. Unknown names are ignored.
void Instance::SetMix(const std::string& from, const std::string& to, float seconds) {
  const Animation* a = data_->FindAnimation(from);
  const Animation* b = data_->FindAnimation(to);
  if (!a || !b) return;
  for (Mix& m : mixes_)
    if (m.from == a && m.to == b) {
      m.duration = seconds;
      return;
    }
  mixes_.push_back({a, b, seconds});
}

float Instance::MixDuration(const Animation* from, const Animation* to) const {
  for (const Mix& m : mixes_)
    if (m.from == from && m.to == to) return m.duration;
  return 0;
}

void Instance::Update(float seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative steps.
  if (!(seconds > 0)) return;
  for (Track& t : tracks_) {
    if (!t.animation) continue;
    // Time runs on past the duration; ApplyAnimation wraps it for looping animations when it
    // samples.
    t.time += seconds;
    if (t.previous) {
      t.previousTime += seconds;
      t.mixTime += seconds;
      if (t.mixTime >= t.mixDuration) t.previous = nullptr;
    }
  }
}

namespace {

// The values of key k of a timeline `width` values a key, a fraction f of the way to the next key
// (rotations the short way round).
template <int width, bool rotation>
void Between(const float* values, int32_t k, float f, float* out) {
  const float* a = values + size_t(k) * width;
  // With f at 0 the next key is not read, which the last key relies on, having none after it. For
  // a rotation from 170 to −170, the difference of −340 wraps to 20, so halfway gives 180 and not
  // 0.
  for (int i = 0; i < width; ++i)
    out[i] = f == 0 ? a[i] : rotation ? a[i] + WrapDegrees(a[i + width] - a[i]) * f : a[i] + (a[i + width] - a[i]) * f;
}

// A timeline at a time: the key before or at it (−1 when it lies before the first) and, from
// there, its values (as many as its kind holds a key) in `out`.
int32_t SampleTimeline(const Timeline& t, float time, float* out) {
  const float* const times = t.times.data();
  const size_t count = t.times.size();
  // The keys not after the time (the times are in order: two are counted as a search would stop).
  const size_t after = count == 2 ? size_t(!(time < times[0])) + size_t(!(time < times[1]))
                                  : size_t(std::upper_bound(times, times + count, time) - times);
  // A key exactly at the time counts as reached. With keys at 0, 0.5 and 1, time 0.75 has two keys
  // behind it, so k is 1 and, unless that key is stepped, f becomes 0.5.
  const int32_t k = int32_t(after) - 1;
  // Attachment keys hold names, not numbers, so the index is the whole result and `out` stays
  // untouched.
  if (k < 0 || t.kind == Timeline::Attachment) return k;
  float f = 0;  // the fraction to the next key
  if (after < count && !t.stepped[size_t(k)]) {
    const float span = times[after] - times[k];
    // Two keys at the same time have no span; the fraction stays 0 instead of dividing by it.
    f = span > 0 ? (time - times[k]) / span : 0;
  }
  const float* const values = t.values.data();
  switch (t.kind) {
    case Timeline::Rotate:
      Between<1, true>(values, k, f, out);
      break;
    case Timeline::Colour:
      Between<4, false>(values, k, f, out);
      break;
    default:
      Between<2, false>(values, k, f, out);
      break;
  }
  return k;
}

// Applies an animation at a time. Every timeline's key and values at that time are kept in the
// animation until another time is asked (the states of a sprite mostly play in step and then share
// them); a time not kept is sampled timeline by timeline as it is applied.
void ApplyAnimation(Instance& s, const Animation& a, float time, bool loop, float alpha) {
  // Time 2.5 of a looping one-second animation is sampled at 0.5. Without looping the time passes
  // through, and beyond the end the last keys hold. A duration of 0 is kept from fmod, which would
  // return NaN.
  if (loop && a.duration > 0) time = std::fmod(time, a.duration);
  const SkeletonData& data = s.Data();
  Animation::Sample& sample = a.sample;
  const size_t n = a.timelines.size();
  // The times must match exactly. What is kept are the raw timeline values; the setup pose is
  // added below, so a change to the setup data shows even with a kept sample.
  const bool kept = sample.valid && sample.time == time;
  if (!kept && (sample.keys.size() != n || sample.values.size() != n * 4)) {
    sample.keys.resize(n);
    // Four values a timeline, the width of a colour, which is the widest kind; narrower kinds
    // leave the rest unused.
    sample.values.resize(n * 4);
  }
  int32_t* const keys = sample.keys.data();
  float* const values = sample.values.data();
  Bone* const bones = s.bones.data();
  const BoneData* const setup = data.bones.data();
  const Timeline* const timelines = a.timelines.data();
  for (size_t i = 0; i < n; ++i) {
    const Timeline& t = timelines[i];
    float* const value = values + i * 4;
    const int32_t k = kept ? keys[i] : (keys[i] = SampleTimeline(t, time, value));
    // Before its first key a timeline leaves its target as it stands, without returning it to the
    // setup pose.
    if (k < 0) continue;
    switch (t.kind) {
      case Timeline::Rotate: {
        Bone& b = bones[size_t(t.target)];
        // Moves from the current angle toward setup plus key by alpha. With a setup of 10, a key
        // of 30 and a current 0, an alpha of 0.25 gives 10, a quarter of the way to 40.
        b.rotation += WrapDegrees(setup[t.target].rotation + value[0] - b.rotation) * alpha;
        break;
      }
      case Timeline::Translate: {
        Bone& b = bones[size_t(t.target)];
        const BoneData& d = setup[t.target];
        b.x += (d.x + value[0] - b.x) * alpha;
        b.y += (d.y + value[1] - b.y) * alpha;
        break;
      }
      case Timeline::Scale: {
        Bone& b = bones[size_t(t.target)];
        const BoneData& d = setup[t.target];
        // Scale keys are factors on the setup scale, where rotation and translation keys are added
        // to it: setup 2 with key 1.5 aims at 3.
        b.scaleX += (d.scaleX * value[0] - b.scaleX) * alpha;
        b.scaleY += (d.scaleY * value[1] - b.scaleY) * alpha;
        break;
      }
      case Timeline::Attachment: {
        const std::string& name = t.names[size_t(k)];
        // Attachments can't be blended, so alpha is ignored and the incoming animation's
        // attachment shows from the start of a mix. An empty name clears the slot.
        s.slots[size_t(t.target)].attachment =
            name.empty() ? nullptr : s.KeyAttachment(i < a.firstKey.size() ? a.firstKey[i] + k : -1, t.target, name);
        break;
      }
      case Timeline::Colour: {
        float* c = s.slots[size_t(t.target)].colour;
        // Colour keys are absolute values; the slot's setup colour plays no part.
        for (int j = 0; j < 4; ++j) c[j] += (value[j] - c[j]) * alpha;
        break;
      }
    }
  }
  // Marked after the loop, once each timeline has its key and values for this time.
  sample.time = time;
  sample.valid = true;
}

// Builds a bone's matrix from its local values and places it under its parent. The parent's world
// values must already be current, so bones are stored with parents before children and computed in
// index order.
inline void WorldOf(Bone* bones, const int32_t* parents, size_t i) {
  Bone& b = bones[i];
  const float r = b.rotation * kDegrees, cs = std::cos(r), sn = std::sin(r);
  float la = cs, lb = -sn, lc = sn, ld = cs;  // unscaled bones (most) as they are: a product by 1 changes nothing
  if (b.scaleX != 1.0f || b.scaleY != 1.0f) {
    la *= b.scaleX;
    lb *= b.scaleY;
    lc *= b.scaleX;
    ld *= b.scaleY;
  }
  const int32_t parent = parents[i];
  if (parent < 0) {
    b.a = la;
    b.b = lb;
    b.c = lc;
    b.d = ld;
    b.worldX = b.x;
    b.worldY = b.y;
    return;
  }
  const Bone& p = bones[size_t(parent)];
  // The parent's (a, b, c, d) times the bone's own matrix, the four sums in one register:
  // (a, a, c, c)·(la, lb, la, lb) + (b, b, d, d)·(lc, ld, lc, ld), lane by lane as written out.
  const __m128 m = _mm_loadu_ps(&p.a);
  // _MM_SHUFFLE names the highest lane first, so (2, 2, 0, 0) yields a, a, c, c from the lowest
  // lane up.
  const __m128 ac = _mm_shuffle_ps(m, m, _MM_SHUFFLE(2, 2, 0, 0)), bd = _mm_shuffle_ps(m, m, _MM_SHUFFLE(3, 3, 1, 1));
  const __m128 top = _mm_setr_ps(la, lb, la, lb), bottom = _mm_setr_ps(lc, ld, lc, ld);
  const float wx = p.a * b.x + p.b * b.y + p.worldX, wy = p.c * b.x + p.d * b.y + p.worldY;
  _mm_storeu_ps(&b.a, _mm_add_ps(_mm_mul_ps(ac, top), _mm_mul_ps(bd, bottom)));
  b.worldX = wx;
  b.worldY = wy;
}

// The world rotation of a bone's parent, in degrees (0 for the root).
float ParentRotation(const std::vector<Bone>& bones, const int32_t* parents, size_t i) {
  const int32_t parent = parents[i];
  return parent < 0 ? 0.0f : std::atan2(bones[size_t(parent)].c, bones[size_t(parent)].a) / kDegrees;
}

}  // namespace

void Instance::Apply() {
  // Tracks apply in index order on top of the bones' present values, so a higher track overrides a
  // lower one where both have keys.
  for (const Track& t : tracks_) {
    if (!t.animation) continue;
    if (t.previous) {
      // During a mix the old animation is applied in full and the new one drawn over it by its
      // share: 0.1 seconds into a mix of 0.4, alpha is 0.25. The old one is treated as looping,
      // whatever its track was set to.
      ApplyAnimation(*this, *t.previous, t.previousTime, true, 1.0f);
      ApplyAnimation(*this, *t.animation, t.time, t.loop,
                     t.mixDuration > 0 ? std::min(1.0f, t.mixTime / t.mixDuration) : 1.0f);
    } else {
      ApplyAnimation(*this, *t.animation, t.time, t.loop, 1.0f);
    }
  }
}

void Instance::UpdateWorldTransform() {
  Bone* const all = bones.data();
  const int32_t* const parents = parents_.data();
  const size_t count = bones.size();  // (read once: the sine calls could change it as far as the compiler knows)
  for (size_t i = 0; i < count; ++i) WorldOf(all, parents, i);
  // IK: one bone turns to point at its target; of two, the parent and child bend to reach it.
  for (const IkData& ik : data_->iks) {
    // The constraints run in order, and each reads world positions already changed by those before
    // it.
    const Bone& target = bones[size_t(ik.target)];
    const size_t first = size_t(ik.bones[0]);
    Bone& b = bones[first];
    const float reach = std::atan2(target.worldY - b.worldY, target.worldX - b.worldX) / kDegrees;
    if (ik.bones.size() == 1) {
      // The reach is a world angle, while rotation is relative to the parent, so the parent's
      // world rotation is taken off first. The mix then sets how much of the turn is made.
      b.rotation += WrapDegrees(reach - ParentRotation(bones, parents, first) - b.rotation) * ik.mix;
    } else {
      const size_t second = size_t(ik.bones[1]);
      const Bone& c = bones[second];
      const float l1 = std::hypot(c.worldX - b.worldX, c.worldY - b.worldY);
      // The setup length stretched by the bone's world scale along its own x axis.
      const float l2 = data_->bones[second].length * std::hypot(c.a, c.c);
      const float dist = std::hypot(target.worldX - b.worldX, target.worldY - b.worldY);
      if (l1 > 0 && l2 > 0) {
        // Law of cosines for the angle at the first joint: lengths 3 and 4 with the target at 5
        // give 0.6, about 53 degrees. The small addend keeps a target lying on the joint from
        // dividing by 0.
        const float cosInner = std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist + 1e-6f), -1.0f, 1.0f);
        // The angle between the two bones, 90 degrees in the same example. For a target out of
        // reach, say at 10, the clamps give −1 here and 1 above, so both bones lie straight toward
        // it.
        const float cosBend = std::clamp((l1 * l1 + l2 * l2 - dist * dist) / (2 * l1 * l2), -1.0f, 1.0f);
        const float sign = ik.bendPositive ? 1.0f : -1.0f;
        const float parentAngle = reach - sign * std::acos(cosInner) / kDegrees;
        const float childAngle = sign * (180.0f - std::acos(cosBend) / kDegrees);
        b.rotation += WrapDegrees(parentAngle - ParentRotation(bones, parents, first) - b.rotation) * ik.mix;
        bones[second].rotation += WrapDegrees(childAngle - bones[second].rotation) * ik.mix;
      }
    }
    // Children come after their parents, so nothing before the first bone depends on it and the
    // update can start there.
    for (size_t i = first; i < bones.size(); ++i) WorldOf(all, parents, i);
  }
}

int32_t Instance::FrameCount(float fps) const {
  const Animation* a = TrackAnimation(0);
  if (!a) return 0;
  // An animation shorter than half a frame has none; one too long for a count has the largest.
  const double f = std::trunc(double(fps) * a->duration + 0.5);
  // Written as a negation so that NaN also gives 0. At 30 frames a second, a duration of 1 gives
  // 30, and 0.01 gives 0.8, cut to 0.
  if (!(f >= 1)) return 0;
  return f < 2147483647.0 ? int32_t(f) : 2147483647;
}

// Turns a frame number into elapsed time, applies the tracks, then places the skeleton. The root
// bone's scale and rotation are taken over by the placement, so keys on those have no lasting
// effect, while its keyed position stays.
void Instance::Pose(int32_t frame, float fps, float px, float py, float xscale, float yscale, float angle,
                    void (*beforeWorld)(void*), void* context) {
  // The root gets the size of the scale; its sign goes into flipX and flipY, which mirror the
  // result on its way to the screen.
  const float gx = std::fabs(baseScaleX * xscale), gy = std::fabs(baseScaleY * yscale);
  Bone& root = bones[0];
  // The root still holds the last placement, so comparing with it shows whether anything moved. If
  // nothing did, the animations aren't applied again, and bone values set since then survive to
  // the world transform below.
  const bool unchanged =
      frame == lastFrame && px == x && py == y && gx == root.scaleX && gy == root.scaleY && angle == root.rotation;
  if (!unchanged) {
    const int32_t count = FrameCount(fps);
    const Animation* a = TrackAnimation(0);
    if (a && count > 0) {
      // Frames count round the length of track 0: with 30 frames, going from 28 to 2 gives −26,
      // which becomes 4 steps forward. The resulting seconds advance all tracks, not just the
      // first.
      int32_t d = frame % count - lastFrame % count;
      if (d < 0) d += count;
      Update(float(d) / float(count) * a->duration);
    }
    Apply();
    lastFrame = frame;
    x = px;
    y = py;
    flipX = xscale * baseScaleX < 0;
    flipY = yscale * baseScaleY < 0;
    bones[0].scaleX = gx;
    bones[0].scaleY = gy;
    bones[0].rotation = angle;
  }
  // Runs after the animations and before the matrices, so changes to local bone values made here
  // reach this pose.
  if (beforeWorld) beforeWorld(context);
  UpdateWorldTransform();
  UpdateBounds();
}

void Instance::AttachmentVertices(int32_t slot, const Attachment& a, float* out) const {
  const Bone& bone = bones[size_t(data_->slots[size_t(slot)].bone)];
  switch (a.kind) {
    case AttachmentKind::Region:
      for (int i = 0; i < 4; ++i) ToScreen(bone, a.corners[i * 2], a.corners[i * 2 + 1], &out[i * 2], &out[i * 2 + 1]);
      break;
    case AttachmentKind::Mesh:
    case AttachmentKind::BoundingBox:
      for (size_t i = 0; i + 1 < a.vertices.size(); i += 2)
        ToScreen(bone, a.vertices[i], a.vertices[i + 1], &out[i], &out[i + 1]);
      break;
    case AttachmentKind::SkinnedMesh: {
      size_t at = 0, boneAt = 0;
      for (int32_t v = 0; v < a.VertexCount(); ++v) {
        // Each vertex is stored as a bone count followed by x, y and weight for each bone; the
        // bone indices run alongside in a.bones. Placements at 10 and 20 with weights 0.25 and
        // 0.75 give 17.5.
        const size_t count = size_t(a.vertices[at++]);
        float wx = 0, wy = 0;
        for (size_t k = 0; k < count; ++k, at += 3) {
          const Bone& b = bones[size_t(a.bones[boneAt++])];
          const float lx = a.vertices[at], ly = a.vertices[at + 1], w = a.vertices[at + 2];
          wx += (b.a * lx + b.b * ly + b.worldX) * w;
          wy += (b.c * lx + b.d * ly + b.worldY) * w;
        }
        // The weighted sum is already in world space, so mirroring, the turn to y downwards and
        // the skeleton's position are applied here.
        if (flipX) wx = -wx;
        if (flipY) wy = -wy;
        out[v * 2] = x + wx;
        out[v * 2 + 1] = y - wy;
      }
      break;
    }
  }
}

void Instance::UpdateBounds() {
  if (!data_->boundingBoxes) {  // no skin has a bounding box (made attachments are regions)
    polygons_.clear();
    minX = minY = maxX = maxY = 0;
    return;
  }
  size_t used = 0;
  minX = minY = 3.4e38f;
  maxX = maxY = -3.4e38f;
  for (size_t i = 0; i < slots.size(); ++i) {
    const Attachment* a = slots[i].attachment;
    if (!a || a->kind != AttachmentKind::BoundingBox) continue;
    // Polygon vectors are reused from call to call, which saves allocating them anew for each
    // pose; the resize at the end drops those left over.
    if (used >= polygons_.size()) polygons_.emplace_back();
    std::vector<float>& p = polygons_[used++];
    p.resize(a->vertices.size());
    AttachmentVertices(int32_t(i), *a, p.data());
    for (size_t k = 0; k + 1 < p.size(); k += 2) {
      minX = std::min(minX, p[k]);
      maxX = std::max(maxX, p[k]);
      minY = std::min(minY, p[k + 1]);
      maxY = std::max(maxY, p[k + 1]);
    }
  }
  polygons_.resize(used);
  if (used == 0) minX = minY = maxX = maxY = 0;
}

bool Instance::ContainsPoint(float px, float py) const {
  // The bounds cover all polygons together, so a point outside them can't be in one and the edge
  // walk is skipped.
  if (polygons_.empty() || px < minX || px > maxX || py < minY || py > maxY) return false;
  for (const std::vector<float>& p : polygons_) {
    const size_t n = p.size() / 2;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
      const float xi = p[i * 2], yi = p[i * 2 + 1], xj = p[j * 2], yj = p[j * 2 + 1];
      // Counts the edges crossed to the left of the point; an odd number means inside. One end is
      // tested strictly and the other not, so a corner shared by two edges isn't counted twice,
      // and a level edge never reaches the division.
      if (((yi < py && yj >= py) || (yj < py && yi >= py)) && xi + (py - yi) / (yj - yi) * (xj - xi) < px)
        inside = !inside;
    }
    if (inside) return true;
  }
  return false;
}

// Tests the segment against polygon edges, the closing edge from last to first point included. A
// segment wholly inside a polygon meets no edge and gives false.
bool Instance::IntersectsSegment(float x1, float y1, float x2, float y2) const {
  for (const std::vector<float>& p : polygons_) {
    const size_t n = p.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      if (Crosses(x1, y1, x2, y2, p[j * 2], p[j * 2 + 1], p[i * 2], p[i * 2 + 1])) return true;
  }
  return false;
}

bool Instance::IntersectsRectangle(float x1, float y1, float x2, float y2) const {
  // The diagonal goes first; it also meets polygons within the rectangle that the four sides would
  // miss.
  return IntersectsSegment(x1, y1, x2, y2) || IntersectsSegment(x1, y1, x2, y1) || IntersectsSegment(x2, y1, x2, y2) ||
         IntersectsSegment(x2, y2, x1, y2) || IntersectsSegment(x1, y2, x1, y1);
}

bool Instance::IntersectsPolygonsOf(const Instance& other) const {
  for (const std::vector<float>& p : other.polygons_) {
    const size_t n = p.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      if (IntersectsSegment(p[j * 2], p[j * 2 + 1], p[i * 2], p[i * 2 + 1])) return true;
  }
  return false;
}

bool Instance::IntersectsEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom, float xscale, float yscale,
                                 float angle) const {
  if (polygons_.empty()) return false;
  // Widened to 64 bits because the sum or difference of two int32 bounds can overflow. The halves
  // are whole numbers: 0 to 10 gives centre 5 and radius 5.
  const int64_t cx = (int64_t(left) + right) / 2, cy = (int64_t(top) + bottom) / 2;
  const int64_t rx = (int64_t(right) - left) / 2, ry = (int64_t(bottom) - top) / 2;
  // ((c − centre) / radius)²; a radius of 0 admits the centre line only.
  auto term = [](int64_t c, int64_t centre, int64_t radius) {
    const double d = double(c - centre);
    if (radius == 0) return d == 0 ? 0.0 : HUGE_VAL;
    return (d / double(radius)) * (d / double(radius));
  };
  // Whole pixels of a bound (kept inside what an int64 holds).
  auto whole = [](float v) {
    return std::isnan(v) ? int64_t{0} : int64_t(std::clamp(double(std::trunc(v)), -1e15, 1e15));
  };
  const int64_t l = std::max<int64_t>(left, whole(minX)), r = std::min<int64_t>(right, whole(maxX));
  const int64_t t = std::max<int64_t>(top, whole(minY)), b = std::min<int64_t>(bottom, whole(maxY));
  // A point counts only where its place relative to the bounds' corner lies within their width and
  // height: shifted by whole pixels when the state is neither scaled nor turned, else turned back
  // and unscaled about the state's position.
  const double bw = double(maxX) - minX, bh = double(maxY) - minY;
  const double ox = double(x) - minX, oy = double(y) - minY;
  const bool plain = xscale == 1.0f && yscale == 1.0f && std::fabs(angle) < 0.0001f;
  const double shiftX = std::trunc(double(x) - 0.5 - ox), shiftY = std::trunc(double(y) - 0.5 - oy);
  const double s = std::sin(-double(angle) * 0.0174533), c = std::cos(-double(angle) * 0.0174533);
  for (int64_t i = l; i <= r; ++i)
    for (int64_t j = t; j <= b; ++j) {
      // With centre 5 and radius 5 both ways, pixel (1, 5) gives 0.64 and stays, while (1, 1)
      // gives 1.28 and is dropped. This cheap test comes before the polygon walk.
      if (term(i, cx, rx) + term(j, cy, ry) > 1.0) continue;
      double px, py;
      if (plain) {
        px = double(i) - shiftX;
        py = double(j) - shiftY;
      } else {
        const double dx = double(i) - x, dy = double(j) - y;
        px = std::trunc(std::floor((dy * s + dx * c) / xscale + ox));
        py = std::trunc(std::floor((dy * c - dx * s) / yscale + oy));
      }
      // Written as a negation so that NaN or infinite places, as a scale of 0 produces, are
      // dropped too.
      if (!(px >= 0 && px < bw && py >= 0 && py < bh)) continue;
      if (ContainsPoint(float(i), float(j))) return true;
    }
  return false;
}

}  // namespace skeleton
