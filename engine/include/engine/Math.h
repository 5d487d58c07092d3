/*
 * Small value types for positions, rotations, colours, screen rectangles and boxes, with the
 * arithmetic that the transform, collider, input and label code builds on. Everything is passed
 * and returned by value and nothing is shared, so no call order matters. Box merging works through
 * the componentwise Min and Max, and the scalar helpers lean on Clamp to keep results in range.
 * The defaulted equality operators compare exactly; Approximately is the tolerant test for floats.
 */
#pragma once
// Vectors, quaternions, colours and the small numeric helpers the game uses.
// World frame: x across the road, y up, z down the road. Angles in degrees unless named otherwise.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr bool operator==(const Vector2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  static constexpr Vector3 Zero() { return {0, 0, 0}; }
  static constexpr Vector3 One() { return {1, 1, 1}; }
  static constexpr Vector3 Up() { return {0, 1, 0}; }
  static constexpr Vector3 Forward() { return {0, 0, 1}; }
  static constexpr Vector3 Right() { return {1, 0, 0}; }
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  float SqrMagnitude() const { return x * x + y * y + z * z; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // A vector of length 1e-6 or less gives zero instead of dividing by almost nothing, so callers
  // can get a result that is not unit length. (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
  Vector3 Normalized() const { float m = Magnitude(); return m > 1e-6f ? *this / m : Vector3{}; }
  // Any index other than 0 or 1 reads z, with no range check; callers keep to 0..2.
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }
inline constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters, since swapping the arguments flips the sign: Cross(Right, Up) is (0, 0, 1), which
// is Forward.
inline constexpr Vector3 Cross(Vector3 a, Vector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
// Unlike Mathf::Lerp, t is not clamped here: from 0 to 10 on an axis, t = 1.5 gives 15, not 10.
inline constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
// Works per component, so the result may equal neither input: (1, 5, 0) and (3, 2, 0) give (1, 2,
// 0).
inline constexpr Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
inline constexpr Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }
/// Moves `current` towards `target` by at most `maxDelta`, never overshooting.
Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta);

/// Rotation as a unit quaternion. Euler angles apply z, then x, then y (the usual game-engine order).
struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
  static Quaternion Euler(Vector3 degrees);
  static Quaternion Euler(float x, float y, float z) { return Euler({x, y, z}); }
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  /// Rotation that turns +z to `forward` with `up` kept as near as possible.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  /// Euler angles in degrees, each in [0, 360).
  Vector3 EulerAngles() const;
  Quaternion operator*(const Quaternion& o) const;
  Vector3 operator*(Vector3 v) const;
  // The conjugate equals the inverse only at unit length, so the quaternion must be normalized.
  Quaternion Inverse() const { return {-x, -y, -z, w}; }
  // Compares components, not rotations: q and -q turn a vector the same way yet are unequal here.
  constexpr bool operator==(const Quaternion&) const = default;
};

/// Spherical interpolation, the shortest way round.
Quaternion Slerp(Quaternion a, Quaternion b, float t);
float Angle(Quaternion a, Quaternion b);

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Red() { return {1, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
  /// From 0xRRGGBB, opaque.
  static constexpr Color Hex(uint32_t rgb, float alpha = 1.0f) {
    // The masks drop bits above the low 24, so alpha comes only from the argument. 0xFF8000 gives
    // r = 1, g = 128/255 (about 0.502) and b = 0.
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
  }
  /// Hue, saturation and value in [0, 1], no HDR.
  static Color HSVToRGB(float h, float s, float v);
  constexpr bool operator==(const Color&) const = default;
};

// The direction of y is up to the user: GuiLabel measures from the top-left and Input::safeArea
// from the bottom-left, so yMax is the lower edge in one and the upper edge in the other.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // All four edges count as inside, so a point on the border shared by two rectangles is in both.
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const Rect&) const = default;
};

/// Axis-aligned box by centre and half-size.
struct Bounds {
  // A default box is a point at the origin, not an empty box: encapsulating (5, 5, 5) stretches it
  // from 0 to 5. Seed it with the first real bounds when merging.
  Vector3 center;
  Vector3 extents;
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  Vector3 size() const { return extents * 2.0f; }
  // Needs lo <= hi on each axis, or the extents turn negative. On one axis, 2 and 6 give centre 4
  // and extent 2.
  static Bounds FromMinMax(Vector3 lo, Vector3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  void Encapsulate(const Bounds& o) { *this = FromMinMax(Min(min(), o.min()), Max(max(), o.max())); }
  void Encapsulate(Vector3 p) { *this = FromMinMax(Min(min(), p), Max(max(), p)); }
  // Boxes overlap when, on every axis, the centres are no further apart than the summed
  // half-sizes. Touching faces count: centres 3 apart with extents 1 and 2 intersect.
  bool Intersects(const Bounds& o) const {
    return std::abs(center.x - o.center.x) <= extents.x + o.extents.x &&
           std::abs(center.y - o.center.y) <= extents.y + o.extents.y &&
           std::abs(center.z - o.center.z) <= extents.z + o.extents.z;
  }
};

namespace Mathf {
inline constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float current, float target, float maxDelta) {
  // Landing exactly on the target stops the value from swinging around it: 0 towards 10 by 3 goes
  // 3, 6, 9, 10.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
inline bool Approximately(float a, float b) {
  // The tolerance grows with the larger magnitude but never drops below 1e-6, which keeps
  // comparisons near zero workable. Around 1000 it is about 0.001.
  return std::abs(a - b) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}
/// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Floor rounds down, so negatives wrap upwards: Repeat(-30, 360) is -30 + 360 = 330. The clamp
// absorbs rounding error, so the result can equal length itself. Length must be positive, as zero
// yields NaN.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
}  // namespace Mathf

}  // namespace engine
