// Host-internal: the device's current states as the rasteriser needs them.
#pragma once

#include "host/d3d9/rasterizer.h"
#include "host/d3d9/soft_objects.h"

// false when there is nothing to draw into.
bool softRasterSetup(SoftDevice* device, SoftTexture* texture, RasterTarget& target, RasterTexture& rasterTexture,
    RasterState& state);
