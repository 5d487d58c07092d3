/*
 * Builds 4×4 transforms and applies them to points and directions. Matrices are stored column by
 * column with the translation in m[12] to m[14], and vectors are columns on the right-hand side,
 * so in a * b the transform b acts first. A world point goes through a View matrix into camera
 * space, then through a projection into the -1 to 1 range, where MultiplyPoint divides by w.
 */
#include <cmath>

#include "engine/Render.h"

namespace engine {

// The columns are the scaled, rotated axes, so scale acts first, then rotation, then translation:
// with no rotation, s.x = 2 and p = (5, 0, 0), the point (1, 0, 0) lands on (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion r, Vector3 s) {
  const Vector3 x = r * Vector3{s.x, 0, 0};
  const Vector3 y = r * Vector3{0, s.y, 0};
  const Vector3 z = r * Vector3{0, 0, s.z};
  Matrix4x4 out;
  out.m[0] = x.x, out.m[1] = x.y, out.m[2] = x.z, out.m[3] = 0;
  out.m[4] = y.x, out.m[5] = y.y, out.m[6] = y.z, out.m[7] = 0;
  out.m[8] = z.x, out.m[9] = z.y, out.m[10] = z.z, out.m[11] = 0;
  out.m[12] = p.x, out.m[13] = p.y, out.m[14] = p.z, out.m[15] = 1;
  return out;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
  const float t = 1.0f / std::tan(fovY * kDeg2Rad * 0.5f);
  Matrix4x4 out;
  // Cells not set below must be 0, (3, 3) above all, or w would no longer equal z.
  for (float& v : out.m) v = 0;
  out(0, 0) = t / (aspect > 1e-6f ? aspect : 1.0f);
  out(1, 1) = t;
  // +z is forward, so w = z and depth grows with z.
  out(2, 2) = (f + n) / (f - n);
  // With n = 1 and f = 3 this row gives 2z - 3: depth 1 becomes -1 / 1 = -1 and depth 3 becomes 3
  // / 3 = 1. n and f must differ.
  out(2, 3) = -2.0f * f * n / (f - n);
  out(3, 2) = 1.0f;
  return out;
}

// Maps each range linearly to -1 to 1: with l = 0 and r = 800, x = 200 becomes 0.5 - 1 = -0.5.
// Opposite limits must differ, and cells not written here keep the default matrix's values.
Matrix4x4 Matrix4x4::Orthographic(float l, float r, float b, float t, float n, float f) {
  Matrix4x4 out;
  out(0, 0) = 2.0f / (r - l);
  out(1, 1) = 2.0f / (t - b);
  out(2, 2) = 2.0f / (f - n);
  out(0, 3) = -(r + l) / (r - l);
  out(1, 3) = -(t + b) / (t - b);
  out(2, 3) = -(f + n) / (f - n);
  return out;
}

Matrix4x4 Matrix4x4::View(Vector3 position, Quaternion rotation) {
  // The inverse of a rigid pose: transposed rotation, rotated negative translation.
  const Quaternion inv = rotation.Inverse();
  const Vector3 x = inv * Vector3::Right(), y = inv * Vector3::Up(), z = inv * Vector3::Forward();
  // The translation is rotated too, because a view-space point is inv * (p - position).
  const Vector3 t = inv * (-position);
  Matrix4x4 out;
  out.m[0] = x.x, out.m[1] = x.y, out.m[2] = x.z;
  out.m[4] = y.x, out.m[5] = y.y, out.m[6] = y.z;
  out.m[8] = z.x, out.m[9] = z.y, out.m[10] = z.z;
  out.m[12] = t.x, out.m[13] = t.y, out.m[14] = t.z;
  return out;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      // Sums go to a separate result, so a matrix can be multiplied by itself.
      float s = 0;
      for (int k = 0; k < 4; ++k) s += (*this)(r, k) * o(k, c);
      out(r, c) = s;
    }
  return out;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  // A point in the plane w = 0 has no projection and comes back as zero instead of infinity.
  const float iw = std::abs(w) > 1e-12f ? 1.0f / w : 0.0f;
  return {x * iw, y * iw, z * iw};
}

// Skips w, so it matches MultiplyPoint only when the bottom row is 0, 0, 0, 1, as TRS writes it.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out the translation, as a direction has no position; scale still changes its length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactor expansion (the classic 4×4 inverse).
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along one row and column, reusing the four cofactors already in inv.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 out;
  // A singular matrix yields a default-constructed one, with no other signal to the caller.
  if (std::abs(det) < 1e-20f) return out;
  const float id = 1.0f / det;
  for (int i = 0; i < 16; ++i) out.m[i] = inv[i] * id;
  return out;
}

}  // namespace engine
