#include "updater/update_data.h"

const char updaterTitle[] = "Quillmarsh";
const char updaterBrand[] = "KORVEL";
const char updaterShortName[] = "VORLINDE";

// The game program goes by its Linux name. The Windows libraries and programs
// of the list are not in a Linux package: they are passed over like any file
// a package does not hold.
const char* const updaterInstallList[] = {
    "Vorlinde",     "grd.pac",  "vic.pac",        "se.pac",     "sse.pac",    "mus.pac",
    "srp.pac",      "ogg.dll",  "vorbis.dll",     "vorbisfile.dll", "readme.txt", "uninst.exe",
    "Agrd.pac",     "Bgrd.pac", "Cgrd.pac",       "Dgrd.pac",   "Setting.exe", "",
};

const char* const updaterUpdateList[] = {
    "grd_2.pac", "vic_2.pac", "se_2.pac", "sse_2.pac", "mus_2.pac", "srp_2.pac", "",
};

const char* const updaterDiscLabels[] = {"VORLINDE", ""};
