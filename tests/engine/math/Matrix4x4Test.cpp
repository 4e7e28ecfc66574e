/*
 * Checks the matrix class against results worked out by hand: storage order, the order in which
 * products apply, rotation direction, TRS composition, inverses and the orthographic projection.
 * Most checks go through the two ExpectNear helpers, which allow for float rounding; the layout
 * and the singular case are compared exactly. Points are column vectors, so in a * b the matrix b
 * acts first, and the TRS and inverse tests build on that rule.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

using engine::Matrix4x4;
using engine::Vector3;

namespace {

// Reports each differing element by its index in M, which is column * 4 + row.
void ExpectNear(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-4f) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.M[i], b.M[i], eps) << "element " << i;
    }
}

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

} // namespace

TEST(Matrix4x4Test, LayoutIsColumnMajorWithTranslationInLastColumn) {
    // The last column starts at index 3 * 4 = 12, so M[12] and t(0, 3), row 0 of column 3, are the
    // same element.
    const Matrix4x4 t = Matrix4x4::Translate({3, 4, 5});
    EXPECT_EQ(t.M[12], 3.0f);
    EXPECT_EQ(t.M[13], 4.0f);
    EXPECT_EQ(t.M[14], 5.0f);
    EXPECT_EQ(t(0, 3), 3.0f);
}

TEST(Matrix4x4Test, ProductAppliesRightHandSideFirst) {
    const Matrix4x4 move = Matrix4x4::Translate({10, 0, 0});
    const Matrix4x4 scale = Matrix4x4::Scale({2, 2, 2});
    // Scale then move: (1,0,0) -> (2,0,0) -> (12,0,0); the other way gives 22.
    ExpectNear((move * scale).MultiplyPoint({1, 0, 0}), {12, 0, 0});
    ExpectNear((scale * move).MultiplyPoint({1, 0, 0}), {22, 0, 0});
}

TEST(Matrix4x4Test, RotateZTurnsCounterClockwiseInDegrees) {
    ExpectNear(Matrix4x4::RotateZ(90).MultiplyPoint({1, 0, 0}), {0, 1, 0});
    ExpectNear(Matrix4x4::RotateZ(-90).MultiplyPoint({1, 0, 0}), {0, -1, 0});
    ExpectNear(Matrix4x4::RotateZ(180).MultiplyVector({0, 2, 0}), {0, -2, 0});
}

TEST(Matrix4x4Test, TrsScalesThenRotatesThenTranslates) {
    const Matrix4x4 trs = Matrix4x4::TRS({5, -1, 2}, 90, {2, 3, 1});
    ExpectNear(trs, Matrix4x4::Translate({5, -1, 2}) * Matrix4x4::RotateZ(90) *
                        Matrix4x4::Scale({2, 3, 1}));
    // (1, 1) -> scaled (2, 3) -> rotated (-3, 2) -> moved (2, 1).
    ExpectNear(trs.MultiplyPoint({1, 1, 0}), {2, 1, 2});
}

TEST(Matrix4x4Test, InverseUndoesTransforms) {
    // The mirrored case has a negative determinant, which must still count as invertible.
    const Matrix4x4 cases[] = {
        Matrix4x4::TRS({5, -1, 2}, 33, {2, 3, 0.5f}),
        Matrix4x4::Orthographic(-8, 8, -4.5f, 4.5f, 0.3f, 1000),
        Matrix4x4::Scale({-1, 1, 1}) * Matrix4x4::Translate({1, 2, 3}),
    };
    for (const Matrix4x4& m : cases) {
        // Starts as the opposite of the expected answer, so the check passes only if Inverse
        // really writes the flag. The singular test below does the same with true.
        bool bInvertible = false;
        const Matrix4x4 inv = m.Inverse(&bInvertible);
        EXPECT_TRUE(bInvertible);
        ExpectNear(m * inv, Matrix4x4::Identity());
        ExpectNear(inv * m, Matrix4x4::Identity());
        // The tolerance is wider because the orthographic case squeezes a depth of 999.7 into 2,
        // so the way back multiplies rounding errors by about 500.
        ExpectNear(inv.MultiplyPoint(m.MultiplyPoint({0.5f, -2, 7})), {0.5f, -2, 7}, 1e-3f);
    }
}

TEST(Matrix4x4Test, SingularMatrixReportsNoInverse) {
    bool bInvertible = true;
    const Matrix4x4 inv = Matrix4x4::Scale({0, 1, 1}).Inverse(&bInvertible);
    EXPECT_FALSE(bInvertible);
    EXPECT_EQ(inv, Matrix4x4::Zero());
}

TEST(Matrix4x4Test, OrthographicMapsBoxOntoUnitCube) {
    const Matrix4x4 p = Matrix4x4::Orthographic(-8, 8, -4.5f, 4.5f, 0.3f, 1000);
    ExpectNear(p.MultiplyPoint({-8, -4.5f, 0.3f}), {-1, -1, -1});
    ExpectNear(p.MultiplyPoint({8, 4.5f, 1000}), {1, 1, 1});
    // 500.15 is halfway between the planes: (0.3 + 1000) / 2.
    ExpectNear(p.MultiplyPoint({0, 0, 500.15f}), {0, 0, 0});
}
