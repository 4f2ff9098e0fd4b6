// The facade that game code is written against, on the running game: the script language's value
// rules, variables of self, of globals, of other instances and of objects, `with`, and the stack
// frame that a runtime error's report reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "content/Game_Objects.h"
#include "facade/Game_Facade.h"
#include "facade/Game_FacadeBuiltIns.h"
#include "object/Object_Instance.h"
#include "platform/MemoryManager.h"

namespace {

using gametest::GameHarness;
namespace iv = slot::self;
namespace gv = slot::global;

TEST(GameFacade, ValuesFollowTheScriptRules) {
  struct Case {
    const char* name;
    bool got, expected;
  };
  const pvl::Value a(0.1 + 0.2), b(0.3), s("active"), t("activ");
  const Case cases[] = {
      {"equal within the epsilon", a == b, true},
      {"not less within the epsilon", a < b || b < a, false},
      {"less beyond the epsilon", pvl::Value(1.0) < pvl::Value(1.0 + 1e-9), true},
      {"strings by their bytes", s == pvl::Value("active") && s != t && t < s, true},
      {"a string and a number differ", s == pvl::Value(0.0), false},
      {"truth above 0.5", bool(pvl::Value(0.51)) && !pvl::Value(0.5) && !pvl::Value(-3), true},
      {"undefined is false", bool(pvl::Value()), false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
  EXPECT_STREQ((s + pvl::Value("!")).Text(), "active!");
  EXPECT_EQ((pvl::Value(7) + pvl::Value(0.5)).Real(), 7.5);
  EXPECT_EQ((pvl::Value(7) / 2 - 1).Real(), 2.5);
  EXPECT_EQ((-pvl::Value(3) * 2).Real(), -6);
  EXPECT_EQ(pvl::Value(-2.7).Int(), -2);
  EXPECT_EQ(pvl::Value(obj::obj_player).Real(), 161);
}

class GameFacadeOnTheGame : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.Start("room_start")); }
  CInstance* Make(double x, const char* object) {
    return game_.Find(game_.Call("instance_create", {x, 0, double(game_.Object(object))}));
  }
  GameHarness& game_ = GameHarness::Get();
};

TEST_F(GameFacadeOnTheGame, VariablesOfSelfGlobalsAndTargets) {
  CInstance* a = Make(10, "obj_body");
  CInstance* b = Make(20, "obj_body");
  CInstance* camera = Make(30, "obj_player_camera");
  pvl::Ctx c("test", a, a);
  c[iv::life] = 3;
  c[gv::gameState] = "active";
  EXPECT_EQ(game_.Real(a, "life"), 3);
  EXPECT_EQ(game_.GlobalText("gameState"), "active");

  // An element assignment grows the variable into an array, the rest of it 0.
  c[iv::body_collider][4] = 7;
  EXPECT_EQ(game_.Real(a, "body_collider", 4), 7);
  EXPECT_EQ(game_.Real(a, "body_collider", 2), 0);
  EXPECT_EQ(pvl::Value(c[iv::body_collider][4]).Real(), 7);

  // By instance id and by object (the first live instance); writes to an object reach all of them.
  c.of(c.id(), iv::stun) = 5;
  c.of(b->i_id, bv::x) = 25;
  EXPECT_EQ(game_.Real(a, "stun"), 5);
  EXPECT_EQ(game_.Real(b, "x"), 25);
  c.of(obj::obj_body, iv::moveSpeed) = 2;
  EXPECT_EQ(game_.Real(b, "moveSpeed"), 2);
  EXPECT_EQ(c.of(obj::obj_body, iv::moveSpeed).Real(), 2);
  // Nothing named: a read gives undefined (0), a user variable write does nothing, no error.
  EXPECT_TRUE(c.of(obj::obj_player2, iv::life).Get().IsUndefined());
  c.of(obj::obj_player2, iv::life) = 1;
  EXPECT_EQ(game_.Real(camera, "x"), 30);
  EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front();
}

