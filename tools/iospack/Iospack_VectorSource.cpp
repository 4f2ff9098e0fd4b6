// Reading vector art sources: tessellating polygons and circles, their fringes and strokes, and the
// frames that place them.
#include "Iospack_VectorSource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <stdexcept>

namespace iospack {

namespace {

// Source coordinates are pixels. Outline and LineShape scale them to twips as they read, Place
// scales its translations, and VectorArtPixelBounds divides back at the end. Mitres are unit
// vectors and stay unscaled until a width multiplies them.
constexpr float kTwips = 20.0f;
constexpr double kPi = 3.14159265358979323846;
// A stroke has two vertices per outline point, and a subshape draws at most 65536 vertices.
constexpr size_t kMaxOutlinePoints = 32768;

// Reports one bad statement by throwing, so callers rely on it not returning and go on without an
// else branch.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where + ": " + what);
}

// The whole word has to be consumed, so "12px" fails as surely as an empty word. The limit of a
// million also keeps later conversions to int in range.
float Number(const std::string& text, const std::string& where) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !std::isfinite(v) || std::fabs(v) > 1e6)
    Fail(where, "\"" + text + "\" is not a number");
  return float(v);
}

// An empty item, as in "1,,2", reaches Number and fails there. Empty text gives an empty list, so
// callers check the count themselves.
std::vector<float> Numbers(const std::string& text, const std::string& where) {
  std::vector<float> values;
  std::istringstream in(text);
  for (std::string v; std::getline(in, v, ',');) values.push_back(Number(v, where));
  return values;
}

// "RRGGBBAA" as a colour word (red in the low byte).
uint32_t Colour(const std::string& text, const std::string& where) {
  // The digits are checked before strtoul runs, because strtoul would accept a sign or a 0x prefix
  // and would stop quietly at the first bad character.
  if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    Fail(where, "a colour is RRGGBBAA in hex, not \"" + text + "\"");
  const uint32_t rgba = uint32_t(std::strtoul(text.c_str(), nullptr, 16));
  // Reverses the byte order: "11223344" is read as 0x11223344 and becomes 0x44332211, with red
  // 0x11 in the low byte and alpha 0x44 in the high one.
  return (rgba >> 24) | ((rgba >> 8) & 0xFF00u) | ((rgba << 8) & 0xFF0000u) | (rgba << 24);
}

struct Point {
  double x, y;
};

// The outline of `polygon x,y ...` or `circle x,y r` from the words at `at`, in pixels.
std::vector<Point> Outline(const std::vector<std::string>& words, size_t at, const std::string& where) {
  if (at >= words.size()) Fail(where, "an outline (polygon or circle) is missing");
  std::vector<Point> points;
  if (words[at] == "polygon") {
    for (size_t i = at + 1; i < words.size(); ++i) {
      const std::vector<float> xy = Numbers(words[i], where);
      if (xy.size() != 2) Fail(where, "a polygon point is x,y");
      points.push_back({xy[0], xy[1]});
    }
    if (points.size() < 3) Fail(where, "a polygon has 3 points or more");
    if (points.size() > kMaxOutlinePoints) Fail(where, "a polygon has too many points");
  } else if (words[at] == "circle") {
    if (words.size() != at + 3) Fail(where, "a circle is circle x,y r");
    const std::vector<float> centre = Numbers(words[at + 1], where);
    const float r = Number(words[at + 2], where);
    if (centre.size() != 2 || !(r > 0)) Fail(where, "a circle has a centre x,y and a radius above 0");
    // Two points per pixel of radius, between 16 and 128: a radius of 5 gives 16 points, 20.5
    // gives 42 and 100 gives 128. This has to use the radius in pixels, before the scaling below.
    const int n = std::clamp(int(std::ceil(r)) * 2, 16, 128);
    for (int i = 0; i < n; ++i) {
      const double a = 2 * kPi * i / n;
      points.push_back({centre[0] + r * std::cos(a), centre[1] + r * std::sin(a)});
    }
  } else {
    Fail(where, "\"" + words[at] + "\" is no outline (polygon or circle)");
  }
  // Scaling comes last, once for both kinds of outline, so the radius and centre above are plain
  // pixels.
  for (Point& p : points) p = {p.x * kTwips, p.y * kTwips};
  return points;
}

