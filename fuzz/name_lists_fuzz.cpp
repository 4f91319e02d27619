// The variable store's name lists (the CG and scene galleries) and lookups in them.
#include "fuzz/fuzz_support.h"
#include "game/script/variable_store.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("script/_var.txt", data, size);
    static VariableStore* store = new VariableStore();
    store->loadNameLists();
    store->setCgSeen("cg01");
    store->isSceneSeen("sc01");
    store->cgCompletionPercent();
    for (int32_t i = 0; i < store->cgNames.count; ++i)
        store->setCgSeen(store->cgNames.names[i]);
    store->freeNameLists();
    return 0;
}
