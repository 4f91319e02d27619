// The one main object of the game: every engine and game component as a member,
// in a fixed order, and the scalars that steer the whole program.
#pragma once

#include <cstdint>

#include "engine/files/config_file.h"
#include "engine/files/file_locator.h"
#include "engine/graphics/file_macro_list.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/scene_plane.h"
#include "engine/graphics/screen_effects.h"
#include "engine/graphics/screen_transition.h"
#include "engine/movie/movie_player.h"
#include "engine/sound/character_voice_table.h"
#include "engine/sound/sound_channel_state.h"
#include "engine/sound/sound_system.h"
#include "engine/platform/frame_timer.h"
#include "engine/platform/input.h"
#include "engine/platform/main_window.h"
#include "engine/ui/button.h"
#include "engine/ui/screen_layer.h"
#include "game/save/save_bookkeeping.h"
#include "game/screens/slot_screen_layout.h"
#include "game/script/script_file.h"
#include "game/script/variable_store.h"
#include "game/screens/calendar_indicator.h"
#include "game/screens/chara_view_state.h"
#include "game/screens/gallery_state.h"
#include "game/screens/navi_indicator.h"
#include "game/screens/player_names.h"
#include "game/screens/system_message_box.h"
#include "game/script/wait_controller.h"
#include "game/system/game_modes.h"
#include "game/text/backlog.h"
#include "game/text/message_window.h"
#include "game/text/select_layout.h"
#include "host/win32/win32.h"

// Indices of the settings bytes (variables of kind 5) that the game object reads.
enum SettingsByte {
    SettingScreenForm = 0,
    SettingTransitions = 10, // 0 turns every screen transition into none
    SettingSkipUnread = 40,  // nonzero: skip mode runs on through text not read before
    SettingSkipStopAtChoice = 41,  // 1: skip mode ends at the choices
    SettingFinishEffect = 11,      // 0: the script's optional flashes and effects stay off
    SettingSkipStopEvent = 42,     // nonzero: skip mode ends at the script's event points
    SettingSkipStopScene = 43,     // nonzero: skip mode ends at the script's scene points
    SettingSaveAllowed = 104,      // 1 saving allowed, 0 forbidden by the script
};

class CardMinigame;

class GameSystem {
public:
    GameSystem();
    virtual ~GameSystem();

    int loadConfiguration();

    int init(HINSTANCE instance);
    int shutdown();
    int createWindow(uint8_t mode, int first);
    int askQuitQuestion(HWND owner);

    int frame();
    int novelFrame();
    int update();
    int frameClick();
    int paint();
    int composeScene(int target);

    // Draw settings: settings byte 5 and the live modes it packs.
    int applyDrawSettings();
    int packDrawSettings();
    int getDrawSettings(uint32_t* compose, uint32_t* capture, uint32_t* thumbnail);
    int setDrawSettings(int32_t compose, int32_t capture, int32_t thumbnail);

    int startScript();
    int closeScript();
    int scriptExists(const char* name);
    int loadScript(const char* name);
    // The interpreter: back to the title, making and returning from a call,
    // the run of each frame, one step, and the run-on check after an image command.
    int restartGame();
    int pushCallFrame();
    int returnFromScript();
    int runScript();
    int stepScript();
    int canRunNextCommand(uint16_t code);
    int execFlowCommand(const ScriptRecord& record);
    int execVariableCommand(const ScriptRecord& record);
    int execImageCommand(const ScriptRecord& record);
    int execSoundCommand(const ScriptRecord& record);
    int execSystemCommand(const ScriptRecord& record);
    int execTextCommand(const ScriptRecord& record);
    int endSkipMode();
    // Waits: a script wait (screen mode ScreenWait) or the auto-advance pause.
    int startWait(uint32_t kind, uint32_t duration);
    int pollWait(uint32_t now, int click);
    int pollAutoAdvance(uint32_t now, int click);
    int cancelWait(int notify);

