// Instance builtins: creation and its cores, existence, counting and finding, copies and the
// (de)activation rules; the ancestors' lists through parent changes and object deletion.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FunctionGameFixture.h"
#include "base/Base_GamePath.h"

namespace {

using InstanceBuiltins = BuiltinGameFixture;

TEST_F(InstanceBuiltins, CreateRunsTheCreateEventAndGivesTheId) {
  int32_t obj = AddObject();
  AddEvent(obj, EVENT_CREATE, 0, 1);
  BuiltinCall made = call("instance_create", {10, 20, obj});
  ASSERT_EQ(objtest::Runs().size(), 1u);
  const objtest::Run& run = objtest::Runs()[0];
  EXPECT_EQ(run.self, int32_t(made.Real()));
  EXPECT_EQ(run.other, run.self);  // self and other are the new instance
  CInstance* i = Instance_Find(int32_t(made.Real()));
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->i_x, 10.0f);
  EXPECT_TRUE(i->i_created);

  int32_t viaCore = F_InstanceCreate(1, 2, obj);
  EXPECT_EQ(Instance_Find(viaCore)->i_y, 2.0f);
  EXPECT_EQ(call("instance_number", {obj}).Real(), 2.0);

  BuiltinCall depth = call("instance_create_depth", {0, 0, -50, obj});
  EXPECT_EQ(Instance_Find(int32_t(depth.Real()))->i_depth, -50.0f);
  EXPECT_EQ(room.active.first->i_id, int32_t(depth.Real()));  // placed by its depth
}

TEST_F(InstanceBuiltins, CreationFailuresGiveMinusOne) {
  BuiltinCall missing = call("instance_create", {0, 0, 99});
  EXPECT_EQ(missing.Real(), -1.0);
  EXPECT_TRUE(missing.Reported("Creating instance for non-existing object: 99")) << missing.Describe();
  EXPECT_EQ(F_InstanceCreate(0, 0, 99), -1);

  int32_t obj = AddObject();
  BuiltinCall layer = call("instance_create_layer", {0, 0, "NoSuchLayer", obj});
  EXPECT_EQ(layer.Real(), -1.0);
  EXPECT_NE(ConsoleText().find("Specified layer does not exist"), std::string::npos);

  Flags_SetScriptObjectMode(true);  // InstanceRefsAsObjects: a null object reference instead of -1
  BuiltinCall asObject = call("instance_create_layer", {0, 0, 7, obj});
  EXPECT_EQ(asObject.Kind(), KIND_OBJECT);
  EXPECT_EQ(asObject.value.obj, nullptr);
  BuiltinCall made = call("instance_create_depth", {0, 0, 0, obj});
  EXPECT_EQ(made.Kind(), KIND_OBJECT);
  EXPECT_EQ(static_cast<CInstance*>(made.value.obj)->i_objindex, obj);
  Flags_SetScriptObjectMode(false);
}

TEST_F(InstanceBuiltins, ExistsNumberAndFindSkipUnusableInstances) {
  int32_t parent = AddObject();
  int32_t child = AddObject(parent);
  CInstance* a = Create(parent);
  CInstance* b = Create(child);
  CInstance* c = Create(child);
  Instance_Mark(c);

  struct Case {
    const char* name;
    std::vector<BuiltinArg> args;
    double expected;
  };
  const std::vector<Case> cases = {
      {"instance_exists", {-3}, 1},           {"instance_exists", {parent}, 1},
      {"instance_exists", {child}, 1},        {"instance_exists", {c->i_id}, 0},
      {"instance_exists", {b->i_id}, 1},      {"instance_exists", {-4}, 0},
      {"instance_exists", {-5}, 0},           {"instance_exists", {77}, 0},
      {"instance_exists", {-1}, 1},           {"instance_exists", {-2}, 0},
      {"instance_number", {-3}, 2},           {"instance_number", {parent}, 2},
      {"instance_number", {child}, 1},        {"instance_number", {-1}, 1},
      {"instance_number", {c->i_id}, 0},      {"instance_number", {77}, 0},
      {"instance_find", {-3, 0}, Id(a)},      {"instance_find", {-3, 1}, Id(b)},
      {"instance_find", {-3, 2}, -4},         {"instance_find", {parent, 1}, Id(b)},
      {"instance_find", {b->i_id, 0}, Id(b)}, {"instance_find", {b->i_id, 1}, -4},
      {"instance_find", {-3, -1}, -4},        {"instance_find", {-1, 0}, -4},
  };
  for (const Case& k : cases) {
    std::vector<RValue*> pointers;
    for (const BuiltinArg& x : k.args) pointers.push_back(x.Value());
    BuiltinCall r = call(k.name, pointers, a, nullptr);
    EXPECT_EQ(r.Real(), k.expected) << k.name << "(" << k.args[0].Value()->val << ")";
  }
  EXPECT_EQ(call("instance_id_get", {1}).Real(), Id(b));  // the active list in depth order
  EXPECT_EQ(call("instance_id_get", {9}).Real(), -4.0);
  EXPECT_TRUE(F_InstanceExists(nullptr, b, -2));
  EXPECT_FALSE(F_InstanceExists(nullptr, c, -2));
  EXPECT_EQ(F_InstanceNumber(a, nullptr, -2), 0);
}

