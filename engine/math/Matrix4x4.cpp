/*
 * Builds the rotation, placement and projection matrices, inverts them and carries points through
 * the full projection. The builders start from the identity a default matrix holds and write just
 * the elements that differ. TRS builds on RotateZ, and MultiplyPoint adds the divide by w to
 * MultiplyPoint3x4.
 */
#include "engine/math/Matrix4x4.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

Matrix4x4 Matrix4x4::RotateZ(float degrees) {
    const float rad = degrees * Mathf::DEG_TO_RAD;
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    Matrix4x4 m;
    // The columns are the images of the axes: at 90 degrees c is about 0 and s is 1, so (1, 0)
    // goes to (0, 1).
    m(0, 0) = c;
    m(0, 1) = -s;
    m(1, 0) = s;
    m(1, 1) = c;
    return m;
}

Matrix4x4 Matrix4x4::TRS(Vector3 translation, float rotationZDegrees, Vector3 scale) {
    Matrix4x4 m = RotateZ(rotationZDegrees);
    // Multiplying each column by its axis scale equals Rotation * Scale without a full matrix
    // product. The translation is written afterwards into column 3, so it is neither scaled nor
    // rotated.
    for (int row = 0; row < 3; ++row) {
        m(row, 0) *= scale.x;
        m(row, 1) *= scale.y;
        m(row, 2) *= scale.z;
    }
    m(0, 3) = translation.x;
    m(1, 3) = translation.y;
    m(2, 3) = translation.z;
    return m;
}

// Each axis is scaled to length 2 and then shifted: left 0 and right 10 give scale 0.2 and offset
// -1, so 0 maps to -1 and 10 to 1. Opposite bounds must differ, as the code divides by their
// distance.
Matrix4x4 Matrix4x4::Orthographic(float left, float right, float bottom, float top, float near,
                                  float far) {
    Matrix4x4 m;
    m(0, 0) = 2.0f / (right - left);
    m(1, 1) = 2.0f / (top - bottom);
    m(2, 2) = 2.0f / (far - near);
    m(0, 3) = -(right + left) / (right - left);
    m(1, 3) = -(top + bottom) / (top - bottom);
    m(2, 3) = -(far + near) / (far - near);
    return m;
}

Matrix4x4 Matrix4x4::Inverse(bool* bInvertible) const {
    // Cofactor expansion (the classic 2x2 sub-determinant form).
    const auto& a = M;
    // The s terms come from elements 0 to 7 and the c terms from 8 to 15; the determinant and
    // every cofactor reuse them. For a scale of (2, 1, 1), s0 is 2 and c5 is 1, so det is 2 and
    // b[0] becomes 0.5.
    const float s0 = a[0] * a[5] - a[4] * a[1];
    const float s1 = a[0] * a[6] - a[4] * a[2];
    const float s2 = a[0] * a[7] - a[4] * a[3];
    const float s3 = a[1] * a[6] - a[5] * a[2];
    const float s4 = a[1] * a[7] - a[5] * a[3];
    const float s5 = a[2] * a[7] - a[6] * a[3];
    const float c5 = a[10] * a[15] - a[14] * a[11];
    const float c4 = a[9] * a[15] - a[13] * a[11];
    const float c3 = a[9] * a[14] - a[13] * a[10];
    const float c2 = a[8] * a[15] - a[12] * a[11];
    const float c1 = a[8] * a[14] - a[12] * a[10];
    const float c0 = a[8] * a[13] - a[12] * a[9];
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (bInvertible != nullptr) {
        *bInvertible = det != 0.0f && std::isfinite(det);
    }
    // The test is for exactly zero, so a nearly singular matrix is still inverted and gives very
    // large elements. NaN or infinite input ends here as well.
    if (det == 0.0f || !std::isfinite(det)) {
        return Zero();
    }
    const float inv = 1.0f / det;
    Matrix4x4 r;
    auto& b = r.M;
    b[0] = (a[5] * c5 - a[6] * c4 + a[7] * c3) * inv;
    b[4] = (-a[4] * c5 + a[6] * c2 - a[7] * c1) * inv;
    b[8] = (a[4] * c4 - a[5] * c2 + a[7] * c0) * inv;
    b[12] = (-a[4] * c3 + a[5] * c1 - a[6] * c0) * inv;
    b[1] = (-a[1] * c5 + a[2] * c4 - a[3] * c3) * inv;
    b[5] = (a[0] * c5 - a[2] * c2 + a[3] * c1) * inv;
    b[9] = (-a[0] * c4 + a[1] * c2 - a[3] * c0) * inv;
    b[13] = (a[0] * c3 - a[1] * c1 + a[2] * c0) * inv;
    b[2] = (a[13] * s5 - a[14] * s4 + a[15] * s3) * inv;
    b[6] = (-a[12] * s5 + a[14] * s2 - a[15] * s1) * inv;
    b[10] = (a[12] * s4 - a[13] * s2 + a[15] * s0) * inv;
    b[14] = (-a[12] * s3 + a[13] * s1 - a[14] * s0) * inv;
    b[3] = (-a[9] * s5 + a[10] * s4 - a[11] * s3) * inv;
    b[7] = (a[8] * s5 - a[10] * s2 + a[11] * s1) * inv;
    b[11] = (-a[8] * s4 + a[9] * s2 - a[11] * s0) * inv;
    b[15] = (a[8] * s3 - a[9] * s1 + a[10] * s0) * inv;
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector3 r = MultiplyPoint3x4(p);
    const float w = M[3] * p.x + M[7] * p.y + M[11] * p.z + M[15];
    // With w = 0 there is no finite point to divide down to, so the undivided coordinates are
    // returned; with w = 1 the divide would change nothing.
    if (w == 0.0f || w == 1.0f) {
        return r;
    }
    return r * (1.0f / w);
}

} // namespace engine
