// The path resource: positions along straight and smooth paths, open and closed, against values
// worked out by hand or from the curve's own formula; the binary search against a walk from the
// start; the degenerate paths that must not divide by zero; editing and the transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "path/Path_Class.h"

namespace {

struct P {
  float x, y;
};

// A path with the points (speed 100), kind and closed flag.
void Fill(CPath& path, const std::vector<P>& points, int32_t kind, bool closed, int32_t precision = 4) {
  path.SetKind(kind);
  path.SetClosed(closed);
  path.SetPrecision(precision);
  for (const P& p : points) path.AddPoint(p.x, p.y, 100);
}

std::vector<P> Controls(const CPath& path) {
  std::vector<P> out;
  for (int32_t i = 0; i < path.GetNumber(); ++i) out.push_back({path.GetPoint(i).x, path.GetPoint(i).y});
  return out;
}

// The segment search as a walk from the start: the first k with d below the distance of point k + 1.
void LinearPosition(const CPath& path, float t, float* x, float* y) {
  const PathCurvePoint* c = path.GetCurvePoints();
  const int32_t n = path.GetCurveCount();
  t = std::clamp(t, 0.0f, 1.0f);
  if (t == 0 || t == 1) {
    *x = c[t == 0 ? 0 : n - 1].x;
    *y = c[t == 0 ? 0 : n - 1].y;
    return;
  }
  const float d = path.GetLength() * t;
  int32_t k = n - 2;
  for (int32_t i = 0; i <= n - 3; ++i)
    if (d < c[i + 1].distance) {
      k = i;
      break;
    }
  const PathCurvePoint &a = c[k], &b = c[k + 1];
  if (a.distance == b.distance) {
    *x = a.x, *y = a.y;
    return;
  }
  const float f = (d - a.distance) * (1.0f / (b.distance - a.distance));
  *x = a.x + (b.x - a.x) * f;
  *y = a.y + (b.y - a.y) * f;
}

}  // namespace

TEST(PathPosition, StraightPathsOpenAndClosed) {
  const std::vector<P> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
  const struct {
    std::vector<P> points;
    bool closed;
    float length, t, x, y;
  } cases[] = {
      {square, false, 300, 0.5f, 100, 50},
      {square, false, 300, 1.0f / 6, 50, 0},
      {square, false, 300, 1, 0, 100},
      {square, true, 400, 0.875f, 0, 50},  // on the closing side
      {square, true, 400, 1, 0, 0},        // back at the start
      {{{0, 0}, {30, 40}}, false, 50, 0.5f, 15, 20},
      {{{0, 0}, {30, 40}}, true, 100, 0.75f, 15, 20},      // out and back
      {{{0, 0}, {0, 0}, {10, 0}}, false, 10, 0.3f, 3, 0},  // a zero-length segment at the start
  };
  for (const auto& c : cases) {
    CPath path;
    Fill(path, c.points, 0, c.closed);
    EXPECT_FLOAT_EQ(path.GetLength(), c.length) << c.closed << " " << c.t;
    EXPECT_FLOAT_EQ(path.GetTime(), c.length);  // every speed 100
    EXPECT_NEAR(path.XPosition(c.t), c.x, 1e-4) << c.closed << " " << c.t;
    EXPECT_NEAR(path.YPosition(c.t), c.y, 1e-4) << c.closed << " " << c.t;
  }
}

TEST(PathPosition, SpeedsInterpolateAndSetTheTime) {
  CPath path;
  path.SetClosed(false);
  path.AddPoint(0, 0, 50);
  path.AddPoint(100, 0, 150);
  EXPECT_FLOAT_EQ(path.SpeedPosition(0.25f), 75);
  EXPECT_FLOAT_EQ(path.GetTime(), 100);  // 100 / ((150 + 50) x 0.005)
  path.ChangePoint(1, 100, 0, 50);
  EXPECT_FLOAT_EQ(path.GetTime(), 200);
  // Both ends at speed 0: the time is infinite, the length stays.
  path.ChangePoint(0, 0, 0, 0);
  path.ChangePoint(1, 100, 0, 0);
  EXPECT_TRUE(std::isinf(path.GetTime()));
  EXPECT_FLOAT_EQ(path.GetLength(), 100);
}

