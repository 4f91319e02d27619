// The raster state of the scaled-quad tests: linear filtering both ways, no
// culling, clamped or wrapped, opaque or blended half transparent.
#pragma once

#include "host/d3d9/d3d9.h"
#include "host/d3d9/rasterizer.h"

inline RasterState linearQuadState(bool wrap, bool fade)
{
    const BlendSetup blend = fade ? blendSetup(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA) : blendSetup(FALSE, 0, 0);
    return {blend, 0, 0, true, true, wrap, wrap, D3DCULL_NONE};
}
