// The system's own picture format: a 32-byte header and up to four run-length
// coded planes (alpha, red, green, blue) covering a stored rectangle.
#pragma once

#include <cstddef>
#include <cstdint>

class GrpImage {
public:
    static constexpr uint32_t HeaderSize = 32;

    virtual ~GrpImage() {}

    // Takes the header from the first bytes of an entry of `size` bytes.
    // 0 for a header that is cut short or whose rectangle lies outside the
    // picture. Planes may claim more bytes than the entry has.
    int readHeader(const uint8_t* data, size_t size);

    // The colour every pixel starts with before the planes are decoded.
    uint32_t fillColour() const;

    // Decodes the planes of the entry (header already read) into locked
    // A8R8G8B8 pixels: `rows` rows `pitch` bytes apart. Pixels outside the
    // stored rectangle are not touched; a plane cut short by the entry's end
    // or in the middle of a run is decoded as far as its bytes go and the
    // rest keeps the fill. 0 when the buffer cannot hold the picture.
    int decode(const uint8_t* data, size_t size, uint8_t* bits, uint32_t pitch, uint32_t rows) const;

    uint8_t orientation = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t bitsPerPixel = 0;
    uint16_t left = 0;
    uint16_t right = 0;
    uint16_t top = 0;
    uint16_t bottom = 0;
    uint32_t alphaSize = 0;
    uint32_t redSize = 0;
    uint32_t greenSize = 0;
    uint32_t blueSize = 0;
};
