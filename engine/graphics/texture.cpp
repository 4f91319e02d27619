#include "engine/graphics/texture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "engine/graphics/grp_image.h"
#include "engine/graphics/texture_size.h"
#include "host/win32/crt.h"
#include "host/win32/crt_files.h"

namespace {

// Case-insensitive test of the path's last four characters against an
// upper-case ending such as ".GRP".
bool endsWith(const char* path, const char* ending)
{
    const size_t length = std::strlen(path);
    if (length < 4)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        char c = path[length - 4 + i];
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        if (c != ending[i])
            return false;
    }
    return true;
}

uint32_t* rowAt(const D3DLOCKED_RECT& rect, uint32_t y)
{
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(rect.pBits) + (size_t)y * (size_t)rect.Pitch);
}

// An open entry of a file: `size` bytes from `offset` (to the end of the file
// when the caller gives no size). An entry reaching past the file is refused.
struct EntryFile {
    FILE* file = nullptr;
    uint64_t offset = 0;
    uint64_t size = 0;

    ~EntryFile()
    {
        if (file != nullptr)
            std::fclose(file);
    }

    int open(const char* path, uint32_t entryOffset, uint32_t entrySize)
    {
        file = crtFopen(path, "rb");
        if (file == nullptr || std::fseek(file, 0, SEEK_END) != 0)
            return 0;
        const long end = std::ftell(file);
        if (end < 0 || entryOffset > (uint64_t)end)
            return 0;
        offset = entryOffset;
        size = entrySize != 0 ? entrySize : (uint64_t)end - entryOffset;
        return size <= (uint64_t)end - entryOffset ? 1 : 0;
    }

    int read(uint8_t* out, size_t length)
    {
        return length <= size && std::fseek(file, (long)offset, SEEK_SET) == 0 &&
               std::fread(out, 1, length, file) == length;
    }
};

void fillLocked(const D3DLOCKED_RECT& rect, uint32_t columns, uint32_t rows, uint32_t colour)
{
    for (uint32_t y = 0; y < rows; ++y)
        std::fill_n(rowAt(rect, y), columns, colour);
}

// The largest alpha of each row's runs of 2r + 1 pixels, into across (w
// bytes a row, from column r); rowHasAlpha[y] is 0 for a row without any
// alpha, whose bytes are left as they are. The rows are read through the lock;
// a row's alphas are gathered into the scratch row first, so that the runs
// compare neighbouring bytes.
void largestAlphaAcross(const D3DLOCKED_RECT& rect, uint8_t* across, uint8_t* scratch, uint8_t* rowHasAlpha,
                        int64_t w, int64_t h, int64_t r)
{
    for (int64_t y = 0; y < h; ++y) {
        const uint32_t* pixels = rowAt(rect, (uint32_t)y);
        uint32_t any = 0;
        for (int64_t x = 0; x < w; ++x)
            any |= pixels[x];
        rowHasAlpha[y] = (uint8_t)(any >> 24);
        if (!rowHasAlpha[y])
            continue;
        for (int64_t x = 0; x < w; ++x)
            scratch[x] = (uint8_t)(pixels[x] >> 24);
        uint8_t* out = across + y * w;
        std::memcpy(out + r, scratch, (size_t)(w - 2 * r));
        for (int64_t d = 1; d <= 2 * r; ++d)
            for (int64_t x = r; x < w - r; ++x)
                out[x] = std::max(out[x], scratch[x - r + d]);
    }
}

// The largest of a square is the largest of its rows' largest: each row is
// taken once across, then the columns of those results, a row at a time into
// the scratch row behind them. A row whose square holds no alpha at all is
// filled at once (text leaves most rows empty).
void largestAlphaOfSquares(const D3DLOCKED_RECT& rect, uint8_t* across, const uint8_t* rowHasAlpha, int64_t w,
                           int64_t h, int64_t r)
{
    uint8_t* largest = across + w * h;
    for (int64_t y = r; y < h - r; ++y) {
        uint32_t* row = rowAt(rect, (uint32_t)y);
        int64_t first = y - r, last = y + r;
        while (first <= last && !rowHasAlpha[first])
            ++first;
        while (last >= first && !rowHasAlpha[last])
            --last;
        if (first > last) {
            std::fill(row + r, row + (w - r), 0x00FFFFFFu);
            continue;
        }
        std::memcpy(largest + r, across + first * w + r, (size_t)(w - 2 * r));
        for (int64_t v = first + 1; v <= last; ++v) {
            if (!rowHasAlpha[v])
                continue;
            const uint8_t* taken = across + v * w;
            for (int64_t x = r; x < w - r; ++x)
                largest[x] = std::max(largest[x], taken[x]);
        }
        for (int64_t x = r; x < w - r; ++x)
            row[x] = 0x00FFFFFFu | ((uint32_t)largest[x] << 24);
    }
}

} // namespace