TEST_F(InstanceBuiltins, NearestAndFurthestTakeAllOrAnObjectOnly) {
  int32_t obj = AddObject();
  CInstance* near = Create(obj, 10, 0);
  CInstance* far = Create(obj, 100, 0);
  Create(obj, 10, 0);  // as near: the first of equals wins
  EXPECT_EQ(call("instance_nearest", {0, 0, obj}).Real(), Id(near));
  EXPECT_EQ(call("instance_furthest", {0, 0, -3}).Real(), Id(far));
  EXPECT_EQ(call("instance_nearest", {0, 0, near->i_id}).Real(), -4.0);  // an id gives noone
  EXPECT_EQ(call("instance_nearest", {0, 0, -1}, near).Real(), -4.0);
}

TEST_F(InstanceBuiltins, ReactivatedInstancesCountBeforeTheListPass) {
  int32_t parent = AddObject();
  int32_t child = AddObject(parent);
  CInstance* i = Create(child);
  call("instance_deactivate_object", {child});
  EXPECT_TRUE(i->i_deactivated);
  EXPECT_EQ(call("instance_exists", {parent}).Real(), 0.0);
  // The list pass would take it out of the object's lists; here it is found through the pending list.
  call("instance_activate_object", {parent});
  EXPECT_FALSE(i->i_deactivated);
  EXPECT_TRUE(PendingActivations.Contains(i));
  Object_Data(child)->RemoveInstance(i);
  EXPECT_EQ(call("instance_exists", {parent}).Real(), 1.0);
  Object_Data(child)->AddInstance(i);
}

// The list pass of the end of a step: (de)activations move instances between the room's lists.
void ListPass(CRoom& room) {
  room.ProcessActivations();
  PendingActivations.Clear();
}

