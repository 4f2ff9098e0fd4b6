// The object tests' small running game, with the builtin harness's calls fitted to it: a room,
// objects with recording handlers, and calls made as a given instance.
#pragma once
#include "function/Function_Game.h"
#include "object/ObjectTestFixture.h"
#include "support/BuiltinHarness.h"

class BuiltinGameFixture : public objtest::GameFixture {
 protected:
  void SetUp() override {
    objtest::GameFixture::SetUp();
    Harness_SetRestingCapture(&capture);
    room.width = 640;
    room.height = 480;
  }
  void TearDown() override {
    Harness_SetRestingCapture(nullptr);
    PendingActivations.Free();
    objtest::GameFixture::TearDown();
  }
  // An id of an instance, or -4.
  static double Id(const CInstance* i) { return i ? i->i_id : -4; }
};