Texture::~Texture()
{
    release();
}

int Texture::create(IDirect3DDevice9* device, uint32_t newWidth, uint32_t newHeight, D3DFORMAT format, D3DPOOL pool)
{
    release();
    if (device == nullptr)
        return 0;
    IDirect3DTexture9* made = nullptr;
    if (FAILED(device->CreateTexture(powerOfTwoAtLeast(newWidth), powerOfTwoAtLeast(newHeight), 1, 0, format, pool,
                                     &made, nullptr)) || made == nullptr)
        return 0;
    D3DSURFACE_DESC desc;
    // A level smaller than the picture would let the pixel operations overrun it.
    if (FAILED(made->GetLevelDesc(0, &desc)) || desc.Width < newWidth || desc.Height < newHeight) {
        made->Release();
        return 0;
    }
    texture = made;
    textureWidth = desc.Width;
    textureHeight = desc.Height;
    width = newWidth;
    height = newHeight;
    return 1;
}

int Texture::loadFile(IDirect3DDevice9* device, const char* path, uint32_t archiveOffset, D3DPOOL pool,
                      uint32_t entrySize)
{
    release();
    static const char* const pictureKinds[] = {".BMP", ".TGA", ".DDS", ".DIB", ".JPG", ".PNG"};
    bool picture = false;
    for (const char* kind : pictureKinds)
        picture = picture || (path != nullptr && endsWith(path, kind));
    if (!picture)
        return loadGrp(device, path, archiveOffset, entrySize);

    if (device == nullptr)
        return 0;
    D3DXIMAGE_INFO info;
    std::memset(&info, 0, sizeof info);
    IDirect3DTexture9* made = nullptr;
    if (FAILED(D3DXCreateTextureFromFileExA(device, path, D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, pool,
                                            D3DX_FILTER_POINT, D3DX_FILTER_NONE, 0, &info, nullptr, &made)) ||
        made == nullptr)
        return 0;
    D3DSURFACE_DESC desc;
    if (FAILED(made->GetLevelDesc(0, &desc)) || desc.Width < info.Width || desc.Height < info.Height) {
        made->Release();
        return 0;
    }
    texture = made;
    width = textureWidth = info.Width;
    height = textureHeight = info.Height;
    return 1;
}

int Texture::loadGrp(IDirect3DDevice9* device, const char* path, uint32_t archiveOffset, uint32_t entrySize)
{
    if (path == nullptr || !(endsWith(path, ".GRP") || endsWith(path, ".PAC")))
        return 0;
    release();
    if (device == nullptr)
        return 0;
    // The header is read first, so that only the bytes it claims that lie
    // inside the entry are held in memory.
    EntryFile entry;
    uint8_t header[GrpImage::HeaderSize];
    GrpImage image;
    if (!entry.open(path, archiveOffset, entrySize) || !entry.read(header, sizeof header) ||
        !image.readHeader(header, (size_t)entry.size))
        return 0;
    D3DCAPS9 caps;
    if (SUCCEEDED(device->GetDeviceCaps(&caps)) &&
        (image.width > caps.MaxTextureWidth || image.height > caps.MaxTextureHeight))
        return 0;
    const uint64_t claimed = (uint64_t)GrpImage::HeaderSize + image.alphaSize + image.redSize + image.greenSize +
                             image.blueSize;
    const size_t length = (size_t)std::min<uint64_t>(claimed, entry.size);
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[length]);
    if (data == nullptr || !entry.read(data.get(), length))
        return 0;
    if (!create(device, image.width, image.height, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED))
        return 0;
    D3DLOCKED_RECT rect;
    if (!lock(&rect)) {
        release();
        return 0;
    }
    fillLocked(rect, textureWidth, textureHeight, image.fillColour());
    const int decoded =
        image.decode(data.get(), length, static_cast<uint8_t*>(rect.pBits), (uint32_t)rect.Pitch, textureHeight);
    unlock();
    if (!decoded)
        release();
    return decoded;
}

