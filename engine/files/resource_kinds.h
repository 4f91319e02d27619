// The kinds of data file by which the locator finds data: two loose-file
// patterns and six archives each, tried in that order.
#pragma once

#include <cstdint>

enum ResourceKind : uint32_t {
    ResourceScript = 0,
    ResourcePicture = 1,
    ResourceCharacter = 2,
    ResourceSystemPicture = 3,
    ResourceEffect = 4,
    ResourceEffectAlias = 5,
    ResourceVoice = 6,
    ResourceSoundEffect = 7,
    ResourceSystemSound = 8,
    ResourceMusic = 9,
    ResourceMovie = 10,
    ResourceSavePicture = 11,
    ResourceReserved12 = 12,
    ResourceReserved13 = 13,
    ResourceKindCount = 14,
};

const int resourcePatternCount = 8;  // 0, 1 loose; 2 to 7 archives, newest patch first

struct ResourceKindInfo {
    const char* patterns[resourcePatternCount];  // loose ones take the name through "%s"
    int fromDisc;                                // 1: may be read from the game disc
};

// The kind's patterns; null for a kind outside the table and for the two
// reserved kinds, whose patterns need a second name the locator never has.
const ResourceKindInfo* resourceKindInfo(uint32_t kind);
