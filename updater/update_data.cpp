#include "updater/update_data.h"

const char updaterTitle[] = "Quillmarsh";
const char updaterBrand[] = "KORVEL";
const char updaterShortName[] = "VORLINDE";

const char* const updaterInstallList[] = {
    "Vorlinde.exe", "grd.pac",  "vic.pac",        "se.pac",     "sse.pac",    "mus.pac",
    "srp.pac",      "ogg.dll",  "vorbis.dll",     "vorbisfile.dll", "readme.txt", "uninst.exe",
    "Agrd.pac",     "Bgrd.pac", "Cgrd.pac",       "Dgrd.pac",   "Setting.exe", "",
};

const char* const updaterUpdateList[] = {
    "grd_2.pac", "vic_2.pac", "se_2.pac", "sse_2.pac", "mus_2.pac", "srp_2.pac", "",
};

const char* const updaterDiscLabels[] = {"VORLINDE", ""};
