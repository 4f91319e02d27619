// What the updater takes from outside: the installation's key in the registry
// file (folder, disc folder, type), read against its built-in lists.
#include "fuzz/fuzz_support.h"
#include "host/win32/registry.h"
#include "updater/installer.h"
#include "updater/update_data.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzSetUp();
    hostSetRegistryFile("registry");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzWriteFile("registry", data, size);
    Installer installer;
    installer.setup(updaterInstallList, updaterUpdateList, updaterDiscLabels, updaterBrand, updaterTitle,
        updaterShortName);
    if (installer.readInstallInfo())
        cutAtLastSeparator(installer.installDir);
    return 0;
}
