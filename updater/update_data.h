// The updater's built-in names: the game, its files and its disc.
#pragma once

extern const char updaterTitle[];
extern const char updaterBrand[];
extern const char updaterShortName[];
// Each list ends with an empty name.
extern const char* const updaterInstallList[];
extern const char* const updaterUpdateList[];
extern const char* const updaterDiscLabels[];
