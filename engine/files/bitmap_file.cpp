/*
 * Holds one picture in memory and moves it to and from uncompressed 24-bit BMP files. A shared
 * layout step computes the sizes for allocate and setFormat; loadBmp checks the header before it
 * allocates and reads, and saveBmp writes a temporary file that is renamed at the end. The kind
 * field marks an empty bitmap and decides how the buffer is freed, so it must match the way that
 * buffer was made.
 */
#include "engine/files/bitmap_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/files/file_locator.h"
#include "engine/platform/byte_order.h"
#include "host/win32/crt_files.h"

namespace {

const uint32_t InfoHeaderSize = 40;
const uint16_t Signature = 0x4D42;  // "BM"

// Rows in a BMP file are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes and takes
// 16.
uint32_t fileRowBytes(uint32_t width)
{
    return (width * 3 + 3) & ~3u;
}

// Leaves the file at its start again, because loadBmp reads the header straight afterwards.
long fileLength(FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    long length = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return -1;
    return length;
}

// The headers and rows of a bitmap, written to an open file; 1 when every byte went out.
int writeBmp(FILE* file, const Bitmap& bitmap)
{
    const uint32_t rowBytes = fileRowBytes(bitmap.width);
    uint8_t header[Bitmap::HeaderSize] = {};
    writeU16(header, Signature);
    writeU32(header + 2, rowBytes * bitmap.height + Bitmap::HeaderSize);
    writeU32(header + 10, Bitmap::HeaderSize);
    writeU32(header + 14, InfoHeaderSize);
    writeU32(header + 18, bitmap.width);
    // A positive height means bottom-up rows, hence the loop below from the last row to the first.
    writeU32(header + 22, bitmap.height);
    writeU16(header + 26, 1);
    writeU16(header + 28, 24);
    if (std::fwrite(header, 1, sizeof header, file) != sizeof header)
        return 0;
    // A 32-bit buffer goes out as the 24-bit file that its header promises.
    std::vector<uint8_t> row(rowBytes, 0);
    const uint32_t pixelBytes = bitmap.bitsPerPixel / 8;
    for (uint32_t y = bitmap.height; y-- > 0;) {
        const uint8_t* source = bitmap.pixels + (size_t)y * bitmap.stride;
        // A fourth byte per pixel is dropped, and the padding keeps the zeros the vector began
        // with.
        for (uint32_t x = 0; x < bitmap.width; ++x)
            std::memcpy(&row[(size_t)x * 3], source + (size_t)x * pixelBytes, 3);
        if (std::fwrite(row.data(), 1, rowBytes, file) != rowBytes)
            return 0;
    }
    return std::fflush(file) == 0;
}

} // namespace

Bitmap::Bitmap()
{
    reset();
}

Bitmap::~Bitmap()
{
    release();
}

// Forgets the buffer without freeing it; an owned one has to go through release().
void Bitmap::reset()
{
    kind = BitmapEmpty;
    bitsPerPixel = 0;
    pixels = nullptr;
    width = 0;
    height = 0;
    byteSize = 0;
    stride = 0;
}

void Bitmap::release()
{
    if (kind == BitmapEmpty)
        return;
    // allocate() uses calloc, so its two kinds need free; mixing that with delete[] is undefined
    // behaviour.
    if (kind == BitmapOwn24 || kind == BitmapOwn32)
        std::free(pixels);
    else
        delete[] pixels;
    reset();
}

int Bitmap::describe(int format, uint32_t newWidth, uint32_t newHeight)
{
    // Rows in memory and in the file can differ: 5 x 2 in the 32-bit format gives a stride of 20
    // and a buffer of 40 bytes, but file rows of 16 and a byteSize of 32.
    const uint64_t rowBytes = ((uint64_t)newWidth * 3 + 3) & ~(uint64_t)3;
    const uint64_t newStride = format == BitmapFormat32 ? (uint64_t)newWidth * 4 : rowBytes;
    if (newStride * newHeight > UINT32_MAX || rowBytes * newHeight > UINT32_MAX)
        return 0;
    bitsPerPixel = format == BitmapFormat32 ? 32 : 24;
    width = newWidth;
    height = newHeight;
    stride = (uint32_t)newStride;
    // The pixel data of the BMP file of this size.
    byteSize = (uint32_t)(rowBytes * newHeight);
    return 1;
}