// Twice the signed area of triangle abc: positive where the path a, b, c turns the way of a
// positive winding, negative at a reflex corner, and 0 on a straight run.
double Cross(const Point& a, const Point& b, const Point& c) {
  return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

// The outline turned to a positive winding (answers whether it was reversed).
bool Orient(std::vector<Point>* points) {
  // The sum is twice the signed area. The square (0,0) (10,0) (10,10) (0,10) gives 200 and stays
  // as it is; listed backwards it gives -200 and is reversed. An outline of zero area is left
  // alone.
  double area = 0;
  for (size_t i = 0, n = points->size(); i < n; ++i) {
    const Point& a = (*points)[i];
    const Point& b = (*points)[(i + 1) % n];
    area += a.x * b.y - b.x * a.y;
  }
  if (area >= 0) return false;
  std::reverse(points->begin(), points->end());
  return true;
}

// Holds only for a triangle of positive winding. Points on a side count as inside, so a vertex
// that merely touches a candidate ear blocks it.
bool Inside(const Point& p, const Point& a, const Point& b, const Point& c) {
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Whether segments ab and cd meet (touching counts).
bool Meet(const Point& a, const Point& b, const Point& c, const Point& d) {
  // Which side of the line pq the point r lies on, as -1, 0 or 1. Reducing it to a sign keeps the
  // products below from overflowing or vanishing.
  auto side = [](const Point& p, const Point& q, const Point& r) {
    const double v = (q.x - p.x) * (r.y - p.y) - (q.y - p.y) * (r.x - p.x);
    return (v > 0) - (v < 0);
  };
  // Whether r lies in the box of p and q. For a point already known to be on their line, that
  // means it lies on the segment.
  auto within = [](const Point& p, const Point& q, const Point& r) {
    return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) && std::min(p.y, q.y) <= r.y &&
           r.y <= std::max(p.y, q.y);
  };
  const int d1 = side(a, b, c), d2 = side(a, b, d), d3 = side(c, d, a), d4 = side(c, d, b);
  // A true crossing: each segment has its ends on opposite sides of the other's line. The cases
  // after it catch an end that lies exactly on the other segment, including overlapping segments
  // on one line.
  if (d1 * d2 < 0 && d3 * d4 < 0) return true;
  return (d1 == 0 && within(a, b, c)) || (d2 == 0 && within(a, b, d)) || (d3 == 0 && within(c, d, a)) ||
         (d4 == 0 && within(c, d, b));
}

// Whether no two sides of the outline meet, but neighbours at their shared point.
bool Simple(const std::vector<Point>& p) {
  const size_t n = p.size();
  // Every pair of sides is compared, so the cost grows with the square of the point count.
  // Starting j at i + 2 skips the next side, which shares a point with side i, and also keeps i +
  // 1 within the outline without a modulo.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // neighbours across the start
      if (Meet(p[i], p[i + 1], p[j], p[(j + 1) % n])) return false;
    }
  return true;
}

