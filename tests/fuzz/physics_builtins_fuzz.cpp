// Runs arbitrary sequences of physics builtins, world updates, body frees and instance removals in a
// room with a physics world: the input is a stream of operations, each an opcode byte and argument
// bytes. Arguments name the instances, fixtures, joints, groups and the buffer that exist, or give
// numbers (small ones mostly, and the edges: 0, negatives, NaN, infinities, enormous values).
// Collision events run further operations from the same stream, so bodies, joints and the world
// itself change while their events run. Whatever the sequence, the library must never see a call
// its assertions would stop the process on, and nothing may be read after it is freed.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "base/RValue.h"
#include "buffer/Buffer_Table.h"
#include "code/Code_Entry.h"
#include "code/Code_Error.h"
#include "code/Code_Function.h"
#include "code/Code_Log.h"
#include "function/Function_Frame.h"
#include "object/Object_Base.h"
#include "object/Object_Class.h"
#include "object/Object_Event.h"
#include "object/Object_Instance.h"
#include "object/Object_Room.h"
#include "physics/Physics_Body.h"
#include "physics/Physics_World.h"
#include "platform/Platform_Console.h"
#include "room/Room_Class.h"
#include "room/Room_PhysicsWorld.h"
#include "support/Support_Data_Structures_Tables.h"
#include "variable/Variable_BuiltIn.h"
#include "variable/Variable_Main.h"