// Built-in variables read and written as reals answer what the general reads and assignments do,
// for every kind of getter: instance fields, room and view fields, a string, read-only ones.
TEST_F(GameFacadeOnTheGame, BuiltInVariablesAsRealsAnswerWhatTheGeneralReadsAndWritesDo) {
  CInstance* a = Make(10.75, "obj_body");
  CInstance* b = Make(10.75, "obj_body");
  pvl::Ctx c("test", a, a), d("test", b, b);
  c[bv::keyboard_string] = "12.5";
  const double viewX = c.at(bv::view_xview, 1).Real();
  c.at(bv::view_xview, 1) = 33.25;
  struct Case {
    const VariableRef& v;
    int32_t index;
  };
  const Case reads[] = {{bv::x, ARRAY_INDEX_NONE},
                        {bv::image_angle, ARRAY_INDEX_NONE},
                        {bv::room_speed, ARRAY_INDEX_NONE},
                        {bv::room_width, ARRAY_INDEX_NONE},
                        {bv::view_xview, 1},
                        {bv::view_wview, 0},
                        {bv::keyboard_string, ARRAY_INDEX_NONE},
                        {bv::id, ARRAY_INDEX_NONE},
                        {bv::fps, ARRAY_INDEX_NONE}};
  for (const Case& r : reads)
    EXPECT_EQ(pvl::BuiltInReal(a, r.v, r.index), c.at(r.v, r.index).Real()) << r.v.name << "[" << r.index << "]";
  EXPECT_EQ(pvl::BuiltInReal(a, bv::keyboard_string), 12.5);
  // The typed reads of room_speed and of a view's area, views out of range included.
  EXPECT_EQ(pvl::RoomSpeed(), pvl::BuiltInReal(a, bv::room_speed));
  EXPECT_EQ(pvl::RoomWidth(), pvl::BuiltInReal(a, bv::room_width));
  EXPECT_EQ(pvl::RoomHeight(), pvl::BuiltInReal(a, bv::room_height));
  for (const int32_t view : {0, 1, 7, 8, -1}) {
    const pvl::ViewRect area = pvl::ViewArea(view);
    EXPECT_EQ(area.x, pvl::BuiltInReal(a, bv::view_xview, view)) << view;
    EXPECT_EQ(area.y, pvl::BuiltInReal(a, bv::view_yview, view)) << view;
    EXPECT_EQ(area.w, pvl::BuiltInReal(a, bv::view_wview, view)) << view;
    EXPECT_EQ(area.h, pvl::BuiltInReal(a, bv::view_hview, view)) << view;
  }
  EXPECT_EQ(pvl::ViewArea(1).x, 33.25);
  // The x of the instance a target names: an object's first, an instance id, all, none.
  pvl::SetBuiltInReal(b, bv::x, 99.5);
  for (const int32_t target : {obj::obj_body.value, int32_t(b->i_id), int32_t(TARGET_ALL), obj::obj_player2.value, -7})
    EXPECT_EQ(pvl::XOf(target), c.of(target, bv::x).Real()) << target;
  EXPECT_EQ(pvl::XOf(int32_t(b->i_id)), 99.5);
  // A variable of self as a whole number, of every kind it may hold.
  for (const pvl::Value& v :
       {pvl::Value(7.9), pvl::Value(-2.5), pvl::Value(3e10), pvl::Value("12"), pvl::Value(), pvl::Value(true)}) {
    c[iv::moveSpeed] = v;
    EXPECT_EQ(pvl::IntOf(c, iv::moveSpeed), pvl::Value(c[iv::moveSpeed]).Int()) << v.Real();
  }
  c.at(bv::view_xview, 1) = viewX;
  c[bv::keyboard_string] = "";

  // Each write on one instance and the general assignment on the other leave the same value; a
  // read-only variable keeps its value either way.
  for (const VariableRef* v : {&bv::x, &bv::image_angle, &bv::depth, &bv::id}) {
    pvl::SetBuiltInReal(a, *v, 271.5);
    d[*v] = 271.5;
    if (v == &bv::id)
      EXPECT_EQ(c[*v].Real(), a->i_id);
    else
      EXPECT_EQ(c[*v].Real(), d[*v].Real()) << v->name;
  }

  EXPECT_TRUE(game_.Errors().messages.empty()) << game_.Errors().messages.front();
}