// An instance whose object changes its parent (or loses it) leaves the lists of the ancestors it no
// longer has and joins those of the new ones, whether it is active, deactivated or waiting for the
// list pass; once it is destroyed, nothing that walks an old ancestor's list finds it (or its freed
// record).
TEST_F(InstanceBuiltins, ParentChangesMoveInstancesBetweenTheAncestorsLists) {
  struct Case {
    const char* name;
    // Makes the objects and the instance, changes the chain, and says which objects are still
    // ancestors (or the object itself) and which no longer are.
    std::function<CInstance*(std::vector<int32_t>& kept, std::vector<int32_t>& left)> run;
  };
  InstanceBuiltins& f = *this;
  auto setParent = [](int32_t object, int32_t parent) {
    BuiltinCall r = call("object_set_parent", {object, parent});
    EXPECT_TRUE(r.Quiet()) << r.Describe();
  };
  // Deactivated (by the list pass, or only flagged when `pass` is false) while the parent changes,
  // then activated again.
  auto deactivatedAcross = [&](bool pass) {
    return [&, pass](std::vector<int32_t>& kept, std::vector<int32_t>& left) {
      const int32_t o0 = f.AddObject(), o1 = f.AddObject();
      setParent(o0, o1);
      CInstance* i = f.Create(o0, 10, 10);
      call("instance_deactivate_object", {o0});
      if (pass) ListPass(f.room);
      setParent(o0, -1);
      if (!pass) ListPass(f.room);
      call("instance_activate_object", {o0});
      ListPass(f.room);
      kept = {o0};
      left = {o1};
      return i;
    };
  };
  const Case cases[] = {
      {"parent to none",
       [&](std::vector<int32_t>& kept, std::vector<int32_t>& left) {
         const int32_t o0 = f.AddObject(), o1 = f.AddObject();
         setParent(o0, o1);
         CInstance* i = f.Create(o0, 10, 10);
         setParent(o0, -1);
         kept = {o0};
         left = {o1};
         return i;
       }},
      {"another parent",
       [&](std::vector<int32_t>& kept, std::vector<int32_t>& left) {
         const int32_t o0 = f.AddObject(), o1 = f.AddObject(), o2 = f.AddObject();
         setParent(o0, o1);
         CInstance* i = f.Create(o0, 10, 10);
         setParent(o0, o2);
         kept = {o0, o2};
         left = {o1};
         return i;
       }},
      {"a grandparent's chain cut above the parent",
       [&](std::vector<int32_t>& kept, std::vector<int32_t>& left) {
         const int32_t a = f.AddObject(), b = f.AddObject(a), c = f.AddObject(b);
         CInstance* i = f.Create(c, 10, 10);
         setParent(b, -1);
         kept = {c, b};
         left = {a};
         return i;
       }},
      {"deactivated across the change", deactivatedAcross(true)},
      {"deactivation pending across the change", deactivatedAcross(false)},
      {"a deleted parent",
       [&](std::vector<int32_t>& kept, std::vector<int32_t>& left) {
         const int32_t a = f.AddObject(), b = f.AddObject(a), c = f.AddObject(b);
         CInstance* i = f.Create(c, 10, 10);
         EXPECT_EQ(call("object_delete", {b}).Real(), 1);
         kept = {c};
         left = {a};
         return i;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<int32_t> kept, left;
    CInstance* i = c.run(kept, left);
    const double id = Id(i);
    for (int32_t o : kept) {
      EXPECT_EQ(call("instance_number", {o}).Real(), 1) << o;
      EXPECT_EQ(call("instance_find", {o, 0}).Real(), id) << o;
    }
    for (int32_t o : left) {
      EXPECT_EQ(call("instance_number", {o}).Real(), 0) << o;
      EXPECT_EQ(Object_Data(o)->m_allInstances.count, 0) << o;
    }
    call("instance_destroy", {}, i);
    room.RemoveMarked();
    ASSERT_EQ(Instance_Find(int32_t(id)), nullptr);
    CInstance* probe = Create(AddObject(), 0, 0);
    for (int32_t o : left) {
      const struct {
        const char* name;
        std::vector<BuiltinArg> args;
        double nothing;
      } queries[] = {
          {"instance_number", {o}, 0},
          {"instance_exists", {o}, 0},
          {"instance_find", {o, 0}, -4},
          {"instance_nearest", {10, 10, o}, -4},
          {"instance_furthest", {10, 10, o}, -4},
          {"distance_to_object", {o}, 1000000},
          {"place_meeting", {10, 10, o}, 0},
          {"collision_point", {10, 10, o, 0, 0}, -4},
      };
      for (const auto& q : queries) {
        std::vector<RValue*> pointers;
        for (const BuiltinArg& x : q.args) pointers.push_back(x.Value());
        EXPECT_EQ(call(q.name, pointers, probe, nullptr).Real(), q.nothing) << q.name << "(" << o << ")";
      }
    }
    call("instance_destroy", {}, probe);
    room.RemoveMarked();
  }
}

TEST_F(InstanceBuiltins, SelfAndOtherDeactivationRules) {
  int32_t obj = AddObject();
  CInstance* self = Create(obj);
  CInstance* other = Create(obj);
  self->i_destroyed = true;
  Instance_Mark(self);
  call("instance_deactivate_object", {-1}, self, other);
  EXPECT_TRUE(self->i_deactivated);  // whatever its flags
  call("instance_activate_object", {-1}, self, other);
  EXPECT_TRUE(self->i_deactivated);  // a destroyed instance is not re-activated
  call("instance_deactivate_object", {-2}, self, other);
  EXPECT_TRUE(other->i_deactivated);
  call("instance_activate_object", {other->i_id});
  EXPECT_FALSE(other->i_deactivated);

  // deactivate_all with not-me keeps the caller active.
  CInstance* caller = Create(obj);
  call("instance_deactivate_all", {1}, caller);
  EXPECT_FALSE(caller->i_deactivated);
  EXPECT_TRUE(other->i_deactivated);
  call("instance_activate_all");
  EXPECT_FALSE(other->i_deactivated);
  EXPECT_TRUE(self->i_deactivated);  // marked instances stay as they are
}

TEST_F(InstanceBuiltins, RegionsDecideByPositionWithoutASprite) {
  int32_t obj = AddObject();
  CInstance* in = Create(obj, 50, 50);
  CInstance* edge = Create(obj, 100, 100);
  CInstance* out = Create(obj, 150, 50);
  call("instance_deactivate_region", {0, 0, 100, 100, 1, 0});
  EXPECT_TRUE(in->i_deactivated);
  EXPECT_TRUE(edge->i_deactivated);  // the region includes its right and bottom edges
  EXPECT_FALSE(out->i_deactivated);
  call("instance_activate_region", {0, 0, 60, 60, 1});
  EXPECT_FALSE(in->i_deactivated);
  EXPECT_TRUE(edge->i_deactivated);
  call("instance_deactivate_region", {0, 0, 100, 100, 0, 1}, out);
  EXPECT_FALSE(out->i_deactivated);  // outside, but the caller with not-me
  EXPECT_FALSE(in->i_deactivated);
  EXPECT_EQ(g_ActivationRegion.right, 100.0f);
}

TEST_F(InstanceBuiltins, CopyTakesANewIdAndItsCopiedDepthLater) {
  int32_t obj = AddObject();
  AddEvent(obj, EVENT_CREATE, 0, 2);
  CInstance* self = Create(obj, 5, 6);
  self->i_depth = 30;
  BuiltinCall quiet = call("instance_copy", {0}, self);
  CInstance* copy = Instance_Find(int32_t(quiet.Real()));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, self);
  EXPECT_EQ(copy->i_id, int32_t(quiet.Real()));
  EXPECT_EQ(copy->i_x, 5.0f);
  EXPECT_EQ(copy->i_depth, 30.0f);
  EXPECT_TRUE(objtest::Runs().empty());
  EXPECT_TRUE(Run_DepthChangeList.Contains(copy));
  EXPECT_EQ(Instance_Find(self->i_id), self);

  BuiltinCall loud = call("instance_copy", {1}, self);
  ASSERT_EQ(objtest::Runs().size(), 1u);
  EXPECT_EQ(objtest::Runs()[0].self, int32_t(loud.Real()));
}

TEST_F(InstanceBuiltins, DestroyChangeAndSprite) {
  int32_t a = AddObject();
  int32_t b = AddObject();
  AddEvent(a, EVENT_DESTROY, 0, 3);
  AddEvent(b, EVENT_CREATE, 0, 4);
  CInstance* i = Create(a);
  call("instance_destroy", {}, i);
  call("instance_destroy", {}, i);  // once per instance
  ASSERT_EQ(objtest::Runs().size(), 1u);
  EXPECT_TRUE(i->i_marked);

  CInstance* j = Create(a);
  objtest::Runs().clear();
  call("instance_change", {b, 1}, j);
  ASSERT_EQ(objtest::Runs().size(), 2u);
  EXPECT_EQ(objtest::Runs()[0].handler, 3);  // Destroy of the old object, then Create of the new
  EXPECT_EQ(objtest::Runs()[1].handler, 4);
  EXPECT_EQ(j->i_objindex, b);
  BuiltinCall missing = call("instance_change", {55, 0}, j);
  EXPECT_TRUE(missing.Reported("Asking to change into non-existing object: 55"));
  BuiltinCall sprite = call("instance_sprite", {3}, j);
  EXPECT_TRUE(sprite.Reported("Setting instance to non-existing sprite: 3"));
}

}  // namespace
