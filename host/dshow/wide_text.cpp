/*
 * Converts text between multibyte code pages and UTF-16 through iconv. Both public functions
 * exchange little-endian UTF-16 bytes with convert() and do the step to or from WCHAR themselves.
 * A conversion that is partial or does not fit counts as a failure.
 */
#include "host/dshow/wide_text.h"

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <vector>

namespace {

// Runs the whole input through one iconv conversion; 1 when it all converted
// and fit (outBytes left gives what was used).
int convert(const char* to, const char* from, const char* in, size_t inBytes, char* out,
            size_t* outBytes)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1)
        return 0;
    char* src = const_cast<char*>(in);
    size_t srcLeft = inBytes;
    char* dst = out;
    size_t dstLeft = *outBytes;
    size_t result = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    // iconv gives -1 for invalid input, for a character cut off at the end and for too little
    // room.
    if (result == (size_t)-1 || srcLeft != 0)
        return 0;
    *outBytes -= dstLeft;
    return 1;
}

const char* sourceName(UINT codePage)
{
    if (codePage == CP_ACP || codePage == 932)
        return "CP932";
    if (codePage == CP_UTF8)
        return "UTF-8";
    return nullptr;
}

} // namespace

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR in, int inBytes, WCHAR* out, int outChars)
{
    const char* from = sourceName(codePage);
    if (outChars > 0 && out != nullptr)
        out[0] = 0;
    if (from == nullptr || in == nullptr || inBytes < -1 || outChars < 0
        || (outChars > 0 && out == nullptr))
        return 0;
    // With -1 the terminator is converted and counted as well, so "abc" gives 4 units.
    size_t bytes = inBytes == -1 ? std::strlen(in) + 1 : (size_t)inBytes;
    if (bytes == 0)
        return 0;
    // Each input byte gives at most one UTF-16 unit in these code pages, bar
    // UTF-8's four-byte forms, which give two units for four bytes.
    std::vector<char> wide(bytes * 2 + 4);
    size_t wideBytes = wide.size();
    if (!convert("UTF-16LE", from, in, bytes, wide.data(), &wideBytes))
        return 0;
    int units = (int)(wideBytes / 2);
    if (outChars == 0)
        return units;
    if (units > outChars)
        return 0;
    // Joining the bytes by hand makes the host's byte order irrelevant: 0x42, 0x30 becomes 0x3042.
    for (int i = 0; i < units; ++i)
        out[i] = (WCHAR)((uint8_t)wide[2 * i] | ((uint8_t)wide[2 * i + 1] << 8));
    return units;
}

int hostWideToCp932(const WCHAR* in, char* out, size_t outSize)
{
    if (outSize == 0)
        return 0;
    out[0] = 0;
    if (in == nullptr)
        return 0;
    size_t units = 0;
    while (in[units] != 0)
        ++units;
    std::vector<char> bytes(units * 2);
    for (size_t i = 0; i < units; ++i) {
        bytes[2 * i] = (char)(in[i] & 0xFF);
        bytes[2 * i + 1] = (char)(in[i] >> 8);
    }
    // One byte is held back for the terminator, which convert() does not add.
    size_t used = outSize - 1;
    if (!convert("CP932", "UTF-16LE", bytes.data(), bytes.size(), out, &used)) {
        // A failed conversion may have left part of the text in out.
        out[0] = 0;
        return 0;
    }
    out[used] = 0;
    return 1;
}
