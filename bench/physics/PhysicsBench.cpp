// Cost of the physics world against the library and plain loops in the same run.
//
// BM_BoxesSettleAgainstLibraryStep: 1,000 boxes dropped in a heap onto a floor settle for 600 frames.
// The frames of a room's world (PhysicsWorldUpdate: the library step, the contact recording by a
// hash of the fixture pair, the write-back to the instances and a collision event pair for every
// touching pair) against b2World::Step alone on the same scene built in a plain library world. The
// counter "ratio" is world time / step time (goal: at most 1.2); "allocs_per_frame" counts the calls
// of operator new in the last 100 frames, when the heap has settled (goal: 0; counted outside
// sanitizer builds).
//
// BM_LiquidStepAgainstPairLoop: 10,000 water particles resting in a container: one step of the
// particle solver (neighbour grid, pairs, fixture contacts, pressure, damping, limits, motion)
// against a plain loop that applies the same pair forces over a pair list found beforehand
// (weights, pressures, the pressure and damping impulses, then the motion). "ratio" is step time /
// loop time (goal: at most 3).
//
// BM_ContactStackAgainstFirstEntryScan: the touching contacts of 1,000 settled boxes recorded as two
// library steps record them (each pushed twice, then every entry popped), through the world's contact
// stack (found by a hash of the fixture pair, grown by half) against the same recording into entries
// searched from the first and grown by 10 at a time. "ratio" is scan time / stack time for frames
// whose entries were already allocated; "first_frame_ratio" the same for a fresh stack.
//
// BM_BindInstances/N: binding a fixture to N instances of one object with a collision event, each
// binding making a new body; the time should grow as N (Complexity reports it), and
// "us_per_instance" stays flat.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "BenchAllocations.h"
#include "BenchRoom.h"
#include "code/Code_Entry.h"
#include "object/Object_Class.h"
#include "object/Object_Instance.h"
#include "option/Option_Main.h"
#include "physics/Physics_Body.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Fixture.h"
#include "physics/Physics_World.h"
#include "room/Room_Class.h"
#include "variable/Variable_Main.h"