    // Scene planes and pictures: loading by colour name, file macro or data
    // file into a texture slot, and drawing a pose with a texture, a render
    // target or a text surface.
    static constexpr int PlaneCount = 4;
    static constexpr int MacroScratchSlot = 2248;
    int loadImageSlot(const char* name, int slot, uint32_t kind);
    int loadFileMacroImage(int slot, const char* value);
    int loadSpriteImage(const char* name, int plane, int group, int sprite, uint32_t kind, int filter, int keepPose,
                        uint32_t enabledValue);
    int applySpriteFilter(int plane, int group, int sprite, int filter);
    Sprite* spriteAt(int plane, int group, int sprite, int setEnabled, uint32_t value);
    int animateScenePlanes(int click);
    int drawScenePlane(int plane);
    int drawSpriteGroup(int textureBase, SpriteGroup& group, const ImageSlot* row, int flag);
    int drawSpriteTexture(int slot, const SpriteState& pose, int centreVertically);
    int drawSpriteRenderTarget(int target, const SpriteState& pose);
    int drawSpriteTextSurface(int surface, const SpriteState& pose);
    int setupTextSlot(int surface, const char* face, int pixelSize, int extraAdvance, uint32_t width,
                      uint32_t height);
    int setSpritePosition(int plane, int group, int sprite, float x, float y, float z);
    int setSpriteAlpha(int plane, int group, int sprite, float alpha);
    int setSpriteScale(int plane, int group, int sprite, float x, float y, float z);
    int beginSpriteKeyframe(int plane, int group, int sprite, int commit);
    int setSpriteKeyframePosition(int plane, int group, int sprite, uint16_t modeX, float x, uint16_t modeY, float y,
                                  int commit);
    int setSpriteKeyframeAlpha(int plane, int group, int sprite, float alpha, uint16_t mode, int commit);
    int setSpriteKeyframeScale(int plane, int group, int sprite, uint16_t modeX, float x, uint16_t modeY, float y,
                               int commit);
    int startSpriteTimeline(int plane, int group, int sprite, uint32_t time);
    int setSpriteKeyframeDuration(int plane, int group, int sprite, uint32_t milliseconds);
    int setSpriteCelFrames(int plane, int group, int sprite, const char* pattern, int32_t first, int32_t last,
                           int32_t endFrame, int32_t loopFrame, int32_t spare, uint32_t frameDuration);
    int startSpriteCelAnimation(int plane, int group, int sprite);
    int showOrderedGroups(uint32_t flag);
    int showOrderedGroup(int group, uint32_t flag);

    // Button list: configuring the button at index buttonCount (each may advance it).
    static constexpr int ButtonListSize = 200;
    static constexpr int LayerCount = 11;
    int resetCurrentButton();
    int setCurrentButton(int32_t x, int32_t y, int32_t stripX, int32_t stripY, int32_t width, int32_t height,
                         uint16_t type, uint8_t layout, uint8_t shape, uint32_t texture, uint16_t value, uint32_t id,
                         uint16_t action, Sprite* parent, int advance);
    int setCurrentButtonDragRange(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t type, int advance);
    int setCurrentButtonRect(uint16_t mode, int32_t x, int32_t y, int32_t width, int32_t height, int advance);
    int setCurrentButtonLabel(const char* text, int advance);
    int setCurrentButtonSteps(uint16_t stepX, uint16_t stepY, int advance);
    int setCurrentButtonSounds(int preset, const char* hover, const char* click, int advance);
    int setButtonStateById(uint32_t id, int on);
    int showButtonById(uint32_t id, int show);
    int32_t getButtonValueById(uint32_t id);
    int clearRadioGroup(uint16_t type, uint16_t value, uint32_t id, int keptIndex);
    int selectRadioButton(uint16_t type, uint16_t value, uint32_t id, int position, int refreshNow);
    int radioIndexInGroup(uint16_t type, uint16_t value, uint32_t id, int buttonIndex);
    int radioIndexInId(uint16_t type, uint32_t id, int buttonIndex);
    // Draws buttons first .. last - 1; a label-mode button shows its part of
    // the text surface that holds every label (the choice texts).
    static constexpr int LabelTextSurface = 25;
    int drawButtons(uint32_t first, uint32_t last);
    int releaseLayerResources(ScreenLayer* layer);
    // Once per frame outside screen mode 0: the button taking this frame's
    // click or drag, and its id's action; 1 when a button took it.
    int dispatchButtonAction();

