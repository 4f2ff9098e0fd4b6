// The facade the game code is written against: values with the script language's rules, the
// variables of self, of the globals, of other instances and of objects, built-in variables, `with`,
// builtin and script calls, the typed cores of the actions (function/Function_Action.h), and the
// stack frame that "called from" reports read. Game code includes this header and the generated
// ones (content/...), nothing else of the runner.
//
// An event or script opens a context on entry; the context is its stack frame:
//
//   void code::pvl_Object_obj_player_Step_0(CInstance* self, CInstance* other) {
//     pvl::Ctx c(__func__, self, other);
//     c.call(fn::audio_listener_position, {c.x(), c.y(), 0});
//     if (c[iv::stun] && c[gv::gameState] == "active") c[iv::death_delay] = 1;
//   }
//
// Calls record the line they are made on, so a runtime error inside one reports that line.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>

#include "base/Base_Truncate.h"
#include "base/RValue.h"
#include "code/Code_Error.h"
#include "function/Function_Action.h"  // the action cores game code calls directly (F_ActionPath, ...)
#include "object/Object_Instance.h"    // self's variables and position, read in place
#include "support/Support_Data_Structures_Tables.h"
#include "variable/Variable_Main.h"
#include "variable/Variable_With.h"
#include "content/Game_Code.h"
#include "content/Game_Refs.h"
#include "content/Game_Resources.h"
#include "content/Game_Variables.h"

namespace pvl {

// ---- Values ----

// A script value that owns what it holds (strings and arrays are shared by reference count).
class Value {
 public:
  Value() { Clear(); }
  Value(double d) { v_ = RValue_MakeReal(d); }
  Value(int32_t i) : Value(double(i)) {}
  // true and false are the reals 1 and 0.
  Value(bool b) : Value(b ? 1.0 : 0.0) {}
  Value(const char* text);
  // A resource index of any kind (obj::..., rm::..., spr::...) is its number.
  template <typename Index, typename = decltype(int32_t(std::declval<Index>().value)),
            typename = decltype(static_cast<int32_t>(std::declval<Index>()))>
  Value(Index index) : Value(double(index.value)) {}
  explicit Value(const RValue& raw) { RValue_Copy(&v_, &raw); }
  // Takes over a value that the caller owned (the result of one of the runner's operators).
  static Value Adopt(RValue owned) {
    Value v;
    v.v_ = owned;
    return v;
  }
  Value(const Value& o) { RValue_Copy(&v_, &o.v_); }
  Value(Value&& o) noexcept : v_(o.v_) { o.Clear(); }
  Value& operator=(const Value& o) {
    RValue_Assign(&v_, &o.v_);
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    std::swap(v_, o.v_);
    return *this;
  }
  ~Value() { RValue_Free(&v_); }

  // The value as a real (undefined reads 0, a string its number), a whole number (range-checked
  // truncation), and as a condition: true when its real is above 0.5.
  double Real() const { return RValue_ToReal(const_cast<RValue*>(&v_)); }
  int32_t Int() const { return RValue_ToInt32(const_cast<RValue*>(&v_)); }
  explicit operator bool() const { return Real() > 0.5; }
  bool IsString() const { return v_.Kind() == KIND_STRING; }
  bool IsUndefined() const { return v_.Kind() == KIND_UNDEFINED; }
  // A variable read before anything was assigned to it (its use as a number is a runtime error).
  bool IsUnset() const { return v_.Kind() == KIND_UNSET; }
  bool IsArray() const { return v_.Kind() == KIND_ARRAY; }
  // The text of a string ("" for other kinds).
  const char* Text() const;
  // Element i of an array value (undefined outside it or for other kinds).
  Value At(int32_t i) const;

  const RValue& Raw() const { return v_; }
  RValue& Raw() { return v_; }

