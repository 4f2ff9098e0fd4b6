// The turtles and the path, burst, turret and triangle enemies have the events that their objects
// are made of, no more and no fewer, as the runner loads them from game.ios: an event an object
// lacks (a Room End that would free what the enemy holds, say) never runs, and an empty event it has
// is there.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "GameHarness.h"
#include "object/Object_Class.h"

namespace {

using gametest::GameHarness;

struct EventListCase {
  const char* object;
  std::set<std::string> events;
};

const EventListCase kCases[] = {
    {"obj_turtle",
     {"Create_0", "Destroy_0", "Alarm_0", "Step_0", "Other_5", "Draw_0", "Collision_146", "Collision_147",
      "Collision_150", "Collision_161", "Collision_162", "Collision_184"}},
    {"obj_orange_multi", {"Create_0", "Destroy_0", "Step_0", "Step_1", "Step_2", "Collision_161", "Draw_0"}},
    {"obj_turtle_multi",
     {"Create_0", "Destroy_0", "Alarm_0", "Step_0", "Draw_0", "Collision_146", "Collision_147", "Collision_150",
      "Collision_161", "Collision_162", "Collision_184", "Collision_214", "Collision_253", "Collision_254"}},
    {"obj_bigTurtle_multi",
     {"Create_0", "Destroy_0", "Alarm_0", "Step_0", "Other_5", "Draw_0", "Collision_146", "Collision_147",
      "Collision_150", "Collision_161", "Collision_162", "Collision_184", "Collision_214", "Collision_253",
      "Collision_254"}},
    {"obj_circleBurst_multi",
     {"Create_0", "Destroy_0", "Alarm_0", "Alarm_1", "Alarm_2", "Step_0", "Step_1", "Step_2", "Draw_0"}},
    {"obj_triangle_prince_multi",
     {"Create_0", "Destroy_0", "Alarm_0", "Alarm_1", "Alarm_2", "Alarm_3", "Step_0", "Collision_161", "Collision_162",
      "Other_5", "Draw_0"}},
    {"obj_motionless_circleBurst",
     {"Create_0", "Destroy_0", "Alarm_0", "Alarm_1", "Alarm_2", "Step_0", "Collision_169", "Draw_0"}},
    {"obj_turretParent", {"Create_0", "Collision_161", "Collision_162"}},
    {"obj_triangle_spin", {"Create_0", "Destroy_0", "Alarm_0", "Alarm_1", "Step_0", "Draw_0"}},
    {"obj_pathEnemy_mask", {"Create_0"}},
    {"obj_pathEnemy_circleBurst", {"Create_0", "Destroy_0", "Alarm_0", "Alarm_1", "Step_0", "Other_5", "Draw_0"}},
    {"obj_straightshot_multi", {"Create_0", "Destroy_0", "Step_0", "Step_2", "Draw_0"}},
    {"obj_pathEnemy_multi", {"Create_0", "Destroy_0", "Alarm_0", "Alarm_1", "Alarm_2", "Step_0", "Step_1", "Draw_0"}},
    {"obj_pathEnemy_30deg_multi",
     {"Create_0", "Destroy_0", "Alarm_0", "Alarm_1", "Alarm_2", "Step_0", "Step_1", "Draw_0"}},
    {"obj_path_multi",
     {"Create_0", "Destroy_0", "Alarm_0", "Alarm_1", "Alarm_2", "Alarm_3", "Alarm_6", "Step_0", "Step_1", "Other_5",
      "Draw_0"}},
    {"obj_paintpath", {"Create_0", "Destroy_0", "Alarm_0", "Alarm_1", "Step_0", "Draw_0"}},
};

// The events an object defines itself (its parents' not counted), named as its event list names them.
std::set<std::string> OwnEvents(const CObjectTL& object) {
  static const char* const kTypes[] = {"Create", "Destroy", "Alarm", "Step",     "Collision",  "Keyboard",
                                       "Mouse",  "Other",   "Draw",  "KeyPress", "KeyRelease", "Trigger"};
  static_assert(sizeof(kTypes) / sizeof(kTypes[0]) == EVENT_TYPE_COUNT);
  std::set<std::string> out;
  for (int32_t type = 0; type < EVENT_TYPE_COUNT; ++type)
    for (int32_t sub = 0; sub < 1024; ++sub)
      if (object.GetEvent(type, sub)) out.insert(std::string(kTypes[type]) + "_" + std::to_string(sub));
  return out;
}

TEST(EnemyEventLists, EachEnemyHasItsOwnEventsAndNoOthers) {
  GameHarness& game = GameHarness::Get();
  ASSERT_TRUE(game.Start("room_start"));
  for (const EventListCase& k : kCases) {
    const CObjectTL* object = Object_Data(Object_Find(k.object));
    ASSERT_NE(object, nullptr) << k.object;
    EXPECT_EQ(OwnEvents(*object), k.events) << k.object;
  }
}

}  // namespace
