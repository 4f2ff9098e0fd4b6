// A path: control points (position and relative speed) joined by straight segments or a smooth
// curve, open or closed. From the control points it keeps a polyline of curve points with their
// distance from the start, its length and its travel time, recomputed after every change, and it
// answers the position and speed at any fraction of its length.
#pragma once
#include <cstdint>
#include <vector>

class ChunkReader;

struct PathPoint {
  float x, y, speed;  // speed in percent of the follower's own path speed
};

static_assert(sizeof(PathPoint) == 12, "a control point is three 32-bit floats, as in the data file");

struct PathCurvePoint {
  float x, y, speed;
  float distance;  // polyline length from the first curve point
};

class CPath {
 public:
  // Smooth curves subdivide at most this deep, whatever precision a data file gives, and a path
  // holds at most this many curve points: a damaged precision or far-flung points cannot ask for
  // unbounded time or memory.
  static constexpr int32_t kMaxSubdivisionDepth = 16;
  static constexpr int32_t kMaxCurvePoints = 1 << 22;

  CPath() = default;
  ~CPath();
  CPath(const CPath&) = delete;
  CPath& operator=(const CPath&) = delete;

  // ---- Properties ----
  // Control point n; (0, 0, 1) for an index outside the list.
  PathPoint GetPoint(int32_t n) const;
  int32_t GetNumber() const { return m_count; }
  int32_t GetKind() const { return m_kind; }
  bool GetClosed() const { return m_closed; }
  int32_t GetPrecision() const { return m_precision; }
  float GetLength() const { return m_length; }
  float GetTime() const { return m_time; }
  int32_t GetCurveCount() const { return m_curveCount; }
  const PathCurvePoint* GetCurvePoints() const { return m_curve; }
  // Kind 1 is smooth; any other value given here becomes 0 (straight).
  void SetKind(int32_t kind);
  void SetClosed(bool closed);
  // Kept within 0..8.
  void SetPrecision(int32_t precision);

  // ---- Positions along the path ----
  // x, y and speed at fraction t of the length (clamped to 0..1; NaN counts as 0); an empty path
  // answers (0, 0, 100).
  void GetPosition(float t, float* x, float* y, float* speed) const;
  float XPosition(float t) const;
  float YPosition(float t) const;
  float SpeedPosition(float t) const;

  // ---- Editing ----
  // Appends a control point; answers its index.
  int32_t AddPoint(float x, float y, float speed);
  // Before index n for 0 <= n <= count; otherwise nothing.
  void InsertPoint(int32_t n, float x, float y, float speed);
  void ChangePoint(int32_t n, float x, float y, float speed);
  void DeletePoint(int32_t n);
  // The control points become the n given points (none for n <= 0); one recompute.
  void ReplacePoints(const PathPoint* points, int32_t n);
  // Frees both point arrays; kind, closed flag and precision stay.
  void Clear();
  // Becomes a copy of the source (points, kind, closed flag and precision).
  void Assign(const CPath* source);
  // Appends the other path's control points (the path itself included: its list doubles).
  void Append(const CPath* other);
  void Reverse();

  // ---- Transforms (control points only; speeds unchanged) ----
  void Shift(float dx, float dy);
  // The centre of the control points' bounding box; (0, 0) without points.
  void Center(float* x, float* y) const;
  void Mirror();
  void Flip();
  // Degrees, counter-clockwise on the screen.
  void Rotate(float angle);
  void Scale(float sx, float sy);

  // ---- Curve and drawing ----
  // Rebuilds the curve points, then the distances, length and time.
  void Compute();
  void ComputeLength();
  void AddCurvePoint(float x, float y, float speed);
  // Draws the path as a line strip of evenly spaced positions in the current colour: at its own
  // place when absolute, otherwise moved so that it starts at (x, y).
  void Draw(float x, float y, bool absolute) const;

  // Fills the path from a record of the "PATH" chunk (reader at its kind field). False when the
  // record is cut short or its point count is negative; the path is then left as it was.
  bool LoadFromChunk(ChunkReader& record);

 private:
  void ComputeStraight();
  void ComputeCurve();
  void SubdivideCurve(int32_t depth, const PathPoint& p1, const PathPoint& p2, const PathPoint& p3);
  // The positions Draw puts the strip's vertices at before its offset, x and y in turn (the
  // positions at fractions 0, 1 / m, 2 / m ... of the length, as many as the primitive keeps; none
  // when the path draws nothing). Worked out once after each change of the curve, by one walk along
  // it that meets each position as GetPosition does, and kept for the draws until the next change.
  const std::vector<float>& DrawnPoints() const;
  // The position at distance d along the segment that ends at curve point `end` (1..count - 1).
  void PositionOnSegment(const PathCurvePoint* end, float d, float* x, float* y, float* speed) const;
  // Applies a change to every control point about the centre, then recomputes.
  template <class Change>
  void AboutCentre(Change change);

  int32_t m_controlCapacity = 0;
  PathPoint* m_points = nullptr;
  int32_t m_curveCapacity = 0;
  PathCurvePoint* m_curve = nullptr;
  int32_t m_count = 0;
  int32_t m_kind = 0;
  bool m_closed = true;
  int32_t m_precision = 4;
  int32_t m_curveCount = 0;
  float m_length = 0;
  float m_time = 0;
  // What DrawnPoints answers, and whether it still matches the curve (every change of the curve
  // points or their distances clears it).
  mutable std::vector<float> m_drawn;
  mutable bool m_drawnValid = false;
};
