// PNG files through libpng's simplified reader.
#include <png.h>

#include <cstring>

#include "host/d3d9/image_decode.h"

HRESULT decodePng(const uint8_t* data, size_t size, DecodedImage& image)
{
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size))
        return D3DXERR_INVALIDDATA;
    bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0 || png.colormap_entries > 0;
    png.format = PNG_FORMAT_BGRA;
    if (!imageAllocate(image, png.width, png.height)) {
        png_image_free(&png);
        return png.width == 0 || png.width > imageMaxSide || png.height > imageMaxSide ? D3DXERR_INVALIDDATA
                                                                                        : E_OUTOFMEMORY;
    }
    image.kind = D3DXIFF_PNG;
    image.fileFormat = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
    if (!png_image_finish_read(&png, nullptr, image.pixels, (png_int_32)(png.width * 4), nullptr)) {
        png_image_free(&png);
        return D3DXERR_INVALIDDATA;
    }
    return D3D_OK;
}
