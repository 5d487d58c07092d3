/*
 * Implements vector stepping, quaternion rotation and hue conversion. Angles enter and leave in
 * degrees, and quaternions are built from half angles in radians. Rotating a vector assumes a unit
 * quaternion, as do EulerAngles and Angle.
 */
#include "engine/Math.h"

namespace engine {

Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
  Vector3 d = target - current;
  float dist = d.Magnitude();
  // Returning the target itself prevents overshoot and, at tiny distances, a division by zero.
  if (dist <= maxDelta || dist < 1e-9f) return target;
  return current + d / dist * maxDelta;
}

Quaternion Quaternion::Euler(Vector3 deg) {
  const float hx = deg.x * kDeg2Rad * 0.5f, hy = deg.y * kDeg2Rad * 0.5f, hz = deg.z * kDeg2Rad * 0.5f;
  const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  // The rightmost factor acts first: z, then x, then y. EulerAngles relies on this order.
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 a = axis.Normalized();
  float h = degrees * kDeg2Rad * 0.5f;
  float s = std::sin(h);
  return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.Normalized();
  if (f.SqrMagnitude() < 1e-12f) return Identity();
  Vector3 r = Cross(up, f).Normalized();
  // When up is zero or parallel to forward the cross product vanishes, so a sideways axis replaces
  // up.
  if (r.SqrMagnitude() < 1e-12f) r = Cross(Vector3::Right() * -1.0f, f).Normalized();
  Vector3 u = Cross(f, r);
  // Rotation matrix with columns r, u, f.
  float m00 = r.x, m01 = u.x, m02 = f.x;
  float m10 = r.y, m11 = u.y, m12 = f.y;
  float m20 = r.z, m21 = u.z, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Each branch divides by four times a component that is large enough, avoiding a near-zero
  // divisor. A half turn about y has diagonal (-1, 1, -1), so the m11 branch gets s = 4 and y = 1.
  if (trace > 0) {
    float s = std::sqrt(trace + 1.0f) * 2;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q;
}

static float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  // Rounding can leave a tiny negative angle just under 360; it snaps to 0.
  if (r >= 360.0f - 1e-4f) r = 0;
  return r;
}

Vector3 Quaternion::EulerAngles() const {
  float sinX = 2.0f * (w * x - y * z);
  Vector3 e;
  // Near x = ±90 degrees, y and z turn about the same axis, so z is set to 0 and y carries the
  // whole turn.
  if (std::abs(sinX) < 0.99999f) {
    e.x = std::asin(sinX);
    e.y = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
    e.z = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
  } else {
    e.x = std::copysign(kPi / 2, sinX);
    e.y = std::atan2(2.0f * (w * y - x * z), 1.0f - 2.0f * (y * y + z * z));
    e.z = 0;
  }
  return {Wrap360(e.x * kRad2Deg), Wrap360(e.y * kRad2Deg), Wrap360(e.z * kRad2Deg)};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  const Vector3 q{x, y, z};
  // Gives the same result as q * v * inverse(q) with two cross products.
  const Vector3 t = Cross(q, v) * 2.0f;
  return v + t * w + Cross(q, t);
}

Quaternion Slerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float cosom = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping one takes the shorter arc, so a dot of -0.5 becomes
  // 0.5.
  if (cosom < 0) { cosom = -cosom; b = {-b.x, -b.y, -b.z, -b.w}; }
  float s0, s1;
  // For nearly equal rotations sinom approaches 0, so linear weights replace the division.
  if (1.0f - cosom > 1e-6f) {
    float omega = std::acos(cosom), sinom = std::sin(omega);
    s0 = std::sin((1.0f - t) * omega) / sinom;
    s1 = std::sin(t * omega) / sinom;
  } else {
    s0 = 1.0f - t;
    s1 = t;
  }
  Quaternion r{s0 * a.x + s1 * b.x, s0 * a.y + s1 * b.y, s0 * a.z + s1 * b.z, s0 * a.w + s1 * b.w};
  float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
  return {r.x / n, r.y / n, r.z / n, r.w / n};
}

float Angle(Quaternion a, Quaternion b) {
  float d = std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  // The min keeps rounding above 1 from making acos return NaN.
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Color Color::HSVToRGB(float h, float s, float v) {
  // Hue is in turns and wraps, so -0.25 acts as 0.75. With s = v = 1, hue 0.25 gives hp 1.5 and
  // colour (0.5, 1, 0).
  h = h - std::floor(h);
  float c = v * s;
  float hp = h * 6.0f;
  float xx = c * (1.0f - std::abs(std::fmod(hp, 2.0f) - 1.0f));
  float r = 0, g = 0, b = 0;
  if (hp < 1) { r = c; g = xx; }
  else if (hp < 2) { r = xx; g = c; }
  else if (hp < 3) { g = c; b = xx; }
  else if (hp < 4) { g = xx; b = c; }
  else if (hp < 5) { r = xx; b = c; }
  else { r = c; b = xx; }
  float m = v - c;
  return {r + m, g + m, b + m, 1.0f};
}

float Mathf::DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // Picks the shorter way round: 10 to 350 gives 340, then -20.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

}  // namespace engine
