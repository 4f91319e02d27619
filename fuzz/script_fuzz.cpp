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
        if (!script->load("script/start.sct", offset, "start"))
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