namespace {

int64_t g_events = 0;
void Touched(CInstance*, CInstance*) { ++g_events; }
const CodeTableEntry kTable[] = {{"pvl_Object_bench_Collision_0", Touched}};

constexpr float kScale = 0.1f;
constexpr int32_t kBoxes = 1000;

// A room with one object whose instances meet each other (a collision event for itself).
struct Room {
  CRoom room;
  int32_t object = 0;
  Room() {
    Code_SetCompiledTable(kTable, 1);
    Object_InitTable();
    Variable_InitSlotNames(1, 1);
    object = Object_Add();
    CEvent*& e = Object_Data(object)->EventSlot(EVENT_COLLISION, object);
    e = new CEvent();
    e->SetCode(std::make_unique<CCode>(0, 0));
    g_GameOptions.collisionTree = false;
    Object_BuildEventLists();
    Run_SetRoom(&room);
  }
  ~Room() {
    PhysicsWorld_Destroy(room.physicsWorld);
    room.physicsWorld = nullptr;
    Bench_EndRoom(room);
    Physics_FreeAll();
  }
  CPhysicsWorld* NewWorld() {
    PhysicsWorld_Destroy(room.physicsWorld);
    auto* world = new CPhysicsWorld(kScale, 60);
    room.physicsWorld = world;
    return world;
  }
};

// Where the boxes start: 40 columns of 25, a little apart, over a floor 1,000 pixels wide.
b2Vec2 BoxAt(int32_t k) { return b2Vec2(float(20 + (k % 40) * 24), float(-(k / 40) * 20)); }

// The scene in a room's world: a floor and the boxes, each an instance with a body.
void BuildRoomScene(Room& r) {
  CPhysicsWorld* world = r.NewWorld();
  CPhysicsFixture* floor = PhysicsFixture_Create();
  floor->SetBoxShape(520 * kScale, 10 * kScale);
  world->BindFixture(floor, r.room.CreateInstance(500, 510, r.object), 0, 0);
  CPhysicsFixture* box = PhysicsFixture_Create();
  box->SetBoxShape(8 * kScale, 8 * kScale);
  box->definition.density = 1;
  for (int32_t k = 0; k < kBoxes; ++k) {
    const b2Vec2 at = BoxAt(k);
    world->BindFixture(box, r.room.CreateInstance(at.x, at.y, r.object), 0, 0);
  }
}

// The same scene in a plain library world.
std::unique_ptr<b2World> BuildLibraryScene() {
  auto world = std::make_unique<b2World>(b2Vec2(0, 10));
  auto add = [&](b2BodyType type, b2Vec2 at, float hx, float hy, float density) {
    b2BodyDef bd;
    bd.type = type;
    bd.position = kScale * at;
    b2Body* body = world->CreateBody(&bd);
    b2PolygonShape shape;
    shape.SetAsBox(hx * kScale, hy * kScale);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    body->CreateFixture(&fd);
  };
  add(b2_staticBody, b2Vec2(500, 510), 520, 10, 0);
  for (int32_t k = 0; k < kBoxes; ++k) add(b2_dynamicBody, BoxAt(k), 8, 8, 1);
  return world;
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_BoxesSettleAgainstLibraryStep(benchmark::State& state) {
  double frames = 0, steps = 0;
  long allocations = 0;
  for (auto _ : state) {
    Room r;
    BuildRoomScene(r);
    auto* world = static_cast<CPhysicsWorld*>(r.room.physicsWorld);
    auto start = std::chrono::steady_clock::now();
    long before = 0;
    for (int frame = 0; frame < 600; ++frame) {
      if (frame == 500) before = g_benchNews.load();
      PhysicsWorldUpdate(world, 60, false);
    }
    frames += Seconds(start);
    allocations += g_benchNews.load() - before;
    std::unique_ptr<b2World> plain = BuildLibraryScene();
    start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 600; ++frame) plain->Step(1.0f / 60, 10, 10);
    steps += Seconds(start);
  }
  state.counters["ratio"] = steps > 0 ? frames / steps : 0;
  state.counters["allocs_per_frame"] = double(allocations) / (100.0 * double(state.iterations()));
  state.counters["events_per_frame"] = double(g_events) / (600.0 * double(state.iterations()));
}
BENCHMARK(BM_BoxesSettleAgainstLibraryStep)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- Liquid ----

// The same pair forces the solver applies to water, over a pair list found beforehand.
struct PairLoop {
  std::vector<b2ParticleSystem::Pair> pairs;  // a, b only: weight and normal are recomputed
  std::vector<b2Vec2> position, velocity;
  std::vector<float> weight;
  float diameter, density, damping;

