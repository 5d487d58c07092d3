/*
 * Describes a road's centre line as joined cubic curves and answers which point and heading lie a
 * given distance along it. Edits only mark a cached table of running lengths as stale; the next
 * call to length() rebuilds it, even from const methods. Distance queries pass through Locate,
 * which turns a distance into a segment and a curve parameter for the evaluators. Listeners hear
 * of changes through NotifyPathModified, and PathCreator carries the results from path space into
 * world space.
 */
#include <algorithm>
#include <cmath>

#include "engine/Road.h"

namespace engine {
namespace {
// Enough for sub-centimetre lookups on the gentle curves a road uses.
constexpr int kSamplesPerSegment = 48;

// Brings any list to 3n + 1 points, at least 4, as the evaluators index four per segment. Two or
// three points become a straight segment from first to last; a single point gets one of unit
// length along +z.
std::vector<Vector3> ValidCount(std::vector<Vector3> p) {
  if (p.size() < 4) {
    const Vector3 a = p.empty() ? Vector3{} : p.front();
    const Vector3 b = p.size() >= 2 ? p.back() : a + Vector3{0, 0, 1};
    return {a, Lerp(a, b, 1.0f / 3.0f), Lerp(a, b, 2.0f / 3.0f), b};
  }
  // Drops trailing points that don't complete a segment: 6 points give 5 / 3 * 3 + 1 = 4, while 7
  // stay 7.
  p.resize((p.size() - 1) / 3 * 3 + 1);
  return p;
}
}  // namespace

BezierPath::BezierPath(float length)
    : points_{{0, 0, 0}, {0, 0, length / 3.0f}, {0, 0, length * 2.0f / 3.0f}, {0, 0, length}} {}

BezierPath::BezierPath(std::vector<Vector3> points) : points_(ValidCount(std::move(points))) {}

Vector3 BezierPath::GetPoint(int i) const {
  if (points_.empty()) return {};
  return points_[static_cast<size_t>(std::clamp(i, 0, NumPoints() - 1))];
}

// An index out of range is ignored without a notification. Pass notify = false to move several
// points, then call NotifyPathModified once, so listeners rebuild once.
void BezierPath::MovePoint(int i, Vector3 position, bool notify) {
  if (i < 0 || i >= NumPoints()) return;
  points_[static_cast<size_t>(i)] = position;
  dirty_ = true;
  if (notify) NotifyPathModified();
}

// Does not tell the listeners; the caller does that with NotifyPathModified.
void BezierPath::SetPoints(std::vector<Vector3> points) {
  points_ = ValidCount(std::move(points));
  dirty_ = true;
}

void BezierPath::NotifyPathModified() {
  dirty_ = true;
  // A listener may unsubscribe itself while being told; walk a copy.
  auto listeners = listeners_;
  for (auto& l : listeners)
    if (l.second) l.second();
}

EventToken BezierPath::AddPathModified(std::function<void()> listener) {
  listeners_.emplace_back(nextToken_, std::move(listener));
  return nextToken_++;
}

void BezierPath::RemovePathModified(EventToken token) {
  std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

Vector3 BezierPath::EvaluateSegment(int segment, float t) const {
  segment = std::clamp(segment, 0, std::max(NumSegments() - 1, 0));
  // Neighbouring segments share an anchor: segment 1 uses points 3 to 6.
  const size_t i = static_cast<size_t>(segment) * 3;
  const Vector3 a = points_[i], b = points_[i + 1], c = points_[i + 2], d = points_[i + 3];
  const float u = 1.0f - t;
  return a * (u * u * u) + b * (3 * u * u * t) + c * (3 * u * t * t) + d * (t * t * t);
}

Vector3 BezierPath::DerivativeSegment(int segment, float t) const {
  segment = std::clamp(segment, 0, std::max(NumSegments() - 1, 0));
  const size_t i = static_cast<size_t>(segment) * 3;
  const Vector3 a = points_[i], b = points_[i + 1], c = points_[i + 2], d = points_[i + 3];
  const float u = 1.0f - t;
  return (b - a) * (3 * u * u) + (c - b) * (6 * u * t) + (d - c) * (3 * t * t);
}

void BezierPath::Rebuild() const {
  const int segments = NumSegments();
  cumulative_.assign(static_cast<size_t>(segments * kSamplesPerSegment + 1), 0.0f);
  Vector3 prev = points_.empty() ? Vector3{} : points_[0];
  float run = 0;
  for (int s = 0; s < segments; ++s) {
    for (int k = 1; k <= kSamplesPerSegment; ++k) {
      const Vector3 p = EvaluateSegment(s, static_cast<float>(k) / kSamplesPerSegment);
      run += Distance(p, prev);
      prev = p;
      // Entry s * 48 + k is the length up to t = k / 48 of segment s. Entry 0 stays 0, and a
      // segment's last entry doubles as the start of the next.
      cumulative_[static_cast<size_t>(s * kSamplesPerSegment + k)] = run;
    }
  }
  dirty_ = false;
}

float BezierPath::length() const {
  if (dirty_) Rebuild();
  return cumulative_.empty() ? 0.0f : cumulative_.back();
}

void BezierPath::Locate(float distance, EndOfPath end, int& segment, float& t) const {
  const float total = length();
  if (total <= 0 || NumSegments() == 0) {
    segment = 0;
    t = 0;
    return;
  }
  distance = end == EndOfPath::Loop ? Mathf::Repeat(distance, total) : Mathf::Clamp(distance, 0.0f, total);
  // First sample at or beyond the distance, then linear between the two samples around it.
  const auto it = std::lower_bound(cumulative_.begin(), cumulative_.end(), distance);
  size_t hi = static_cast<size_t>(it - cumulative_.begin());
  // Distance 0 finds entry 0, which has no sample before it; starting at 1 keeps lo valid.
  hi = std::clamp<size_t>(hi, 1, cumulative_.size() - 1);
  const size_t lo = hi - 1;
  const float span = cumulative_[hi] - cumulative_[lo];
  const float f = span > 1e-9f ? (distance - cumulative_[lo]) / span : 0.0f;
  const float sample = static_cast<float>(lo) + f;
  // With two segments, lo = 59 and f = 0.5 give sample 59.5, so segment 1 and t = 11.5 / 48, about
  // 0.24.
  segment = std::min(static_cast<int>(lo) / kSamplesPerSegment, NumSegments() - 1);
  t = Mathf::Clamp01((sample - static_cast<float>(segment * kSamplesPerSegment)) / kSamplesPerSegment);
}

Vector3 BezierPath::GetPointAtDistance(float distance, EndOfPath end) const {
  int s;
  float t;
  Locate(distance, end, s, t);
  return EvaluateSegment(s, t);
}

Vector3 BezierPath::GetDirectionAtDistance(float distance, EndOfPath end) const {
  int s;
  float t;
  Locate(distance, end, s, t);
  Vector3 d = DerivativeSegment(s, t);
  // A control point sitting on its anchor gives a zero derivative at the end; step inside.
  if (d.SqrMagnitude() < 1e-12f) d = EvaluateSegment(s, std::min(t + 1e-3f, 1.0f)) - EvaluateSegment(s, std::max(t - 1e-3f, 0.0f));
  const Vector3 n = d.Normalized();
  return n.SqrMagnitude() > 0 ? n : Vector3::Forward();
}

Vector3 PathCreator::WorldPointAtDistance(float distance, EndOfPath end) const {
  return transform().TransformPoint(bezierPath.GetPointAtDistance(distance, end));
}

Vector3 PathCreator::WorldDirectionAtDistance(float distance, EndOfPath end) const {
  return transform().TransformDirection(bezierPath.GetDirectionAtDistance(distance, end));
}

}  // namespace engine
