// Every value the scenario and the player leave behind: the byte variables of
// seven kinds, the texts of a saved game, the read-text marks and the gallery
// flags. The per-game part goes into every slot save, the system part into
// the system save, through the block methods below.
#pragma once

#include <cstdint>

#include "game/script/name_list.h"
#include "host/win32/types.h"

class VariableStore {
public:
    static constexpr int32_t ScriptNumberCount = 2000;
    static constexpr int32_t RecordCount = 4096;
    static constexpr int32_t ReadRowSize = RecordCount / 8;
    static constexpr int SlotTextSize = 64;

    // Sizes of the saved blocks: block 1 of a slot save and of the system save.
    static constexpr uint32_t GamePartSize = 756;
    static constexpr uint32_t SystemPartSize = 1028512;

    VariableStore();
    virtual ~VariableStore();

    void clear();
    void resetGroup(int which);
    int32_t getValue(int kind, int32_t index) const;
    int setValue(int kind, int32_t index, int64_t value);
    int compare(int op, int kindA, int32_t indexA, int kindB, int32_t indexB) const;
    int calculate(int op, int kindA, int32_t indexA, int kindB, int32_t indexB);
    void setName(int which, const char* text);

    int isRead(int32_t scriptNumber, int32_t recordIndex) const;
    int setReadBit(int32_t scriptNumber, int32_t recordIndex);

    int loadNameLists();
    void freeNameLists();
    int setCgSeen(const char* name);
    int clearCgSeen(const char* name);
    int setSceneSeen(const char* name);
    int clearSceneSeen(const char* name);
    int isCgSeen(const char* name) const;
    int isSceneSeen(const char* name) const;
    int32_t cgCompletionPercent() const;
    void setAllGalleryFlags();
    void clearAllGalleryFlags();

    // The saved blocks as bytes; 0 and nothing touched when the buffer is
    // shorter than the block.
    int writeGamePart(uint8_t* output, uint32_t size) const;
    int readGamePart(const uint8_t* input, uint32_t size);
    int writeSystemPart(uint8_t* output, uint32_t size) const;
    int readSystemPart(const uint8_t* input, uint32_t size);

    // Per-game part.
    SYSTEMTIME saveTime;
    char slotTexts[2][SlotTextSize];
    uint8_t kind1[256];
    uint8_t kind2[256];  // 0: the random number and the minigame's result
    uint8_t kind3[100];  // nonzero while choice i may still be offered
    // System part.
    uint8_t kind4[256];  // global flags, kept across play-throughs
    uint8_t kind5[256];  // the settings bytes
    uint8_t kind6[2000];  // scene-gallery flags, by place in sceneNames
    uint8_t kind7[2000];  // CG-gallery flags, by place in cgNames
    // Row s: record r is bit (r mod 8) of byte r div 8.
    uint8_t readBits[ScriptNumberCount][ReadRowSize];

    NameList cgNames;
    NameList sceneNames;

private:
    uint8_t* kindBytes(int kind, int32_t* count) const;
    static int setFlag(const NameList& list, uint8_t* flags, const char* name, uint8_t value);
    static int isFlagSet(const NameList& list, const uint8_t* flags, const char* name);
};
