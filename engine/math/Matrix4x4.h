#pragma once
// 4x4 float matrix for placing things in the world and projecting them onto the screen.
//
// Layout: column vectors, so a point p is transformed as M * p and A * B applies B first.
// Storage is column-major: element (row, column) lives at M[column * 4 + row], the translation
// sits in the last column (elements 12, 13, 14). This is the layout graphics APIs expect.

#include "engine/math/Vector.h"

#include <array>

namespace engine {

struct Matrix4x4 {
    std::array<float, 16> M{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4x4 Identity() { return {}; }
    static constexpr Matrix4x4 Zero() {
        Matrix4x4 m;
        m.M.fill(0.0f);
        return m;
    }

    constexpr float& operator()(int row, int column) { return M[column * 4 + row]; }
    constexpr float operator()(int row, int column) const { return M[column * 4 + row]; }

    constexpr Matrix4x4 operator*(const Matrix4x4& o) const {
        Matrix4x4 r = Zero();
        for (int c = 0; c < 4; ++c) {
            for (int k = 0; k < 4; ++k) {
                const float b = o(k, c);
                for (int row = 0; row < 4; ++row) {
                    r(row, c) += (*this)(row, k) * b;
                }
            }
        }
        return r;
    }

    constexpr bool operator==(const Matrix4x4&) const = default;

    static constexpr Matrix4x4 Translate(Vector3 t) {
        Matrix4x4 m;
        m(0, 3) = t.x;
        m(1, 3) = t.y;
        m(2, 3) = t.z;
        return m;
    }

    static constexpr Matrix4x4 Scale(Vector3 s) {
        Matrix4x4 m;
        m(0, 0) = s.x;
        m(1, 1) = s.y;
        m(2, 2) = s.z;
        return m;
    }

    // Counter-clockwise about +z (x towards y) for positive angles.
    static Matrix4x4 RotateZ(float degrees);

    // Translation * RotationZ * Scale: scale first, then rotate, then move.
    static Matrix4x4 TRS(Vector3 translation, float rotationZDegrees, Vector3 scale);

    // Maps the box [left, right] x [bottom, top] x [near, far] onto [-1, 1] on every axis.
    // Depth: near -> -1, far -> +1 (the viewer looks along +z).
    static Matrix4x4 Orthographic(float left, float right, float bottom, float top, float near,
                                  float far);

    // Full 4x4 inverse. A singular matrix (for example a projection squeezed by x scale 0)
    // has none: the result is then the zero matrix and *bInvertible (when given) is false.
    Matrix4x4 Inverse(bool* bInvertible = nullptr) const;

    // Transforms a point (w = 1) including the perspective divide.
    Vector3 MultiplyPoint(Vector3 p) const;
    // Transforms a point (w = 1) assuming the last row is (0, 0, 0, 1): cheaper.
    constexpr Vector3 MultiplyPoint3x4(Vector3 p) const {
        return {M[0] * p.x + M[4] * p.y + M[8] * p.z + M[12],
                M[1] * p.x + M[5] * p.y + M[9] * p.z + M[13],
                M[2] * p.x + M[6] * p.y + M[10] * p.z + M[14]};
    }
    // Transforms a direction (w = 0): no translation.
    constexpr Vector3 MultiplyVector(Vector3 v) const {
        return {M[0] * v.x + M[4] * v.y + M[8] * v.z, M[1] * v.x + M[5] * v.y + M[9] * v.z,
                M[2] * v.x + M[6] * v.y + M[10] * v.z};
    }

    constexpr Vector3 GetTranslation() const { return {M[12], M[13], M[14]}; }
};

} // namespace engine