// The typed dsin and dcos answer what the builtins do, bit for bit, at snapped, huge and non-finite
// arguments too.
TEST_F(GameFacadeOnTheGame, TypedDegreeSinesAnswerWhatTheBuiltinsDo) {
  auto bits = [](double v) {
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
  };
  const double inf = std::numeric_limits<double>::infinity();
  for (const double d : {0.0, 90.0, 180.0, 270.0, 360.0, -45.5, 33.3, 1e-30, 1e7, 1e40, -inf, inf, std::nan("")}) {
    EXPECT_EQ(bits(pvl::DSin(d)), bits(game_.Call("dsin", {d}))) << d;
    EXPECT_EQ(bits(pvl::DCos(d)), bits(game_.Call("dcos", {d}))) << d;
  }
  EXPECT_TRUE(game_.Errors().reports.empty());
}

TEST_F(GameFacadeOnTheGame, WithRunsOncePerNamedInstanceWithSelfAndOther) {
  CInstance* caller = Make(0, "obj_player_camera");
  CInstance* a = Make(10, "obj_body");
  CInstance* b = Make(20, "obj_body");
  CInstance* asleep = Make(30, "obj_body");
  asleep->i_deactivated = true;
  pvl::Ctx c("test", caller, caller);
  struct Case {
    const char* name;
    pvl::Value target;
    std::vector<CInstance*> expected;
  };
  const Case cases[] = {
      {"an object", pvl::Value(obj::obj_body), {a, b}},
      {"an instance", pvl::Value(double(b->i_id)), {b}},
      {"a deactivated instance", pvl::Value(double(asleep->i_id)), {}},
      {"an id of no instance", pvl::Value(double(asleep->i_id) + 1000), {}},
      {"an object with none", pvl::Value(obj::obj_player2), {}},
      {"no instance", pvl::Value(-4), {}},
  };
  // with() and, for a target held as a real, withId() visit the same instances.
  for (const bool byId : {false, true})
    for (const Case& k : cases) {
      std::vector<CInstance*> ran;
      auto body = [&](pvl::Ctx& inner) {
        ran.push_back(inner.self());
        EXPECT_EQ(inner.other(), caller) << k.name;
        inner[iv::stun] = 9;
      };
      if (byId)
        c.withId(k.target.Real(), body);
      else
        c.with(k.target, body);
      std::sort(ran.begin(), ran.end());
      std::vector<CInstance*> expected = k.expected;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(ran, expected) << k.name << (byId ? " (by id)" : "");
      EXPECT_EQ(c.self(), caller) << k.name;
    }
  asleep->i_deactivated = false;
  EXPECT_EQ(game_.Real(a, "stun"), 9);
}

// The action cores reach the running game through the facade, as compiled code calls them.
TEST_F(GameFacadeOnTheGame, TheActionCoresActOnTheGamesInstances) {
  CInstance* body = Make(10, "obj_body");
  const double id = body->i_id;
  F_ActionSetRelative(true);
  EXPECT_FALSE(F_ActionLinearStep(body, 4, 0, 1, false));
  F_ActionSetRelative(false);
  EXPECT_EQ(game_.Real(body, "x"), 11);
  F_ActionKillObject(body);
  game_.Run(1);
  EXPECT_EQ(game_.Find(id), nullptr);
}

TEST_F(GameFacadeOnTheGame, AnErrorReportsTheFunctionsAndLinesItCameThrough) {
  CInstance* a = Make(0, "obj_body");
  pvl::Ctx outer("pvl_Object_obj_body_Step_0", a, a);
  const int32_t line = __LINE__ + 1;
  outer.with(a->i_id, [&](pvl::Ctx& inner) {
    // A built-in variable write that names no instance is the runtime error.
    inner.of(obj::obj_player2, bv::x) = 1;
  });
  ASSERT_FALSE(game_.Errors().reports.empty());
  EXPECT_NE(game_.Errors().messages.front().find("Unable to find any instance for object index '162'"),
            std::string::npos)
      << game_.Errors().messages.front();
  const std::vector<std::string> from = game_.Errors().CalledFrom();
  ASSERT_FALSE(from.empty());
  EXPECT_NE(from.front().find("pvl_Object_obj_body_Step_0 (line " + std::to_string(line) + ")"), std::string::npos)
      << from.front();
}