// Precision 1: one point per piece, M = (A + 2 Q1 + C) / 4 of the midpoints A, C and the pull Q1.
TEST(PathPosition, SmoothPathAtPrecisionOneByHand) {
  CPath path;
  Fill(path, {{0, 0}, {100, 0}, {100, 100}}, 1, false, 1);
  ASSERT_EQ(path.GetCurveCount(), 3);
  EXPECT_FLOAT_EQ(path.GetCurvePoints()[1].x, 87.5f);
  EXPECT_FLOAT_EQ(path.GetCurvePoints()[1].y, 12.5f);
  const float leg = std::sqrt(87.5f * 87.5f + 12.5f * 12.5f);
  EXPECT_FLOAT_EQ(path.GetLength(), 2 * leg);
  EXPECT_FLOAT_EQ(path.XPosition(0.5f), 87.5f);
  EXPECT_FLOAT_EQ(path.YPosition(0.75f), 12.5f + 87.5f * 0.5f);
}

// At full precision the curve points lie on the quadratic curve from (50, 0) pulled towards
// (100, 0) to (100, 50): x = 50 + 100 s − 50 s², y = 50 s², in order along it; the open path starts
// and ends on its end points.
TEST(PathPosition, SmoothPathPointsLieOnTheQuadraticCurve) {
  CPath path;
  Fill(path, {{0, 0}, {100, 0}, {100, 100}}, 1, false, 8);
  const PathCurvePoint* c = path.GetCurvePoints();
  const int32_t n = path.GetCurveCount();
  ASSERT_GT(n, 20);
  EXPECT_FLOAT_EQ(c[0].x, 0);
  EXPECT_FLOAT_EQ(c[n - 1].y, 100);
  float previous = -1;
  for (int32_t i = 1; i < n - 1; ++i) {
    const double s = std::sqrt(c[i].y / 50.0);
    EXPECT_NEAR(c[i].x, 50 + 100 * s - 50 * s * s, 1e-3) << i;
    EXPECT_GT(s, previous) << i;
    previous = float(s);
    // A half stops splitting once its pull leg is 4 pixels or shorter: points of the piece stay close.
    if (i >= 2) {
      EXPECT_LT(std::hypot(c[i].x - c[i - 1].x, c[i].y - c[i - 1].y), 8) << i;
    }
  }
  // Closed, the curve passes through no control point and returns to its first point.
  CPath closed;
  Fill(closed, {{0, 0}, {100, 0}, {100, 100}}, 1, true, 8);
  const PathCurvePoint* k = closed.GetCurvePoints();
  const int32_t m = closed.GetCurveCount();
  EXPECT_EQ(k[0].x, k[m - 1].x);
  EXPECT_EQ(k[0].y, k[m - 1].y);
  EXPECT_EQ(closed.XPosition(0), closed.XPosition(1));
  for (int32_t i = 0; i < m; ++i) EXPECT_FALSE(k[i].x == 100 && k[i].y == 0) << i;
}

TEST(PathPosition, BinarySearchGivesWhatAWalkFromTheStartGives) {
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> coordinate(-500, 500), fraction(0, 1);
  for (int trial = 0; trial < 40; ++trial) {
    CPath path;
    path.SetKind(trial % 3 == 0 ? 1 : 0);
    path.SetClosed(trial % 2 == 0);
    const int points = 2 + trial * 7;
    for (int i = 0; i < points; ++i) {
      const float x = coordinate(random), y = coordinate(random);
      path.AddPoint(x, y, 100);
      if (i % 5 == 0) path.AddPoint(x, y, 100);  // zero-length segments too
    }
    for (int q = 0; q < 200; ++q) {
      const float t = fraction(random);
      float x, y;
      LinearPosition(path, t, &x, &y);
      EXPECT_EQ(path.XPosition(t), x) << trial << " " << t;
      EXPECT_EQ(path.YPosition(t), y) << trial << " " << t;
    }
  }
}