 private:
  void Clear() {
    v_.v64 = 0;
    v_.flags = 0;
    v_.kind = KIND_UNDEFINED;
  }
  RValue v_;
};

// Comparisons with the runtime's epsilon: numbers are equal within it; strings compare by their
// bytes; values of different kinds are unequal.
int32_t Compare(const Value& a, const Value& b);
inline bool operator==(const Value& a, const Value& b) { return Compare(a, b) == 0; }
inline bool operator!=(const Value& a, const Value& b) { return Compare(a, b) != 0; }
inline bool operator<(const Value& a, const Value& b) { return Compare(a, b) < 0; }
inline bool operator<=(const Value& a, const Value& b) { return Compare(a, b) <= 0; }
inline bool operator>(const Value& a, const Value& b) { return Compare(a, b) > 0; }
inline bool operator>=(const Value& a, const Value& b) { return Compare(a, b) >= 0; }
// Whether the value is a string of exactly these bytes, as == with the text's string value, but
// compared in place: checks made every step make no string for the text.
bool IsText(const Value& v, const char* text);
// The runtime's comparison epsilon (math_set_epsilon), for loops that compare plain reals: a < b
// is a - b < -epsilon, a > b is a - b > epsilon, as the comparisons above.
double Epsilon();

// Arithmetic through the runner's operators of compiled code: + joins two strings, a number with
// a string is the runner's runtime error, numbers give reals.
Value operator+(const Value& a, const Value& b);
Value operator-(const Value& a, const Value& b);
Value operator*(const Value& a, const Value& b);
Value operator/(const Value& a, const Value& b);
inline Value operator-(const Value& a) { return Value(0.0) - a; }

// ---- Variables ----

// A user variable's value in place (an instance slot or a global slot). Assigning an element grows
// the variable into an array of at least that many elements.
class Var {
 public:
  Var(RValue* slot, bool global, int32_t id) : slot_(slot), global_(global), id_(id) {}
  operator Value() const { return Value(*slot_); }
  Value Get() const { return Value(*slot_); }
  double Real() const { return (slot_->kind & KIND_MASK) == KIND_REAL ? slot_->val : RValue_ToReal(slot_); }
  explicit operator bool() const { return Real() > 0.5; }
  Var& operator=(const Value& v) {
    Store(v, ARRAY_INDEX_NONE);
    return *this;
  }
  Var& operator=(const Var& v) { return *this = v.Get(); }
  // Assigns a real: what assigning Value(v) does, in place for a variable of self that holds
  // nothing to release.
  void Set(double v) {
    if (!global_ && !RValue_NeedsRelease(slot_)) {
      PutReal(slot_, v);
      return;
    }
    SetSlow(slot_, global_, id_, v);
  }
  // Set's store for a slot of self that holds nothing to release.
  static void PutReal(RValue* slot, double v) {
    slot->val = v;
    slot->flags = 0;
    slot->kind = KIND_REAL;
  }
  Var& operator+=(const Value& v) { return *this = Get() + v; }
  Var& operator-=(const Value& v) { return *this = Get() - v; }

  // Element i of the variable: read as a value, assigned in place.
  class Element {
   public:
    Element(Var& var, int32_t index) : var_(var), index_(index) {}
    operator Value() const { return Get(); }
    Value Get() const;
    explicit operator bool() const { return Get().Real() > 0.5; }
    Element& operator=(const Value& v) {
      var_.Store(v, index_);
      return *this;
    }
    Element& operator=(const Element& v) { return *this = v.Get(); }

   private:
    Var& var_;
    int32_t index_;
  };
  Element operator[](const Value& index) { return Element(*this, index.Int()); }
  // Element i as a real: what Value(var[i]).Real() answers, read in place for an element of the
  // array's first row.
  double RealAt(int32_t i) const {
    const RValue* e = FirstRowElement(i);
    if (!e) return Element(const_cast<Var&>(*this), i).Get().Real();
    return (e->kind & KIND_MASK) == KIND_REAL ? e->val : RValue_ToReal(const_cast<RValue*>(e));
  }
  // Element i becomes the real: what assigning Value(v) to var[i] does, in place for an element of
  // the first row of an array of self that this variable owns and that holds nothing to release.
  void SetAt(int32_t i, double v) {
    RValue* e = global_ ? nullptr : FirstRowElement(i);
    if (e && slot_->arr->owner == slot_ && !RValue_NeedsRelease(e)) {
      e->val = v;
      e->flags = 0;
      e->kind = KIND_REAL;
      return;
    }
    Store(Value(v), i);
  }

