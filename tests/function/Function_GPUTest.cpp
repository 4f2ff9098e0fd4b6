// GPU state builtins: what each setter leaves for its getter, the misuse messages, the state map
// round trip, and the effect of the states on drawn pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "function/GenerationFixture.h"
#include "graphics_api/GraphicsAPI_State.h"
#include "support/Support_Data_Structures.h"
#include "support/Support_Data_Structures_Tables.h"

namespace {

using drawtest::Pixel;

// The tests change the global g_GPUState, so TearDown puts it back to its initial values before
// the base fixture is taken down.
class GPUBuiltins : public GenerationTest {
 protected:
  void TearDown() override {
    g_GPUState.Init();
    GenerationTest::TearDown();
  }
  // Fills a rectangle with one colour by giving it to all four corners; the last 0 asks for a
  // filled shape, not an outline. Alpha travels through the shared draw state, so it is put back
  // to 1 and later draws that don't set it stay opaque.
  static void Quad(double x1, double y1, double x2, double y2, double colour, double alpha = 1) {
    callReals("draw_set_alpha", {alpha});
    callReals("draw_rectangle_colour", {x1, y1, x2, y2, colour, colour, colour, colour, 0});
    callReals("draw_set_alpha", {1});
  }
};

TEST_F(GPUBuiltins, SettersAndGettersRoundTrip) {
  struct RoundTrip {
    const char* setter;
    std::vector<double> args;
    const char* getter;
    std::vector<double> expected;  // one value: a real result, more: an array result
  };
  // The blend getters work from stored factors, not from a remembered mode. Mode 1 stores (5, 2),
  // and the pair (5, 6) set by hand reads back as mode 0. Factors that match no mode, such as (9,
  // 10), or an alpha pair unlike the colour pair, read as -1. An unknown mode such as 7 falls back
  // to 0. Fog colour 255 comes back as 4278190335, which is 0xFF0000FF: the alpha byte is filled
  // in.
  const RoundTrip cases[] = {
      {"gpu_set_blendenable", {1}, "gpu_get_blendenable", {1}},
      {"gpu_set_blendenable", {0}, "gpu_get_blendenable", {0}},
      {"gpu_set_ztestenable", {1}, "gpu_get_ztestenable", {1}},
      {"gpu_set_zfunc", {5}, "gpu_get_zfunc", {5}},
      {"gpu_set_zwriteenable", {0.4}, "gpu_get_zwriteenable", {0}},
      {"gpu_set_zwriteenable", {0.6}, "gpu_get_zwriteenable", {1}},
      {"gpu_set_cullmode", {2}, "gpu_get_cullmode", {2}},
      {"gpu_set_blendmode", {1}, "gpu_get_blendmode", {1}},
      {"gpu_set_blendmode", {1}, "gpu_get_blendmode_ext", {5, 2}},
      {"gpu_set_blendmode", {3}, "gpu_get_blendmode_ext_sepalpha", {1, 4, 1, 4}},
      {"gpu_set_blendmode", {7}, "gpu_get_blendmode", {0}},
      {"gpu_set_blendmode", {2}, "gpu_get_blendmode_dest", {4}},
      {"gpu_set_blendmode_ext_sepalpha", {5, 6, 2, 2}, "gpu_get_blendmode", {-1}},
      {"gpu_set_blendmode_ext_sepalpha", {5, 6, 2, 2}, "gpu_get_blendmode_ext_sepalpha", {5, 6, 2, 2}},
      {"gpu_set_blendmode_ext_sepalpha", {5, 6, 2, 3}, "gpu_get_blendmode_destalpha", {3}},
      {"gpu_set_blendmode_ext", {5, 6}, "gpu_get_blendmode", {0}},
      {"gpu_set_blendmode_ext", {9, 10}, "gpu_get_blendmode_srcalpha", {9}},
      {"gpu_set_blendmode_ext", {9, 10}, "gpu_get_blendmode", {-1}},
      {"gpu_set_colorwriteenable", {1, 0, 1, 0}, "gpu_get_colorwriteenable", {1, 0, 1, 0}},
      {"gpu_set_alphatestenable", {1}, "gpu_get_alphatestenable", {1}},
      {"gpu_set_alphatestref", {200}, "gpu_get_alphatestref", {200}},
      {"gpu_set_alphatestfunc", {7}, "gpu_get_alphatestfunc", {7}},
      {"gpu_set_texfilter", {1}, "gpu_get_texfilter", {1}},
      {"gpu_set_texfilter", {0}, "gpu_get_texfilter", {0}},
      {"gpu_set_texfilter_ext", {3, 1}, "gpu_get_texfilter_ext", {1}},  // getter reads stage 3 below
      {"gpu_set_texrepeat", {1}, "gpu_get_texrepeat", {1}},
      {"gpu_set_texrepeat_ext", {8, 0}, "gpu_get_texrepeat", {1}},  // stage 8: nothing
      {"gpu_set_fog", {0, 255, 10, 100}, "gpu_get_fog", {0, 0, 0, 1}},
      {"gpu_set_fog", {1, 255, 10, 100}, "gpu_get_fog", {1, 4278190335.0, 10, 100}},
  };
  for (const RoundTrip& c : cases) {
    // Each row starts from the initial state, so no row depends on the one before. The fog-off row
    // needs this, as it expects the initial colour, start and end.
    g_GPUState.Init();
    BuiltinCall set = callReals(c.setter, c.args);
    EXPECT_TRUE(set.Quiet()) << c.setter << ": " << set.Describe();
    // Setters return -1 on success as well as on misuse, so only Quiet tells the two apart.
    EXPECT_EQ(set.Real(), -1) << c.setter;
    // Picks the getters that need a stage index. gpu_get_texfilter_ext is called with stage 3, but
    // gpu_get_blendmode_ext also contains "_ext" and takes no argument, hence the second
    // condition.
    const bool staged = std::string(c.getter).find("_ext") != std::string::npos &&
                        std::string(c.getter).find("blendmode") == std::string::npos;
    BuiltinCall get = staged ? callReals(c.getter, {3}) : callReals(c.getter, {});
    if (c.expected.size() == 1)
      EXPECT_EQ(get.Real(), c.expected[0]) << c.setter << " -> " << c.getter;
    else
      EXPECT_EQ(Elements(get), c.expected) << c.setter << " -> " << c.getter;
  }
  // Only state 13 changes for fog off.
  g_GPUState.Init();
  callReals("gpu_set_fog", {0, 255, 10, 100});
  EXPECT_EQ(g_GPUState.GetRenderState(RS_FogColour), GR_RenderState_StartValue(RS_FogColour));
  EXPECT_EQ(callReals("gpu_get_texfilter_ext", {8}).Real(), 0);
  // The factor pair may also be passed as one array of two values, with the same meaning as two
  // separate arguments.
  ArrayValue pair({5, 6});
  call("gpu_set_blendmode_ext", {&pair});
  EXPECT_EQ(callReals("gpu_get_blendmode", {}).Real(), 0);
}

TEST_F(GPUBuiltins, MisuseIsReportedAndChangesNothing) {
  // These arrays have the wrong length for the setters they go to: three values where two are
  // needed, two where four are needed.
  ArrayValue three({5, 6, 0}), two({1, 1});
  struct ErrorCase {
    const char* name;
    std::vector<BuiltinArg> args;
    const char* message;
    double result;
  };
  // The argument count selects the check. One argument to gpu_set_blendmode_ext is taken as the
  // array form, so a plain 5 is an invalid array, while three arguments fail the count check.
  // Results differ too: gpu_get_blendmode gives -1 on misuse, the same value it uses for unmatched
  // factors, while the other getters here give 0.
  const ErrorCase cases[] = {
      {"gpu_set_zfunc", {}, "gpu_set_zfunc() - should be passed a single parameter", -1},
      {"gpu_set_blendenable",
       {1, 1},
       "gpu_set_blendenable() - wrong number of parameters (takes a single true\false parameter)",
       -1},
      {"gpu_set_blendmode_ext", {&three}, "gpu_set_blendmode_ext() - invalid array (must be 2 values)", -1},
      {"gpu_set_blendmode_ext", {5}, "gpu_set_blendmode_ext() - invalid array (must be 2 values)", -1},
      {"gpu_set_blendmode_ext", {1, 2, 3}, "gpu_set_blendmode_ext() - should be passed two parameters", -1},
      {"gpu_set_colorwriteenable", {&two}, "gpu_set_colourwriteenable() - invalid array (must be 4 values)", -1},
      {"gpu_set_colorwriteenable", {1, 1}, "gpu_set_colourwriteenable() - should be passed four parameters", -1},
      {"gpu_set_fog", {1, 2}, "gpu_set_fog() - wrong number of parameters", -1},
      {"gpu_set_blendmode_ext_sepalpha", {&two}, "invalid array (must be 4 values)", -1},
      {"gpu_set_texfilter_ext", {1}, "should be (stage,linear)", -1},
      {"gpu_get_zfunc", {1}, "gpu_get_zfunc() - shouldn't take any arguments", 0},
      {"gpu_get_blendmode", {1}, "gpu_get_blendmode() - shouldn't take any arguments", -1},
      {"gpu_get_colorwriteenable", {1}, "gpu_get_colorwriteenable_r() - shouldn't take any arguments", 0},
      {"gpu_get_texrepeat_ext", {}, "should take stage index", 0},
      {"gpu_set_state", {}, "gpu_set_state() - wrong number of arguments - should take ds_map", -1},
      {"gpu_set_state", {12345}, "gpu_set_state() - ds_map index is invalid", -1},
  };
  g_GPUState.Init();
  uint32_t before[kRenderStateCount];
  // A raw copy of the wanted render states. It is compared once after the loop, so a single misuse
  // that altered a state would show there.
  std::memcpy(before, g_GPUState.wanted, sizeof before);
  for (const ErrorCase& c : cases) {
    std::vector<RValue*> args;
    // Collects pointers to values held by c.args, which outlives the call.
    for (const BuiltinArg& a : c.args) args.push_back(a.Value());
    BuiltinCall r = call(c.name, args);
    EXPECT_TRUE(r.Reported(c.message)) << c.name << ": " << r.Describe();
    if (r.Kind() == KIND_REAL) {
      EXPECT_EQ(r.Real(), c.result) << c.name;
    }
  }
  EXPECT_EQ(std::memcmp(before, g_GPUState.wanted, sizeof before), 0);
}

TEST_F(GPUBuiltins, StateMapRestoresEveryState) {
  g_GPUState.Init();
  // Filter and fog are moved off their initial values first, so the map has to carry more than
  // defaults. The fog start of 2.5 checks that a fraction survives the round trip.
  callReals("gpu_set_texfilter", {1});
  callReals("gpu_set_fog", {1, 0x123456, 2.5, 99});
  const int32_t map = int32_t(callReals("gpu_get_state", {}).Real());
  CDS_Map* m = DsMap_Get(map);
  // Stops the test here if the index names no map, since the pointer is used on the next line.
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Size(), 50);
  // Sampler states are stored per stage under the name plus the stage number, "minfilter0" to
  // "minfilter7".
  for (int stage = 0; stage < 8; ++stage) {
    RValue key;
    const std::string name = "minfilter" + std::to_string(stage);
    RValue_SetString(&key, name.c_str());
    DSMapEntry* e = m->Find(&key);
    ASSERT_NE(e, nullptr) << name;
    EXPECT_EQ(e->value.val, 0) << name;
    RValue_Free(&key);
  }
  uint32_t saved[kRenderStateCount], savedSampler[kSamplerStateCount];
  std::memcpy(saved, g_GPUState.wanted, sizeof saved);
  std::memcpy(savedSampler, g_GPUState.wantedSampler, sizeof savedSampler);
  // Overwrites blend, fog, repeat and filter, so that the comparisons below pass only if
  // gpu_set_state really writes the saved values back.
  callReals("gpu_set_blendmode_ext_sepalpha", {1, 2, 3, 4});
  callReals("gpu_set_fog", {1, 0, 7, 8});
  callReals("gpu_set_texrepeat_ext", {5, 0});
  callReals("gpu_set_texfilter", {0});
  EXPECT_EQ(callReals("gpu_set_state", {double(map)}).Real(), -1);
  // Compares bits and not numbers, so fog distances must return exactly as they were stored.
  EXPECT_EQ(std::memcmp(saved, g_GPUState.wanted, sizeof saved), 0);
  EXPECT_EQ(std::memcmp(savedSampler, g_GPUState.wantedSampler, sizeof savedSampler), 0);
  // gpu_get_state hands over a map that the caller must destroy.
  DsMap_Destroy(map);