// Ear clipping of a simple polygon of positive winding: triangles as index triples.
std::vector<uint32_t> Triangulate(const std::vector<Point>& points, const std::string& where) {
  if (!Simple(points)) Fail(where, "the outline is not a simple polygon");
  // Indices of the corners still to be cut, in outline order. The points themselves are never
  // moved, so the triangles index the caller's vertices directly.
  std::vector<uint32_t> left(points.size());
  for (size_t i = 0; i < left.size(); ++i) left[i] = uint32_t(i);
  std::vector<uint32_t> triangles;
  // Each pass removes one corner or fails, so the loop ends. A square first yields triangle 3, 0,
  // 1 and drops corner 0; the remaining 1, 2, 3 is added after the loop.
  while (left.size() > 3) {
    const size_t n = left.size();
    bool clipped = false;
    for (size_t i = 0; i < n && !clipped; ++i) {
      const uint32_t ia = left[(i + n - 1) % n], ib = left[i], ic = left[(i + 1) % n];
      const Point &a = points[ia], &b = points[ib], &c = points[ic];
      // A reflex or straight corner cannot be an ear, and Inside below needs the positive winding
      // this test guarantees.
      if (Cross(a, b, c) <= 0) continue;
      bool ear = true;
      for (uint32_t k : left)
        if (k != ia && k != ib && k != ic && Inside(points[k], a, b, c)) {
          ear = false;
          break;
        }
      if (!ear) continue;
      triangles.insert(triangles.end(), {ia, ib, ic});
      // Only the tip of the ear goes; its two neighbours become adjacent and may form ears in a
      // later pass.
      left.erase(left.begin() + std::ptrdiff_t(i));
      clipped = true;
    }
    if (clipped) continue;
    // No ear: a point on a straight run (it adds no area) goes; anything else is no simple polygon.
    size_t straight = n;
    for (size_t i = 0; i < n && straight == n; ++i)
      if (Cross(points[left[(i + n - 1) % n]], points[left[i]], points[left[(i + 1) % n]]) == 0) straight = i;
    // No ear and no straight corner is left, so stopping here prevents an endless loop.
    if (straight == n) Fail(where, "the outline is not a simple polygon");
    left.erase(left.begin() + std::ptrdiff_t(straight));
  }
  // The last three corners may lie on one line, in which case they add no triangle.
  if (left.size() == 3 && Cross(points[left[0]], points[left[1]], points[left[2]]) > 0)
    triangles.insert(triangles.end(), {left[0], left[1], left[2]});
  // Reached, for example, by a polygon of three points on one line, which passes the test for a
  // simple outline but has nothing to fill.
  if (triangles.empty()) Fail(where, "the outline covers no area");
  return triangles;
}

// The outward mitre of each point of a positively wound outline: one unit from each side's line
// (at most two units from the point).
std::vector<VectorPoint> Mitres(const std::vector<Point>& points) {
  const size_t n = points.size();
  // The unit normal of side i. It points outward only for a positive winding: the side (0,0) to
  // (10,0), with the interior towards larger y, gives (0,-1). A side of no length gives the zero
  // vector instead of a division by zero.
  auto normal = [&](size_t i) {
    const Point &a = points[i], &b = points[(i + 1) % n];
    const double dx = b.x - a.x, dy = b.y - a.y, length = std::hypot(dx, dy);
    return length > 0 ? Point{dy / length, -dx / length} : Point{0, 0};
  };
  std::vector<VectorPoint> mitres(n);
  for (size_t i = 0; i < n; ++i) {
    const Point n0 = normal((i + n - 1) % n), n1 = normal(i);
    Point m{n0.x + n1.x, n0.y + n1.y};
    const double length = std::hypot(m.x, m.y);
    // The two normals cancel where the outline doubles back on itself. Their sum has no direction
    // then, so the normal of the following side is used.
    if (length < 1e-9) {
      m = n1;
    } else {
      m = {m.x / length, m.y / length};
      // The dot product is the cosine of half the turn, and dividing by it puts the mitre one unit
      // from both side lines. At a square's corner, normals (-1,0) and (0,-1) give 0.707, a scale
      // of 1.414 and the mitre (-1,-1). The floor of 0.5 stops sharp corners from growing past two
      // units.
      const double scale = 1 / std::max(m.x * n1.x + m.y * n1.y, 0.5);
      m = {m.x * scale, m.y * scale};
    }
    mitres[i] = {float(m.x), float(m.y)};
  }
  return mitres;
}

VectorPoint ToVector(const Point& p) { return {float(p.x), float(p.y)}; }

// A filled outline: its triangles and the fringe along every side.
VectorSubShape FillShape(std::vector<Point> points, int32_t fillIndex, const std::string& where) {
  // Orientation comes first, since it may reorder the points and both Triangulate and Mitres
  // assume a positive winding. The points are a copy, so the caller's order is untouched.
  Orient(&points);
  VectorSubShape s;
  s.fillIndex = fillIndex;
  for (const Point& p : points) s.vertices.push_back(ToVector(p));
  s.triangles = Triangulate(points, where);
  const uint32_t n = uint32_t(points.size());
  // Sides are index pairs into the vertices, the last one closing back to 0. The offsets that
  // follow run parallel to the vertices, one for each.
  for (uint32_t i = 0; i < n; ++i) s.fillEdges.insert(s.fillEdges.end(), {i, (i + 1) % n});
  s.fillOffsets = Mitres(points);
  return s;
}

