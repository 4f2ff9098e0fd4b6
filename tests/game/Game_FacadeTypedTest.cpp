// The facade's typed helpers for loops over many instances, on the running game: a direction turned
// once answers what lengthdir_x and lengthdir_y answer, and image_angle set through the instance's
// own setter does what the general assignment does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "GameHarness.h"
#include "facade/Game_Facade.h"
#include "facade/Game_FacadeBuiltIns.h"
#include "facade/Game_FacadeTyped.h"
#include "function/Function_Game.h"
#include "object/Object_Instance.h"

namespace {

using gametest::GameHarness;

class GameFacadeTyped : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(game_.Start("room_start")); }
  GameHarness& game_ = GameHarness::Get();
};

uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

// Every length along a direction gives the builtins' components bit for bit: negative, huge,
// fractional and right-angle directions, lengths that land on and just beside whole numbers.
TEST_F(GameFacadeTyped, ADirectionTurnedOnceAnswersWhatLengthdirAnswers) {
  const double directions[] = {0,      90,   180,    270,    360,         -90,   -270,
                               450,    -720, 240.5,  300.25, -33.3333333, 1e-7,  1e5,
                               -1e6,   1e9,  3.5e38, 1e40,   7.1,         59.99, 0.0025 * 180 / M_PI,
                               123.456};
  const double lengths[] = {0, 1, -1, 45, 90, 135, 180, 22.5, -67.5, 0.3, 1e-6, 129.9038, 1e6, 3e38, 1e40, 100};
  for (const double d : directions) {
    const pvl::Direction dir(d);
    for (const double l : lengths) {
      ASSERT_EQ(Bits(dir.X(l)), Bits(game_.Call("lengthdir_x", {l, d}))) << l << " at " << d;
      ASSERT_EQ(Bits(dir.Y(l)), Bits(game_.Call("lengthdir_y", {l, d}))) << l << " at " << d;
      ASSERT_EQ(Bits(dir.X(l)), Bits(pvl::LengthdirX(l, d))) << l << " at " << d;
      ASSERT_EQ(Bits(dir.Y(l)), Bits(pvl::LengthdirY(l, d))) << l << " at " << d;
    }
  }
  EXPECT_TRUE(game_.Errors().reports.empty()) << game_.Errors().reports.front();
}

// The typed image_angle write leaves what the general one leaves: the angle in single precision,
// and a stale bounding box only when the angle changed (a NaN counts as no change).
TEST_F(GameFacadeTyped, ImageAngleThroughTheInstancesSetterDoesWhatTheAssignmentDoes) {
  const double body = game_.Object("obj_body");
  CInstance* typed = game_.Find(game_.Call("instance_create", {10, 0, body}));
  CInstance* general = game_.Find(game_.Call("instance_create", {10, 0, body}));
  ASSERT_NE(typed, nullptr);
  ASSERT_NE(general, nullptr);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const double angle : {0.0, 0.0, 33.3333333333, 33.3333333333, -400.0, 1e40, nan, 12.0}) {
    for (CInstance* i : {typed, general}) {
      i->EnsureBoundingBox();
      ASSERT_FALSE(i->m_bboxDirty);
    }
    pvl::SetImageAngle(typed, angle);
    pvl::SetBuiltInReal(general, bv::image_angle, angle);
    EXPECT_EQ(Bits(pvl::BuiltInReal(typed, bv::image_angle)), Bits(pvl::BuiltInReal(general, bv::image_angle)))
        << angle;
    EXPECT_EQ(typed->m_bboxDirty, general->m_bboxDirty) << angle;
  }
  // A self that is no instance takes nothing.
  pvl::SetImageAngle(nullptr, 5);
  EXPECT_TRUE(game_.Errors().reports.empty());
}