    // Screen transitions and screen effects.
    int requestTransition(uint32_t id, int32_t number);
    int startTransition();
    // Update step 11: the transition's frame, and the run-on after a waited one.
    int updateTransition(int cancel);
    int drawTransition();
    int startFlash(uint16_t kind, uint8_t red, uint8_t green, uint8_t blue, uint32_t firstTime, uint32_t holdTime,
                   uint32_t fadeTime);
    int startShake(int direction, int strength);
    int drawFlash();
    int updateEffects(uint32_t unused, int unusedClick);

    // Choices over the message window: screen layer 2 in screen mode 0x200.
    static constexpr int SelectTexture = 2148;
    int initSelect();
    int showChoices(uint16_t reserved, uint32_t count, const char* list, int onlyAvailable);
    int updateSelect(int click);
    // The script-built choice screen (layer 3, screen mode 0x800) and the mode
    // menu bar of layers 3 and 4 (section MAPMENU).
    int openChoiceScreen(uint32_t count, const char* background, const char* picture1, const char* picture2,
                         const char* picture3, int withMenu);
    int openClickScreen(uint32_t count, const char* background, const char* picture1, const char* overlay);
    int addChoice(int16_t x, int16_t y, int16_t width, int16_t height, const char* caption);
    // The layout's values start at payload byte 2, after the type word.
    int addChoiceLayout(uint16_t type, const ScriptRecord& record);
    int buildModeMenu(int layerIndex, int slot);
    int updateModeMenu(int layerIndex);

    // Message window: set-up, the page in text surfaces 0 and 1, showing and
    // hiding the window and its bar, the message screen mode, drawing.
    int loadMessageWindow(uint32_t number, uint32_t withLayout);
    int loadMessageWindowLayout(uint32_t number);
    int loadMessageWindowButtons(uint32_t number);
    int setWindowButtonsAlpha(uint32_t value, float alpha);
    // PLAYER_NAME01..10 of GAMESYSTEM: default and current names, or with
    // onlyEmptyDefaults just the default names that are still empty.
    int readPlayerNames(int onlyEmptyDefaults);
    int showMessage(const char* text, const char* name, const char* voice);
    // The text log: the shown page with the sprite groups of plane 0.
    int addBacklogEntry(BacklogEntry page, uint16_t lineCount);
    // The text log's screens on layer 6: style 0 the list, 1 the replay in the
    // message window; the scroll moves the knob and asks for a rebuild.
    int openBacklog(int style);
    int closeBacklog();
    int drawBacklogPage();
    int stepBacklogReplay(int delta);
    int scrollBacklog(int32_t delta);
    int updateBacklogList(ScreenLayer& layer);
    int updateBacklogReplay(ScreenLayer& layer);
    // The settings screen on layer 9: its pages of parts from section SYSTEM,
    // and the settings actions of its buttons (1 when the id was one of them).
    int openSettingsScreen(uint32_t byScript);
    int buildSettingsPage(int32_t page);
    int addSettingsPart(uint32_t number, const char* text);
    int closeSettingsAnimation();
    int applySettingsAction(Button& button, int option, int dragged, float dragValue);
    int renderMessage();
    int clearMessageSurfaces();
    int drawNameText(int slot, int type, int x, int y, int width, int fontSize, const char* text);
    int drawTextLines(int slot, int x, int y, int pitch, int count, const char (*lines)[BacklogEntry::LineSize]);
    int copyTextSurface(int slot, int mode);
    int drawTextOutline(int slot, int x, int y, int srcX, int srcY, int width, int height, float alpha);
    int drawMessageText(int x, int y, int srcX, int srcY, int width, int height, float alpha);
    int setMessageWindowVisible(uint32_t visible, int immediate);
    int endAutoMode();
    int toggleAutoMode();
    int setButtonBarVisible(uint32_t visible, int immediate);
    int hideMessageWindowNow();
    int updateButtonBar();
    int updateSaveButtons();
    int showWindowButton(uint32_t id, int available);
    int updateReturnButton();
    int updateVoiceButton();
    int updateMessageMode(int click);
    // Layer 1, the message page: state 0 leads to typing (2), then 272 waits.
    int typeMessagePage(ScreenLayer& layer, int click, uint32_t now);
    int waitMessagePage(int click, uint32_t now);
    int drawMessageWindow();