// A closed stroke `width` pixels wide along the outline, with fringes on both its edges.
VectorSubShape LineShape(std::vector<Point> points, int32_t lineIndex, float width) {
  Orient(&points);
  VectorSubShape s;
  s.lineIndex = lineIndex;
  const std::vector<VectorPoint> mitres = Mitres(points);
  const uint32_t n = uint32_t(points.size());
  const float half = width * kTwips / 2;
  // Vertices 0 to n - 1 form the outer ring and n to 2n - 1 the inner one, so n + i is the partner
  // of i. The index arithmetic below depends on this order.
  for (int side : {1, -1})
    for (uint32_t i = 0; i < n; ++i) {
      s.lineVertices.push_back(
          {float(points[i].x) + side * half * mitres[i].x, float(points[i].y) + side * half * mitres[i].y});
      // The inner ring's offsets are negated, so both fringes point away from the body of the
      // stroke.
      s.lineOffsets.push_back({side * mitres[i].x, side * mitres[i].y});
    }
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t j = (i + 1) % n;
    // The quad between the rings along side i, as two triangles. With n = 4 the closing side i = 3
    // has j = 0 and gives 3, 0, 4 and 3, 4, 7.
    s.lineTriangles.insert(s.lineTriangles.end(), {i, j, n + j, i, n + j, n + i});
    s.lineEdges.insert(s.lineEdges.end(), {i, j, n + i, n + j});
  }
  return s;
}

// The box of the points (min x, max x, min y, max y), in the units of the points.
std::array<float, 4> Box(const std::vector<VectorPoint>& points) {
  // Starts inverted, so that the first point sets all four limits. With no points it would stay
  // inverted, which is why callers pass at least one.
  std::array<float, 4> b{std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                         std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
  for (const VectorPoint& p : points) {
    b[0] = std::min(b[0], p.x);
    b[1] = std::max(b[1], p.x);
    b[2] = std::min(b[2], p.y);
    b[3] = std::max(b[3], p.y);
  }
  return b;
}

// The first box replaces the target instead of widening it. Otherwise the zeros the target starts
// with would pull the origin into every box.
void Join(std::array<float, 4>* into, const std::array<float, 4>& b, bool first) {
  if (first) {
    *into = b;
    return;
  }
  (*into)[0] = std::min((*into)[0], b[0]);
  (*into)[1] = std::max((*into)[1], b[1]);
  (*into)[2] = std::min((*into)[2], b[2]);
  (*into)[3] = std::max((*into)[3], b[3]);
}

// A gradient fill over the outline's box: linear from its left to its right side, radial from its
// centre to the farther side.
VectorFill Gradient(const std::vector<std::string>& words, size_t* at, const std::string& where) {
  VectorFill f;
  f.kind = 2;
  f.gradientKind = words[0] == "radial" ? 1 : 0;
  // Starting below 0 lets the first stop have ratio 0, while a repeated ratio still fails.
  int64_t last = -1;
  // Stops are the words with an '@'. The position is left at the first word without one, where the
  // caller reads the outline. The matrix is set later by FitGradient, once the vertices exist.
  for (; *at < words.size() && words[*at].find('@') != std::string::npos; ++*at) {
    const std::string& w = words[*at];
    const size_t sign = w.find('@');
    const float ratio = Number(w.substr(sign + 1), where);
    if (ratio < 0 || ratio > 255 || ratio != std::floor(ratio) || int64_t(ratio) <= last)
      Fail(where, "gradient ratios are whole numbers 0-255 that rise");
    last = int64_t(ratio);
    f.records.emplace_back(uint32_t(ratio), Colour(w.substr(0, sign), where));
  }
  if (f.records.empty()) Fail(where, "a gradient has colour@ratio stops");
  return f;
}

void FitGradient(VectorFill* f, const std::vector<VectorPoint>& vertices) {
  const std::array<float, 4> b = Box(vertices);
  // Gradient space spans -16384 to 16384 over the texture; its radial texture reaches the last
  // ratio 31 of its 64 pixels from the centre.
  if (f->gradientKind == 0) {
    // A box from x = 0 to 200 gives a = 163.84 and a translation of -16384, so its sides land on
    // -16384 and 16384. The minimum of 1 avoids dividing by the width of a flat box.
    const float a = 32768.0f / std::max(b[1] - b[0], 1.0f);
    f->matrix = {a, 0, -16384.0f - a * b[0], 0, 1, 0};
  } else {
    const float radius = std::max(std::max(b[1] - b[0], b[3] - b[2]) / 2, 1.0f);
    // 15872 is 31 times 512, the gradient units in one of the 64 pixels. A box of 200 by 100 has
    // radius 100, so a = 158.72; the centre (100,50) maps to 0 and x = 200 to 15872.
    const float a = 15872.0f / radius;
    f->matrix = {a, 0, -a * (b[0] + b[1]) / 2, 0, a, -a * (b[2] + b[3]) / 2};
  }
}

// A '#' cuts the line wherever it stands, even inside a word. A blank or comment line gives no
// words, and the reader skips it.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::array<int32_t, 4> Terms(const std::string& text, const std::string& where) {
  const std::vector<float> v = Numbers(text, where);
  if (v.size() != 4) Fail(where, "colour terms are r,g,b,a");
  std::array<int32_t, 4> terms{};
  for (size_t i = 0; i < 4; ++i) {
    if (std::fabs(v[i]) > 65536) Fail(where, "a colour term is out of range");
    // Fractions are dropped towards zero, so 1.5 becomes 1.
    terms[i] = int32_t(v[i]);
  }
  return terms;
}