 private:
  RValue* FirstRowElement(int32_t i) const {
    if (slot_->Kind() != KIND_ARRAY || !slot_->arr || slot_->arr->rowCount < 1) return nullptr;
    const ArrayRow& row = slot_->arr->rows[0];
    return i >= 0 && i < row.length && i < ARRAY_ROW_STRIDE ? &row.items[i] : nullptr;
  }
  void Store(const Value& v, int32_t index);
  // Set's general path: the value stored as assigning Value(v) stores it (the variable passed by
  // its parts, so that a Var whose Set takes the fast path stays out of memory).
  static void SetSlow(RValue* slot, bool global, int32_t id, double v);
  RValue* slot_;
  bool global_;
  int32_t id_;
};

// A variable of the instances a target names (an instance id, or an object index and its
// descendants). Reading takes the first live one; when none matches the read gives undefined (0).
// Writing a user variable stores it in every instance named, and does nothing when none is; writing
// a built-in variable when none is named is the runtime error of the runner.
class TargetVar {
 public:
  TargetVar(int32_t target, int32_t slot, const VariableRef* builtIn)
      : target_(target), slot_(slot), builtIn_(builtIn) {}
  operator Value() const { return Get(); }
  Value Get() const;
  double Real() const { return Get().Real(); }
  explicit operator bool() const { return Real() > 0.5; }
  TargetVar& operator=(const Value& v);
  TargetVar& operator=(const TargetVar& v) { return *this = v.Get(); }

 private:
  int32_t target_;
  int32_t slot_;
  const VariableRef* builtIn_;
};

// A built-in variable of one instance (x, y, alarm[i], room_speed, ...), read and written through
// the runner's built-in variable table.
class BuiltIn {
 public:
  BuiltIn(CInstance* self, const VariableRef& ref, int32_t index) : self_(self), ref_(ref), index_(index) {}
  operator Value() const { return Get(); }
  Value Get() const;
  double Real() const { return Get().Real(); }
  explicit operator bool() const { return Real() > 0.5; }
  BuiltIn& operator=(const Value& v);
  BuiltIn& operator=(const BuiltIn& v) { return *this = v.Get(); }
  BuiltIn& operator+=(const Value& v) { return *this = Get() + v; }
  BuiltIn& operator-=(const Value& v) { return *this = Get() - v; }

 private:
  CInstance* self_;
  const VariableRef& ref_;
  int32_t index_;
};

// ---- Lists ----

// A ds_list named by its handle, for loops that read and write thousands of entries per step: what
// ds_list_size, ds_list_find_value, ds_list_replace, ds_list_add, ds_list_delete and ds_list_clear
// do, without the builtin call. The list is looked up on every use, so a list destroyed meanwhile
// reads as empty. A handle that names no list reports the builtins' error once, when the view is made.
class List {
 public:
  explicit List(const Value& handle);
  int32_t Size() const {
    const CDS_List* l = g_DsLists.Get(handle_);
    return l ? l->m_count : 0;
  }
  bool Empty() const { return Size() == 0; }
  // Entry i as a real (0 outside the list, for a string its number).
  double Real(int32_t i) const {
    CDS_List* l = g_DsLists.Get(handle_);
    if (!l || i < 0 || i >= l->m_count) return 0;
    return RealOf(l->m_items[i]);
  }
  // An entry as a real.
  static double RealOf(RValue& v) { return (v.kind & KIND_MASK) == KIND_REAL ? v.val : RValue_ToReal(&v); }
  // Entry i as a value (undefined outside the list).
  Value Get(int32_t i) const;
  // The entries in place (Size() of them), for a loop that calls nothing that could change or
  // destroy the list meanwhile; null when the handle names no list.
  RValue* Items() const {
    CDS_List* l = g_DsLists.Get(handle_);
    return l ? l->m_items : nullptr;
  }
  void Replace(int32_t i, double value) {
    CDS_List* l = g_DsLists.Get(handle_);
    if (!l || i < 0 || i >= l->m_count) return;
    RValue* v = &l->m_items[i];
    if (v->kind == KIND_REAL)
      v->val = value;
    else
      Replace(i, Value(value));
  }
  void Replace(int32_t i, const Value& value);
  void Add(double value) {
    CDS_List* l = g_DsLists.Get(handle_);
    if (l && l->m_count < l->m_capacity && !RValue_NeedsRelease(&l->m_items[l->m_count])) {
      RValue& slot = l->m_items[l->m_count++];
      slot.val = value;
      slot.flags = 0;
      slot.kind = KIND_REAL;
      return;
    }
    Add(Value(value));
  }
  void Add(const Value& value);
  void Delete(int32_t i);
  void Clear();

