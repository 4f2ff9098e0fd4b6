// Matrix builtins against independent 4x4 maths: matrix values, the frustum, the script matrix stack,
// the first-generation projection setters, world transforms and their stack.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "function/Function_Matrix.h"
#include "function/GenerationFixture.h"
#include "graphics/Graphics_3D.h"
#include "graphics/Graphics_Transform.h"

namespace {

using M = std::vector<double>;  // 16 values, row-major

// Reference maths in double precision, row vectors on the left.
M Mul(const M& a, const M& b) {
  // Starts from zeros because the loops add into it. With row vectors on the left, the product
  // applies a first and b second.
  M d(16, 0.0);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) d[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
  return d;
}
M Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }
// With row vectors, this sign convention turns +y towards -z: at 90 degrees (0, 1, 0) becomes (0,
// 0, -1).
M RotX(double deg) {
  const double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
  return {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1};
}
// Turns +x towards +z: at 90 degrees (1, 0, 0) becomes (0, 0, 1).
M RotY(double deg) {
  const double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
  return {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
}
// Turns +x towards -y: at 90 degrees (1, 0, 0) becomes (0, -1, 0).
M RotZ(double deg) {
  const double a = deg * M_PI / 180, c = std::cos(a), s = std::sin(a);
  return {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}
M Scale(double x, double y, double z) { return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1}; }
// The offsets sit in the last row, elements 12 to 14, as row vectors require.
M Translate(double x, double y, double z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }
// Treats the point as having w equal to 1 and does not divide by a resulting w, so it fits moves,
// rotations and scalings but not a perspective projection.
std::vector<double> Apply(const M& m, double x, double y, double z) {
  return {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
          x * m[2] + y * m[6] + z * m[10] + m[14]};
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
  // Sizes must match before the loop indexes both vectors. The assertion leaves only this helper,
  // so the calling test goes on after a failure.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  // The tolerance of 1e-4 leaves room for single-precision results against double-precision
  // expectations.
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << what << " [" << i << "]";
}

// The script matrix stack, the world transform stack and the frustum are program-wide state, so
// they are cleared after each test, before the base fixture is torn down.
class MatrixBuiltins : public GenerationTest {
 protected:
  void TearDown() override {
    MatrixStack_Clear();
    GR_D3D_Transform_Stack_Clear();
    Frustum_Reset();
    GenerationTest::TearDown();
  }
};

TEST_F(MatrixBuiltins, BuildersMatchIndependentMaths) {
  struct BuildCase {
    std::vector<double> args;  // x, y, z, rx, ry, rz, sx, sy, sz
  };
  // From plain to mixed: no change, a move alone, one rotation with unequal scales, everything
  // together, and a negative x scale that mirrors.
  const BuildCase cases[] = {
      {{0, 0, 0, 0, 0, 0, 1, 1, 1}},         {{10, 20, 30, 0, 0, 0, 1, 1, 1}},     {{0, 0, 0, 0, 90, 0, 2, 3, 4}},
      {{5, -6, 7, 30, 45, 60, 1.5, 2, 0.5}}, {{0, 0, 0, -120, 10, 200, -1, 1, 1}},
  };
  for (const BuildCase& c : cases) {
    const auto& a = c.args;
    // Rotated about y, then x, then z, then scaled along the axes; then moved.
    M expected = Mul(Mul(Mul(RotY(a[4]), RotX(a[3])), RotZ(a[5])), Scale(a[6], a[7], a[8]));
    // The last row is still 0, 0, 0, 1 after rotating and scaling, so writing the offsets into it
    // equals multiplying by a translation last.
    expected[12] = a[0], expected[13] = a[1], expected[14] = a[2];
    BuiltinCall r = callReals("matrix_build", a);
    ExpectNear(Elements(r), expected, "matrix_build");
    // Feeds the matrix the builtin returned into the next builtin, so the two must agree on the
    // layout as well as on the values.
    ArrayValue m(Elements(r));
    ExpectNear(Elements(call("matrix_transform_vertex", {&m, 1, 2, 3})), Apply(expected, 1, 2, 3), "transform");
  }
  ExpectNear(Elements(callReals("matrix_build_identity", {})), Identity(), "identity");

  // The origin shows the order of multiplication. Moved to (1, 2, 3) and then doubled, it ends at
  // (2, 4, 6); doubled first, it stays at the origin and ends at (1, 2, 3).
  ArrayValue t(Translate(1, 2, 3)), s(Scale(2, 2, 2));
  ExpectNear(
      Elements(call("matrix_transform_vertex", {&ArrayValue(Elements(call("matrix_multiply", {&t, &s}))), 0, 0, 0})),
      {2, 4, 6}, "translate then scale");
  ExpectNear(
      Elements(call("matrix_transform_vertex", {&ArrayValue(Elements(call("matrix_multiply", {&s, &t}))), 0, 0, 0})),
      {1, 2, 3}, "scale then translate");

  // Depth is mapped to the range 0 to 1: a z of 1 gives 0, and a z of 32000 gives 31999 / 31999,
  // which is 1.
  ExpectNear(Elements(callReals("matrix_build_projection_ortho", {640, 480, 1, 32000})),
             {2.0 / 640, 0, 0, 0, 0, 2.0 / 480, 0, 0, 0, 0, 1.0 / 31999, 0, 0, 0, -1.0 / 31999, 1}, "ortho");
  // Half of the 90-degree field of view is 45 degrees, so y is 1 and the aspect of 2 halves the x
  // scale. At z 1 the depth is 0; at z 101 it is 101 after the matrix and 1 after dividing by w,
  // which equals z.
  const double y = 1 / std::tan(M_PI / 4);
  ExpectNear(Elements(callReals("matrix_build_projection_perspective_fov", {90, 2, 1, 101})),
             {y / 2, 0, 0, 0, 0, y, 0, 0, 0, 0, 101.0 / 100, 1, 0, 0, -101.0 / 100, 0}, "fov");
  // A look-at from behind the origin along +z is a plain move.
  ExpectNear(Elements(callReals("matrix_build_lookat", {1, 2, -10, 1, 2, 0, 0, 1, 0})), Translate(-1, -2, 10),
             "lookat");
}

TEST_F(MatrixBuiltins, MisuseIsReported) {
  // One element short of a matrix, to show that the length is checked and not only that the
  // argument is an array.
  ArrayValue short15(std::vector<double>(15, 0.0)), full(Identity());
  struct ErrorCase {
    const char* name;
    std::vector<BuiltinArg> args;
    const char* message;
  };
  // matrix_build accepts only reals: a string that looks like a number and a 32-bit integer are
  // both refused. An array of the wrong length and an argument that is no array get different
  // messages from some of the builtins.
  const ErrorCase cases[] = {
      {"matrix_get", {3}, "Illegal matrix type"},
      {"matrix_get", {-1}, "Illegal matrix type"},
      {"matrix_set", {0, &short15}, "Illegal matrix"},
      {"matrix_set", {1, 5}, "Illegal matrix"},
      {"matrix_build", {0, 0, 0, 0, 0, 0, 1, 1}, "Illegal argument count or type"},
      {"matrix_build", {0, 0, 0, 0, "0", 0, 1, 1, 1}, "Illegal argument type"},
      {"matrix_build", {0, 0, 0, 0, MakeInt32(0), 0, 1, 1, 1}, "Illegal argument type"},
      {"matrix_multiply", {&full}, "Illegal argument count"},
      {"matrix_multiply", {&full, 2}, "Illegal argument type"},
      {"matrix_multiply", {&full, &short15}, "Illegal matrix"},
      {"matrix_transform_vertex", {1, 0, 0, 0}, "Illegal argument type"},
      {"matrix_transform_vertex", {&short15, 0, 0, 0}, "Illegal matrix"},
      {"matrix_build_projection_perspective", {0, 480, 1, 100}, "can't have width or height of zero"},
      {"matrix_build_projection_perspective_fov", {60, 0, 1, 100}, "can't have fov or aspect of zero"},
      {"matrix_stack_set", {&full}, "matrix_stack_set() - Illegal matrix"},
      {"matrix_stack_set", {1}, "matrix_stack_set() - expects matrix"},
  };
  // The view is captured around the whole table to show that none of the refused calls changed it.
  Matrix4 before;
  GR_D3D_Get_Matrix(MATRIX_VIEW, &before);
  for (const ErrorCase& c : cases) {
    std::vector<RValue*> args;
    for (const BuiltinArg& a : c.args) args.push_back(a.Value());
    BuiltinCall r = call(c.name, args);
    EXPECT_TRUE(r.Reported(c.message)) << c.name << ": " << r.Describe();
    // A failed call must not return something that a script could pass on as a matrix.
    EXPECT_NE(r.Kind(), KIND_ARRAY) << c.name;
  }
  Matrix4 after;
  GR_D3D_Get_Matrix(MATRIX_VIEW, &after);
  EXPECT_EQ(std::vector<float>(before.m, before.m + 16), std::vector<float>(after.m, after.m + 16));
}

TEST_F(MatrixBuiltins, MatricesRoundTripThroughTheRenderer) {
  // A rotation with three different offsets, so a transposed matrix or a lost row could not pass
  // unnoticed.
  const M world = Mul(RotZ(30), Translate(4, 5, 6));
  // All three matrix types receive the same value, which makes the combined matrix below simply
  // that value multiplied by itself three times.
  for (int type : {0, 1, 2}) {
    ArrayValue m(world);
    EXPECT_TRUE(call("matrix_set", {type, &m}).Quiet());
    ExpectNear(Elements(callReals("matrix_get", {double(type)})), world, "round trip");
  }
  // The world-view-projection follows.
  Matrix4 wvp;
  GR_D3D_Get_Matrix(MATRIX_WORLD_VIEW_PROJECTION, &wvp);
  ExpectNear(std::vector<double>(wvp.m, wvp.m + 16), Mul(Mul(world, world), world), "derived");
}

// Fills the script stack to its limit, empties it past its base, and checks that refused calls
// leave both the depth and the top as they were.
TEST_F(MatrixBuiltins, MatrixStackKeepsItsEntriesAtBothEnds) {
  ExpectNear(Elements(callReals("matrix_stack_top", {})), Identity(), "start");
  EXPECT_EQ(callReals("matrix_stack_is_empty", {}).Real(), 1);
  // Every push multiplies onto the current top, so the x offset counts the pushes: 50 of them give
  // 50.
  ArrayValue t(Translate(1, 0, 0)), bad(std::vector<double>(15, 0.0));
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(call("matrix_stack_push", {&t}).Quiet()) << i;
  ExpectNear(Elements(callReals("matrix_stack_top", {})), Translate(50, 0, 0), "50 pushes");
  // Overflow: reported, depth and top kept.
  EXPECT_TRUE(call("matrix_stack_push", {&t}).Reported("matrix_stack_push() - stack is full"));
  // A push without an argument also needs a free entry, so it is refused as well.
  EXPECT_TRUE(callReals("matrix_stack_push", {}).Reported("matrix_stack_push() - stack is full"));
  // The full stack is told before the argument is looked at.
  EXPECT_TRUE(call("matrix_stack_push", {5}).Reported("matrix_stack_push() - stack is full"));
  EXPECT_TRUE(call("matrix_stack_push", {&bad}).Reported("matrix_stack_push() - stack is full"));
  EXPECT_EQ(MatrixStack_Depth(), 50);
  ExpectNear(Elements(callReals("matrix_stack_top", {})), Translate(50, 0, 0), "after overflow");
  for (int i = 0; i < 49; ++i) callReals("matrix_stack_pop", {});
  // Popping 49 of the 50 entries leaves the result of the first push.
  ExpectNear(Elements(callReals("matrix_stack_top", {})), Translate(1, 0, 0), "one left");
  // A bad factor changes nothing either.
  EXPECT_TRUE(call("matrix_stack_push", {&bad}).Reported("matrix_stack_multiply() - matrix not valid"));
  // A matrix of the wrong length is reported under the name matrix_stack_multiply, and an argument
  // that is no array under matrix_stack_push.
  EXPECT_TRUE(call("matrix_stack_push", {5}).Reported("matrix_stack_push() - argument must be matrix"));
  EXPECT_EQ(MatrixStack_Depth(), 1);
  // Without an argument the push duplicates the top, so the offset stays 1 while the depth becomes
  // 2. That is why two pops follow.
  EXPECT_TRUE(callReals("matrix_stack_push", {}).Quiet());
  ExpectNear(Elements(callReals("matrix_stack_top", {})), Translate(1, 0, 0), "copy push");
  callReals("matrix_stack_pop", {});
  callReals("matrix_stack_pop", {});
  EXPECT_EQ(callReals("matrix_stack_is_empty", {}).Real(), 1);
  // Underflow: the base becomes the identity, the depth stays 0.
  callReals("matrix_stack_pop", {});
  EXPECT_EQ(MatrixStack_Depth(), 0);
  ExpectNear(Elements(callReals("matrix_stack_top", {})), Identity(), "underflow");
  // The stack has to remain usable after popping too often.
  EXPECT_TRUE(call("matrix_stack_push", {&t}).Quiet());
  callReals("matrix_stack_clear", {});
  EXPECT_EQ(callReals("matrix_stack_is_empty", {}).Real(), 1);
}

TEST_F(MatrixBuiltins, FrustumPlanesCullSpheres) {
  struct SphereCase {
    std::vector<double> sphere;
    double expected;
  };
  for (const SphereCase& c : {SphereCase{{1, 1, 1, 0}, 0}, SphereCase{{-1, -1, -1, 0}, 1}})
    EXPECT_EQ(callReals("frustum_test_sphere", c.sphere).Real(), c.expected) << "before any build";
  // With identity matrices the visible volume is -1 to 1 in x and y and 0 to 1 in z, so the
  // expected answers can be worked out by hand.
  ArrayValue identity(Identity());
  call("matrix_set", {0, &identity});
  call("matrix_set", {1, &identity});
  EXPECT_EQ(callReals("frustum_build", {}).Real(), 0);
  EXPECT_EQ(Frustum_TestSphere(0, 0, NAN, 1), 0.0f);  // scripts cannot pass a NaN; the core still refuses it
  // A sphere counts as visible once it reaches into the volume. At x 1.05 with radius 0.1 it
  // extends in to 0.95 and passes; at x 1.2 it stops at 1.1 and is culled. At z -0.1 with radius
  // 0.05 it ends at -0.05, still in front of the near plane.
  const SphereCase cases[] = {
      {{0, 0, 0.5, 0}, 1},      {{0, 0, 2, 0}, 0},        {{0, 0, 1.5, 0.6}, 1},   {{1.2, 0, 0.5, 0.1}, 0},
      {{1.05, 0, 0.5, 0.1}, 1}, {{0, -1.5, 0.5, 0.4}, 0}, {{0, 0, -0.1, 0.05}, 0},
  };
  for (const SphereCase& c : cases)
    EXPECT_EQ(callReals("frustum_test_sphere", c.sphere).Real(), c.expected)
        << c.sphere[0] << "," << c.sphere[1] << "," << c.sphere[2] << " r " << c.sphere[3];
}

TEST_F(MatrixBuiltins, GenerationsGetTheirOwnNames) {
  int32_t id;
  EXPECT_TRUE(Builtin_FindId("matrix_stack_top", &id));
  EXPECT_FALSE(Builtin_FindId("d3d_transform_set_identity", &id));
  // Switches to the builtins of the first generation. The stack names and the transform names
  // swap, while matrix_build is available in both.
  Register(false);
  EXPECT_FALSE(Builtin_FindId("matrix_stack_top", &id));
  EXPECT_TRUE(Builtin_FindId("d3d_transform_set_identity", &id));
  EXPECT_TRUE(Builtin_FindId("matrix_build", &id));
  EXPECT_TRUE(Builtin_FindId("draw_flush", &id));
}

// Compares chains of world transforms with the reference matrices, then tests the transform stack
// at its full and empty ends.
TEST_F(MatrixBuiltins, WorldTransformsAndTheirStack) {
  Register(false);
  struct TransformCase {
    std::vector<std::pair<const char*, std::vector<double>>> steps;
    M expected;
  };
  // A set call replaces the world and an add call applies its change after it. For (1, 2, 3),
  // scaling then moving gives (7, 4, 6), while moving then scaling gives (12, 4, 6). The axes of
  // length 5, 3 and 2 show that only the direction of an axis counts.
  const TransformCase cases[] = {
      {{{"d3d_transform_set_scaling", {2, 2, 2}}, {"d3d_transform_add_translation", {5, 0, 0}}},
       Mul(Scale(2, 2, 2), Translate(5, 0, 0))},
      {{{"d3d_transform_set_translation", {5, 0, 0}}, {"d3d_transform_add_scaling", {2, 2, 2}}},
       Mul(Translate(5, 0, 0), Scale(2, 2, 2))},
      {{{"d3d_transform_set_rotation_x", {30}},
        {"d3d_transform_add_rotation_y", {40}},
        {"d3d_transform_add_rotation_z", {50}}},
       Mul(Mul(RotX(30), RotY(40)), RotZ(50))},
      {{{"d3d_transform_set_rotation_axis", {0, 0, 5, 70}}}, RotZ(70)},
      {{{"d3d_transform_set_identity", {}}, {"d3d_transform_add_rotation_axis", {3, 0, 0, -20}}}, RotX(-20)},
      {{{"d3d_transform_set_rotation_y", {15}}, {"d3d_transform_add_rotation_axis", {0, 2, 0, 15}}}, RotY(30)},
  };
  // Each case begins with a set call, so nothing carries over from the case before.
  for (const TransformCase& c : cases) {
    for (const auto& step : c.steps) EXPECT_TRUE(callReals(step.first, step.second).Quiet()) << step.first;
    ExpectNear(Elements(callReals("d3d_transform_vertex", {1, 2, 3})), Apply(c.expected, 1, 2, 3), c.steps[0].first);
  }

  callReals("d3d_transform_set_translation", {7, 0, 0});
  // This stack takes 51 pushes, one more than the script matrix stack, and signals a full stack by
  // returning 0.
  for (int i = 0; i < 51; ++i) ASSERT_EQ(callReals("d3d_transform_stack_push", {}).Real(), 1) << i;
  EXPECT_EQ(callReals("d3d_transform_stack_push", {}).Real(), 0);
  // The world is wiped so that the 7 seen afterwards can only have come from the stack.
  callReals("d3d_transform_set_identity", {});
  EXPECT_EQ(callReals("d3d_transform_stack_top", {}).Real(), 1);
  ExpectNear(Elements(callReals("d3d_transform_vertex", {0, 0, 0})), {7, 0, 0}, "top");
  callReals("d3d_transform_stack_clear", {});
  EXPECT_EQ(callReals("d3d_transform_stack_empty", {}).Real(), 1);
  callReals("d3d_transform_set_translation", {0, 9, 0});
  // On an empty stack both calls return 0 and must not touch the world, which the vertex check
  // confirms with its offset of 9.
  EXPECT_EQ(callReals("d3d_transform_stack_pop", {}).Real(), 0);
  EXPECT_EQ(callReals("d3d_transform_stack_discard", {}).Real(), 0);
  ExpectNear(Elements(callReals("d3d_transform_vertex", {0, 0, 0})), {0, 9, 0}, "empty pop keeps the world");
  callReals("d3d_transform_stack_push", {});
  callReals("d3d_transform_set_identity", {});
  EXPECT_EQ(callReals("d3d_transform_stack_pop", {}).Real(), 1);
  ExpectNear(Elements(callReals("d3d_transform_vertex", {0, 0, 0})), {0, 9, 0}, "popped");
  // TearDown clears the stacks but has no call of its own for the world transform, so the test
  // leaves it at the identity.
  callReals("d3d_transform_set_identity", {});
}

TEST_F(MatrixBuiltins, ProjectionSettersBuildTheViewOfARectangle) {
  Register(false);
  callReals("d3d_set_projection_ortho", {0, 0, 640, 480, 0});
  Matrix4 view, projection;
  GR_D3D_Get_Matrix(MATRIX_VIEW, &view);
  GR_D3D_Get_Matrix(MATRIX_PROJECTION, &projection);
  // The centre of the 640 by 480 rectangle, (320, 240), is moved to the origin and pushed 16000
  // along z.
  ExpectNear(std::vector<double>(view.m, view.m + 16), Translate(-320, -240, 16000), "ortho view");
  // The negative height flips y, so larger y values lie lower in the window.
  EXPECT_FLOAT_EQ(projection.m[5], 2.0f / -480.0f);
  EXPECT_TRUE(GR_D3D_Get_Cull_Bypass());
  callReals("d3d_set_projection_perspective", {0, 0, 640, 480, 0});
  GR_D3D_Get_Matrix(MATRIX_VIEW, &view);
  GR_D3D_Get_Matrix(MATRIX_PROJECTION, &projection);
  // The same centring, but the distance is 640, equal to the rectangle's width.
  ExpectNear(std::vector<double>(view.m, view.m + 16), Translate(-320, -240, 640), "perspective view");
  // A 1 here copies z into w, which is what makes distant things smaller; the orthographic matrix
  // does not do this.
  EXPECT_FLOAT_EQ(projection.m[11], 1.0f);
  EXPECT_FALSE(GR_D3D_Get_Cull_Bypass());
  // A quad drawn at the room rectangle's centre lands at the window's centre.
  callReals("d3d_set_projection_ortho", {100, 100, 64, 64, 0});
  // The rectangle starts at 100, so the quad from 130 to 133 lands at about 30 to 33 in the
  // window. Pixel 31 is inside it and pixel 10 is background. Colours keep red in the lowest byte,
  // so 0x0000FF is red.
  GR_Draw_Rectangle_Colour(130, 130, 133, 133, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, false);
  EXPECT_EQ(drawtest::Pixel(31, 31), drawtest::kRed);
  EXPECT_EQ(drawtest::Pixel(10, 10), drawtest::kBlack);
}

}  // namespace
