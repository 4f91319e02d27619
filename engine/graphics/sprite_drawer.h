// Draws one rectangle of a texture with a position, scale, three rotations and
// an opacity: in screen pixels through the D3DX sprite object (sprite mode),
// or as a textured quad in the camera's 3-D space (world mode).
#pragma once

#include <cstdint>

#include "host/d3d9/d3dx9.h"

class SpriteDrawer {
public:
    static constexpr uint32_t SpriteModeSprite = 0x300;
    static constexpr uint32_t SpriteModeWorld = 0x200;
    // A pivot at or above this value means the rectangle's centre.
    static constexpr float PivotCentre = 9990.0f;

    SpriteDrawer() { reset(); }
    virtual ~SpriteDrawer() {}

    void attach(IDirect3DDevice9* device, ID3DXSprite* spriteObject, uint32_t width, uint32_t height);
    void reset();
    int setMode(uint32_t mode);
    int draw(IDirect3DTexture9* texture, float x, float y, float z, int textureWidth, int textureHeight,
             float sourceX, float sourceY, float sourceWidth, float sourceHeight, float alpha, float scaleX,
             float scaleY, float angleX, float angleY, float angleZ, float pivotX, float pivotY);

    IDirect3DDevice9* device;
    ID3DXSprite* spriteObject;
    uint32_t mode;
    uint32_t vertexColours[4];
    uint32_t colour; // callers tint a draw by setting it around the call

private:
    int drawSprite(IDirect3DTexture9* texture, float x, float y, float sourceX, float sourceY, float sourceWidth,
                   float sourceHeight, float scaleX, float scaleY, float angleX, float angleY, float angleZ);
    int drawWorld(IDirect3DTexture9* texture, float x, float y, float z, int textureWidth, int textureHeight,
                  float sourceX, float sourceY, float sourceWidth, float sourceHeight, float scaleX, float scaleY,
                  float angleX, float angleY, float angleZ, float pivotX, float pivotY);
};