 private:
  int32_t handle_;
};

// A ds_queue named by its handle, for loops that feed and drain dozens of queues per step: what
// ds_queue_enqueue, ds_queue_head, ds_queue_dequeue and ds_queue_size do for reals, without the
// builtin call. The view holds the queue itself, so it is for a stretch of code that calls nothing
// that could destroy the queue. A handle that names no queue reports the builtins' error once, when
// the view is made; the view then acts as an empty queue that takes nothing.
class Queue {
 public:
  // A view of no queue: empty, takes nothing (a place to put a view made later).
  Queue() = default;
  explicit Queue(double handle) : q_(g_DsQueues.Get(Double_ToInt32(handle))) {
    if (!q_) ReportMissing();
  }
  int32_t Size() const { return q_ ? q_->m_tail - q_->m_head : 0; }
  // The oldest entry as a real (0 when the queue is empty).
  double Head() const {
    if (!q_ || q_->m_head == q_->m_tail) return 0;
    return List::RealOf(q_->m_items[q_->m_head]);
  }
  void Enqueue(double value) {
    if (!q_ || !PutRealAtTail(q_, value)) EnqueueSlow(value);
  }
  void Enqueue(const Value& value);
  // Removes the oldest entry (nothing when the queue is empty).
  void Dequeue() {
    if (q_) q_->Dequeue();
  }
  // Removes the oldest entry and answers it as a real, as Head() did before (0 when the queue is
  // empty): ds_queue_dequeue's answer.
  double Take() {
    RValue* taken = q_ ? q_->Dequeue() : nullptr;
    return taken ? List::RealOf(*taken) : 0;
  }
  // Enqueues the real, then, when the queue holds more than `length` entries by more than `eps`,
  // removes the oldest one into *taken (as a real) and answers true: ds_queue_enqueue, ds_queue_size
  // compared with the length and ds_queue_dequeue, with the queue read once.
  bool EnqueueThenTakeOver(double value, double length, double eps, double* taken) {
    CDS_Queue* q = q_;
    if (!q || !PutRealAtTail(q, value)) {
      EnqueueSlow(value);
      if (!(Size() - length > eps)) return false;
      *taken = Take();
      return true;
    }
    if (!((q->m_tail - q->m_head) - length > eps)) return false;
    *taken = List::RealOf(*q->Dequeue());
    return true;
  }

 private:
  // Writes the real into the slot at the tail when one is free and holds nothing to release
  // (ds_queue_enqueue's effect there); false when the general enqueue must do it.
  static bool PutRealAtTail(CDS_Queue* q, double value) {
    const int32_t tail = q->m_tail;
    if (tail >= q->m_capacity || RValue_NeedsRelease(&q->m_items[tail])) return false;
    RValue& slot = q->m_items[tail];
    slot.val = value;
    slot.flags = 0;
    slot.kind = KIND_REAL;
    q->m_tail = tail + 1;
    return true;
  }
  static void ReportMissing();
  void EnqueueSlow(double value);
  CDS_Queue* q_ = nullptr;
};

// ---- Arrays ----

// Row 0 of an array variable of an instance, read and written in place, for loops over hundreds of
// elements per step: what reading c[var][i] and assigning it do for real elements, without a value
// per element. Making the view gives the instance its own copy of a shared array and grows the row
// to at least `length` elements (as assigning element length - 1 would); the view stays valid until
// the array is assigned, grown or shared by other means.
class Reals {
 public:
  Reals(CInstance* instance, InstanceSlot s, int32_t length) : Reals(instance, s, 0, length) {}
  // Row `row` of a two-index array variable (element [row, i] is row x 32000 + i), the same way.
  Reals(CInstance* instance, InstanceSlot s, int32_t row, int32_t length);
  int32_t Size() const { return size_; }
  // Element i as a real (0 outside the row).
  double Get(int32_t i) const {
    if (i < 0 || i >= size_) return 0;
    RValue& v = items_[i];
    return (v.kind & KIND_MASK) == KIND_REAL ? v.val : RValue_ToReal(&v);
  }
  // Whether elements 0 .. N - 1 are, bit for bit, the elements `kept` holds.
  template <int32_t N>
  bool Holds(const RValue (&kept)[N]) const {
    return size_ >= N && std::memcmp(items_, kept, sizeof kept) == 0;
  }
  // Copies elements 0 .. N - 1 when each is a real (false, and nothing copied, when one is not).
  template <int32_t N>
  bool CopyReals(RValue (&out)[N]) const {
    if (size_ < N) return false;
    for (int32_t i = 0; i < N; ++i)
      if ((items_[i].kind & KIND_MASK) != KIND_REAL) return false;
    std::memcpy(out, items_, sizeof out);
    return true;
  }
  // Element i becomes the real (nothing outside the row).
  void Set(int32_t i, double value) {
    if (i < 0 || i >= size_) return;
    RValue& v = items_[i];
    if (v.kind == KIND_REAL)
      v.val = value;
    else
      RValue_SetReal(&v, value);
  }

