// D3DXCreateTextureFromFileExA: a picture file of the game folder becomes a
// one-level A8R8G8B8 texture of exactly the file's size. The decoder is
// chosen by the file's contents, not its name.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/d3d9/host_state.h"
#include "host/d3d9/image_decode.h"
#include "host/d3d9/soft_objects.h"
#include "host/win32/path_resolver.h"

namespace {

// 256 MiB, which still fits a 32-bit long.
constexpr long fileSizeLimit = 256L * 1024 * 1024;

// Returns a malloc'ed buffer that the caller frees. A file that is missing, empty, over the limit
// or read short gives null and a size of 0.
uint8_t* readWholeFile(const char* path, size_t* size)
{
    FILE* file = fopen(path, "rb");
    if (!file)
        return nullptr;
    uint8_t* data = nullptr;
    // Stays -1 when the seek fails, and ftell also answers -1 on failure, so the one test for
    // length > 0 catches both.
    long length = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        length = ftell(file);
    if (length > 0 && length <= fileSizeLimit && fseek(file, 0, SEEK_SET) == 0) {
        data = (uint8_t*)malloc((size_t)length);
        if (data && fread(data, 1, (size_t)length, file) != (size_t)length) {
            free(data);
            data = nullptr;
        }
    }
    fclose(file);
    *size = data ? (size_t)length : 0;
    return data;
}

// Each test checks the size before it looks at the bytes, so a very short file is not read past
// its end. TGA has no signature at its start, which is why it comes last and receives whatever
// nothing else recognised.
HRESULT decode(const uint8_t* data, size_t size, DecodedImage& image)
{
    static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size >= 8 && memcmp(data, pngSignature, 8) == 0)
        return decodePng(data, size, image);
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return decodeJpeg(data, size, image);
    if (size >= 4 && memcmp(data, "DDS ", 4) == 0)
        return decodeDds(data, size, image);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return decodeBmp(data, size, image);
    // A DIB without its file header starts with the size of its info header.
    if (size >= 4 && (readLe32(data) == 40 || readLe32(data) == 108 || readLe32(data) == 124))
        return decodeBmp(data, size, image);
    return decodeTga(data, size, image);
}

// Pictures are never stretched: a size asked for must be the file's own.
bool keepsSize(UINT asked, UINT own)
{
    // 0 also means the file's own size. For a picture 100 wide, 0 and 100 pass while 128 is
    // refused.
    return asked == D3DX_DEFAULT || asked == D3DX_DEFAULT_NONPOW2 || asked == 0 || asked == own;
}

// Does the work for D3DXCreateTextureFromFileExA, which clears the output pointer beforehand and
// logs the result afterwards. The arguments are checked before the disk is touched, and an
// unreadable file gives the same D3DERR_INVALIDCALL as a bad argument.
HRESULT load(IDirect3DDevice9* device, LPCSTR path, UINT width, UINT height, UINT mipLevels, DWORD usage,
    D3DFORMAT format, D3DPOOL pool, D3DCOLOR colourKey, D3DXIMAGE_INFO* info, IDirect3DTexture9** texture)
{
    HRESULT hr = d3dScriptedResult(D3dCall::CreateTextureFromFile);
    if (FAILED(hr))
        return hr;
    if (!device || !path || !texture)
        return D3DERR_INVALIDCALL;
    if (mipLevels != 1 && mipLevels != 0 && mipLevels != D3DX_DEFAULT)
        return D3DERR_INVALIDCALL;
    if (format != D3DFMT_UNKNOWN && format != D3DFMT_A8R8G8B8)
        return D3DERR_INVALIDCALL;
    char resolved[4096];
    if (!hostResolvePath(path, resolved, sizeof resolved, 0))
        return D3DERR_INVALIDCALL;
    size_t size = 0;
    uint8_t* data = readWholeFile(resolved, &size);
    if (!data)
        return D3DERR_INVALIDCALL;
    DecodedImage image;
    hr = decode(data, size, image);
    // The file's bytes go as soon as they are decoded, so the image must not point into them. From
    // here on there is no early return: each step tests hr instead, so that the decoded pixels are
    // freed on every path.
    free(data);
    if (SUCCEEDED(hr) && (!keepsSize(width, image.width) || !keepsSize(height, image.height)))
        hr = D3DERR_INVALIDCALL;
    IDirect3DTexture9* created = nullptr;
    if (SUCCEEDED(hr))
        hr = device->CreateTexture(image.width, image.height, 1, usage, D3DFMT_A8R8G8B8, pool, &created, nullptr);
    if (SUCCEEDED(hr)) {
        softPixelsWritten(soft(created)->levels[0], true);
        uint32_t* pixels = soft(created)->levels[0]->pixels;
        // Widened before multiplying, since a product of two 32-bit sizes could wrap. The single
        // running index relies on the level's rows being packed, with no padding between them.
        size_t count = (size_t)image.width * image.height;
        for (size_t i = 0; i < count; ++i) {
            uint32_t p = image.pixels[i];
            // The key is compared with all 32 bits, alpha included: 0xFFFF00FF clears opaque
            // magenta but leaves 0x80FF00FF alone.
            pixels[i] = (colourKey != 0 && p == colourKey) ? 0 : p;
        }
        // Describes the file rather than the texture: MipLevels and Format may differ from the
        // single A8R8G8B8 level created. It is left untouched on failure.
        if (info) {
            *info = D3DXIMAGE_INFO{};
            info->Width = image.width;
            info->Height = image.height;
            info->Depth = 1;
            info->MipLevels = image.mipLevels;
            info->Format = image.fileFormat;
            info->ResourceType = D3DRTYPE_TEXTURE;
            info->ImageFileFormat = image.kind;
        }
        *texture = created;
    }
    // Also reached after a failed decode, so a decoder has to leave this pointer null or malloc'ed
    // even when it fails.
    free(image.pixels);
    return hr;
}

} // namespace

// The two filters and the palette are ignored: nothing is scaled, and the palette is never filled
// in.
HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* device, LPCSTR path, UINT width, UINT height, UINT mipLevels,
    DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD, DWORD, D3DCOLOR colourKey, D3DXIMAGE_INFO* srcInfo,
    PALETTEENTRY*, IDirect3DTexture9** texture)
{
    if (texture)
        *texture = nullptr;
    HRESULT hr = load(device, path, width, height, mipLevels, usage, format, pool, colourKey, srcInfo, texture);
    // Logged for success and failure alike, with the values as the caller passed them: a width of
    // D3DX_DEFAULT is recorded as such, not as the size found in the file.
    D3dCallRecord& record = d3dLogCall(D3dCall::CreateTextureFromFile, hr);
    record.width = width;
    record.height = height;
    record.levels = mipLevels;
    record.usage = usage;
    record.format = format;
    record.pool = pool;
    return hr;
}