// A queue view takes out what ds_queue_dequeue would, in the same order and leaving the same size,
// also across the queue's moves of its entries to the start; empty views answer 0.
TEST_F(GameFacadeOnTheGame, AQueueViewTakesWhatDsQueueDequeueAnswers) {
  const double viewed = game_.Call("ds_queue_create", {}), plain = game_.Call("ds_queue_create", {});
  for (int32_t step = 0; step < 200; ++step) {
    for (const double q : {viewed, plain}) game_.Call("ds_queue_enqueue", {q, step * 0.5});
    if (step < 14) continue;
    pvl::Queue view(viewed);
    ASSERT_EQ(view.Take(), game_.Call("ds_queue_dequeue", {plain})) << step;
    ASSERT_EQ(game_.Call("ds_queue_size", {viewed}), game_.Call("ds_queue_size", {plain})) << step;
  }
  for (const double q : {viewed, plain}) game_.Call("ds_queue_clear", {q});
  EXPECT_EQ(pvl::Queue(viewed).Take(), 0);
  EXPECT_EQ(pvl::Queue().Take(), 0);
  EXPECT_EQ(pvl::Queue().Size(), 0);
  for (const double q : {viewed, plain}) game_.Call("ds_queue_destroy", {q});
  EXPECT_TRUE(game_.Errors().reports.empty())
      << (game_.Errors().reports.empty() ? std::string() : game_.Errors().reports.front());
}

// Feeding a queue and taking its oldest entry once it holds more than a length does what
// ds_queue_enqueue, ds_queue_size and ds_queue_dequeue do: the same answers, sizes and written text
// (every slot, across the queue's moves of its entries to the start and a clear), for a length that
// is raised and lowered on the way, a removed string that a move releases, and a view of no queue.
TEST_F(GameFacadeOnTheGame, FeedingAQueueAndTakingOverALengthDoesWhatTheBuiltinsDo) {
  const double viewed = game_.Call("ds_queue_create", {}), plain = game_.Call("ds_queue_create", {});
  auto text = [](double q) {
    char* written = g_DsQueues.Get(int32_t(q))->WriteToString();
    std::string s = written;
    MEM_FREE(written);
    return s;
  };
  for (const double q : {viewed, plain}) {
    pvl::Queue(q).Enqueue(pvl::Value("text"));
    pvl::Queue(q).Dequeue();
  }
  for (int32_t step = 0; step < 300; ++step) {
    const double length = step < 100 ? 14 : (step < 200 ? 20 : 7);
    if (step == 150)
      for (const double q : {viewed, plain}) game_.Call("ds_queue_clear", {q});
    double taken = -1;
    const bool took = pvl::Queue(viewed).EnqueueThenTakeOver(step * 0.25, length, 1e-8, &taken);
    game_.Call("ds_queue_enqueue", {plain, step * 0.25});
    const bool over = game_.Call("ds_queue_size", {plain}) - length > 1e-8;
    ASSERT_EQ(took, over) << step;
    if (over) ASSERT_EQ(taken, game_.Call("ds_queue_dequeue", {plain})) << step;
    ASSERT_EQ(text(viewed), text(plain)) << step;
  }
  double none = -1;
  EXPECT_FALSE(pvl::Queue().EnqueueThenTakeOver(1, 0, 1e-8, &none));
  EXPECT_EQ(none, -1);
  for (const double q : {viewed, plain}) game_.Call("ds_queue_destroy", {q});
  EXPECT_TRUE(game_.Errors().reports.empty());
}

}  // namespace