VectorObject Place(const std::vector<std::string>& words, const std::map<std::string, uint32_t>& shapes,
                   const VectorArt& art, int32_t position, const std::string& where) {
  if (words.size() < 2) Fail(where, "place names a shape");
  auto shape = shapes.find(words[1]);
  if (shape == shapes.end()) Fail(where, "no shape \"" + words[1] + "\"");
  VectorObject o;
  o.itemIndex = shape->second;
  // The place's position is only the default; a depth attribute below replaces it.
  o.depth = position;
  float x = 0, y = 0, xscale = 1, yscale = 1, angle = 0;
  for (size_t i = 2; i < words.size(); ++i) {
    const size_t eq = words[i].find('=');
    if (eq == std::string::npos) Fail(where, "place attributes are key=value");
    const std::string key = words[i].substr(0, eq), value = words[i].substr(eq + 1);
    if (key == "depth" || key == "clip") {
      const float v = Number(value, where);
      if (v < 0 || v > 65535 || v != std::floor(v)) Fail(where, "depths are whole numbers 0-65535");
      (key == "depth" ? o.depth : o.clipDepth) = int32_t(v);
    } else if (key == "x" || key == "y" || key == "xscale" || key == "yscale" || key == "angle") {
      const float v = Number(value, where);
      (key == "x" ? x : key == "y" ? y : key == "xscale" ? xscale : key == "yscale" ? yscale : angle) = v;
    } else if (key == "mul") {
      o.mul = Terms(value, where);
    } else if (key == "add") {
      o.add = Terms(value, where);
    } else {
      Fail(where, "unknown place attribute \"" + key + "\"");
    }
  }
  const float c = float(std::cos(angle * kPi / 180)), s = float(std::sin(angle * kPi / 180));
  // Scale and rotation apply before the translation, which alone is in twips. With angle 90 and no
  // scaling, the point (20,0) goes to about (0,-20), upwards on a screen whose y grows downwards.
  o.matrix = {xscale * c, yscale * s, x * kTwips, -xscale * s, yscale * c, y * kTwips};
  // The object's box: the shape's box through the matrix.
  std::vector<VectorPoint> corners;
  // Fills and strokes both count, so the box includes the width of the lines. A shape without
  // parts keeps a zero box, and its bounds shrink to the translated origin.
  bool any = false;
  std::array<float, 4> box{};
  for (const VectorGroup& g : art.items[o.itemIndex].groups)
    for (const VectorSubShape& sub : g.subshapes)
      for (const std::vector<VectorPoint>* v : {&sub.vertices, &sub.lineVertices})
        if (!v->empty()) {
          Join(&box, Box(*v), !any);
          any = true;
        }
  // All four corners go through the matrix, because a rotation or a negative scale can make any of
  // them the new extreme.
  for (float bx : {box[0], box[1]})
    for (float by : {box[2], box[3]})
      corners.push_back(
          {o.matrix[0] * bx + o.matrix[1] * by + o.matrix[2], o.matrix[3] * bx + o.matrix[4] * by + o.matrix[5]});
  o.bounds = Box(corners);
  return o;
}

}  // namespace

