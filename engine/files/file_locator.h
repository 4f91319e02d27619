// Finds data files by bare name and resource kind: loose files, then the
// kind's archives (patches first), then, when allowed, the game disc. Owns
// the save folder.
#pragma once

#include <cstddef>
#include <cstdint>

class FileLocator {
public:
    FileLocator();
    virtual ~FileLocator();

    void clearResult();
    // 0 when either text is null, empty, 16 bytes or longer, or the folder
    // would leave the disc's root.
    int setMedia(const char* volume, const char* gameFolder);
    void setMediaRead(uint32_t flag);
    // 1 and the root ("d:\" and so on) of the CD-ROM drive whose label is mediaVolume.
    int findDisc(char* root, size_t rootSize);
    // Computes and creates saveFolder; 0 when a folder could not be made (the
    // user has been told). A level name that is refused leaves saveFolder empty.
    int prepareSaveFolder(uint32_t saveType, const char* brandFolder, const char* gameFolder);
    // 1 with path, offset, size and matchedPattern set; 0 when the data is
    // nowhere or the name is not a bare name (a "..", a separator or a drive).
    int locate(const char* name, uint32_t kind, int askDisc);

    char path[64];
    uint32_t offset;
    uint32_t size;
    uint32_t matchedPattern;
    uint32_t mediaRead;
    uint32_t nextDrive;
    char mediaVolume[16];
    char mediaGameFolder[16];
    char saveFolder[1024];

private:
    int tryPattern(const char* prefix, const char* pattern, const char* name, uint32_t index);
    // Appends the level's name and creates the folder (*ready := 0 when that
    // fails); 0 when the name is refused or does not fit. Either failure is told.
    int makeSaveLevel(char* folder, size_t folderSize, const char* name, const char* caption, int* ready);
};

// A name from data that stays a bare file name: not empty, no "..", no
// separator and no drive colon.
int isBareDataName(const char* name);
