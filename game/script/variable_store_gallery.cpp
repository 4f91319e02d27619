// The gallery flags of the store, addressed by the names of the lists "HCG"
// (kind 7) and "HSC" (kind 6) of "_var".
#include <cstring>

#include "game/script/variable_store.h"

int VariableStore::loadNameLists()
{
    // A missing list leaves its gallery empty; every lookup then fails quietly.
    cgNames.load("_var", "HCG");
    sceneNames.load("_var", "HSC");
    // Returns 1 even when a list could not be loaded, so the result says nothing about the lists.
    return 1;
}

void VariableStore::freeNameLists()
{
    cgNames.clear();
    sceneNames.clear();
}

int VariableStore::setFlag(const NameList& list, uint8_t* flags, const char* name, uint8_t value)
{
    // The place of the name in the list is also the place of its flag, so list and flags must
    // belong together: cgNames with kind7, sceneNames with kind6. An unknown name changes nothing
    // and returns 0.
    int32_t index = list.indexOf(name);
    if (index < 0)
        return 0;
    flags[index] = value;
    return 1;
}

int VariableStore::isFlagSet(const NameList& list, const uint8_t* flags, const char* name)
{
    int32_t index = list.indexOf(name);
    return index >= 0 && flags[index] != 0;
}

int VariableStore::setCgSeen(const char* name)
{
    return setFlag(cgNames, kind7, name, 1);
}

int VariableStore::clearCgSeen(const char* name)
{
    return setFlag(cgNames, kind7, name, 0);
}

int VariableStore::setSceneSeen(const char* name)
{
    return setFlag(sceneNames, kind6, name, 1);
}

int VariableStore::clearSceneSeen(const char* name)
{
    return setFlag(sceneNames, kind6, name, 0);
}

int VariableStore::isCgSeen(const char* name) const
{
    return isFlagSet(cgNames, kind7, name);
}

int VariableStore::isSceneSeen(const char* name) const
{
    return isFlagSet(sceneNames, kind6, name);
}

int32_t VariableStore::cgCompletionPercent() const
{
    // Only places that have a name are counted, so the spare bytes that setAllGalleryFlags also
    // sets cannot push the result above 100. An empty list returns 0 before the division.
    int32_t n = cgNames.count;
    if (n < 1)
        return 0;
    int32_t seen = 0;
    for (int32_t i = 0; i < n; ++i)
        if (kind7[i] != 0)
            ++seen;
    // The fraction is cut off, not rounded: 2 of 3 gives 66.
    return (int32_t)((double)seen / n * 100.0);
}

void VariableStore::setAllGalleryFlags()
{
    std::memset(kind6, 1, sizeof(kind6));
    std::memset(kind7, 1, sizeof(kind7));
}

void VariableStore::clearAllGalleryFlags()
{
    std::memset(kind6, 0, sizeof(kind6));
    std::memset(kind7, 0, sizeof(kind7));
}