void Texture::release()
{
    if (texture != nullptr) {
        if (locked)
            texture->UnlockRect(0);
        texture->Release();
    }
    std::free(hitMask);
    texture = nullptr;
    width = height = textureWidth = textureHeight = 0;
    locked = 0;
    hitMask = nullptr;
    maskRowBytes = 0;
}

int Texture::lock(D3DLOCKED_RECT* rect)
{
    if (texture == nullptr || locked || rect == nullptr)
        return 0;
    if (FAILED(texture->LockRect(0, rect, nullptr, 0)))
        return 0;
    // Rows are addressed by the pitch; one shorter than a row cannot hold it.
    if (rect->pBits == nullptr || rect->Pitch < 0 || (uint64_t)rect->Pitch < (uint64_t)textureWidth * 4) {
        texture->UnlockRect(0);
        return 0;
    }
    locked = 1;
    return 1;
}

int Texture::unlock()
{
    if (texture == nullptr || !locked)
        return 0;
    texture->UnlockRect(0);
    locked = 0;
    return 1;
}

int Texture::fill(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
{
    D3DLOCKED_RECT rect;
    if (!lock(&rect))
        return 0;
    fillLocked(rect, textureWidth, textureHeight,
               ((uint32_t)alpha << 24) | ((uint32_t)red << 16) | ((uint32_t)green << 8) | blue);
    unlock();
    return 1;
}

int Texture::fillAlpha(uint8_t alpha)
{
    D3DLOCKED_RECT rect;
    if (!lock(&rect))
        return 0;
    // The sizes are read once: the rows written could alias them.
    const uint32_t columns = textureWidth, rows = textureHeight;
    const uint32_t top = (uint32_t)alpha << 24;
    for (uint32_t y = 0; y < rows; ++y) {
        uint32_t* row = rowAt(rect, y);
        // Rows that hold the alpha already are not written: the surfaces
        // emptied on every page are mostly empty, and pages never written
        // are never faulted in.
        uint32_t differs = 0;
        for (uint32_t x = 0; x < columns; ++x)
            differs |= (row[x] ^ top) & 0xFF000000u;
        if (differs == 0)
            continue;
        for (uint32_t x = 0; x < columns; ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | top;
    }
    unlock();
    return 1;
}

int Texture::applyFilter(int kind)
{
    D3DLOCKED_RECT rect;
    if (!lock(&rect))
        return 0;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = reinterpret_cast<uint8_t*>(rowAt(rect, y));
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = row + (size_t)x * 4; // blue, green, red, alpha
            const int s = p[0] + p[1] + p[2];
            switch (kind) {
            case 1:
                p[0] = p[1] = p[2] = (uint8_t)(s / 3);
                break;
            case 2: {
                const int r1 = crtRand();
                const int r2 = crtRand();
                p[2] = (uint8_t)std::min(255, r1 % 20 + s / 3 + 30);
                p[1] = (uint8_t)std::min(255, r2 % 20 + s / 3 + 20);
                p[0] = (uint8_t)(s / 3);
                break;
            }
            case 3:
                p[0] = (uint8_t)(255 - p[0]);
                p[1] = (uint8_t)(255 - p[1]);
                p[2] = (uint8_t)(255 - p[2]);
                break;
            case 10:
                if (y % 2 == 0)
                    p[3] = 0;
                break;
            case 11:
                if (y % 2 == 0)
                    p[3] = (uint8_t)(p[3] >> 1);
                break;
            default:
                break;
            }
        }
    }
    unlock();
    return 1;
}

int Texture::spreadAlpha(int mode, int radius)
{
    if (radius < 1)
        return 1;
    const int64_t w = width, h = height, r = radius;
    const bool filtered = mode == 100 && w - r > r && h - r > r;
    // Rows across, one row of scratch, and a flag per row.
    uint8_t* across = filtered ? static_cast<uint8_t*>(std::malloc((size_t)(w * h + w + h))) : nullptr;
    if (filtered && across == nullptr)
        return 0;
    D3DLOCKED_RECT rect;
    if (!lock(&rect)) {
        std::free(across);
        return 0;
    }
    // The rows are taken across before the bottom-left pixel is marked: the
    // squares read the picture as it was.
    uint8_t* rowHasAlpha = across + w * h + w;
    if (filtered)
        largestAlphaAcross(rect, across, across + w * h, rowHasAlpha, w, h, r);
    if (width > 0 && height > 0)
        rowAt(rect, height - 1)[0] |= 0xFF000000u;
    if (filtered)
        largestAlphaOfSquares(rect, across, rowHasAlpha, w, h, r);
    std::free(across);
    unlock();
    return 1;
}

