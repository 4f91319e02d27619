/*
 * Holds a constant table that maps each resource kind to its search patterns and its disc flag,
 * and hands out pointers into it. The pointers stay valid for the whole run and the caller must
 * not free them.
 */
#include "engine/files/resource_kinds.h"

namespace {

#define PICTURE_ARCHIVES "grd_2.pac", "Agrd.pac", "Bgrd.pac", "Cgrd.pac", "Dgrd.pac", "grd.pac"

// Indexed directly by the enum value, so the rows must keep the order of ResourceKind: row 6 is
// ResourceVoice. Rows 4 and 5 are identical on purpose of lookup: both kinds resolve to the same
// files.
const ResourceKindInfo kinds[ResourceReserved12] = {
    {{"script/%s.txt", "script/%s.sct", "srp_6.pac", "srp_5.pac", "srp_4.pac", "srp_3.pac", "srp_2.pac", "srp.pac"}, 0},
    {{"grp/%s.bmp", "grp/%s.grp", PICTURE_ARCHIVES}, 1},
    {{"chr/%s.tga", "chr/%s.grp", PICTURE_ARCHIVES}, 1},
    {{"system/%s.tga", "system/%s.grp", PICTURE_ARCHIVES}, 1},
    {{"effect/%s.tga", "effect/%s.grp", PICTURE_ARCHIVES}, 1},
    {{"effect/%s.tga", "effect/%s.grp", PICTURE_ARCHIVES}, 1},
    {{"voice/%s.wav", "voice/%s.ogg", "vic_6.pac", "vic_5.pac", "vic_4.pac", "vic_3.pac", "vic_2.pac", "vic.pac"}, 1},
    {{"se/%s.wav", "se/%s.ogg", "se_6.pac", "se_5.pac", "se_4.pac", "se_3.pac", "se_2.pac", "se.pac"}, 0},
    {{"sse/%s.wav", "sse/%s.ogg", "sse_6.pac", "sse_5.pac", "sse_4.pac", "sse_3.pac", "sse_2.pac", "sse.pac"}, 0},
    {{"mus/%s.wav", "mus/%s.snd", "mus_6.pac", "mus_5.pac", "mus_4.pac", "mus_3.pac", "mus_2.pac", "mus.pac"}, 1},
    {{"%s", "movie/%s", "mov_6.pac", "mov_5.pac", "mov_4.pac", "mov_3.pac", "mov_2.pac", "mov.pac"}, 0},
    {{"save/%s.bmp", "save/%s.grp", PICTURE_ARCHIVES}, 0},
};

#undef PICTURE_ARCHIVES

}  // namespace

const ResourceKindInfo* resourceKindInfo(uint32_t kind)
{
    // Kinds 12 and above, the reserved ones included, have no row and give null.
    return kind < ResourceReserved12 ? &kinds[kind] : nullptr;
}
