// The numbered save files: slot 0 holds the system data, the player's slots
// and the automatic page follow, 998 is the resume slot and 999 the quick save.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t SystemSlot = 0;
constexpr uint32_t ResumeSlot = 998;
constexpr uint32_t QuickSaveSlot = 999;
// Room for the save folder (FileLocator::saveFolder) and a file name.
constexpr size_t SavePathSize = 1100;

// "%ssavedata.%03d" and "%ssavedata%03d.bmp" with the save folder in front;
// 0 when the name does not fit.
int saveDataPath(char* output, size_t outputSize, const char* folder, uint32_t slot);
int thumbnailPath(char* output, size_t outputSize, const char* folder, uint32_t slot);
