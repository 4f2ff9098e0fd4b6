// The path resource: control points, the curve points computed from them, positions along the
// curve, editing, transforms about the centre, drawing and the chunk record.
#include "path/Path_Class.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "bytes/Bytes_Reader.h"
#include "graphics/Graphics_Primitive.h"
#include "graphics_api/GraphicsAPI_Batch.h"
#include "platform/MemoryManager.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// Resizes a memory-manager array to n elements; false (array unchanged) when the size does not fit
// the manager's 32-bit block sizes or the memory is refused.
template <class T>
bool ResizeArray(T** array, int64_t n) {
  const uint64_t bytes = uint64_t(n) * sizeof(T);
  if (n <= 0 || bytes > UINT32_MAX) return false;
  return MEM_RESIZE(array, uint32_t(bytes)) != nullptr;
}

// The capacity of a full array that must hold `count` elements: a few more, or half as many again
// once the array is large, so that filling it point by point copies it only a logarithmic number
// of times.
int64_t Grown(int64_t count, int64_t spare) { return count + std::max(spare, count / 2); }

PathPoint Mid(const PathPoint& a, const PathPoint& b) {
  return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.speed + b.speed) * 0.5f};
}

// Squared distance in x and y.
float Distance2(const PathPoint& a, const PathPoint& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

CPath::~CPath() { Clear(); }

PathPoint CPath::GetPoint(int32_t n) const {
  if (n < 0 || n >= m_count) return {0, 0, 1};
  return m_points[n];
}

void CPath::SetKind(int32_t kind) {
  m_kind = kind == 1 ? 1 : 0;
  Compute();
}

void CPath::SetClosed(bool closed) {
  m_closed = closed;
  Compute();
}

void CPath::SetPrecision(int32_t precision) {
  m_precision = std::clamp(precision, 0, 8);
  Compute();
}

// ---- Positions ----

void CPath::GetPosition(float t, float* x, float* y, float* speed) const {
  *x = 0;
  *y = 0;
  *speed = 100;
  if (m_curveCount == 0) return;
  const PathCurvePoint& first = m_curve[0];
  const PathCurvePoint& last = m_curve[m_curveCount - 1];
  if (m_curveCount == 1 || m_length == 0) {
    *x = first.x, *y = first.y, *speed = first.speed;
    return;
  }
  if (!(t > 0)) t = 0;  // NaN counts as 0
  if (t > 1) t = 1;
  if (t == 0 || t == 1) {
    const PathCurvePoint& p = t == 0 ? first : last;
    *x = p.x, *y = p.y, *speed = p.speed;
    return;
  }
  const float d = m_length * t;
  // The first segment whose end lies beyond d: the distances never decrease, so a binary search
  // finds what a walk from the start would (the last segment when none does).
  const PathCurvePoint* end = std::upper_bound(m_curve + 1, m_curve + m_curveCount - 1, d,
                                               [](float v, const PathCurvePoint& p) { return v < p.distance; });
  PositionOnSegment(end, d, x, y, speed);
}

void CPath::PositionOnSegment(const PathCurvePoint* end, float d, float* x, float* y, float* speed) const {
  const PathCurvePoint& a = end[-1];
  const PathCurvePoint& b = end[0];
  if (b.distance == a.distance) {
    *x = a.x, *y = a.y, *speed = a.speed;
    return;
  }
  const float f = (d - a.distance) * (1.0f / (b.distance - a.distance));
  *x = a.x + (b.x - a.x) * f;
  *y = a.y + (b.y - a.y) * f;
  *speed = a.speed + (b.speed - a.speed) * f;
}

float CPath::XPosition(float t) const {
  float x, y, s;
  GetPosition(t, &x, &y, &s);
  return x;
}

float CPath::YPosition(float t) const {
  float x, y, s;
  GetPosition(t, &x, &y, &s);
  return y;
}

float CPath::SpeedPosition(float t) const {
  float x, y, s;
  GetPosition(t, &x, &y, &s);
  return s;
}

// ---- Editing ----

int32_t CPath::AddPoint(float x, float y, float speed) {
  InsertPoint(m_count, x, y, speed);
  return m_count - 1;
}

void CPath::InsertPoint(int32_t n, float x, float y, float speed) {
  if (n < 0 || n > m_count || m_count == INT32_MAX) return;
  if (m_count >= m_controlCapacity) {
    const int64_t capacity = Grown(m_count + int64_t(1), 5);
    if (!ResizeArray(&m_points, capacity)) return;
    m_controlCapacity = int32_t(capacity);
  }
  std::memmove(m_points + n + 1, m_points + n, size_t(m_count - n) * sizeof(PathPoint));
  m_points[n] = {x, y, speed};
  ++m_count;
  Compute();
}

void CPath::ChangePoint(int32_t n, float x, float y, float speed) {
  if (n < 0 || n >= m_count) return;
  m_points[n] = {x, y, speed};
  Compute();
}

void CPath::DeletePoint(int32_t n) {
  if (n < 0 || n >= m_count) return;
  std::memmove(m_points + n, m_points + n + 1, size_t(m_count - n - 1) * sizeof(PathPoint));
  --m_count;
  Compute();
}

void CPath::ReplacePoints(const PathPoint* points, int32_t n) {
  m_count = 0;
  if (n > 0 && (n <= m_controlCapacity || ResizeArray(&m_points, n))) {
    m_controlCapacity = std::max(m_controlCapacity, n);
    std::memmove(m_points, points, size_t(n) * sizeof(PathPoint));
    m_count = n;
  }
  Compute();
}

void CPath::Clear() {
  MEM_FREE(m_points);
  MEM_FREE(m_curve);
  m_points = nullptr;
  m_curve = nullptr;
  m_count = m_controlCapacity = 0;
  m_curveCount = m_curveCapacity = 0;
  Compute();
}

void CPath::Assign(const CPath* source) {
  if (!source) return;
  if (source != this) {
    m_kind = source->m_kind;
    m_closed = source->m_closed;
    m_precision = source->m_precision;
    // The control array holds exactly the source's points.
    MEM_FREE(m_points);
    m_points = nullptr;
    m_controlCapacity = 0;
    ReplacePoints(source->m_points, source->m_count);
    return;
  }
  Compute();
}

void CPath::Append(const CPath* other) {
  if (!other || other->m_count == 0) return;
  const int32_t added = other->m_count;  // read first: the other may be this path
  const int64_t total = int64_t(m_count) + added;
  if (total > INT32_MAX) return;
  if (total > m_controlCapacity) {
    if (!ResizeArray(&m_points, total)) return;
    m_controlCapacity = int32_t(total);
  }
  std::memmove(m_points + m_count, other->m_points, size_t(added) * sizeof(PathPoint));
  m_count = int32_t(total);
  Compute();
}

void CPath::Reverse() {
  if (m_count < 2) return;
  std::reverse(m_points, m_points + m_count);
  Compute();
}

// ---- Transforms ----

void CPath::Shift(float dx, float dy) {
  for (int32_t i = 0; i < m_count; ++i) {
    m_points[i].x += dx;
    m_points[i].y += dy;
  }
  Compute();
}

void CPath::Center(float* x, float* y) const {
  if (m_count == 0) {
    *x = *y = 0;
    return;
  }
  float minX = 100000000.0f, minY = 100000000.0f, maxX = -100000000.0f, maxY = -100000000.0f;
  for (int32_t i = 0; i < m_count; ++i) {
    minX = std::min(minX, m_points[i].x);
    maxX = std::max(maxX, m_points[i].x);
    minY = std::min(minY, m_points[i].y);
    maxY = std::max(maxY, m_points[i].y);
  }
  *x = (minX + maxX) * 0.5f;
  *y = (minY + maxY) * 0.5f;
}

template <class Change>
void CPath::AboutCentre(Change change) {
  float cx, cy;
  Center(&cx, &cy);
  for (int32_t i = 0; i < m_count; ++i) {
    float x = m_points[i].x + -cx, y = m_points[i].y + -cy;
    change(&x, &y);
    m_points[i].x = x + cx;
    m_points[i].y = y + cy;
  }
  Compute();
}

void CPath::Mirror() {
  AboutCentre([](float* x, float*) { *x = -*x; });
}

void CPath::Flip() {
  AboutCentre([](float*, float* y) { *y = -*y; });
}

void CPath::Rotate(float angle) {
  const float a = angle * kDegToRad;
  const float c = std::cos(a), s = std::sin(a);
  AboutCentre([c, s](float* x, float* y) {
    const float ox = *x, oy = *y;
    *x = c * ox + s * oy;
    *y = c * oy - s * ox;
  });
}

void CPath::Scale(float sx, float sy) {
  AboutCentre([sx, sy](float* x, float* y) {
    *x *= sx;
    *y *= sy;
  });
}

// ---- Curve points ----

void CPath::AddCurvePoint(float x, float y, float speed) {
  if (m_curveCount >= kMaxCurvePoints) return;
  m_drawnValid = false;
  if (m_curveCount >= m_curveCapacity) {
    const int64_t capacity = Grown(m_curveCount + int64_t(1), 10);
    if (!ResizeArray(&m_curve, capacity)) return;
    m_curveCapacity = int32_t(capacity);
  }
  m_curve[m_curveCount++] = {x, y, speed, 0};
}

void CPath::Compute() {
  if (m_kind == 1)
    ComputeCurve();
  else
    ComputeStraight();
  ComputeLength();
}

void CPath::ComputeStraight() {
  m_curveCount = 0;
  if (m_count == 0) return;
  for (int32_t i = 0; i < m_count; ++i) AddCurvePoint(m_points[i].x, m_points[i].y, m_points[i].speed);
  if (m_closed) AddCurvePoint(m_points[0].x, m_points[0].y, m_points[0].speed);
}

void CPath::ComputeCurve() {
  m_curveCount = 0;
  const int32_t n = m_count;
  if (n == 0) return;
  const int32_t depth = std::clamp(m_precision, 0, kMaxSubdivisionDepth);
  if (!m_closed) AddCurvePoint(m_points[0].x, m_points[0].y, m_points[0].speed);
  const int32_t pieces = m_closed ? n : std::max(n - 2, 0);
  for (int32_t i = 0; i < pieces; ++i) {
    const PathPoint& q0 = m_points[i % n];
    const PathPoint& q1 = m_points[(i + 1) % n];
    const PathPoint& q2 = m_points[(i + 2) % n];
    SubdivideCurve(depth, Mid(q0, q1), q1, Mid(q1, q2));
  }
  if (m_closed) {
    // With precision 0 the pieces give no points, so a closed curve has nothing to return to and
    // stays empty.
    if (m_curveCount > 0) {
      const PathCurvePoint first = m_curve[0];
      AddCurvePoint(first.x, first.y, first.speed);
    }
  } else {
    AddCurvePoint(m_points[n - 1].x, m_points[n - 1].y, m_points[n - 1].speed);
  }
}

void CPath::SubdivideCurve(int32_t depth, const PathPoint& p1, const PathPoint& p2, const PathPoint& p3) {
  if (depth == 0 || m_curveCount >= kMaxCurvePoints) return;
  const PathPoint m = {((p3.x + p2.x) + (p2.x + p1.x)) * 0.25f, ((p3.y + p2.y) + (p2.y + p1.y)) * 0.25f,
                       ((p3.speed + p2.speed) + (p2.speed + p1.speed)) * 0.25f};
  if (Distance2(p1, p2) > 16.0f) SubdivideCurve(depth - 1, p1, Mid(p1, p2), m);
  AddCurvePoint(m.x, m.y, m.speed);
  if (Distance2(p2, p3) > 16.0f) SubdivideCurve(depth - 1, m, Mid(p2, p3), p3);
}

void CPath::ComputeLength() {
  m_drawnValid = false;
  m_length = 0;
  m_time = 0;
  if (m_curveCount == 0) return;
  m_curve[0].distance = 0;
  for (int32_t k = 1; k < m_curveCount; ++k) {
    const PathCurvePoint& a = m_curve[k - 1];
    PathCurvePoint& b = m_curve[k];
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float s = std::sqrt(dx * dx + dy * dy);
    m_length += s;
    b.distance = m_length;
    const float rate = (b.speed + a.speed) * 0.005f;
    if (rate != 0)
      m_time += s / rate;
    else if (s != 0)
      m_time = std::numeric_limits<float>::infinity();  // a stretch travelled at speed 0
  }
}

// ---- Drawing ----

const std::vector<float>& CPath::DrawnPoints() const {
  if (m_drawnValid) return m_drawn;
  m_drawn.clear();
  m_drawnValid = true;
  const float m = std::nearbyint(m_length * 0.25f);  // ties to even
  // A length of 2 or more comes from two curve points or more.
  if (!(m >= 1) || m_curveCount < 2) return m_drawn;
  // The primitive keeps its first vertices only; later ones are not computed.
  const int32_t last = m >= float(kPrimitiveMaxVertices - 1) ? kPrimitiveMaxVertices - 1 : int32_t(m);
  m_drawn.resize(size_t(last + 1) * 2);
  // The fractions grow with i, and so do their distances: the segment GetPosition's search finds
  // for each is never before the one it found for the last, and a walk on from there meets it.
  const PathCurvePoint* end = m_curve + 1;
  const PathCurvePoint* lastEnd = m_curve + m_curveCount - 1;
  for (int32_t i = 0; i <= last; ++i) {
    float t = float(i) / m;
    if (t > 1) t = 1;
    float px, py, speed;
    if (t == 0 || t == 1) {
      const PathCurvePoint& p = t == 0 ? m_curve[0] : *lastEnd;
      px = p.x, py = p.y;
    } else {
      const float d = m_length * t;
      while (end < lastEnd && !(d < end->distance)) ++end;
      PositionOnSegment(end, d, &px, &py, &speed);
    }
    m_drawn[size_t(i) * 2] = px;
    m_drawn[size_t(i) * 2 + 1] = py;
  }
  return m_drawn;
}

void CPath::Draw(float x, float y, bool absolute) const {
  const std::vector<float>& points = DrawnPoints();
  if (points.empty()) return;
  // The first drawn position is the position at fraction 0.
  const float dx = absolute ? x : x - points[0];
  const float dy = absolute ? y : y - points[1];
  GR_Draw_Primitive_Begin(pr_linestrip, -1);
  GR_Draw_Vertex_Points(points.data(), int32_t(points.size() / 2), dx, dy);
  GR_Draw_Primitive_End();
}

// ---- The chunk record ----

bool CPath::LoadFromChunk(ChunkReader& record) {
  const int32_t kind = record.I32();
  const bool closed = record.U32() != 0;
  const int32_t precision = record.I32();
  const int32_t count = record.I32();
  if (!record.Ok() || count < 0 || uint64_t(count) > record.Remaining() / sizeof(PathPoint)) return false;
  PathPoint* points = nullptr;
  if (count > 0) {
    if (!ResizeArray(&points, count)) return false;
    for (int32_t i = 0; i < count; ++i) {
      points[i].x = record.F32();
      points[i].y = record.F32();
      points[i].speed = record.F32();
    }
  }
  MEM_FREE(m_points);
  m_points = points;
  m_count = m_controlCapacity = count;
  m_kind = kind;
  m_closed = closed;
  m_precision = precision;
  Compute();
  return true;
}
