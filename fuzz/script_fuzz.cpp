// The compiled-script reader, then every record and the label search over it.
#include <memory>

#include <initializer_list>

#include "fuzz/fuzz_support.h"
#include "game/script/script_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("script/start.sct", data, size);
    static ScriptFile* script = new ScriptFile();
    static ScriptRecord* record = new ScriptRecord();
    for (long offset : {0L, 7L}) {
        // As an archive entry: the script is what lies between its offset and the end.
        const uint32_t entrySize = size > (size_t)offset ? (uint32_t)(size - (size_t)offset) : 0;
        if (!script->load("script/start.sct", offset, "start", entrySize))
            continue;
        for (int i = 0; i < script->recordCount; ++i)
            script->recordAt(i, record);
        script->findLabel("start");
        script->jumpToLabel("end");
        while (script->readRecord(record, 1)) {
        }
        script->unload(1);
    }
    return 0;
}
