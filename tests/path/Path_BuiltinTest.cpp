// The path builtins as scripts call them: results for missing paths, the errors they report,
// building a path point by point and reading it back.
#include <gtest/gtest.h>

#include <cmath>

#include "path/Path_Class.h"
#include "path/Path_Main.h"
#include "support/BuiltinHarness.h"

namespace {

// Calls the path builtins by name, as a script would, and checks both what they return and what
// they report. Each test builds its paths in a table set up by Path_Init and emptied by
// Path_FreeAll, so few indices are in use and numbers such as 7 and 9 can stand for missing paths.
// Two tests run tables of failing calls; the last edits one path step by step, each check
// depending on the calls before it.
class PathBuiltins : public ::testing::Test {
 protected:
  void SetUp() override { Path_Init(); }
  void TearDown() override { Path_FreeAll(); }
};

}  // namespace

TEST_F(PathBuiltins, MissingPathsGiveTheirOwnResults) {
  // The only path in the table, with a single point, so its valid point index is 0 and index 1
  // equals the count. That read gives 0, while a missing path gives -1.
  const int32_t p = int32_t(call("path_add").Real());
  call("path_add_point", {p, 1, 2, 100});
  const struct {
    const char* name;
    std::vector<double> args;
    double missing;
  } cases[] = {
      {"path_exists", {7}, 0},           {"path_get_length", {7}, -1},
      {"path_get_time", {7, 1}, -1},     {"path_get_kind", {7}, -1},
      {"path_get_closed", {7}, 0},       {"path_get_precision", {7}, -1},
      {"path_get_number", {7}, -1},      {"path_get_point_x", {7, 0}, -1},
      {"path_get_point_y", {-1, 0}, -1}, {"path_get_point_speed", {7, 0}, -1},
      {"path_get_x", {7, 0.5}, -1},      {"path_get_y", {7, 0.5}, -1},
      {"path_get_speed", {7, 0.5}, -1},  {"path_get_point_x", {double(p), 1}, 0},  // a point index equal to the count
  };
  for (const auto& c : cases) {
    BuiltinCall r = callReals(c.name, c.args);
    EXPECT_TRUE(r.Quiet()) << c.name << r.Describe();
    EXPECT_EQ(r.Real(), c.missing) << c.name;
  }
  // The builtins that return text have a text of their own for a missing path, so they stay out of
  // the numeric table.
  EXPECT_EQ(call("path_get_name", {7}).Text(), "<undefined>");
  EXPECT_EQ(call("path_name", {p}).Text(), "__newpath0");
  // Builtins that change a missing path do nothing and say nothing.
  for (const char* name : {"path_reverse", "path_mirror", "path_flip", "path_clear_points"})
    EXPECT_TRUE(call(name, {7}).Quiet()) << name;
  EXPECT_TRUE(call("path_add_point", {7, 0, 0, 100}).Quiet());
}

TEST_F(PathBuiltins, ErrorsOfTheTableOperations) {
  const int32_t p = int32_t(call("path_add").Real());
  call("path_add_point", {p, 5, 5, 100});
  const struct {
    const char* name;
    std::vector<double> args;
    const char* report;
    double result;  // NaN: no result
  } cases[] = {
      {"path_duplicate", {9}, "Trying to duplicate non-existing path.", 0},
      {"path_delete", {9}, "Trying to delete non-existing path.", 0},
      {"path_append", {double(p), 9}, "Appending a non-existing path.", NAN},
      {"path_append", {9, double(p)}, "Appending to non-existing path.", NAN},
      {"path_assign", {9, double(p)}, "Error assigning a path.", NAN},
      {"path_assign", {double(p), double(p)}, "ERROR: Can not assign a path to itself!", NAN},
  };
  for (const auto& c : cases) {
    BuiltinCall r = callReals(c.name, c.args);
    EXPECT_TRUE(r.Reported(c.report)) << c.name << r.Describe();
    // NaN equals nothing, itself included, so a row without a result has to be skipped rather than
    // compared.
    if (!std::isnan(c.result)) {
      EXPECT_EQ(r.Real(), c.result) << c.name;
    }
  }
  // With both paths missing only the destination is reported, so a script sees one message, not
  // two.
  BuiltinCall both = callReals("path_append", {9, 9});
  EXPECT_TRUE(both.Reported("Appending to non-existing path."));
  EXPECT_FALSE(both.Reported("Appending a non-existing path."));
  EXPECT_EQ(callReals("path_get_number", {double(p)}).Real(), 1);  // nothing changed it
}

TEST_F(PathBuiltins, BuildReadAndReshape) {
  const int32_t p = int32_t(call("path_add").Real());
  EXPECT_EQ(call("path_add").Real(), p + 1);
  EXPECT_EQ(call("path_get_closed", {p}).Real(), 1);  // new paths are closed
  // Closed, the two points would run out and back for a length of 100; open, they give the 3-4-5
  // length of 50.
  call("path_set_closed", {p, 0});
  call("path_add_point", {p, 0, 0, 100});
  call("path_add_point", {p, 30, 40, 100});
  EXPECT_EQ(call("path_get_length", {p}).Real(), 50);
  EXPECT_EQ(call("path_get_x", {p, 0.5}).Real(), 15);
  EXPECT_EQ(call("path_get_time", {p, 0.5}).Real(), 25);
  // Inserting at 1 moves (30, 40) to index 2, which the next call changes. The path then runs 30
  // across and 40 down, 70 in all.
  call("path_insert_point", {p, 1, 30, 0, 50});
  call("path_change_point", {p, 2, 30, 40, 150});
  EXPECT_EQ(call("path_get_number", {p}).Real(), 3);
  EXPECT_EQ(call("path_get_point_speed", {p, 2}).Real(), 150);
  EXPECT_EQ(call("path_get_length", {p}).Real(), 70);
  EXPECT_EQ(call("path_get_speed", {p, 0}).Real(), 100);
  call("path_delete_point", {p, 1});
  call("path_set_kind", {p, 1});
  call("path_set_precision", {p, 3});
  EXPECT_EQ(call("path_get_kind", {p}).Real(), 1);
  EXPECT_EQ(call("path_get_precision", {p}).Real(), 3);
  // The two points left, (0, 0) and (30, 40), become (10, -10) and (40, 30).
  call("path_shift", {p, 10, -10});
  EXPECT_EQ(call("path_get_point_x", {p, 0}).Real(), 10);
  EXPECT_EQ(call("path_get_point_y", {p, 1}).Real(), 30);
  call("path_rescale", {p, 2, 2});
  call("path_rotate", {p, 180});
  // Doubling about the centre takes x from 10 to 25 - 15 x 2 = -5, and the half turn takes it to
  // 55.
  EXPECT_NEAR(call("path_get_point_x", {p, 0}).Real(), 55, 1e-4);  // centre (25, 10)
  const int32_t copy = int32_t(call("path_duplicate", {p}).Real());
  EXPECT_EQ(copy, p + 2);
  call("path_append", {copy, p});
  EXPECT_EQ(call("path_get_number", {copy}).Real(), 4);
  // The second path had no points; it takes over the four of the copy, two duplicated and two
  // appended.
  call("path_assign", {p + 1, copy});
  EXPECT_EQ(call("path_get_number", {p + 1}).Real(), 4);
  EXPECT_EQ(call("path_delete", {copy}).Real(), 1);
  EXPECT_EQ(call("path_exists", {copy}).Real(), 0);
}
