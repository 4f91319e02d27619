#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/platform/debug_print.h"
#include "game/save/safe_file.h"
#include "game/save/save_layout.h"
#include "game/save/save_slots.h"
#include "game/screens/settings_bytes.h"
#include "game/system/game_system.h"
#include "host/win32/crt_files.h"

namespace {

constexpr int SettingAutoPageTab = 105;
constexpr uint32_t PoseSize = sizeof(SpriteState);
constexpr uint32_t LoadTransition = 20;
constexpr int LoadLayer = 8;

// Poses from a file are drawn: a number that is not finite is damage, and
// takes the default pose's value; the pose's other numbers stand.
void mendPose(SpriteState& pose)
{
    SpriteState fallback;
    fallback.init(0);
    // From x to the last wave phase the pose's numbers lie one float after another.
    constexpr size_t count = offsetof(SpriteState, sourceRect) / sizeof(float);
    float values[count], defaults[count];
    std::memcpy(values, &pose, sizeof(values));
    std::memcpy(defaults, &fallback, sizeof(defaults));
    for (size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            values[i] = defaults[i];
    std::memcpy(static_cast<void*>(&pose), values, sizeof(values));
}

void writeSystemFile(GameSystem& game, uint8_t* file)
{
    using namespace SystemSaveFile;
    game.vars.writeSystemPart(file + VariablesOffset, VariableStore::SystemPartSize);
    game.writeSoundRecords(file + ChannelsOffset, file + VoicesOffset);
    game.saveBookkeeping.write(file + BookkeepingOffset);
    const MessageWindow& window = game.messageWindow;
    std::memcpy(file + CurrentNamesOffset, window.names, sizeof(window.names));
    std::memcpy(file + DefaultNamesOffset, window.defaultNames, sizeof(window.defaultNames));
    std::memcpy(file + NameFlagsOffset, window.nameChanged, sizeof(window.nameChanged));
    std::memcpy(file + TextSlotsOffset, game.textSlots, sizeof(game.textSlots));
}

void writeSlotFile(GameSystem& game, uint8_t* file)
{
    using namespace SlotSaveFile;
    game.vars.writeGamePart(file + VariablesOffset, VariableStore::GamePartSize);
    game.script.writeSaved(file + ScriptOffset);
    std::memcpy(file + ImageSlotsOffset, game.planes[0].imageSlots, ScenePlane::ImageSlotTableSize);
    // Each group's pose is where its sprite 0 is heading; a switched-off sprite leaves zeros.
    for (int g = 0; g < ScenePlane::GroupCount; ++g) {
        SpriteState pose;  // all zero
        if (const Sprite* sprite = game.planes[0].group(g)->sprite(0))
            sprite->latestState(&pose);
        std::memcpy(file + PosesOffset + g * PoseSize, &pose, PoseSize);
    }
    game.writeChannelPieces(file + ChannelsOffset);
    game.writeIndicators(file + CalendarOffset, file + NaviOffset);
}

int slotFileValid(const uint8_t* file)
{
    using namespace SlotSaveFile;
    return ScriptFile::savedValid(file + ScriptOffset);
}

void applySystemFile(GameSystem& game, const uint8_t* file)
{
    using namespace SystemSaveFile;
    // A setting out of its range takes the configuration's default, and the
    // rest of the file stands.
    uint8_t defaults[sizeof(game.vars.kind5)];
    std::memcpy(defaults, game.vars.kind5, sizeof(defaults));
    game.vars.readSystemPart(file + VariablesOffset, VariableStore::SystemPartSize);
    if (mendSettingsBytes(game.vars.kind5, defaults))
        debugPrintf("settings of the system data mended\n");
    game.readSoundRecords(file + ChannelsOffset, file + VoicesOffset);
    if (!game.saveBookkeeping.read(file + BookkeepingOffset))
        debugPrintf("slot-screen bookkeeping of the system data mended\n");
    MessageWindow& window = game.messageWindow;
    std::memcpy(window.names, file + CurrentNamesOffset, sizeof(window.names));
    std::memcpy(window.defaultNames, file + DefaultNamesOffset, sizeof(window.defaultNames));
    std::memcpy(window.nameChanged, file + NameFlagsOffset, sizeof(window.nameChanged));
    std::memcpy(game.textSlots, file + TextSlotsOffset, sizeof(game.textSlots));
    // A name or text slot without its end is cut at the end of its field.
    for (int i = 0; i < MessageWindow::NameCount; ++i) {
        window.names[i][MessageWindow::NameSize - 1] = '\0';
        window.defaultNames[i][MessageWindow::NameSize - 1] = '\0';
    }
    for (auto& slot : game.textSlots)
        slot[sizeof(slot) - 1] = '\0';
    game.applySavedSpeeds();
}

void applySlotFile(GameSystem& game, uint32_t slot, const uint8_t* file)
{
    using namespace SlotSaveFile;
    game.vars.readGamePart(file + VariablesOffset, VariableStore::GamePartSize);

    // The frame's script first (a script that no longer loads does not stop
    // the load), then the position, restarted at the record that began the run.
    ScriptFrame frame;
    std::memcpy(&frame, file + ScriptOffset, sizeof(frame));
    game.loadScript(frame.name);
    game.script.readSaved(file + ScriptOffset);
    game.script.frame.index = frame.resumeIndex;

    game.stopMusic();
    for (int channel = ChannelVoice; channel <= ChannelSystem; ++channel)
        game.stopEffect(channel);

    // Every recorded picture is loaded again, which records it anew.
    ScenePlane& plane = game.planes[0];
    std::memcpy(plane.imageSlots, file + ImageSlotsOffset, ScenePlane::ImageSlotTableSize);
    for (int g = 0; g < ScenePlane::GroupCount; ++g) {
        for (int s = 0; s < ScenePlane::SlotsPerGroup; ++s) {
            ImageSlot entry;
            std::memcpy(&entry, &plane.imageSlots[g][s], sizeof(entry));
            if (entry.name[0] == '\0')
                continue;
            std::memset(&plane.imageSlots[g][s], 0, sizeof(ImageSlot));
            entry.name[ImageSlot::NameSize - 1] = '\0';
            game.loadSpriteImage(entry.name, 0, g, s, g < ScenePlane::FixedGroupCount ? 1 : 2, entry.filter, 0, 1);
        }
        if (Sprite* sprite = plane.group(g)->sprite(0)) {
            SpriteState pose;
            std::memcpy(&pose, file + PosesOffset + g * PoseSize, PoseSize);
            mendPose(pose);
            sprite->resetToState(pose);
        }
    }

    game.replayChannelPieces(file + ChannelsOffset);
    game.restoreIndicators(file + CalendarOffset, file + NaviOffset);

    // An empty page, so the saved page's text is not left standing.
    game.messageWindow.setMessage("　", "", "");
    game.renderMessage();

    // The load screen goes first, then every other open screen.
    game.closeLayer(LoadLayer);
    game.closeScreenLayers();

    game.screenMode = ScreenNone;
    game.activeLayer = 0;
    game.requestTransition(LoadTransition, 0);
    game.transition.waitFlag = 1;
    game.startTransition();
    game.messageWindow.windowVisible = 1;
    game.setMessageWindowVisible(0, 1);
    game.resumeSave(1);
    game.buttonCount = game.messageWindow.buttonCount;
    const uint32_t manual = game.saveBookkeeping.manualSlotCount;
    if (game.vars.kind5[SettingAutoPageTab] == 0 && slot > manual
        && slot <= manual + game.saveBookkeeping.autoSlotCount)
        game.saveBookkeeping.skipNextAuto = 1;
}

} // namespace

int GameSystem::readSaveLayout()
{
    char present[260] = "";
    vars.kind5[SettingAutoPageTab] = config.getString("SAVE", "SAVE_AUTO_POS", present, sizeof(present)) ? 1 : 0;
    uint32_t pages = 0;
    uint32_t perPage = 0;
    config.getInt("SAVE", "SAVE_PAGE_MAX", &pages);
    config.getInt("SAVE", "SAVE_COUNT_MAX", &perPage);
    // The player's slots and the automatic page must stay below the resume slot.
    const uint64_t autoCount = perPage < ResumeSlot ? perPage : ResumeSlot - 1;
    const uint64_t manual = (uint64_t)pages * perPage;
    const uint64_t room = ResumeSlot - 1 - autoCount;
    if (manual > room)
        debugPrintf("save layout of %llu slots cut to %llu\n", (unsigned long long)manual,
                    (unsigned long long)room);
    saveBookkeeping.autoSlotCount = (uint32_t)autoCount;
    saveBookkeeping.manualSlotCount = (uint32_t)(manual > room ? room : manual);
    return 1;
}

int GameSystem::saveSlot(uint32_t slot)
{
    char path[SavePathSize];
    if (!saveDataPath(path, sizeof(path), files.saveFolder, slot))
        return 0;
    GetLocalTime(&vars.saveTime);
    const bool system = slot == SystemSlot;
    std::vector<uint8_t> file(system ? SystemSaveFile::Size : SlotSaveFile::Size, 0);
    if (system)
        writeSystemFile(*this, file.data());
    else
        writeSlotFile(*this, file.data());
    // The previous file stays whole until the new one is complete on disk.
    if (!writeFileSafely(path, file.data(), (uint32_t)file.size())) {
        debugPrintf("save slot %03u could not be written\n", slot);
        return 0;
    }
    if (!system) {
        writeThumbnail(slot, 0);
        if (slot <= saveBookkeeping.manualSlotCount)
            saveBookkeeping.lastSavedSlot = slot;
    }
    return 1;
}

int GameSystem::saveSlotAsked(uint32_t slot)
{
    // An old file kept by a failed write still shows its date on the screens:
    // without the box it would pass for the save just asked for.
    if (saveSlot(slot))
        return 1;
    MessageBoxA(window.window, "セーブファイルを作成できませんでした", "エラー", MB_OK);
    return 0;
}

int GameSystem::loadSlot(uint32_t slot, uint32_t keptButtons)
{
    char path[SavePathSize];
    if (!saveDataPath(path, sizeof(path), files.saveFolder, slot))
        return 0;
    // No file is no save yet (a first run has no system slot): nothing to say.
    if (crtAccess(path, 0) != 0)
        return 0;
    // The whole file is read and checked before anything of the game changes;
    // the system data is mended field by field instead.
    const bool system = slot == SystemSlot;
    std::vector<uint8_t> file(system ? SystemSaveFile::Size : SlotSaveFile::Size);
    if (!readExactFile(path, file.data(), (uint32_t)file.size()) || !(system || slotFileValid(file.data()))) {
        debugPrintf("save slot %03u is damaged\n", slot);
        return 0;
    }
    buttonCount = keptButtons;
    if (system)
        applySystemFile(*this, file.data());
    else
        applySlotFile(*this, slot, file.data());
    return 1;
}

int GameSystem::loadSlotAsked(uint32_t slot, uint32_t keptButtons)
{
    if (loadSlot(slot, keptButtons))
        return 1;
    // The screens offer a slot by its file: one that does not load would
    // otherwise look like a click that did nothing.
    char path[SavePathSize];
    if (saveDataPath(path, sizeof(path), files.saveFolder, slot) && crtAccess(path, 0) == 0)
        MessageBoxA(window.window, "セーブデータを読み込めませんでした", "エラー", MB_OK);
    return 0;
}

int GameSystem::deleteSlot(uint32_t slot)
{
    char path[SavePathSize];
    if (saveDataPath(path, sizeof(path), files.saveFolder, slot))
        crtRemove(path);
    if (thumbnailPath(path, sizeof(path), files.saveFolder, slot))
        crtRemove(path);
    if (slot == saveBookkeeping.lastSavedSlot)
        saveBookkeeping.lastSavedSlot = 0;
    return 1;
}

int GameSystem::autoSave()
{
    if (vars.kind5[SettingSaveAllowed] == 0)
        return 0;
    if (saveBookkeeping.skipNextAuto) {
        saveBookkeeping.skipNextAuto = 0;
        return 0;
    }
    saveSlot(saveBookkeeping.nextAutoSlot());
    saveBookkeeping.advanceAutoRotation();
    return 1;
}

int GameSystem::resumeSave(int remove)
{
    if (remove) {
        saveBookkeeping.resumePresent = 0;
        return deleteSlot(ResumeSlot);
    }
    if (vars.kind5[SettingSaveAllowed] == 0)
        return 0;
    // The return button offers the resume slot only when it is really on disk.
    saveBookkeeping.resumePresent = saveSlot(ResumeSlot) ? 1 : 0;
    return (int)saveBookkeeping.resumePresent;
}