// Kept slots follow the instance a `with` over the id would take: written in place while it lives,
// found again for a new instance under the id, none for a destroyed, deactivated or renumbered one. A field
// holding a string is let go of when a real is written over it; fields left out stay as they were.
TEST_F(GameFacadeTyped, KeptSlotsFollowTheInstanceOfAnId) {
  namespace iv = slot::self;
  const double body = game_.Object("obj_body");
  CInstance* first = game_.Find(game_.Call("instance_create", {10, 0, body}));
  CInstance* second = game_.Find(game_.Call("instance_create", {20, 0, body}));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_LT(first->m_serial, second->m_serial);
  const int32_t id = first->i_id;
  pvl::KeptSlots<iv::pointX, iv::pointY, iv::rot> kept;
  game_.SetText(first, "pointY", "a string the write lets go of");
  ASSERT_EQ(kept.Find(id), first);
  kept.SetReals<0b111>(1.5, 2.5, 3.5);
  EXPECT_EQ(game_.Real(first, "pointX"), 1.5);
  EXPECT_EQ(game_.Real(first, "pointY"), 2.5);
  EXPECT_EQ(game_.Real(first, "rot"), 3.5);
  ASSERT_EQ(kept.Find(id), first);
  kept.SetReals<0b100>(0, 0, 4.5);  // only rot
  kept.Set(0, 5.5);
  EXPECT_EQ(game_.Real(first, "pointX"), 5.5);
  EXPECT_EQ(game_.Real(first, "pointY"), 2.5);
  EXPECT_EQ(game_.Real(first, "rot"), 4.5);
  EXPECT_EQ(kept.Real(2), 4.5);

  // Deactivated, it is not found (as a `with` does not run for it); active again, it is.
  game_.Call("instance_deactivate_object", {double(id)});
  EXPECT_EQ(kept.Find(id), nullptr);
  game_.Call("instance_activate_object", {double(id)});
  ASSERT_EQ(kept.Find(id), first);
  // Under another id it is not found under its old one.
  first->SetID(id + 1000000, true);
  EXPECT_EQ(kept.Find(id), nullptr);
  first->SetID(id, true);
  ASSERT_EQ(kept.Find(id), first);

  // Destroyed, nothing is found; another instance given the id is found and written.
  F_InstanceDestroy(first);
  game_.Run(1);
  EXPECT_EQ(kept.Find(id), nullptr);
  second->SetID(id, true);
  ASSERT_EQ(kept.Find(id), second);
  kept.SetReals<0b011>(6.5, 7.5, 0);
  EXPECT_EQ(game_.Real(second, "pointX"), 6.5);
  EXPECT_EQ(game_.Real(second, "pointY"), 7.5);
  EXPECT_TRUE(game_.Errors().reports.empty());
}

// A kept row of ids holds while its entries stay the same reals and nothing changes what an id
// names: a changed entry, an entry that is no real, a row too short, an instance made under an id
// that named none, or an instance destroyed or deactivated makes it fail until the row is kept again.
TEST_F(GameFacadeTyped, KeptIdsHoldWhileTheRowAndWhatItNamesStayTheSame) {
  namespace iv = slot::self;
  const double body = game_.Object("obj_body");
  CInstance* holder = game_.Find(game_.Call("instance_create", {0, 0, body}));
  CInstance* a = game_.Find(game_.Call("instance_create", {10, 0, body}));
  CInstance* b = game_.Find(game_.Call("instance_create", {20, 0, body}));
  ASSERT_TRUE(holder && a && b);
  const double ida = a->i_id, idb = b->i_id;
  game_.Set(holder, "pawn", ida, 0);
  game_.Set(holder, "pawn", idb, 1);
  auto row = [&] { return pvl::Reals(holder, iv::pawn, 2); };
  pvl::KeptIds<2> kept;
  EXPECT_FALSE(kept.Same(row()));  // nothing kept yet
  kept.Keep(row());
  EXPECT_TRUE(kept.Same(row()));
  game_.Set(holder, "pawn", 7, 1);
  EXPECT_FALSE(kept.Same(row()));
  game_.Set(holder, "pawn", idb, 1);
  EXPECT_TRUE(kept.Same(row()));
  {
    pvl::Ctx c("text entry", holder, holder);
    c[iv::pawn][1] = "not an id";
  }
  EXPECT_FALSE(kept.Same(row()));
  kept.Keep(row());  // a row holding a string is not kept
  EXPECT_FALSE(kept.Same(row()));
  game_.Set(holder, "pawn", idb, 1);
  EXPECT_FALSE(kept.Same(row()));
  kept.Keep(row());
  EXPECT_TRUE(kept.Same(row()));
  pvl::KeptIds<3> longer;
  longer.Keep(pvl::Reals(holder, iv::pawn, 2));
  EXPECT_FALSE(longer.Same(pvl::Reals(holder, iv::pawn, 2)));

  // An entry naming no instance yet, then the instance made under it.
  game_.Set(holder, "pawn", idb + 1, 1);
  kept.Keep(row());
  EXPECT_TRUE(kept.Same(row()));
  ASSERT_EQ(game_.Call("instance_create", {30, 0, body}), idb + 1);
  EXPECT_FALSE(kept.Same(row()));
  game_.Set(holder, "pawn", idb, 1);
  kept.Keep(row());

  game_.Call("instance_deactivate_object", {idb});
  EXPECT_FALSE(kept.Same(row()));
  game_.Call("instance_activate_object", {idb});
  kept.Keep(row());
  F_InstanceDestroy(a);
  game_.Run(1);
  EXPECT_FALSE(kept.Same(row()));
  EXPECT_TRUE(game_.Errors().reports.empty());
}

}  // namespace
