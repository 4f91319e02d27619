// D3DX matrix helpers: row vectors (v' = v x M), left-handed.
#include <cmath>

#include "host/d3d9/d3dx9.h"

namespace {

D3DXVECTOR3 sub(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The operand order sets the sign: swapping a and b negates the result. D3DXMatrixLookAtLH depends
// on this for its left-handed axes.
D3DXVECTOR3 cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

D3DXVECTOR3 normalize(const D3DXVECTOR3& v)
{
    float length = std::sqrt(dot(v, v));
    // A zero vector comes back unchanged instead of being divided by zero, so D3DXMatrixLookAtLH
    // with eye equal to at yields zero axes, not NaN.
    if (length == 0)
        return v;
    return {v.x / length, v.y / length, v.z / length};
}

} // namespace

D3DXMATRIX D3DXMATRIX::operator*(const D3DXMATRIX& right) const
{
    D3DXMATRIX out;
    D3DXMatrixMultiply(&out, this, &right);
    return out;
}

D3DXMATRIX* D3DXMatrixIdentity(D3DXMATRIX* out)
{
    *out = D3DXMATRIX(D3DMATRIX{});
    out->_11 = out->_22 = out->_33 = out->_44 = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixMultiply(D3DXMATRIX* out, const D3DXMATRIX* a, const D3DXMATRIX* b)
{
    // The product is built in a local so that out may be the same matrix as a or b; writing
    // straight to out would overwrite elements that later sums still read.
    D3DXMATRIX r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[row][col] = a->m[row][0] * b->m[0][col] + a->m[row][1] * b->m[1][col] + a->m[row][2] * b->m[2][col]
                + a->m[row][3] * b->m[3][col];
    *out = r;
    return out;
}

// Row vectors put the offset in the fourth row, where the implied w of 1 picks it up: with x = 10,
// the point (1, 2, 3) moves to (11, 2, 3).
D3DXMATRIX* D3DXMatrixTranslation(D3DXMATRIX* out, float x, float y, float z)
{
    D3DXMatrixIdentity(out);
    out->_41 = x;
    out->_42 = y;
    out->_43 = z;
    return out;
}

D3DXMATRIX* D3DXMatrixScaling(D3DXMATRIX* out, float sx, float sy, float sz)
{
    D3DXMatrixIdentity(out);
    out->_11 = sx;
    out->_22 = sy;
    out->_33 = sz;
    return out;
}

// A quarter turn takes +y to +z.
D3DXMATRIX* D3DXMatrixRotationX(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_22 = c;
    out->_23 = s;
    out->_32 = -s;
    out->_33 = c;
    return out;
}

// A quarter turn takes +z to +x, so the negated sine sits in the first row here, not in the lower
// one as for X and Z.
D3DXMATRIX* D3DXMatrixRotationY(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_13 = -s;
    out->_31 = s;
    out->_33 = c;
    return out;
}

// A quarter turn takes +x to +y.
D3DXMATRIX* D3DXMatrixRotationZ(D3DXMATRIX* out, float angle)
{
    float c = std::cos(angle), s = std::sin(angle);
    D3DXMatrixIdentity(out);
    out->_11 = c;
    out->_12 = s;
    out->_21 = -s;
    out->_22 = c;
    return out;
}

// The camera axes fill the columns, so multiplying a row vector takes its dot product with each
// axis, and the fourth row moves the eye to the origin. With eye (0, 0, -5), at the origin and up
// +y, _43 is 5: the target lies at depth 5. An up vector parallel to the view direction leaves x
// and y zero.
D3DXMATRIX* D3DXMatrixLookAtLH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    D3DXVECTOR3 z = normalize(sub(*at, *eye));
    D3DXVECTOR3 x = normalize(cross(*up, z));
    // No normalizing is needed: z and x are already perpendicular and of unit length.
    D3DXVECTOR3 y = cross(z, x);
    D3DXMatrixIdentity(out);
    out->_11 = x.x;
    out->_21 = x.y;
    out->_31 = x.z;
    out->_12 = y.x;
    out->_22 = y.y;
    out->_32 = y.z;
    out->_13 = z.x;
    out->_23 = z.y;
    out->_33 = z.z;
    out->_41 = -dot(x, *eye);
    out->_42 = -dot(y, *eye);
    out->_43 = -dot(z, *eye);
    return out;
}

// _34 copies z into w, so the later division maps zNear to depth 0 and zFar to 1. With 1 and 101,
// _33 is 1.01 and _43 is -1.01: z = 101 gives 101 / 101 = 1. zNear and zFar must differ, and
// aspect must not be 0.
D3DXMATRIX* D3DXMatrixPerspectiveFovLH(D3DXMATRIX* out, float fovY, float aspect, float zNear, float zFar)
{
    float yScale = 1.0f / std::tan(fovY / 2);
    *out = D3DXMATRIX(D3DMATRIX{});
    out->_11 = yScale / aspect;
    out->_22 = yScale;
    out->_33 = zFar / (zFar - zNear);
    out->_34 = 1.0f;
    out->_43 = -zNear * zFar / (zFar - zNear);
    return out;
}

D3DXVECTOR3* D3DXVec3TransformCoord(D3DXVECTOR3* out, const D3DXVECTOR3* v, const D3DXMATRIX* m)
{
    float x = v->x * m->_11 + v->y * m->_21 + v->z * m->_31 + m->_41;
    float y = v->x * m->_12 + v->y * m->_22 + v->z * m->_32 + m->_42;
    float z = v->x * m->_13 + v->y * m->_23 + v->z * m->_33 + m->_43;
    float w = v->x * m->_14 + v->y * m->_24 + v->z * m->_34 + m->_44;
    // With w at 0 the undivided coordinates are returned. All sums are in locals by now, so out
    // may be the same vector as v.
    if (w == 0)
        w = 1;
    *out = D3DXVECTOR3(x / w, y / w, z / w);
    return out;
}