namespace {

// The input, read front to back; past its end every read gives 0.
struct Stream {
  const uint8_t* data;
  size_t size, at = 0;
  bool Done() const { return at >= size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
};
Stream* g_in = nullptr;
CRoom* g_room = nullptr;
std::vector<int32_t> g_ids;  // instances made, by their id
int32_t g_buffer = -1, g_list = -1;
int32_t g_depth = 0;

constexpr int32_t kObjects = 4;

double Number(uint8_t kind, uint8_t value) {
  static const double edges[] = {0,    -1,    1,     0.5, std::numeric_limits<double>::quiet_NaN(),
                                 1e30, -1e30, 1e-30, 1e9, std::numeric_limits<double>::infinity(),
                                 2e9,  -2e9,  90,    360, 100000};
  if (kind % 8 == 0) return edges[value % std::size(edges)];
  return (double(value) - 128) * (kind % 8 == 1 ? 0.01 : kind % 8 == 2 ? 10 : 1);
}

// One argument of an operation, of the kind its builtin reads there.
enum Kind : uint8_t { kNum, kInst, kFix, kJoint, kGroup, kBuf, kList, kSmall, kSize, kCount };

RValue Arg(Kind k) {
  const uint8_t a = g_in->Byte(), b = g_in->Byte();
  double v = 0;
  switch (k) {
    case kNum:
      v = Number(a, b);
      break;
    case kInst:
      if (a % 4 == 0)
        v = -1;
      else if (a % 4 == 1)
        v = -3;
      else if (a % 4 == 2)
        v = b % (kObjects + 1);
      else
        v = g_ids.empty() ? 100001 : g_ids[b % g_ids.size()];
      break;
    case kFix:
    case kJoint:
      v = (a % 16 == 0) ? Number(a, b) : b % 24;
      break;
    case kGroup:
      v = (a % 16 == 0) ? Number(a, b) : b % 8;
      break;
    case kBuf:
      v = a % 8 == 0 ? 77 : g_buffer;
      break;
    case kList:
      v = a % 8 == 0 ? 77 : g_list;
      break;
    case kSmall:  // speeds and iterations, kept to what a step can afford
      v = double(int(b % 200) - 20);
      break;
    case kCount:  // a particle limit: never none
      v = 1 + b * 2;
      break;
    case kSize:  // group shapes, kept to what a test can fill
      v = (a % 16 == 0) ? Number(a, b) : double(b % 120);
      if (!std::isfinite(v) || std::fabs(v) > 200) v = 40;
      break;
  }
  return RValue_MakeReal(v);
}

struct Op {
  const char* name;
  std::vector<Kind> args;
};

const Op kOps[] = {
    {"physics_world_create", {kNum}},
    {"physics_world_gravity", {kNum, kNum}},
    {"physics_world_update_speed", {kSmall}},
    {"physics_world_update_iterations", {kSmall}},
    {"physics_pause_enable", {kSmall}},
    {"physics_fixture_create", {}},
    {"physics_fixture_set_kinematic", {kFix}},
    {"physics_fixture_set_awake", {kFix, kNum}},
    {"physics_fixture_set_density", {kFix, kNum}},
    {"physics_fixture_set_restitution", {kFix, kNum}},
    {"physics_fixture_set_friction", {kFix, kNum}},
    {"physics_fixture_set_collision_group", {kFix, kNum}},
    {"physics_fixture_set_sensor", {kFix, kNum}},
    {"physics_fixture_set_linear_damping", {kFix, kNum}},
    {"physics_fixture_set_angular_damping", {kFix, kNum}},
    {"physics_fixture_set_circle_shape", {kFix, kNum}},
    {"physics_fixture_set_box_shape", {kFix, kNum, kNum}},
    {"physics_fixture_set_edge_shape", {kFix, kNum, kNum, kNum, kNum}},
    {"physics_fixture_set_polygon_shape", {kFix}},
    {"physics_fixture_set_chain_shape", {kFix, kNum}},
    {"physics_fixture_add_point", {kFix, kNum, kNum}},
    {"physics_fixture_bind", {kFix, kInst}},
    {"physics_fixture_bind_ext", {kFix, kInst, kNum, kNum}},
    {"physics_fixture_delete", {kFix}},
    {"physics_apply_force", {kNum, kNum, kNum, kNum}},
    {"physics_apply_impulse", {kNum, kNum, kNum, kNum}},
    {"physics_apply_local_force", {kNum, kNum, kNum, kNum}},
    {"physics_apply_local_impulse", {kNum, kNum, kNum, kNum}},
    {"physics_apply_torque", {kNum}},
    {"physics_apply_angular_impulse", {kNum}},
    {"physics_mass_properties", {kNum, kNum, kNum, kNum}},
    {"physics_test_overlap", {kNum, kNum, kNum, kInst}},
    {"physics_remove_fixture", {kInst, kSmall}},
    {"physics_get_friction", {kSmall}},
    {"physics_set_friction", {kSmall, kNum}},
    {"physics_set_density", {kSmall, kNum}},
    {"physics_set_restitution", {kSmall, kNum}},
    {"physics_joint_distance_create", {kInst, kInst, kNum, kNum, kNum, kNum, kNum}},
    {"physics_joint_rope_create", {kInst, kInst, kNum, kNum, kNum, kNum, kNum, kNum}},
    {"physics_joint_revolute_create", {kInst, kInst, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum}},
    {"physics_joint_prismatic_create",
     {kInst, kInst, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum}},
    {"physics_joint_pulley_create", {kInst, kInst, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum}},
    {"physics_joint_wheel_create", {kInst, kInst, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kNum}},
    {"physics_joint_gear_create", {kInst, kInst, kJoint, kJoint, kNum}},
    {"physics_joint_weld_create", {kInst, kInst, kNum, kNum, kNum, kNum, kNum, kNum}},
    {"physics_joint_friction_create", {kInst, kInst, kNum, kNum, kNum, kNum, kNum}},
    {"physics_joint_enable_motor", {kJoint, kNum}},
    {"physics_joint_get_value", {kJoint, kSmall}},
    {"physics_joint_set_value", {kJoint, kSmall, kNum}},
    {"physics_joint_delete", {kJoint}},
    {"physics_particle_create", {kSmall, kNum, kNum, kNum, kNum, kNum, kNum, kSmall}},
    {"physics_particle_delete", {kSmall}},
    {"physics_particle_delete_region_circle", {kNum, kNum, kNum}},
    {"physics_particle_delete_region_box", {kNum, kNum, kNum, kNum}},
    {"physics_particle_delete_region_poly", {kList}},
    {"physics_particle_set_flags", {kSmall, kSmall}},
    {"physics_particle_set_category_flags", {kSmall, kSmall}},
    {"physics_particle_set_group_flags", {kGroup, kSmall}},
    {"physics_particle_group_begin", {kSmall, kSmall, kSize, kSize, kNum, kNum, kNum, kNum, kNum, kNum, kNum, kSmall}},
    {"physics_particle_group_circle", {kSize}},
    {"physics_particle_group_box", {kSize, kSize}},
    {"physics_particle_group_polygon", {}},
    {"physics_particle_group_add_point", {kSize, kSize}},
    {"physics_particle_group_end", {}},
    {"physics_particle_group_join", {kGroup, kGroup}},
    {"physics_particle_group_delete", {kGroup}},
    {"physics_particle_get_data", {kBuf, kSmall}},
    {"physics_particle_get_data_particle", {kSmall, kBuf, kSmall}},
    {"physics_particle_group_get_data", {kGroup, kBuf, kSmall}},
    {"physics_particle_group_get_mass", {kGroup}},
    {"physics_particle_group_get_angle", {kGroup}},
    {"physics_particle_group_get_ang_vel", {kGroup}},
    {"physics_particle_set_max_count", {kCount}},
    {"physics_particle_set_radius", {kNum}},
    {"physics_particle_set_density", {kNum}},
    {"physics_particle_set_damping", {kNum}},
    {"physics_particle_set_gravity_scale", {kNum}},
};

void CallBuiltin(const Op& op, CInstance* self) {
  int32_t id = -1;
  if (!Builtin_FindId(op.name, &id)) return;
  std::vector<RValue> values;
  for (Kind k : op.args) values.push_back(Arg(k));
  std::vector<RValue*> args;
  for (RValue& v : values) args.push_back(&v);
  RValue result = RValue_MakeReal(0);
  VM_CallBuiltin(self, nullptr, result, int32_t(args.size()), id, args.data());
  RValue_Free(&result);
}

CInstance* SomeInstance() {
  if (g_ids.empty()) return nullptr;
  return Instance_Find(g_ids[g_in->Byte() % g_ids.size()]);
}

// One operation of the stream.
void Step(CInstance* self) {
  const uint8_t op = g_in->Byte();
  const size_t builtins = std::size(kOps);
  if (op < builtins * 2) {
    CallBuiltin(kOps[op % builtins], self ? self : SomeInstance());
    return;
  }
  switch (op % 6) {
    case 0: {  // a new instance of an object
      const float x = float(g_in->Byte()) * 4, y = float(g_in->Byte()) * 4;
      if (g_ids.size() < 64) g_ids.push_back(g_room->CreateInstance(x, y, g_in->Byte() % kObjects)->i_id);
      break;
    }
    case 1: {  // frames of the world
      const int32_t frames = 1 + g_in->Byte() % 8, speed = int32_t(g_in->Byte() % 130) - 5;
      for (int32_t k = 0; k < frames && g_depth == 0; ++k)
        PhysicsWorldUpdate(static_cast<CPhysicsWorld*>(g_room->physicsWorld), speed, false);
      break;
    }
    case 2:  // a body freed, as an object change does
      if (CInstance* i = SomeInstance()) Physics_FreeInstanceBody(i);
      break;
    case 3:  // an instance removed
      if (CInstance* i = SomeInstance(); i && g_depth == 0) {
        for (size_t k = 0; k < g_ids.size(); ++k)
          if (g_ids[k] == i->i_id) g_ids.erase(g_ids.begin() + long(k));
        g_room->RemoveInstance(i);  // which frees it
      }
      break;
    case 4:  // the world destroyed (its room record going), maybe from inside its own events
      RoomPhysics_Destroy(g_room->physicsWorld);
      g_room->physicsWorld = nullptr;
      break;
    default:  // a fresh world
      if (!g_room->physicsWorld) g_room->physicsWorld = RoomPhysics_Create(0.1f, 60);
      break;
  }
}

// The collision handler of every object: a few more operations from the stream.
void Collide(CInstance* self, CInstance*) {
  if (g_depth > 2) return;
  ++g_depth;
  for (int k = g_in->Byte() % 3; k > 0; --k) Step(self);
  --g_depth;
}

const CodeTableEntry kCode[] = {{"collide", Collide}};

TErrStreamConsole g_console;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    started = true;
    Console_SetDebug(&g_console);
    Run_SetLogSink([](const char*) {});
    Builtin_RegisterAll();
    Variable_BuiltIn_Init();
    Variable_InitSlotNames(4, 16);
    Variable_CreateGlobalObject(16);
    Variable_InitGlobalDeclared();
  }
  ErrorReportCapture capture;
  Error_SetCapture(&capture);
  Code_SetCompiledTable(kCode, 1);
  Object_InitTable();
  for (int32_t k = 0; k < kObjects; ++k) Object_Add();
  // Objects 0 to 2 meet each other; object 3 meets nothing.
  for (int32_t a = 0; a < 3; ++a)
    for (int32_t b = 0; b < 3; ++b) {
      CEvent*& slot = Object_Data(a)->EventSlot(EVENT_COLLISION, b);
      slot = new CEvent();
      slot->SetCode(std::make_unique<CCode>(0, 0));
    }
  Object_BuildEventLists();
  Stream in{data, size};
  g_in = &in;
  CRoom room;
  g_room = &room;
  Run_SetRoom(&room);
  room.physicsWorld = RoomPhysics_Create(0.1f, 60);
  g_buffer = Buffer_Create(16, 1, 1);
  g_list = DsList_Create();
  for (int k = 0; k < 16; ++k) {
    RValue v = RValue_MakeReal(double(k * 7 % 23) * 5);
    DsList_Get(g_list)->Add(&v);
  }
  if (auto* w = static_cast<CPhysicsWorld*>(room.physicsWorld)) w->Particles().SetMaxCount(500);
  for (int32_t steps = 0; !in.Done() && steps < 400; ++steps) Step(nullptr);

  Instance_DeleteAll();
  room.active = InstanceList{};
  room.deactivated = InstanceList{};
  RoomPhysics_Destroy(room.physicsWorld);
  room.physicsWorld = nullptr;
  Physics_FreeAll();
  Run_SetRoom(nullptr);
  g_ids.clear();
  Buffer_Free(g_buffer);
  DsList_Destroy(g_list);
  Object_FreeEventLists();
  Object_DeleteAll();
  Code_SetCompiledTable(nullptr, 0);
  Error_SetCapture(nullptr);
  return 0;
}
