// JPEG files through libjpeg, read straight into blue, green, red, alpha.
// libjpeg reports fatal errors through error_exit, which jumps back here;
// nothing with a destructor lives between the setjmp and the jump.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

#include "host/d3d9/image_decode.h"

namespace {

struct JpegError {
    jpeg_error_mgr manager;
    jmp_buf back;
    bool truncated;
};

void fail(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegError*>(info->err)->back, 1);
}

// Warnings are not shown; running out of data is remembered, since libjpeg
// would otherwise finish the picture in grey.
void quiet(j_common_ptr info, int level)
{
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        reinterpret_cast<JpegError*>(info->err)->truncated = true;
}

// Huffman coding spends at least one bit on each 8 x 8 block of the picture;
// a file too short for that claims a size it cannot hold. Arithmetic coding
// has no such floor.
bool holdsEveryBlock(const jpeg_decompress_struct& info, size_t size)
{
    uint64_t blocks = (uint64_t)((info.image_width + 7) / 8) * ((info.image_height + 7) / 8);
    return info.arith_code || (uint64_t)size * 8 >= blocks;
}

} // namespace

HRESULT decodeJpeg(const uint8_t* data, size_t size, DecodedImage& image)
{
    if (size < 4 || size > 0x7FFFFFFF)
        return D3DXERR_INVALIDDATA;
    jpeg_decompress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = fail;
    error.manager.emit_message = quiet;
    error.truncated = false;
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        return D3DXERR_INVALIDDATA;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, (unsigned long)size);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width > imageMaxSide()
        || info.image_height > imageMaxSide() || !holdsEveryBlock(info, size)) {
        jpeg_destroy_decompress(&info);
        return D3DXERR_INVALIDDATA;
    }
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    if (info.output_components != 4 || !imageAllocate(image, info.output_width, info.output_height)) {
        jpeg_destroy_decompress(&info);
        return D3DXERR_INVALIDDATA;
    }
    image.kind = D3DXIFF_JPG;
    image.fileFormat = D3DFMT_X8R8G8B8;
    while (info.output_scanline < info.output_height && !error.truncated) {
        JSAMPROW row = (JSAMPROW)(image.pixels + (size_t)info.output_scanline * info.output_width);
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (!error.truncated)
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return error.truncated ? D3DXERR_INVALIDDATA : D3D_OK;
}
