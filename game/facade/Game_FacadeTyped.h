// Typed helpers for loops that place many instances a step: a direction turned once for many
// lengthdir_x / lengthdir_y along it, and image_angle set through the instance's own setter.
#pragma once
#include <cstdint>
#include <utility>

#include "facade/Game_Facade.h"
#include "facade/Game_FacadeBuiltIns.h"
#include "function/Function_Math.h"

namespace pvl {

// radtodeg, and sin and cos of one argument at once (single precision, as the builtins compute).
inline double RadToDeg(double radians) { return F_RadToDeg(radians); }
inline void SinCos(double radians, double* sine, double* cosine) { F_SinCosSingle(radians, sine, cosine); }

// A direction in degrees whose unit factors are computed once: X(length) and Y(length) answer what
// LengthdirX(length, direction) and LengthdirY(length, direction) do, bit for bit.
class Direction {
 public:
  explicit Direction(double degrees) { F_LengthdirUnits(float(degrees), &x_, &y_); }
  double X(double length) const { return F_LengthdirPart(x_, float(length)); }
  double Y(double length) const { return F_LengthdirPart(y_, float(length)); }
  // X and Y of step x 1 .. step x 4 at once (x[k - 1], y[k - 1]).
  [[gnu::always_inline]] void Steps(double step, double (&x)[4], double (&y)[4]) const {
    const float lengths[] = {float(step), float(step * 2), float(step * 3), float(step * 4)};
    float px[4], py[4];
    F_LengthdirParts4(x_, lengths, px);
    F_LengthdirParts4(y_, lengths, py);
    for (int k = 0; k < 4; ++k) {
      x[k] = px[k];
      y[k] = py[k];
    }
  }

 private:
  float x_, y_;
};

// Assigns image_angle of the instance: what SetBuiltInReal(self, bv::image_angle, angle) does (the
// angle stored in single precision, the bounding box marked stale when it changes; nothing for a
// self that is no instance), without the built-in variable table.
inline void SetImageAngle(CInstance* self, double angle) {
  if (self && self->m_objectTag == OBJECT_TAG_INSTANCE) self->SetImageAngle(float(angle));
}
// Reads image_angle of the instance: what BuiltInReal(self, bv::image_angle) answers.
inline double ImageAngle(CInstance* self) {
  if (self && self->m_objectTag == OBJECT_TAG_INSTANCE) return self->i_imageangle;
  return BuiltInReal(self, bv::image_angle);
}

// Variables of instances read or written every step (Fields, in order), their slots kept from
// step to step. Find(id) answers the instance a `with` over the instance id runs its body for (null:
// none) and Use(instance) takes an instance as it is; both find the slots again only when the
// instance is not the one kept. Only slots whose address holds for their instance's life are kept,
// and an instance is known by its serial as well as its place, so a kept slot is never used after
// its instance is gone. Real, Set and SetReals act on the instance last found or used.
template <InstanceSlot... Fields>
class KeptSlots {
  static constexpr size_t N = sizeof...(Fields);
  static constexpr InstanceSlot kFields[N] = {Fields...};

 public:
  [[gnu::always_inline]] CInstance* Find(int32_t id) {
    CInstance* found = With_InstanceOfId(id);
    if (found) Use(found);
    return found;
  }
  [[gnu::always_inline]] void Use(CInstance* instance) {
    if (instance != instance_ || instance->m_serial != serial_) Keep(instance);
  }
  // Whether every field's slot is kept (SetReals<Which, true> may then be used).
  bool Plain() const { return plain_; }
  // Field i as a real, as Var::Real reads it.
  [[gnu::always_inline]] double Real(size_t i) { return At(i).Real(); }
  // Field i becomes the real, as Var::Set makes it.
  void Set(size_t i, double v) { At(i).Set(v); }
  // The fields whose bits Which holds become their values (one per field, in order; the others are
  // not read), as Set makes each in turn. KnownPlain: the caller knows Plain() holds.
  template <uint32_t Which, bool KnownPlain = false, typename... Reals>
  [[gnu::always_inline]] void SetReals(Reals... values) {
    static_assert(sizeof...(Reals) == N);
    [&]<size_t... I>(std::index_sequence<I...>) __attribute__((always_inline)) {
      if (KnownPlain || plain_) {
        // When every field written holds a real (nothing to let go of), each is stored in place.
        const uint32_t kinds = (KIND_REAL | ... | (Which >> I & 1 ? slots_[I]->kind : KIND_REAL));
        if ((kinds & KIND_MASK) == KIND_REAL) {
          ((Which >> I & 1 ? Var::PutReal(slots_[I], double(values)) : void()), ...);
          return;
        }
      }
      const double all[] = {double(values)...};
      SetEach(Which, all);
    }
    (std::make_index_sequence<N>{});
  }

 private:
  // SetReals field by field (out of the way of its common path).
  [[gnu::noinline]] void SetEach(uint32_t which, const double (&values)[N]) {
    for (size_t i = 0; i < N; ++i)
      if (which >> i & 1) Set(i, values[i]);
  }
  [[gnu::always_inline]] Var At(size_t i) {
    RValue* slot = slots_[i] ? slots_[i] : instance_->GetSlot(kFields[i].value);
    return Var(slot, false, VARIABLE_USER_BASE + kFields[i].value);
  }
  void Keep(CInstance* instance) {
    instance_ = instance;
    serial_ = instance->m_serial;
    plain_ = true;
    for (size_t i = 0; i < N; ++i) plain_ = (slots_[i] = instance->LastingSlot(kFields[i].value)) && plain_;
  }
  CInstance* instance_ = nullptr;
  uint64_t serial_ = 0;
  RValue* slots_[N] = {};
  bool plain_ = false;  // every slot kept
};

// The first N entries of an array row of instance ids as they were when kept, with
// Instance_FindEpoch then: Same(row) says whether the row still holds them, each the same real bit
// for bit, and nothing happened since that could change the instance an id names. A loop that finds
// the instances of the row every step then finds them again only when Same fails.
template <int32_t N>
class KeptIds {
 public:
  [[gnu::always_inline]] bool Same(const Reals& row) const {
    return kept_ && epoch_ == Instance_FindEpoch && row.Holds(entries_);
  }
  // Keeps the row's entries when each is a real; otherwise Same fails until the next Keep.
  void Keep(const Reals& row) {
    kept_ = row.CopyReals(entries_);
    epoch_ = Instance_FindEpoch;
  }

 private:
  RValue entries_[N] = {};
  uint64_t epoch_ = 0;
  bool kept_ = false;
};

}  // namespace pvl