 private:
  RValue* items_ = nullptr;
  int32_t size_ = 0;
};

// ---- Typed cores: what the builtins of the same name answer, without the builtin call ----

// point_direction, lengthdir_x and lengthdir_y (single precision, as the builtins compute).
double PointDirection(double x1, double y1, double x2, double y2);
double LengthdirX(double length, double direction);
double LengthdirY(double length, double direction);
// dsin and dcos (single precision, as the builtins compute).
double DSin(double degrees);
double DCos(double degrees);
// draw_primitive_begin (no texture), draw_vertex and draw_primitive_end, for shapes built from many
// vertices a frame.
void DrawPrimitiveBegin(int32_t kind);
void DrawVertex(double x, double y);
void DrawPrimitiveEnd();
// draw_line: a one-pixel line in the draw colour and alpha, for drawings of hundreds of strokes a frame.
void DrawLine(double x1, double y1, double x2, double y2);
// draw_set_colour, draw_set_alpha and draw_circle, for effects drawn by the thousand a frame.
void DrawSetColour(const Value& colour);
void DrawSetAlpha(double alpha);
void DrawCircle(double x, double y, double r, bool outline);
// Tells the engine that the game's shader `shader` passes positions and texture coordinates on as
// the default programs do and gives a fragment alpha 0 wherever the base-texture texels it reads
// have alpha 0, so that a quad of it may be left out where it lies over clear texels and the blend
// keeps the target under clear fragments.
void ShaderKeepsClearTexelsClear(int32_t shader);
// Tells the engine that every fragment of the game's shader `shader` has alpha 1, so that its draws
// under a blend by which an opaque fragment replaces the target are made without the blend.
void ShaderDrawsOpaque(int32_t shader);
// Whether textures are drawn interpolated (texture_set_interpolation's setting).
bool TextureInterpolation();
// The drag-and-drop dice of `sides` sides: true when it comes up (always for one side or fewer);
// a draw of the engine's random generator.
bool Dice(double sides);

// ---- Files of the save area ----

// Keeps the save-area file `name`, which the game could not take whole, out of the way of its next
// write: renamed in its folder to the first free name of "<name>.unread", "<name>.unread2", ...
// (nothing is replaced). The name it is kept under, or "" when it stays where it is.
std::string KeepFileAside(const char* name);

// ---- The context of a running event or script: self, other and the stack frame ----

class Ctx {
 public:
  using ScriptFn = RValue& (*)(CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args);

  Ctx(const char* name, CInstance* self, CInstance* other, int32_t line = __builtin_LINE())
      : self_(self), other_(other), frame_(&own_) {
    own_.previous = Game_StackTop;
    own_.name = name;
    own_.line = line;
    // The destructor takes the frame off the stack again before it goes out of scope.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
    Game_StackTop = &own_;
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  }
  ~Ctx() {
    if (frame_ == &own_) Game_StackTop = own_.previous;
  }
  Ctx(const Ctx&) = delete;
  Ctx& operator=(const Ctx&) = delete;

  CInstance* self() const { return self_; }
  CInstance* other() const { return other_; }
  // The line the report names for what runs next.
  void line(int32_t n) { frame_->line = n; }

  // Variables of self and globals by their generated slots.
  Var operator[](InstanceSlot s) { return Var(self_->GetSlot(s.value), false, VARIABLE_USER_BASE + s.value); }
  Var operator[](GlobalSlot s);
  // Built-in variables of self (with an index for arrays such as alarm).
  BuiltIn operator[](const VariableRef& v) { return BuiltIn(self_, v, ARRAY_INDEX_NONE); }
  BuiltIn at(const VariableRef& v, const Value& index) { return BuiltIn(self_, v, index.Int()); }
  // The position and id of self, read straight from the instance.
  double x() const { return self_->i_x; }
  double y() const { return self_->i_y; }
  double id() const { return self_->i_id; }

  // Variables of the instances a target names (instance id or object index).
  TargetVar of(const Value& target, InstanceSlot s) { return TargetVar(target.Int(), s.value, nullptr); }
  TargetVar of(const Value& target, const VariableRef& v) { return TargetVar(target.Int(), -1, &v); }