TEST(PathPosition, DegeneratePathsAnswerWithoutDividingByZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<P> points;
    int32_t kind, precision;
    bool closed;
    int32_t curvePoints;
    float x, y;  // at every fraction
  };
  const Case cases[] = {
      {"empty", {}, 0, 4, true, 0, 0, 0},
      {"empty smooth", {}, 1, 4, false, 0, 0, 0},
      {"one point", {{7, 9}}, 0, 4, false, 1, 7, 9},
      {"one point closed", {{7, 9}}, 0, 4, true, 2, 7, 9},
      {"one point smooth", {{7, 9}}, 1, 4, false, 2, 7, 9},
      {"zero length", {{3, 3}, {3, 3}, {3, 3}}, 0, 4, true, 4, 3, 3},
      {"smooth precision 0", {{0, 0}, {10, 0}, {10, 10}}, 1, 0, false, 2, -1, -1},
      {"closed smooth precision 0", {{0, 0}, {10, 0}, {10, 10}}, 1, 0, true, 0, 0, 0},
      {"smooth points close together", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 1, 8, false, 4, -1, -1},
  };
  for (const Case& c : cases) {
    CPath path;
    Fill(path, c.points, c.kind, c.closed, c.precision);
    EXPECT_EQ(path.GetCurveCount(), c.curvePoints) << c.what;
    for (float t : {0.0f, 0.4f, 1.0f, -0.2f, 1.5f, nan}) {
      float x, y, speed;
      path.GetPosition(t, &x, &y, &speed);
      EXPECT_FALSE(std::isnan(x) || std::isnan(y) || std::isnan(speed)) << c.what << " " << t;
      if (c.x >= 0) {
        EXPECT_EQ(x, c.x) << c.what << " " << t;
        EXPECT_EQ(y, c.y) << c.what << " " << t;
        EXPECT_EQ(speed, 100) << c.what << " " << t;
      }
    }
    EXPECT_FALSE(std::isnan(path.GetTime())) << c.what;
  }
  // Outside 0..1 a fraction is clamped; NaN counts as 0.
  CPath line;
  Fill(line, {{0, 0}, {10, 0}}, 0, false);
  EXPECT_EQ(line.XPosition(1.5f), 10);
  EXPECT_EQ(line.XPosition(-0.2f), 0);
  EXPECT_EQ(line.XPosition(nan), 0);
}

TEST(PathProperties, DefaultsAndClampedSettings) {
  CPath path;
  EXPECT_EQ(path.GetNumber(), 0);
  EXPECT_EQ(path.GetKind(), 0);
  EXPECT_TRUE(path.GetClosed());
  EXPECT_EQ(path.GetPrecision(), 4);
  EXPECT_EQ(path.GetLength(), 0);
  path.SetKind(2);
  EXPECT_EQ(path.GetKind(), 0);
  path.SetPrecision(12);
  EXPECT_EQ(path.GetPrecision(), 8);
  path.SetPrecision(-3);
  EXPECT_EQ(path.GetPrecision(), 0);
  path.AddPoint(1, 2, 3);
  const PathPoint outside = path.GetPoint(1);
  EXPECT_EQ(outside.x, 0);
  EXPECT_EQ(outside.y, 0);
  EXPECT_EQ(outside.speed, 1);
}