  void Frame(float dt) {
    const size_t n = position.size();
    const float inverse = 1.0f / diameter, d2 = diameter * diameter;
    const float criticalVelocity = diameter / dt;
    const float criticalPressure = density * criticalVelocity * criticalVelocity;
    const float velocityPerPressure = dt / (density * diameter);
    for (b2Vec2& v : velocity) v += dt * b2Vec2(0, 10);
    weight.assign(n, 0.0f);
    for (b2ParticleSystem::Pair& p : pairs) {
      const b2Vec2 d = position[size_t(p.b)] - position[size_t(p.a)];
      const float dd = b2Dot(d, d);
      if (dd >= d2) {
        p.weight = 0;
        continue;
      }
      const float dist = std::sqrt(dd);
      p.weight = 1 - dist * inverse;
      p.normal = dist > 0 ? (1.0f / dist) * d : b2Vec2(1, 0);
      weight[size_t(p.a)] += p.weight;
      weight[size_t(p.b)] += p.weight;
    }
    for (float& w : weight) w = std::min(0.05f * criticalPressure * std::max(0.0f, w - 1), 0.25f * criticalPressure);
    for (const b2ParticleSystem::Pair& p : pairs) {
      b2Vec2& va = velocity[size_t(p.a)];
      b2Vec2& vb = velocity[size_t(p.b)];
      b2Vec2 dv = (velocityPerPressure * (weight[size_t(p.a)] + weight[size_t(p.b)]) * p.weight) * p.normal;
      const float approach = b2Dot(vb - va, p.normal);
      if (approach < 0) dv -= (0.5f * std::min(damping * p.weight, 0.5f) * approach) * p.normal;
      va -= dv;
      vb += dv;
    }
    for (size_t i = 0; i < n; ++i) position[i] += dt * velocity[i];
    benchmark::DoNotOptimize(position.data());
  }
};

void BM_LiquidStepAgainstPairLoop(benchmark::State& state) {
  Room r;
  CPhysicsWorld* world = r.NewWorld();
  // A container 150 metres wide (1,500 pixels) and 10,000 particles of radius 0.5 m.
  CPhysicsFixture* wall = PhysicsFixture_Create();
  wall->SetBoxShape(10 * kScale, 600 * kScale);
  CPhysicsFixture* floor = PhysicsFixture_Create();
  floor->SetBoxShape(760 * kScale, 10 * kScale);
  world->BindFixture(floor, r.room.CreateInstance(750, 1210, r.object), 0, 0);
  world->BindFixture(wall, r.room.CreateInstance(-10, 600, r.object), 0, 0);
  world->BindFixture(wall, r.room.CreateInstance(1510, 600, r.object), 0, 0);
  b2ParticleSystem& system = world->Particles();
  system.SetRadius(0.5f);
  b2ParticleDef def;
  for (int32_t k = 0; k < 10000; ++k) {
    def.position = b2Vec2(1.0f + float(k % 200) * 0.75f, 119.0f - float(k / 200) * 0.75f);
    system.CreateParticle(def);
  }
  for (int frame = 0; frame < 120; ++frame) system.Step(world->World(), 1.0f / 60);  // settled
  PairLoop loop;
  system.FindPairs();
  loop.pairs.assign(system.Pairs().begin(), system.Pairs().end());
  loop.position = system.Positions();
  loop.velocity.assign(loop.position.size(), b2Vec2(0, 0));
  loop.diameter = 2 * system.Radius();
  loop.density = system.Density();
  loop.damping = system.Damping();
  double solver = 0, plain = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < 10; ++k) system.Step(world->World(), 1.0f / 60);
    solver += Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int k = 0; k < 10; ++k) loop.Frame(1.0f / 60);
    plain += Seconds(start);
  }
  state.counters["ratio"] = plain > 0 ? solver / plain : 0;
  state.counters["pairs"] = double(loop.pairs.size());
  state.counters["particles"] = system.Count();
}
BENCHMARK(BM_LiquidStepAgainstPairLoop)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- Contacts ----

// The contact stack in its plainest form: entries searched from the first for the pair (in either
// order), a new entry appended, the array grown by 10 entries (new array, old entries copied).
struct ScanStack {
  std::unique_ptr<PhysicsContactEntry[]> entries = std::make_unique<PhysicsContactEntry[]>(10);
  int32_t count = 0, capacity = 10;

  void Push(b2Contact* contact) {
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    b2WorldManifold world;
    contact->GetWorldManifold(&world);
    for (int32_t k = 0; k < count; ++k) {
      PhysicsContactEntry& e = entries[size_t(k)];
      if ((e.fixtureA == a && e.fixtureB == b) || (e.fixtureA == b && e.fixtureB == a)) {
        if (e.manifoldCount < kPhysicsContactManifolds) Store(e, *contact->GetManifold(), world);
        return;
      }
    }
    if (count == capacity) {
      auto bigger = std::make_unique<PhysicsContactEntry[]>(size_t(capacity + 10));
      std::copy(entries.get(), entries.get() + count, bigger.get());
      entries = std::move(bigger);
      capacity += 10;
    }
    PhysicsContactEntry& e = entries[size_t(count++)];
    e.manifoldCount = 0;
    e.fixtureA = a;
    e.fixtureB = b;
    Store(e, *contact->GetManifold(), world);
  }
  PhysicsContactEntry* Pop() { return count > 0 ? &entries[size_t(--count)] : nullptr; }