    // The layer hub: a screen's layer opened, run once per frame, closed and drawn.
    int openLayer(int index, uint16_t firstState);
    int closeLayer(int index);
    // Every open layer 3 to 10 closed, and 2 to 10 marked closed.
    int closeScreenLayers();
    int updateLayer(int index, int click, uint32_t now);
    int renderLayers();

    // The in-game yes/no box and the timed notice (pictures "sys_message_base_%02d").
    int openSystemMessageBox(int number, uint16_t yesState, int layerQuestion);
    int updateSystemMessageBox();
    int showSystemNotice(int number);
    int updateSystemNotice(uint32_t now);
    int drawSystemMessage();

    // System defaults: the settings bytes from section SYSTEM at every start,
    // and the saved speeds handed on after the system save was read.
    int loadSystemDefaults();
    int applySavedSpeeds();

    // Save files and thumbnails.
    int readSaveLayout();
    int saveSlot(uint32_t slot);
    // A save the player asked for: when it fails, a box says so.
    int saveSlotAsked(uint32_t slot);
    int loadSlot(uint32_t slot, uint32_t keptButtons);
    // A load the player asked for: a file that is there but cannot be taken gets a box.
    int loadSlotAsked(uint32_t slot, uint32_t keptButtons);
    int deleteSlot(uint32_t slot);
    int autoSave();
    int resumeSave(int remove);
    int writeThumbnail(uint32_t slot, int sizeIndex);
    int loadThumbnail(uint32_t slot, int textureSlot, int x, int y);

    // The save screen (layer 7) and the load screen (layer 8).
    int openSaveScreen(uint32_t byScript);
    int openLoadScreen(uint32_t byScript);
    int buildSavePage(int32_t page);
    int buildLoadPage(int32_t page);
    int closeSaveAnimation();
    int closeLoadAnimation();
    int setSaveSlotFromButton(uint16_t value);
    int setLoadSlotFromButton(uint16_t value);
    // The dispatcher's actions of the buttons that open them and sit on them.
    int slotScreenAction(Button& button);

    // Game sound playback over the six channel records; names are file names
    // without extension, percent 100 or 9999 means the channel's own volume.
    int loadCharacterVoices();
    int initMusicChannel(int setVolume);
    int playMusic(const char* name, uint32_t fadeTime, uint32_t percent);
    int stopMusic();
    int fadeOutMusic(uint32_t time);
    // 1 when the music channel plays that name and has not faded it out.
    int isMusicPlaying(const char* name);
    int playVoice(const char* name, int systemSound);
    int stopVoice();
    int stopAndReleaseVoice();
    int playEffect(int channel, const char* name, uint32_t fadeTime, uint32_t percent, uint16_t kind,
                   int systemSound);
    int playRandomEffect(int channel, const char* list, int setList);
    int stopEffect(int channel);
    int effectCategory(const char* name, uint32_t* settingsIndex);
    int isChannelCategoryOn(int channel);
    int updateSound();
    // The sound blocks of the save files (1572 + 3280 bytes, and 1272 bytes).
    int writeSoundRecords(uint8_t* channelBlock, uint8_t* voiceBlock);
    int readSoundRecords(const uint8_t* channelBlock, const uint8_t* voiceBlock);
    int writeChannelPieces(uint8_t* block);
    int replayChannelPieces(const uint8_t* block);

    // The hero's catchphrase: built-in defaults and the dialog that edits it.
    int setDefaultCatchphrases();
    int editCatchphrase();