TEST(PathEditing, InsertDeleteAppendAssign) {
  CPath path;
  path.SetClosed(false);
  EXPECT_EQ(path.AddPoint(0, 0, 100), 0);
  path.InsertPoint(1, 10, 0, 100);   // n = count appends
  path.InsertPoint(0, -10, 0, 100);  // before the first
  path.InsertPoint(4, 99, 99, 100);  // count + 1: nothing
  path.InsertPoint(-1, 99, 99, 100);
  EXPECT_EQ(Controls(path).size(), 3u);
  EXPECT_EQ(path.GetPoint(0).x, -10);
  EXPECT_EQ(path.GetPoint(2).x, 10);
  EXPECT_FLOAT_EQ(path.GetLength(), 20);
  path.Append(&path);  // its own points twice, in order
  EXPECT_EQ(path.GetNumber(), 6);
  EXPECT_EQ(path.GetPoint(3).x, -10);
  EXPECT_EQ(path.AddPoint(5, 5, 100), 6);
  path.DeletePoint(7);
  path.DeletePoint(0);
  EXPECT_EQ(path.GetNumber(), 6);
  EXPECT_EQ(path.GetPoint(0).x, 0);

  CPath copy;
  copy.AddPoint(1, 1, 1);
  path.SetKind(1);
  path.SetPrecision(6);
  copy.Assign(&path);
  EXPECT_EQ(copy.GetNumber(), path.GetNumber());
  EXPECT_EQ(copy.GetKind(), 1);
  EXPECT_FALSE(copy.GetClosed());
  EXPECT_EQ(copy.GetPrecision(), 6);
  EXPECT_EQ(copy.GetCurveCount(), path.GetCurveCount());
  EXPECT_EQ(copy.GetLength(), path.GetLength());

  CPath single;
  single.AddPoint(4, 4, 100);
  single.DeletePoint(0);
  EXPECT_EQ(single.GetNumber(), 0);
  EXPECT_EQ(single.GetLength(), 0);
  single.Append(nullptr);
  single.Append(&single);  // empty: nothing
  EXPECT_EQ(single.GetNumber(), 0);
}

TEST(PathTransforms, ControlPointsMoveAboutTheCentre) {
  const std::vector<P> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const std::vector<P> triangle = {{0, 0}, {20, 0}, {20, 10}};  // centre (10, 5)
  const struct {
    const char* what;
    std::vector<P> points;
    void (*apply)(CPath&);
    std::vector<P> expected;
  } cases[] = {
      {"shift", triangle, [](CPath& p) { p.Shift(5, -2); }, {{5, -2}, {25, -2}, {25, 8}}},
      {"mirror", triangle, [](CPath& p) { p.Mirror(); }, {{20, 0}, {0, 0}, {0, 10}}},
      {"flip", triangle, [](CPath& p) { p.Flip(); }, {{0, 10}, {20, 10}, {20, 0}}},
      {"scale", triangle, [](CPath& p) { p.Scale(2, 0.5f); }, {{-10, 2.5f}, {30, 2.5f}, {30, 7.5f}}},
      {"scale to nothing", triangle, [](CPath& p) { p.Scale(0, 0); }, {{10, 5}, {10, 5}, {10, 5}}},
      // A point right of the centre ends above it: each corner moves one place counter-clockwise.
      {"rotate 90", square, [](CPath& p) { p.Rotate(90); }, {{0, 10}, {0, 0}, {10, 0}, {10, 10}}},
      {"rotate 180", triangle, [](CPath& p) { p.Rotate(180); }, {{20, 10}, {0, 10}, {0, 0}}},
      {"reverse", square, [](CPath& p) { p.Reverse(); }, {{0, 10}, {10, 10}, {10, 0}, {0, 0}}},
      {"reverse five",
       {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}},
       [](CPath& p) { p.Reverse(); },
       {{5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}}},
      {"reverse one", {{1, 2}}, [](CPath& p) { p.Reverse(); }, {{1, 2}}},
      {"mirror twice", triangle, [](CPath& p) { p.Mirror(), p.Mirror(); }, triangle},
      {"empty", {}, [](CPath& p) { p.Rotate(45), p.Mirror(), p.Scale(3, 3), p.Shift(1, 1); }, {}},
  };
  for (const auto& c : cases) {
    CPath path;
    path.SetClosed(false);
    for (const P& p : c.points) path.AddPoint(p.x, p.y, 50);
    c.apply(path);
    const std::vector<P> got = Controls(path);
    ASSERT_EQ(got.size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-4) << c.what << " " << i;
      EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-4) << c.what << " " << i;
      EXPECT_EQ(path.GetPoint(int32_t(i)).speed, 50) << c.what;  // speeds never change
    }
  }
  // The curve follows the change at once.
  CPath path;
  Fill(path, triangle, 0, false);
  path.Scale(0, 0);
  EXPECT_EQ(path.GetLength(), 0);
}