  // Unknown keys and stages out of range are skipped.
  const DSMapPair pairs[] = {
      {"magfilter9", 1, nullptr}, {"zfunc", 3, nullptr}, {"unknown", 5, nullptr}, {"addressu-1", 1, nullptr}};
  const int32_t partial = DsMap_CreateFromPairs(4, pairs);
  g_GPUState.Init();
  std::memcpy(saved, g_GPUState.wanted, sizeof saved);
  // Builds the expected result from the initial state with one change: of the four pairs only
  // "zfunc" names a known state. Stages 9 and -1 lie outside 0 to 7, so the sampler words must all
  // stay 0.
  saved[RS_ZFunc] = 3;
  callReals("gpu_set_state", {double(partial)});
  EXPECT_EQ(std::memcmp(saved, g_GPUState.wanted, sizeof saved), 0);
  for (int i = 0; i < kSamplerStateCount; ++i) EXPECT_EQ(g_GPUState.wantedSampler[i], 0u) << i;
  DsMap_Destroy(partial);
}

TEST_F(GPUBuiltins, StatesShowInDrawnPixels) {
  // Blending: additive puts blue on red as magenta; blending off replaces.
  callReals("gpu_set_blendenable", {1});
  // Red is the low byte, so 0x0000FF draws red and 0xFF0000 blue. The red quad goes down first and
  // gives the additive draw something to add to.
  Quad(0, 0, 15, 15, 0x0000FF);
  callReals("gpu_set_blendmode", {1});
  Quad(0, 0, 15, 15, 0xFF0000);
  EXPECT_EQ(Pixel(5, 5), (std::vector<uint8_t>{255, 0, 255, 255}));
  callReals("gpu_set_blendenable", {0});
  callReals("gpu_set_blendmode", {0});
  // Drawn at half alpha on purpose: with normal blending part of the magenta's red would remain,
  // so a red of 0 proves that blending is off.
  Quad(0, 0, 15, 15, 0x00FF00, 0.5);
  EXPECT_EQ(Pixel(5, 5)[0], 0);  // blending off: green over all of it

  // Alpha test: a fragment at or below the reference is thrown away.
  callReals("gpu_set_alphatestenable", {1});
  callReals("gpu_set_alphatestref", {128});
  callReals("gpu_set_blendenable", {1});
  // Alpha 0.25 is about 63 of 255, below the reference of 128, so this quad leaves the background
  // black. The next one has alpha 255 and passes.
  Quad(20, 0, 35, 15, 0x0000FF, 0.25);
  Quad(40, 0, 55, 15, 0x0000FF, 1);
  EXPECT_EQ(Pixel(25, 5), drawtest::kBlack);
  EXPECT_EQ(Pixel(45, 5), drawtest::kRed);
  callReals("gpu_set_alphatestenable", {0});

  // Colour write mask: white without red is cyan.
  callReals("gpu_set_colorwriteenable", {0, 1, 1, 1});
  Quad(0, 20, 15, 35, 0xFFFFFF);
  // The full mask must return before the next clear and draws, which need the red channel too.
  callReals("gpu_set_colorwriteenable", {1, 1, 1, 1});
  EXPECT_EQ(Pixel(5, 25), (std::vector<uint8_t>{0, 255, 255, 255}));

  // Culling: of the two winding modes exactly one throws the triangle away; no culling draws it.
  int drawn = 0;
  // Mode 0 comes last and must show the triangle. The test doesn't fix which of modes 1 and 2
  // hides it: one of them plus mode 0 makes the two visible draws expected below.
  for (double mode : {1.0, 2.0, 0.0}) {
    // Without a clear in each pass, the triangle from an earlier pass would still be there and
    // count as drawn.
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
    callReals("gpu_set_cullmode", {mode});
    callReals("draw_set_colour", {0x00FF00});
    callReals("draw_triangle", {20, 20, 40, 20, 20, 40, 0});
    // The point (24, 24) lies well inside the triangle: 24 + 24 = 48, and the slanted edge is
    // where x + y = 60.
    const bool visible = Pixel(24, 24) == drawtest::kGreen;
    drawn += visible ? 1 : 0;
    if (mode == 0.0) {
      EXPECT_TRUE(visible);
    }
  }
  EXPECT_EQ(drawn, 2);
  callReals("gpu_set_cullmode", {0});

  // Depth: with the test on and writes on, "less" keeps the first of two equal-depth quads and
  // "less or equal" lets the second through.
  GR_D3D_Clear(0xFF000000u, 1.0f, 0, kClearAll);
  callReals("gpu_set_ztestenable", {1});
  callReals("gpu_set_zwriteenable", {1});
  callReals("gpu_set_zfunc", {2});
  Quad(0, 40, 15, 55, 0x0000FF);
  // Same place and same depth as the red quad, so "less" rejects it and red stays.
  Quad(0, 40, 15, 55, 0x00FF00);
  EXPECT_EQ(Pixel(5, 45), drawtest::kRed);
  callReals("gpu_set_zfunc", {4});
  Quad(0, 40, 15, 55, 0x00FF00);
  EXPECT_EQ(Pixel(5, 45), drawtest::kGreen);
  // Pushed and popped, the whole state comes back.
  callReals("gpu_push_state", {});
  // Changes the depth test after the push, so reading 1 below can only come from the pop.
  callReals("gpu_set_ztestenable", {0});
  callReals("gpu_pop_state", {});
  EXPECT_EQ(callReals("gpu_get_ztestenable", {}).Real(), 1);
}

}  // namespace
