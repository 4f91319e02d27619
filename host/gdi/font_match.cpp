/*
 * Finds a font file that can show Japanese text by asking fontconfig for a series of names, from
 * the most to the least preferred, and finally by listing fonts tagged as Japanese. Each candidate
 * passes through takeFile, which checks its characters and copies its path and face index to the
 * caller. The first success ends the search. The copy matters because the strings belong to
 * fontconfig patterns that are destroyed before the function returns.
 */
#include "host/gdi/font_match.h"

#include <fontconfig/fontconfig.h>

#include <cstring>

namespace {

// Kana, a kanji and Latin letters: what Japanese game text needs.
bool coversJapanese(FcPattern* font)
{
    FcCharSet* characters = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch)
        return false;
    return FcCharSetHasChar(characters, 0x3042) && FcCharSetHasChar(characters, 0x6F22) &&
           FcCharSetHasChar(characters, 'A');
}

int takeFile(FcPattern* font, char* path, size_t pathSize, int* faceIndex)
{
    FcChar8* file = nullptr;
    if (!coversJapanese(font) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch)
        return 0;
    const size_t length = std::strlen(reinterpret_cast<const char*>(file));
    // A path that does not fit with its terminator is refused, not cut: 10 characters need a
    // pathSize of at least 11. The search then goes on to the next candidate.
    if (length >= pathSize)
        return 0;
    std::memcpy(path, file, length + 1);
    int index = 0;
    // A pattern without an index counts as the first face of its file.
    if (FcPatternGetInteger(font, FC_INDEX, 0, &index) != FcResultMatch)
        index = 0;
    *faceIndex = index;
    return 1;
}

int matchName(const char* name, char* path, size_t pathSize, int* faceIndex)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (pattern == nullptr)
        return 0;
    // FcFontMatch expects both substitutions, configuration first and defaults second, to have
    // been applied to the pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return 0;
    const int found = takeFile(match, path, pathSize, faceIndex);
    FcPatternDestroy(match);
    return found;
}

int listJapanese(char* path, size_t pathSize, int* faceIndex)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
    // Listed fonts carry only the properties named here. Without FC_CHARSET, coversJapanese would
    // reject every one of them.
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_CHARSET, nullptr);
    FcFontSet* fonts = pattern && objects ? FcFontList(nullptr, pattern, objects) : nullptr;
    int found = 0;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !found; ++i)
        found = takeFile(fonts->fonts[i], path, pathSize, faceIndex);
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    if (objects != nullptr)
        FcObjectSetDestroy(objects);
    if (pattern != nullptr)
        FcPatternDestroy(pattern);
    return found;
}

} // namespace

int hostMatchJapaneseFont(char* path, size_t pathSize, int* faceIndex, int proportional)
{
    if (path == nullptr || pathSize == 0 || faceIndex == nullptr || !FcInit())
        return 0;
    // A name that is not installed still matches some font: only one that
    // covers Japanese counts.
    const int found = (proportional && (matchName("IPAPGothic", path, pathSize, faceIndex)
                                        || matchName("sans-serif:lang=ja", path, pathSize, faceIndex))) ||
                      matchName("IPAGothic", path, pathSize, faceIndex) ||
                      matchName("monospace:lang=ja", path, pathSize, faceIndex) ||
                      listJapanese(path, pathSize, faceIndex);
    // Only the file name is needed: fontconfig's caches go now.
    FcFini();
    return found;
}