  // A builtin by its reference, with the arguments packed in order; answers its result.
  Value call(const FunctionRef& f, std::initializer_list<Value> args = {}, int32_t line = __builtin_LINE());
  // A builtin with real arguments whose result is read as a real: what call() answers for numbers
  // (as Value::Real reads it), without a value per argument. At most 8 arguments.
  double callReal(const FunctionRef& f, std::initializer_list<double> args, int32_t line = __builtin_LINE());
  // A script of the game, called directly with self and other.
  Value script(ScriptFn f, std::initializer_list<Value> args = {}, int32_t line = __builtin_LINE());

  // `with (target)`: runs the body once per instance the target names (an instance id, an object
  // index with its descendants, all, self or other) with that instance as self and this self as
  // other; the body takes a context of its own, which reports on this frame.
  template <typename Body>
  void with(const Value& target, Body&& body, int32_t line = __builtin_LINE()) {
    frame_->line = line;
    CInstance* s = self_;
    CInstance* o = other_;
    WithState state;
    if (VM_WithBegin(&state, &s, &o, target.Int()) > 0) {
      do {
        Ctx inner(*frame_, s, o);
        body(inner);
      } while (VM_WithNext(&state, &s));
    }
    VM_WithEnd(&state, &s, &o);
  }
  // `with (target)` for a target held as a real, for loops over lists of instance ids: an instance
  // id runs the body for that instance when it exists and is eligible, as with() does but without
  // its selection; every other target goes through with().
  template <typename Body>
  void withId(double target, Body&& body, int32_t line = __builtin_LINE()) {
    const int32_t id = Double_ToInt32(target);
    if (id < TARGET_FIRST_INSTANCE_ID) {
      with(Value(target), body, line);
      return;
    }
    frame_->line = line;
    if (CInstance* s = InstanceOfId(id)) {
      Ctx inner(*frame_, s, self_);
      body(inner);
    }
  }

 private:
  // A with body's context: another self and other on the enclosing frame.
  Ctx(StackTraceFrame& frame, CInstance* self, CInstance* other) : self_(self), other_(other), frame_(&frame) {}
  // The instance withId runs its body for (null: none).
  static CInstance* InstanceOfId(int32_t id) { return With_InstanceOfId(id); }

  CInstance* self_;
  CInstance* other_;
  StackTraceFrame own_{};
  StackTraceFrame* frame_;
};

// The context of a script: its arguments and its result.
class ScriptCtx : public Ctx {
 public:
  ScriptCtx(const char* name, CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args,
            int32_t line = __builtin_LINE())
      : Ctx(name, self, other, line), result_(result), argCount_(argCount), args_(args) {}
  // Argument i (undefined beyond those passed), and how many were passed.
  Value arg(int32_t i) const;
  int32_t argCount() const { return argCount_; }
  // Sets the result and answers it, for `return c.ret(value);`.
  RValue& ret(const Value& v);
  RValue& ret() { return result_; }

 private:
  RValue& result_;
  int32_t argCount_;
  RValue** args_;
};

}  // namespace pvl

// ---- Events and scripts written with their context ----
//
//   QUORRIN_EVENT(pvl_Object_obj_turret_parent_Create_0) { c[iv::draw] = 1; }
//   QUORRIN_SCRIPT(pvl_Script_create_enemy) { CountEnemies(c, 1); return c.ret(); }
//
// define the event or script of code:: by that name: it opens its context `c` (its stack frame,
// named after it) and runs the body with it. The body is a function of the file that the event
// calls once, always inlined, so the event's code is the body's.
#define QUORRIN_EVENT(name)                                           \
  [[gnu::always_inline]] static inline void name##_Body(pvl::Ctx& c); \
  void code::name(CInstance* self, CInstance* other) {                \
    pvl::Ctx c(__func__, self, other);                                \
    name##_Body(c);                                                   \
  }                                                                   \
  static inline void name##_Body(pvl::Ctx& c)

#define QUORRIN_SCRIPT(name)                                                                               \
  [[gnu::always_inline]] static inline RValue& name##_Body(pvl::ScriptCtx& c);                             \
  RValue& code::name(CInstance* self, CInstance* other, RValue& result, int32_t argCount, RValue** args) { \
    pvl::ScriptCtx c(__func__, self, other, result, argCount, args);                                       \
    return name##_Body(c);                                                                                 \
  }                                                                                                        \
  static inline RValue& name##_Body(pvl::ScriptCtx& c)