    // Script movies: 1 when the movie started (screen mode ScreenMovie); the
    // poll, once a frame in that mode, lets the script run on at its end.
    int playMovie(const char* name, int variableKind, int variableIndex);
    int pollMovie(int click);

    // Calendar and navi indicators: configuration, pictures, fades, drawing,
    // and their blocks of a game slot.
    int readCalendarConfig();
    int readNaviConfig();
    int setCalendarImage(const char* name);
    int showCalendar();
    int hideCalendar();
    int updateCalendar(uint32_t now);
    int drawCalendar();
    int setNaviImage(uint32_t level, const char* name);
    int updateNavi(uint32_t now);
    int drawNavi();
    int writeIndicators(uint8_t* calendarBlock, uint8_t* naviBlock);
    int restoreIndicators(const uint8_t* calendarBlock, const uint8_t* naviBlock);

    // The gallery in layer 4: built by the script entry by entry, browsed and
    // viewed by the layer hub (state 304), its buttons' actions (1 when the
    // clicked button was the gallery's).
    int readGalleryConfig();
    int openGallery(uint32_t entryCount, const char* background, const char* button1, const char* button2,
                    const char* button3, const char* locked, const char* partial);
    int addGalleryEntry(uint16_t kind, uint32_t topLeft, uint32_t bottomRight, const char* text);
    int drawGalleryPercents();
    int setCgViewerList(int buttonIndex);
    int showNextCg();
    int hoverSceneCaption();
    int updateGallery(int click, uint32_t now);
    int galleryAction(int index);

    // The character viewer in layer 4: opening, the pictures of the current
    // choices, labels and buttons, pan and zoom, its button actions (1 when
    // the id was the viewer's) and its layer state once per frame.
    int openCharaViewer();
    int charaFileExists();
    int showCharaView();
    int drawCharaViewLabels();
    int buildCharaViewButtons();
    int panZoomCharaView(float dx, float dy, float scaleStep, int reset);
    int charaViewAction(uint32_t id, uint16_t value);
    int updateCharaViewLayer(int click);

    // The card minigame: 1 when it runs (game mode ModeMinigame); its frame
    // in place of the novel frame, 0 when it has ended; its end lets the
    // script run on.
    int startMinigame();
    int minigameFrame();
    int endMinigame();

    HINSTANCE hInstance;
    MainWindow window;
    Renderer renderer;
    SoundSystem sound;
    FrameTimer timer;
    Input input;
    ScenePlane planes[PlaneCount];

    GameSystem* self;
    uint32_t running;
    uint32_t closeRequested;
    uint16_t gameMode;
    uint32_t frameTime;
    uint32_t presentFlag;
    uint16_t screenMode;
    uint16_t activeLayer;
    uint32_t composeMode;
    uint32_t thumbnailMode;

    char textSlots[10][256];
    FileLocator files;
    ConfigFile config;
    char windowClassName[256];
    char gameTitle[256];
    char brandName[256];
    uint16_t windowWidth;
    uint16_t windowHeight;
    FileMacroList fileMacros;

    Button buttons[ButtonListSize];
    uint32_t buttonCount;
    int32_t modalButtonFirst;
    int32_t clickedButton;
    int32_t hoveredButton;
    uint32_t clickConsumed;

    VariableStore vars;
    SoundChannelState channels[SoundChannelCount];
    MessageWindow messageWindow;
    ScriptFile script;
    ScreenTransition transition;
    ScreenEffects effects;
    SelectLayout selectLayout;
    ScreenLayer layers[LayerCount];
    Backlog backlog;
    SlotScreenLayout saveLayout;
    SlotScreenLayout loadLayout;
    SaveBookkeeping saveBookkeeping;
    GalleryState gallery;
    CharaViewState charaView;
    WaitController wait;
    SystemMessageBox messageBox;
    CharacterVoiceTable voices;
    CalendarIndicator calendar;
    NaviIndicator navi;
    MoviePlayer movie;
    PlayerNames nameDialog;
    CardMinigame* minigame;  // null while no minigame runs
};

// The replay's draw callback of layer 6.
int drawBacklogReplay(GameSystem* game);
