// The D3DX matrix and vector helpers against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>

#include "platform/d3dx9.h"

namespace {

// Builds matrices and unit vectors with the D3DX helpers and compares the numbers with expected
// ones. Each matrix case pairs a callback that fills a matrix with the sixteen entries it should
// hold, and one loop runs them all through the same comparison. The expected rows follow the
// row-vector convention, so a translation sits in the fourth row.
constexpr float kHalfPi = 1.5707964f;

// The list must hold sixteen values, given row by row: the loops count the entries of the matrix,
// not those of the list.
D3DXMATRIX Rows(std::initializer_list<float> values) {
    D3DXMATRIX matrix;
    const float* value = values.begin();
    for (auto& row : matrix.m) {
        for (float& entry : row) {
            entry = *value++;
        }
    }
    return matrix;
}

// The tolerance is absolute. For the largest entry here, 15 * r3 or about 8.66, neighbouring
// floats lie about 9.5e-7 apart, so that entry may be off by one step at most.
void ExpectMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, const char* what) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], 1e-6) << what << " at [" << i << "][" << j << "]";
        }
    }
}

TEST(D3DXMath, MatricesMatchHandComputedValues) {
    const float r2 = 1 / std::sqrt(2.0f), r3 = 1 / std::sqrt(3.0f), r6 = 1 / std::sqrt(6.0f);
    const D3DXVECTOR3 origin(0, 0, 0), up(0, 1, 0);
    struct Case {
        const char* what;
        std::function<void(D3DXMATRIX*)> make;
        D3DXMATRIX expected;
    };
    const Case cases[] = {
        {"identity", [](D3DXMATRIX* m) { D3DXMatrixIdentity(m); },
         Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"translation", [](D3DXMATRIX* m) { D3DXMatrixTranslation(m, 1, 2, 3); },
         Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1})},
        {"scaling", [](D3DXMATRIX* m) { D3DXMatrixScaling(m, 2, 3, 4); },
         Rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1})},
        {"rotation x", [](D3DXMATRIX* m) { D3DXMatrixRotationX(m, kHalfPi); },
         Rows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1})},
        {"rotation y", [](D3DXMATRIX* m) { D3DXMatrixRotationY(m, kHalfPi); },
         Rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
        {"rotation z", [](D3DXMATRIX* m) { D3DXMatrixRotationZ(m, kHalfPi); },
         Rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        // The left factor acts first: scale the translation too.
        {"translation times scaling",
         [](D3DXMATRIX* m) {
             // The calls nest because each helper returns its output pointer; t and s only give
             // the factors somewhere to live. The offset (1, 2, 3) comes out as (2, 4, 6), where
             // the opposite order would leave it unscaled.
             D3DXMATRIX t, s;
             D3DXMatrixMultiply(m, D3DXMatrixTranslation(&t, 1, 2, 3), D3DXMatrixScaling(&s, 2, 2, 2));
         },
         Rows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 4, 6, 1})},
        {"product operator, in place",
         [](D3DXMATRIX* m) {
             // Squaring into its own operand shows whether the product reads entries it has
             // already overwritten. A quarter turn followed by a step of 1 along x, done twice,
             // gives a half turn, and the offset (1, 0) turns to (0, 1) and gains another (1, 0),
             // ending at (1, 1).
             D3DXMATRIX r;
             D3DXMatrixRotationZ(m, kHalfPi);
             *m *= *D3DXMatrixTranslation(&r, 1, 0, 0);
             *m = *m * *m;
         },
         Rows({-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 1})},
        {"look at from the start camera",
         [&](D3DXMATRIX* m) {
             // The eye is sqrt(75) = 15 * r3 from the origin, so the origin must land at that
             // depth, straight ahead.
             const D3DXVECTOR3 eye(5, 5, -5);
             D3DXMatrixLookAtLH(m, &eye, &origin, &up);
         },
         Rows({r2, -r6, -r3, 0, 0, 2 * r6, -r3, 0, r2, r6, r3, 0, 0, 0, 15 * r3, 1})},
        {"look at from behind", [&](D3DXMATRIX* m) {
             const D3DXVECTOR3 eye(0, 0, -5);
             D3DXMatrixLookAtLH(m, &eye, &origin, &up);
         },
         Rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1})},
        {"perspective", [](D3DXMATRIX* m) { D3DXMatrixPerspectiveFovLH(m, kHalfPi, 2.0f, 1.0f, 101.0f); },
         Rows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0})},
        {"scaling then translation",
         [](D3DXMATRIX* m) {
             const D3DXVECTOR3 s(7, 1, 7), t(0, -0.5f, 0);
             D3DXMatrixTransformation(m, nullptr, nullptr, &s, nullptr, nullptr, &t);
         },
         Rows({7, 0, 0, 0, 0, 1, 0, 0, 0, 0, 7, 0, 0, -0.5f, 0, 1})},
        {"scaling about a centre",
         [](D3DXMATRIX* m) {
             // Scaling by 2 about (1, 1, 1) moves the origin to (-1, -1, -1); the translation then
             // adds 3 to z, hence the last row's -1, -1, 2.
             const D3DXVECTOR3 c(1, 1, 1), s(2, 2, 2), t(0, 0, 3);
             D3DXMatrixTransformation(m, &c, nullptr, &s, nullptr, nullptr, &t);
         },
         Rows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, -1, -1, 2, 1})},
    };
    for (const Case& c : cases) {
        D3DXMATRIX actual;
        c.make(&actual);
        ExpectMatrixNear(actual, c.expected, c.what);
    }
}

TEST(D3DXMath, NormalizeScalesToUnitLengthAndKeepsZero) {
    struct Case {
        D3DXVECTOR3 in, out;
    };
    const Case cases[] = {
        {{-5, -6, 5}, {-0.5391639f, -0.6469966f, 0.5391639f}},
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        D3DXVECTOR3 out;
        // The helper must hand back its output pointer, which is what lets calls be nested.
        EXPECT_EQ(D3DXVec3Normalize(&out, &c.in), &out);
        EXPECT_NEAR(out.x, c.out.x, 1e-6);
        EXPECT_NEAR(out.y, c.out.y, 1e-6);
        EXPECT_NEAR(out.z, c.out.z, 1e-6);
    }
}

}  // namespace
