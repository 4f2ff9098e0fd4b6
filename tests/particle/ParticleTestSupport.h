// Fixture of the particle tests: a fixed random seed, the console and the error reports captured,
// and every particle table (types, systems, effect systems) freed after each test.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "code/Code_Error.h"
#include "particle/Particle_Effect.h"
#include "particle/Particle_System.h"
#include "platform/Platform_Console.h"
#include "support/Support_Random.h"

class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = DebugConsole;
    Console_SetDebug(&console_);
    Error_SetCapture(&errors);
    Random_SetSeed(1234);
  }
  void TearDown() override {
    Particle_Shutdown();
    Error_SetCapture(nullptr);
    Console_SetDebug(saved_);
  }

  std::string Console() const { return console_.Text(); }
  // A system holding one particle of the type at (x, y).
  static int32_t SystemWithOne(int32_t type, float x = 0, float y = 0) {
    const int32_t s = ParticleSystem_Create();
    ParticleSystem_CreateParticles(s, x, y, type, 1);
    return s;
  }
  static Particle& At(int32_t system, int32_t i) { return ParticleSystem_Get(system)->particles[size_t(i)]; }

  ErrorReportCapture errors;

 private:
  TErrStreamConsole console_;
  tagIConsole* saved_ = nullptr;
};