  static void Store(PhysicsContactEntry& e, const b2Manifold& manifold, const b2WorldManifold& world) {
    const int32_t k = e.manifoldCount++;
    e.manifolds[k] = manifold;
    e.worldManifolds[k].normal = world.normal;
    for (int32_t p = 0; p < b2_maxManifoldPoints; ++p) e.worldManifolds[k].points[p] = world.points[p];
  }
};

// Two library steps' recording of every contact, then the dispatch's pops.
template <typename Stack>
void RecordFrame(Stack& stack, const std::vector<b2Contact*>& contacts) {
  for (int step = 0; step < 2; ++step)
    for (b2Contact* c : contacts) stack.Push(c);
  while (PhysicsContactEntry* e = stack.Pop()) benchmark::DoNotOptimize(e);
}

void BM_ContactStackAgainstFirstEntryScan(benchmark::State& state) {
  std::unique_ptr<b2World> world = BuildLibraryScene();
  for (int frame = 0; frame < 600; ++frame) world->Step(1.0f / 60, 10, 10);
  std::vector<b2Contact*> contacts;
  for (b2Contact* c = world->GetContactList(); c; c = c->GetNext())
    if (c->IsTouching()) contacts.push_back(c);
  double hashed = 0, scanned = 0, hashedFirst = 0, scannedFirst = 0;
  PhysicsContactStack stack;
  ScanStack scan;
  for (auto _ : state) {
    {
      PhysicsContactStack fresh;
      const auto start = std::chrono::steady_clock::now();
      RecordFrame(fresh, contacts);
      hashedFirst += Seconds(start);
    }
    {
      ScanStack fresh;
      const auto start = std::chrono::steady_clock::now();
      RecordFrame(fresh, contacts);
      scannedFirst += Seconds(start);
    }
    auto start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 10; ++frame) RecordFrame(stack, contacts);
    hashed += Seconds(start);
    start = std::chrono::steady_clock::now();
    for (int frame = 0; frame < 10; ++frame) RecordFrame(scan, contacts);
    scanned += Seconds(start);
  }
  state.counters["contacts"] = double(contacts.size());
  state.counters["stack_ms_per_frame"] = hashed * 1000 / (10.0 * double(state.iterations()));
  state.counters["scan_ms_per_frame"] = scanned * 1000 / (10.0 * double(state.iterations()));
  state.counters["ratio"] = hashed > 0 ? scanned / hashed : 0;
  state.counters["first_frame_ratio"] = hashedFirst > 0 ? scannedFirst / hashedFirst : 0;
}
BENCHMARK(BM_ContactStackAgainstFirstEntryScan)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- Binding ----

void BM_BindInstances(benchmark::State& state) {
  const int64_t n = state.range(0);
  double seconds = 0;
  for (auto _ : state) {
    Room r;
    CPhysicsWorld* world = r.NewWorld();
    CPhysicsFixture* box = PhysicsFixture_Create();
    box->SetBoxShape(0.8f, 0.8f);
    box->definition.density = 1;
    std::vector<CInstance*> instances;
    for (int64_t k = 0; k < n; ++k)
      instances.push_back(r.room.CreateInstance(float(k % 100) * 20, float(k / 100) * 20, r.object));
    const auto start = std::chrono::steady_clock::now();
    for (CInstance* i : instances) world->BindFixture(box, i, 0, 0);
    const double elapsed = Seconds(start);
    seconds += elapsed;
    state.SetIterationTime(elapsed);
  }
  state.counters["us_per_instance"] = seconds * 1e6 / double(n * state.iterations());
  state.SetComplexityN(n);
}
BENCHMARK(BM_BindInstances)
    ->RangeMultiplier(2)
    ->Range(1000, 16000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