int Texture::copyPixels(uint8_t** out)
{
    if (out == nullptr)
        return 0;
    D3DLOCKED_RECT rect;
    if (!lock(&rect))
        return 0;
    const size_t rowBytes = (size_t)width * 4;
    // One byte at least, so that an empty picture still has a block to own.
    uint8_t* block = static_cast<uint8_t*>(std::malloc(std::max<size_t>(1, rowBytes * height)));
    if (block == nullptr) {
        unlock();
        return 0;
    }
    for (uint32_t y = 0; y < height; ++y)
        std::memcpy(block + rowBytes * y, rowAt(rect, y), rowBytes);
    unlock();
    *out = block;
    return 1;
}

int Texture::sampleGrid(uint8_t* destination, int columns, int rows)
{
    if (destination == nullptr || columns < 1 || rows < 1)
        return 0;
    D3DLOCKED_RECT rect;
    if (!lock(&rect))
        return 0;
    const uint32_t stepX = width / (uint32_t)columns;
    const uint32_t stepY = height / (uint32_t)rows;
    uint8_t* at = destination;
    for (int row = 0; row < rows; ++row) {
        const uint32_t* source = rowAt(rect, (uint32_t)row * stepY);
        for (int column = 0; column < columns; ++column) {
            const uint32_t p = source[(uint32_t)column * stepX];
            *at++ = (uint8_t)p;
            *at++ = (uint8_t)(p >> 8);
            *at++ = (uint8_t)(p >> 16);
        }
    }
    unlock();
    return 1;
}

int Texture::blit(int x, int y, int blitWidth, int blitHeight, const void* source, int bytesPerPixel)
{
    return blitRect(x, y, 0, 0, blitWidth, blitHeight, source, blitWidth, bytesPerPixel);
}

int Texture::blitRect(int dx, int dy, int sx, int sy, int blitWidth, int blitHeight, const void* source,
                      int sourceRowWidth, int format)
{
    if (source == nullptr || sx < 0 || sy < 0 || sourceRowWidth < 0)
        return 0;
    D3DLOCKED_RECT rect;
    if (!lock(&rect))
        return 0;
    if (format != 3 && format != 24 && format != 4 && format != 32) {
        unlock();
        return 1;
    }
    const uint8_t* src = static_cast<const uint8_t*>(source);
    const int64_t sw = sourceRowWidth;
    // Format 4 writes whole source rows of sw pixels; the others w pixels.
    const int64_t columns = format == 4 ? sw : blitWidth;
    // Only the part of the rectangle inside the texture is written.
    const int64_t firstColumn = std::max<int64_t>(0, -(int64_t)dx);
    const int64_t endColumn = std::min<int64_t>(columns, (int64_t)textureWidth - dx);
    const int64_t firstRow = std::max<int64_t>(0, -(int64_t)dy);
    const int64_t endRow = std::min<int64_t>(blitHeight, (int64_t)textureHeight - dy);
    for (int64_t j = firstRow; j < endRow; ++j) {
        uint8_t* row = reinterpret_cast<uint8_t*>(rowAt(rect, (uint32_t)(dy + j)));
        for (int64_t i = firstColumn; i < endColumn; ++i) {
            uint8_t* d = row + (dx + i) * 4;
            if (format == 3 || format == 24) {
                const uint8_t* s = src + ((sy + j) * sw + sx + i) * 3;
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                d[3] = 255;
            } else if (format == 4) {
                std::memcpy(d, src + (j * sw + i) * 4, 4);
            } else if (format == 32) {
                const uint8_t* s = src + ((sy + j) * sw + sx + i) * 4;
                const int a = s[3];
                if (a == 0)
                    continue;
                for (int c = 0; c < 3; ++c)
                    d[c] = a == 255 ? s[c] : (uint8_t)(d[c] + (((int)s[c] - (int)d[c]) * a >> 8));
                d[3] = 255;
            }
        }
    }
    unlock();
    return 1;
}

int Texture::hitTest(int x, int y, int dx, int dy)
{
    if (hitMask == nullptr || x < 0 || y < 0)
        return 0;
    const int64_t px = (int64_t)x + dx, py = (int64_t)y + dy;
    if (px < 0 || py < 0 || px >= width || py >= height)
        return 0;
    return (hitMask[maskRowBytes * py + (px >> 3)] >> (px & 7)) & 1;
}
