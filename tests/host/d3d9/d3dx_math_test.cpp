// The D3DX matrix helpers against values worked out by hand (row vectors,
// left-handed).
#include <gtest/gtest.h>

#include "host/d3d9/d3dx9.h"

namespace {

const float halfPi = 1.5707963f;

// Fills the matrix row by row and expects exactly sixteen values: fewer leave elements unset, more
// would write past the end.
D3DXMATRIX rows(std::initializer_list<float> values)
{
    D3DXMATRIX m;
    int i = 0;
    for (float v : values) {
        m.m[i / 4][i % 4] = v;
        ++i;
    }
    return m;
}

struct MatrixCase {
    const char* name;
    D3DXMATRIX (*build)();
    D3DXMATRIX expected;
};

// The D3DX builders return the pointer they were given, so the dereference copies the local matrix
// out before it goes away.
D3DXMATRIX translation() { D3DXMATRIX m; return *D3DXMatrixTranslation(&m, 1, 2, 3); }
D3DXMATRIX scaling() { D3DXMATRIX m; return *D3DXMatrixScaling(&m, 2, 3, 4); }
D3DXMATRIX rotationX() { D3DXMATRIX m; return *D3DXMatrixRotationX(&m, halfPi); }
D3DXMATRIX rotationY() { D3DXMATRIX m; return *D3DXMatrixRotationY(&m, halfPi); }
D3DXMATRIX rotationZ() { D3DXMATRIX m; return *D3DXMatrixRotationZ(&m, halfPi); }
// With row vectors the left factor acts first: x = 0 moves to 1 and is then doubled to 2, the 2 in
// the last row of the expected matrix. The other order would leave 1 there.
D3DXMATRIX translateThenScale()
{
    D3DXMATRIX t, s, out;
    D3DXMatrixTranslation(&t, 1, 0, 0);
    D3DXMatrixScaling(&s, 2, 2, 2);
    return *D3DXMatrixMultiply(&out, &t, &s);
}
D3DXMATRIX lookFromFront()
{
    D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX m;
    return *D3DXMatrixLookAtLH(&m, &eye, &at, &up);
}
// Looking along -z turns the right-hand axis to -x, hence the two -1 entries. The origin still
// lies 5 in front of the eye.
D3DXMATRIX lookFromBehind()
{
    D3DXVECTOR3 eye(0, 0, 5), at(0, 0, 0), up(0, 1, 0);
    D3DXMATRIX m;
    return *D3DXMatrixLookAtLH(&m, &eye, &at, &up);
}
// A right angle of view gives a y scale of 1, and the aspect of 2 halves it for x. Depth uses 3 /
// (3 - 1) = 1.5 and -1 * 1.5 = -1.5.
D3DXMATRIX perspective()
{
    D3DXMATRIX m;
    return *D3DXMatrixPerspectiveFovLH(&m, halfPi, 2, 1, 3);
}

TEST(D3dxMathTest, MatricesMatchHandValues)
{
    const MatrixCase cases[] = {
        {"translation", translation, rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1})},
        {"scaling", scaling, rows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1})},
        {"rotation x", rotationX, rows({1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1})},
        {"rotation y", rotationY, rows({0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
        {"rotation z", rotationZ, rows({0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1})},
        {"left factor applies first", translateThenScale, rows({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 0, 0, 1})},
        {"look at from -z", lookFromFront, rows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1})},
        {"look at from +z", lookFromBehind, rows({-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 5, 1})},
        {"perspective", perspective, rows({0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0})},
    };
    for (const MatrixCase& c : cases) {
        D3DXMATRIX m = c.build();
        // The float halfPi is not exact, so its cosine is not quite zero and the elements need a
        // tolerance.
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(m.m[i / 4][i % 4], c.expected.m[i / 4][i % 4], 1e-6f) << c.name << " element " << i;
    }
}

TEST(D3dxMathTest, PerspectiveMapsNearAndFarToZeroAndOne)
{
    D3DXMATRIX m = perspective();
    D3DXVECTOR3 nearPoint(0, 0, 1), farPoint(1, 1, 3), out;
    D3DXVec3TransformCoord(&out, &nearPoint, &m);
    EXPECT_NEAR(out.z, 0, 1e-6f);
    // The transform divides by w, which is the view z of 3 here: z is (3 * 1.5 - 1.5) / 3 = 1, and
    // x is 0.5 / 3.
    D3DXVec3TransformCoord(&out, &farPoint, &m);
    EXPECT_NEAR(out.z, 1, 1e-6f);
    EXPECT_NEAR(out.x, 0.5f / 3, 1e-6f);
    EXPECT_NEAR(out.y, 1.0f / 3, 1e-6f);
}

TEST(D3dxMathTest, MultiplyMayWriteOverItsInput)
{
    D3DXMATRIX a = rotationZ(), b = rotationZ();
    D3DXMatrixMultiply(&a, &a, &b); // a half turn
    EXPECT_NEAR(a._11, -1, 1e-6f);
    EXPECT_NEAR(a._22, -1, 1e-6f);
    // This element catches a product written straight into its input: once _11 is overwritten with
    // -1, computing _12 from it would give -1 and not 0.
    EXPECT_NEAR(a._12, 0, 1e-6f);
}

} // namespace
