/*
 * Draws a picture by one of two paths, a D3DX sprite call or a textured quad sent to the device.
 * The colour is settled first and left in vertexColours, where both paths read it, so they rely on
 * draw having run. Each path builds its matrix by appending steps in the order they act on the
 * picture. Without the object its path needs, handed over by attach, a draw gives 0.
 */
#include "engine/graphics/sprite_drawer.h"

namespace {

const float degrees = 0.017453292f;

// Position, colour and texture coordinates: XYZ | DIFFUSE | TEX1.
struct WorldVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(WorldVertex) == 24, "world vertices are 24 bytes");
const DWORD worldVertexFormat = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// m := m x next, so that next applies after what m already holds.
void append(D3DXMATRIX& m, const D3DXMATRIX& next)
{
    D3DXMATRIX product;
    D3DXMatrixMultiply(&product, &m, &next);
    m = product;
}

} // namespace

// Both pointers are stored without taking a reference, so the caller must keep the objects alive
// while attached. The two sizes are ignored.
void SpriteDrawer::attach(IDirect3DDevice9* newDevice, ID3DXSprite* newSpriteObject, uint32_t, uint32_t)
{
    device = newDevice;
    spriteObject = newSpriteObject;
}

void SpriteDrawer::reset()
{
    device = nullptr;
    spriteObject = nullptr;
    mode = SpriteModeSprite;
    colour = 0xFFFFFFFF;
    for (uint32_t& c : vertexColours)
        c = 0xFFFFFFFF;
}

int SpriteDrawer::setMode(uint32_t newMode)
{
    mode = newMode;
    return 1;
}

int SpriteDrawer::draw(IDirect3DTexture9* texture, float x, float y, float z, int textureWidth, int textureHeight,
                       float sourceX, float sourceY, float sourceWidth, float sourceHeight, float alpha, float scaleX,
                       float scaleY, float angleX, float angleY, float angleZ, float pivotX, float pivotY)
{
    // The negated test also turns away a NaN alpha.
    if (texture == nullptr || !(alpha > 0.0f))
        return 0;
    uint32_t drawColour = colour;
    // At exactly 1 the colour keeps its own alpha byte; otherwise the byte is replaced, so 0.5
    // gives 127.5, cut to 127. The cap at 255 keeps larger values from losing high bits in the
    // shift.
    if (alpha != 1.0f) {
        const float scaled = alpha * 255.0f;
        const uint32_t a = scaled >= 255.0f ? 255u : (uint32_t)scaled;
        drawColour = (colour & 0x00FFFFFFu) | (a << 24);
    }
    for (uint32_t& c : vertexColours)
        c = drawColour;
    if (mode == SpriteModeWorld)
        return drawWorld(texture, x, y, z, textureWidth, textureHeight, sourceX, sourceY, sourceWidth, sourceHeight,
                         scaleX, scaleY, angleX, angleY, angleZ, pivotX, pivotY);
    return drawSprite(texture, x, y, sourceX, sourceY, sourceWidth, sourceHeight, scaleX, scaleY, angleX, angleY,
                      angleZ);
}

int SpriteDrawer::drawSprite(IDirect3DTexture9* texture, float x, float y, float sourceX, float sourceY,
                             float sourceWidth, float sourceHeight, float scaleX, float scaleY, float angleX,
                             float angleY, float angleZ)
{
    if (spriteObject == nullptr)
        return 0;
    RECT source;
    source.left = (LONG)sourceX;
    source.top = (LONG)sourceY;
    source.right = (LONG)(sourceX + sourceWidth);
    source.bottom = (LONG)(sourceY + sourceHeight);

    // The rectangle turns and scales about its centre, then moves to (x, y).
    const float w = sourceWidth, h = sourceHeight;
    D3DXMATRIX transform, step;
    D3DXMatrixIdentity(&transform);
    // A 100 by 50 rectangle at (10, 20) moves by (-50, -25) here and by (60, 45) in the last step,
    // so unturned and unscaled its top left corner lands on (10, 20).
    append(transform, *D3DXMatrixTranslation(&step, -w / 2, -h / 2, 1.0f));
    if (angleZ != 0.0f)
        append(transform, *D3DXMatrixRotationZ(&step, angleZ * degrees));
    if (angleY != 0.0f)
        append(transform, *D3DXMatrixRotationY(&step, angleY * degrees));
    if (angleX != 0.0f)
        append(transform, *D3DXMatrixRotationX(&step, angleX * degrees));
    // Scaling after the turns follows the screen's axes: a 100 by 50 picture turned by 90 degrees
    // about Z is 50 wide, and scaleX 2 makes it 100 wide. World mode scales first, along the
    // picture's own axes.
    if (scaleX != 1.0f || scaleY != 1.0f)
        append(transform, *D3DXMatrixScaling(&step, scaleX, scaleY, 0.001f));
    append(transform, *D3DXMatrixTranslation(&step, x + w / 2, y + h / 2, 0.0f));
    spriteObject->DrawTransform(texture, &source, &transform, vertexColours[0]);
    return 1;
}

int SpriteDrawer::drawWorld(IDirect3DTexture9* texture, float x, float y, float z, int textureWidth,
                            int textureHeight, float sourceX, float sourceY, float sourceWidth, float sourceHeight,
                            float scaleX, float scaleY, float angleX, float angleY, float angleZ, float pivotX,
                            float pivotY)
{
    if (device == nullptr)
        return 0;
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetTexture(0, texture);
    scaleX *= 0.9998f;
    scaleY *= 0.9998f;

    float right = sourceX + sourceWidth;
    float bottom = sourceY + sourceHeight;
    const float tw = (float)textureWidth, th = (float)textureHeight;
    // With a texture 256 wide, x 200 and width 100 give right 300, so the width drops by 44 to 56.
    // The cut must precede the pivot, whose centre is then 28.
    if (right > tw) {
        sourceWidth -= right - tw;
        right = tw;
    }
    if (bottom > th) {
        sourceHeight -= bottom - th;
        bottom = th;
    }
    const float px = pivotX < PivotCentre ? pivotX : sourceWidth / 2;
    const float py = pivotY < PivotCentre ? pivotY : sourceHeight / 2;
    const float uL = sourceX / tw, uR = right / tw, vT = sourceY / th, vB = bottom / th;
    const uint32_t c = vertexColours[0];
    // The pivot lies at the origin, so scaling and turns work about it. The zigzag corner order
    // lets the strip's two triangles fill the rectangle.
    const WorldVertex quad[4] = {
        {px, sourceHeight - py, 0.0f, c, uR, vB},
        {px - sourceWidth, sourceHeight - py, 0.0f, c, uL, vB},
        {px, -py, 0.0f, c, uR, vT},
        {px - sourceWidth, -py, 0.0f, c, uL, vT},
    };

    D3DXMATRIX world, step;
    D3DXMatrixScaling(&world, 0.001f * scaleX, 0.001f * scaleY, 0.001f);
    // At angleZ 0 this is a half turn that negates x and y, bringing the vT edge to +py.
    append(world, *D3DXMatrixRotationZ(&step, (180.0f - angleZ) * degrees));
    append(world, *D3DXMatrixRotationY(&step, (360.0f - angleY) * degrees));
    append(world, *D3DXMatrixRotationX(&step, (360.0f - angleX) * degrees));
    append(world, *D3DXMatrixTranslation(&step, 0.001f * x, -0.001f * y, 0.001f * z));
    device->SetTransform(D3DTS_WORLD, &world);
    device->SetFVF(worldVertexFormat);
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(WorldVertex));
    return 1;
}