int Bitmap::allocate(uint32_t newWidth, uint32_t newHeight, uint8_t newKind)
{
    // The old picture is gone even when the new one is then refused. newKind doubles as the
    // format, since both enums use the values 1 and 17.
    release();
    if ((newKind != BitmapOwn24 && newKind != BitmapOwn32) || newWidth == 0 || newHeight == 0
        || !describe(newKind, newWidth, newHeight)) {
        reset();
        return 0;
    }
    pixels = static_cast<uint8_t*>(std::calloc((size_t)stride * height, 1));
    if (pixels == nullptr) {
        reset();
        return 0;
    }
    kind = newKind;
    return 1;
}

// Leaves pixels alone: the caller supplies the buffer, and release() will free it according to
// newKind.
int Bitmap::setFormat(int format, uint8_t newKind, uint32_t newWidth, uint32_t newHeight)
{
    if ((format != BitmapFormat24 && format != BitmapFormat32)
        || !describe(format, newWidth, newHeight))
        return 0;
    kind = newKind;
    return 1;
}

int Bitmap::loadBmp(const char* path)
{
    FILE* file = crtFopen(path, "rb");
    if (file == nullptr)
        return 0;
    // Only a complete, uncompressed 24-bit bottom-up file is taken: the file
    // comes from the save folder and nothing in it is trusted.
    uint8_t header[HeaderSize];
    const long length = fileLength(file);
    if (length < (long)HeaderSize || std::fread(header, 1, HeaderSize, file) != HeaderSize) {
        std::fclose(file);
        return 0;
    }
    const uint32_t dataOffset = readU32(header + 10);
    const uint32_t infoSize = readU32(header + 14);
    const int32_t fileWidth = (int32_t)readU32(header + 18);
    const int32_t fileHeight = (int32_t)readU32(header + 22);
    // The sums use 64 bits so that large header values cannot wrap past the checks. A 96 x 72
    // picture has rows of 288 bytes, so with its data at offset 54 the file needs at least 20790
    // bytes. A refused header leaves the current picture as it was.
    const bool valid = readU16(header) == Signature && infoSize >= InfoHeaderSize
        && dataOffset >= 14 + (uint64_t)infoSize && readU16(header + 26) == 1
        && readU16(header + 28) == 24 && readU32(header + 30) == 0 && fileWidth > 0
        && fileHeight > 0 && (uint32_t)fileWidth <= MaxSide && (uint32_t)fileHeight <= MaxSide
        && (uint64_t)dataOffset + (uint64_t)fileRowBytes(fileWidth) * fileHeight
            <= (uint64_t)length;
    if (!valid || !allocate(fileWidth, fileHeight, BitmapOwn24)
        || std::fseek(file, (long)dataOffset, SEEK_SET) != 0) {
        std::fclose(file);
        return 0;
    }
    // For this kind the stride equals the file's row length, so each row is read whole, padding
    // included.
    for (uint32_t y = height; y-- > 0;) {
        if (std::fread(pixels + (size_t)y * stride, 1, stride, file) != stride) {
            std::fclose(file);
            release();
            return 0;
        }
    }
    std::fclose(file);
    return 1;
}

int Bitmap::saveBmp(const char* path) const
{
    if (kind == BitmapEmpty || pixels == nullptr || width == 0 || height == 0)
        return 0;
    // Thumbnails belong to saves: the old file stays until the new one is
    // whole. The name has room for a save folder of any length.
    char temporary[sizeof(FileLocator::saveFolder) + 32];
    if (std::snprintf(temporary, sizeof temporary, "%s.tmp", path) >= (int)sizeof temporary)
        return 0;
    FILE* file = crtFopen(temporary, "wb");
    if (file == nullptr)
        return 0;
    const int written = writeBmp(file, *this);
    // Closing comes first: it has to happen whatever was written, it can still report a failed
    // write, and it must precede the rename.
    if (std::fclose(file) != 0 || !written || crtRename(temporary, path) != 0) {
        crtRemove(temporary);
        return 0;
    }
    return 1;
}