VectorArt ReadVectorSource(const std::string& text, const std::string& name) {
  VectorArt art;
  std::map<std::string, uint32_t> shapes;
  // These pointers reach into vectors that may move as they grow, so each is taken again right
  // after its own push_back. A frame pointer that is set also marks the end of the shape section.
  VectorItem* shape = nullptr;
  VectorFrame* frame = nullptr;
  std::istringstream lines(text);
  int lineNumber = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::string where = name + ":" + std::to_string(++lineNumber);
    const std::vector<std::string> words = Words(line);
    if (words.empty()) continue;
    const std::string& verb = words[0];
    if (verb == "version") {
      if (words.size() != 2 || (words[1] != "4" && words[1] != "5" && words[1] != "6"))
        Fail(where, "the version is 4, 5 or 6");
      if (!art.items.empty() || !art.frames.empty()) Fail(where, "the version comes first");
      art.version = uint32_t(words[1][0] - '0');
    } else if (verb == "shape") {
      if (words.size() != 2) Fail(where, "shape names one shape");
      // Place computes an object's bounds from the finished shape, so no shape may be added or
      // extended once a frame exists.
      if (!art.frames.empty()) Fail(where, "shapes come before the frames");
      if (!shapes.emplace(words[1], uint32_t(art.items.size())).second)
        Fail(where, "a second shape \"" + words[1] + "\"");
      art.items.push_back({});
      shape = &art.items.back();
      // Ids count from 1, one above the item's index; the map and the placed objects use the
      // index.
      shape->id = uint32_t(art.items.size());
      shape->groups.resize(1);
    } else if (verb == "solid" || verb == "linear" || verb == "radial" || verb == "line") {
      if (!shape || frame) Fail(where, "\"" + verb + "\" belongs to a shape");
      VectorGroup& g = shape->groups[0];
      if (verb == "line") {
        if (words.size() < 4) Fail(where, "line <colour> <width> <outline>");
        const float width = Number(words[2], where);
        if (!(width > 0) || width > 1000) Fail(where, "a line's width is above 0");
        g.lineColours.push_back(Colour(words[1], where));
        // The colour is already stored, so its index is the size less one. The fill below is
        // stored after its subshape and uses the size as it stands.
        g.subshapes.push_back(LineShape(Outline(words, 3, where), int32_t(g.lineColours.size() - 1), width));
        continue;
      }
      VectorFill fill;
      size_t at = 1;
      if (verb == "solid") {
        if (words.size() < 3) Fail(where, "solid <colour> <outline>");
        fill.colour = Colour(words[1], where);
        at = 2;
      } else {
        fill = Gradient(words, &at, where);
      }
      g.subshapes.push_back(FillShape(Outline(words, at, where), int32_t(g.fills.size()), where));
      // Fitting waits for the tessellated vertices, because the gradient is stretched over their
      // box.
      if (fill.kind == 2) FitGradient(&fill, g.subshapes.back().vertices);
      g.fills.push_back(fill);
    } else if (verb == "frame") {
      if (words.size() != 1) Fail(where, "frame stands alone");
      art.frames.push_back({});
      frame = &art.frames.back();
    } else if (verb == "place") {
      if (!frame) Fail(where, "place belongs to a frame");
      frame->objects.push_back(Place(words, shapes, art, int32_t(frame->objects.size()) + 1, where));
    } else {
      Fail(where, "unknown statement \"" + verb + "\"");
    }
  }
  if (art.frames.empty()) Fail(name, "the art has no frame");
  for (size_t f = 0; f < art.frames.size(); ++f) {
    VectorFrame& fr = art.frames[f];
    // A frame without places keeps a zero box, which still joins the bounds of the art.
    for (size_t k = 0; k < fr.objects.size(); ++k) Join(&fr.bounds, fr.objects[k].bounds, k == 0);
    Join(&art.bounds, fr.bounds, f == 0);
  }
  return art;
}

std::array<float, 4> VectorArtPixelBounds(const VectorArt& art) {
  return {art.bounds[0] / kTwips, art.bounds[1] / kTwips, art.bounds[2] / kTwips, art.bounds[3] / kTwips};
}

}  // namespace iospack
