/*
 * Converts terminated strings between the two encodings in two stages. copyAscii handles text
 * without high bytes and reports through done whether its result is final; otherwise the whole
 * text goes to an iconv converter kept for that direction and thread. The converter is reset
 * before each use, so one failed text does not affect the next.
 */
#include "host/win32/codepage.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

namespace {

// One converter per direction and thread: iconv keeps shift state, and
// opening one per call would be wasteful for path lookups.
class Converter {
public:
    Converter(const char* to, const char* from) : handle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (handle != invalidHandle())
            iconv_close(handle);
    }
    // The handle has one owner; a copy would close it a second time.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    int convert(const char* in, char* out, size_t outSize)
    {
        if (out == nullptr || outSize == 0)
            return 0;
        out[0] = '\0';
        if (in == nullptr || handle == invalidHandle())
            return 0;
        // Null buffers return iconv to its initial state, which a conversion that broke off midway
        // may have left.
        iconv(handle, nullptr, nullptr, nullptr, nullptr);
        char* source = const_cast<char*>(in);
        size_t sourceLeft = std::strlen(in);
        char* target = out;
        size_t targetLeft = outSize - 1;  // room for the terminator
        // The second call writes out any closing shift sequence. Invalid input, a character cut
        // short and a full buffer all end here, and the partial result is dropped.
        if (iconv(handle, &source, &sourceLeft, &target, &targetLeft) == (size_t)-1
            || iconv(handle, nullptr, nullptr, &target, &targetLeft) == (size_t)-1) {
            out[0] = '\0';
            return 0;
        }
        *target = '\0';
        return 1;
    }

private:
    static iconv_t invalidHandle() { return (iconv_t)-1; }
    iconv_t handle;
};

// Plain ASCII is the same in both encodings; most names are ASCII.
int copyAscii(const char* in, char* out, size_t outSize, int* done)
{
    *done = 0;
    // done stays 0, so the converter's own checks decide the result.
    if (in == nullptr || out == nullptr || outSize == 0)
        return 0;
    size_t length = 0;
    while (in[length] != '\0') {
        if ((unsigned char)in[length] >= 0x80)
            return 0;
        ++length;
    }
    *done = 1;
    // The terminator needs a byte too: 4 characters fit only from outSize 5.
    if (length >= outSize) {
        out[0] = '\0';
        return 0;
    }
    std::memcpy(out, in, length + 1);
    return 1;
}

}  // namespace

int hostCp932ToUtf8(const char* in, char* out, size_t outSize)
{
    int done = 0;
    int result = copyAscii(in, out, outSize, &done);
    if (done)
        return result;
    thread_local Converter converter("UTF-8", "CP932");
    return converter.convert(in, out, outSize);
}

int hostUtf8ToCp932(const char* in, char* out, size_t outSize)
{
    int done = 0;
    int result = copyAscii(in, out, outSize, &done);
    if (done)
        return result;
    thread_local Converter converter("CP932", "UTF-8");
    return converter.convert(in, out, outSize);
}
