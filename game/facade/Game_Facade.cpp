// The facade's values, variables, calls and frames over the runner's hand-over surface.
#include "facade/Game_Facade.h"
#include "facade/Game_FacadeBuiltIns.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "base/Base_Truncate.h"
#include "base/RValue_Arith.h"
#include "buffer/Buffer_SaveArea.h"
#include "code/Code_Function.h"
#include "function/Function_Math.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics/Graphics_Shader.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "object/Object_BuiltInVariables.h"
#include "object/Object_Instance.h"
#include "support/Support_Random.h"
#include "support/Support_Data_Structures_Env.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_With.h"

namespace pvl {

// ---- Values ----

Value::Value(const char* text) {
  Clear();
  RValue_SetString(&v_, text);
}

// Values of other kinds are not converted: a real 5 gives "", not "5". An empty result therefore
// does not prove that the value holds a string.
const char* Value::Text() const {
  if (v_.Kind() != KIND_STRING) return "";
  const char* text = RValue_StringText(&v_);
  return text ? text : "";
}

// The kind is tested first because Text gives "" for a value that is no string; without the test a
// number would equal "".
bool IsText(const Value& v, const char* text) { return v.IsString() && std::strcmp(v.Text(), text) == 0; }

// A value that is no array gives a default Value, so the caller needs no kind test first.
Value Value::At(int32_t i) const {
  Value out;
  if (v_.Kind() == KIND_ARRAY) RValue_GetArrayElement(&out.v_, const_cast<RValue*>(&v_), i);
  return out;
}

// Passes the same tolerance that Epsilon() hands out, so code comparing plain doubles can agree
// with this comparison.
int32_t Compare(const Value& a, const Value& b) { return RValue_Compare(&a.Raw(), &b.Raw(), Math_Epsilon); }

double Epsilon() { return Math_Epsilon; }

namespace {
// The arithmetic functions take non-const pointers while the operators take const references; the
// cast joins the two without a copy.
RValue* Operand(const Value& v) { return const_cast<RValue*>(&v.Raw()); }
}  // namespace

Value operator+(const Value& a, const Value& b) { return Value::Adopt(RValue_Add_VV(Operand(a), Operand(b))); }
Value operator-(const Value& a, const Value& b) { return Value::Adopt(RValue_Sub_VV(Operand(a), Operand(b))); }
Value operator*(const Value& a, const Value& b) { return Value::Adopt(RValue_Mul_VV(Operand(a), Operand(b))); }
Value operator/(const Value& a, const Value& b) { return Value::Adopt(RValue_Div_VV(Operand(a), Operand(b))); }

// ---- Variables ----

void Var::Store(const Value& v, int32_t index) {
  // A global is written by its id and any other variable through its slot pointer, so id_ must be
  // right for globals even though slot_ is set as well.
  if (global_)
    Variable_SetGlobal(id_, index, &v.Raw());
  else
    RValue_SetIndexed(slot_, &v.Raw(), index);
}

void Var::SetSlow(RValue* slot, bool global, int32_t id, double v) {
  Var(slot, global, id).Store(Value(v), ARRAY_INDEX_NONE);
}

// Reads through the slot pointer for globals too; the id matters to Store, not here.
Value Var::Element::Get() const {
  Value out;
  RValue_GetArrayElement(&out.Raw(), var_.slot_, index_);
  return out;
}

// The target is looked up at the time of the call, so two reads around a change can differ.
// Built-in variables go by id, the others by slot.
Value TargetVar::Get() const {
  Value out;
  if (builtIn_)
    Variable_GetValueOnTarget(target_, builtIn_->id, ARRAY_INDEX_NONE, &out.Raw());
  else
    Variable_GetSlotOnTarget(target_, slot_, ARRAY_INDEX_NONE, &out.Raw());
  return out;
}

TargetVar& TargetVar::operator=(const Value& v) {
  if (builtIn_)
    Variable_SetValueOnTarget(target_, builtIn_->id, ARRAY_INDEX_NONE, &v.Raw());
  else
    Variable_SetSlotOnTarget(target_, slot_, ARRAY_INDEX_NONE, &v.Raw());
  return *this;
}

Value BuiltIn::Get() const {
  Value out;
  Variable_GetValue(self_, ref_.id, index_, &out.Raw());
  return out;
}

BuiltIn& BuiltIn::operator=(const Value& v) {
  Variable_SetValue(self_, ref_.id, index_, &v.Raw());
  return *this;
}

// ---- Lists ----

List::List(const Value& handle) : handle_(handle.Int()) {
  // A missing list is reported here, once, and the handle is kept. The methods below look it up
  // again at each use and quietly do nothing when there is no list, so a list destroyed later
  // causes no second report.
  if (!g_DsLists.Get(handle_)) DS_ReportError("Data structure with index does not exist.", false);
}

Value List::Get(int32_t i) const {
  Value out;
  if (CDS_List* l = g_DsLists.Get(handle_)) {
    if (const RValue* v = l->GetValue(i)) DS_CopyWithoutMarks(&out.Raw(), v);
  }
  return out;
}

void List::Replace(int32_t i, const Value& value) {
  if (CDS_List* l = g_DsLists.Get(handle_)) l->Replace(i, &value.Raw());
}

void List::Add(const Value& value) {
  if (CDS_List* l = g_DsLists.Get(handle_)) l->Add(&value.Raw());
}

void List::Delete(int32_t i) {
  if (CDS_List* l = g_DsLists.Get(handle_)) l->Delete(i);
}

void List::Clear() {
  if (CDS_List* l = g_DsLists.Get(handle_)) l->Clear();
}

// ---- Queues ----

void Queue::ReportMissing() { DS_ReportError("Data structure with index does not exist.", false); }

// Uses the pointer it holds, with no fresh lookup as List makes, so this object must not outlive
// its queue.
void Queue::Enqueue(const Value& value) {
  if (q_) q_->Enqueue(&value.Raw());
}

void Queue::EnqueueSlow(double value) {
  if (q_) q_->Enqueue(&Value(value).Raw());
}

// ---- Arrays ----

namespace {

// The row in place when the variable already writes its array in place and the row holds `length`
// elements: making the view then changes nothing, so it takes no write path (a view made every step
// of an array that stays the same length).
bool OwnedRowInPlace(RValue* var, int32_t row, int32_t length, RValue** items, int32_t* size) {
  // The array must belong to this very variable; one with another owner, or none, has to take the
  // write path. With a rowCount of 2, rows 0 and 1 pass.
  if (var->Kind() != KIND_ARRAY || !var->arr || var->arr->owner != var || var->arr->rowCount <= row) return false;
  const ArrayRow& r = var->arr->rows[row];
  // A longer row is accepted and its full length reported: asking for 10 elements of a row of 12
  // gives a size of 12.
  if (r.length < length) return false;
  *items = r.items;
  *size = r.length;
  return true;
}

}  // namespace

Reals::Reals(CInstance* instance, InstanceSlot s, int32_t row, int32_t length) {
  RValue* var = instance->GetSlot(s.value);
  // These bounds keep the index below inside int32 and inside its own row: the largest is (row +
  // 1) * ARRAY_ROW_STRIDE - 1, the last place of that row.
  if (row < 0 || row >= INT32_MAX / ARRAY_ROW_STRIDE || length > ARRAY_ROW_STRIDE) return;
  if (OwnedRowInPlace(var, row, length, &items_, &size_)) return;
  if (length > 0) {
    // Touching the last wanted element makes the row long enough: row 0 with length 5 writes index
    // 4, row 1 writes ARRAY_ROW_STRIDE + 4. A length of 0 skips this and views what is already
    // there.
    RValue_ArrayWriteSlot(var, row * ARRAY_ROW_STRIDE + length - 1);
    // Claiming an array without an owner lets the next view of it pass OwnedRowInPlace. An
    // existing owner is left alone.
    if (var->Kind() == KIND_ARRAY && var->arr && !var->arr->owner) var->arr->owner = var;
  }
  if (var->Kind() != KIND_ARRAY || !var->arr || var->arr->rowCount <= row) return;
  // The view points into the array's own storage, so it must be made again after anything that
  // replaces or resizes the row.
  items_ = var->arr->rows[row].items;
  size_ = var->arr->rows[row].length;
}

// ---- Typed cores ----

double PointDirection(double x1, double y1, double x2, double y2) {
  // Coordinates are narrowed to float first, so large ones lose precision: 16777217 becomes
  // 16777216.
  return F_PointDirection(float(x1), float(y1), float(x2), float(y2));
}
double LengthdirX(double length, double direction) { return F_LengthdirX(float(length), float(direction)); }
double LengthdirY(double length, double direction) { return F_LengthdirY(float(length), float(direction)); }
double DSin(double degrees) { return F_DSin(degrees); }
double DCos(double degrees) { return F_DCos(degrees); }

void DrawPrimitiveBegin(int32_t kind) { GR_Draw_Primitive_Begin(kind, -1); }
void DrawVertex(double x, double y) { GR_Draw_Vertex(float(x), float(y)); }
void DrawLine(double x1, double y1, double x2, double y2) { GR_Draw_Line(float(x1), float(y1), float(x2), float(y2)); }

void DrawSetColour(const Value& colour) { GR_Draw_Set_Colour(uint32_t(colour.Int())); }
void DrawSetAlpha(double alpha) { GR_Draw_Set_Alpha(float(alpha)); }
void ShaderKeepsClearTexelsClear(int32_t shader) { Shader_SetClearTexelsStayClear(shader); }
void ShaderDrawsOpaque(int32_t shader) { Shader_SetOpaqueFragments(shader, true); }
bool TextureInterpolation() { return GR_Texture_Get_Interpolation(); }
void DrawCircle(double x, double y, double r, bool outline) { GR_Draw_Circle(float(x), float(y), float(r), outline); }
void DrawPrimitiveEnd() { GR_Draw_Primitive_End(); }

std::string KeepFileAside(const char* name) { return LoadSave_KeepAside(name); }

bool Dice(double sides) {
  // Written as a negation so that NaN also returns true. This path draws no random number, so the
  // random sequence does not advance.
  if (!(sides > 1)) return true;
  // The die has sides x 1000 faces, of which 1001 come up.
  const double faces = std::nearbyint(sides * 1000);
  // With 4 sides there are 4000 faces and 1001 of them win, slightly over one in four. The cap
  // keeps the face count within int32 for huge dice.
  return Random_Int(faces < 2147483647.0 ? Double_ToInt32(faces) : 2147483647) < 1001;
}

// ---- Built-in variables as reals ----

double BuiltInReal(CInstance* self, const VariableRef& v, int32_t index) {
  const BuiltinVariable* e = v.id >= 0 && v.id <= VARIABLE_BUILTIN_LIMIT ? Variable_BuiltIn_Entry(v.id) : nullptr;
  // Ids outside the table, or entries without a getter, take the general path through BuiltIn.
  if (!e || !e->getter) return BuiltIn(self, v, index).Real();
  RValue out = RValue_MakeReal(0);
  // Starting as undefined means a getter that writes nothing is not mistaken for one that returned
  // a real 0.
  out.kind = KIND_UNDEFINED;
  e->getter(self, index, &out);
  if ((out.kind & KIND_MASK) == KIND_REAL) return out.val;
  // Convert before freeing: a string result must still be there when it is read as a number.
  const double real = RValue_ToReal(&out);
  RValue_Free(&out);
  return real;
}

void SetBuiltInReal(CInstance* self, const VariableRef& v, double value) {
  const BuiltinVariable* e = v.id >= 0 && v.id <= VARIABLE_BUILTIN_LIMIT ? Variable_BuiltIn_Entry(v.id) : nullptr;
  // Variables not marked settable go to the general path, which decides what to do with the write;
  // the setter is called directly for the rest.
  if (!e || !e->settable) {
    BuiltIn(self, v, ARRAY_INDEX_NONE) = Value(value);
    return;
  }
  RValue in = RValue_MakeReal(value);
  e->setter(self, ARRAY_INDEX_NONE, &in);
}

// ---- The context ----

Var Ctx::operator[](GlobalSlot s) {
  // The slot serves reads and the id serves writes, so both must name the same variable: slot 3
  // pairs with VARIABLE_USER_BASE + 3.
  return Var(Run_GlobalObject->GetSlot(s.value), true, VARIABLE_USER_BASE + s.value);
}

namespace {

// Packs the arguments as compiled code does: pointers to the values, in order.
template <typename Call>
Value Packed(std::initializer_list<Value> args, Call&& call) {
  // Up to 16 arguments need no allocation; a 17th moves the pointers to the heap, released on
  // return.
  constexpr size_t kInline = 16;
  RValue* inline_[kInline];
  std::unique_ptr<RValue*[]> heap;
  RValue** pointers = inline_;
  if (args.size() > kInline) {
    heap.reset(new RValue*[args.size()]);
    pointers = heap.get();
  }
  size_t n = 0;
  // These point at the caller's temporaries, which end with the calling expression, so the callee
  // must not keep them.
  for (const Value& a : args) pointers[n++] = const_cast<RValue*>(&a.Raw());
  Value result;
  call(result.Raw(), int32_t(args.size()), pointers);
  return result;
}

}  // namespace

Value Ctx::call(const FunctionRef& f, std::initializer_list<Value> args, int32_t line) {
  // Set before the call so that the frame already shows this line while the callee runs.
  frame_->line = line;
  return Packed(args, [&](RValue& result, int32_t count, RValue** pointers) {
    VM_CallBuiltin(self_, other_, result, count, f.id, pointers);
  });
}

double Ctx::callReal(const FunctionRef& f, std::initializer_list<double> args, int32_t line) {
  frame_->line = line;
  constexpr size_t kMost = 8;
  RValue values[kMost];
  size_t n = 0;
  for (double a : args) {
    // Callers must keep to eight reals: further ones are left out, and the count passed on is n,
    // not args.size().
    if (n == kMost) break;
    values[n++] = RValue_MakeReal(a);
  }
  Value result;
  VM_CallBuiltinValues(self_, other_, result.Raw(), int32_t(n), f.id, values);
  return result.Real();
}

Value Ctx::script(ScriptFn f, std::initializer_list<Value> args, int32_t line) {
  frame_->line = line;
  return Packed(args,
                [&](RValue& result, int32_t count, RValue** pointers) { f(self_, other_, result, count, pointers); });
}

Value ScriptCtx::arg(int32_t i) const {
  // An argument that was not passed reads as a default Value, so scripts can have optional
  // parameters: with two passed, arg(2) takes this path.
  if (i < 0 || i >= argCount_ || !args_ || !args_[i]) return Value();
  return Value(*args_[i]);
}

RValue& ScriptCtx::ret(const Value& v) {
  RValue_Assign(&result_, &v.Raw());
  return result_;
}

// ---- Typed built-in reads ----

double XOf(int32_t target) {
  // Returns 0 when there is no instance, which looks the same as an instance standing at x 0.
  const CInstance* i = Variable_InstanceToRead(target);
  return i ? i->i_x : 0;
}

double RoomSpeed() { return Variable_RoomSpeed(); }
double RoomWidth() { return Variable_RoomWidth(); }
double RoomHeight() { return Variable_RoomHeight(); }

ViewRect ViewArea(int32_t index) {
  // The leading :: is needed because inside pvl the plain name ViewArea means this function, not
  // the struct.
  const ::ViewArea a = Variable_ViewArea(index);
  return ViewRect{a.xview, a.yview, a.wview, a.hview};
}

}  // namespace pvl
