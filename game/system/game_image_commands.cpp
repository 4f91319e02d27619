// Image commands (group 0x20): backgrounds in group 0 and characters in
// groups 5 to 14 of scene plane 0, their moves, zooms and fades, the
// background's cel animation, the draw order, and the movie, flash, shake and
// indicator commands.
#include <cstring>

#include "engine/platform/text_utils.h"
#include "game/script/script_payload.h"
#include "game/system/game_system.h"

namespace {

const int Plane = 0;
const int BackgroundGroup = 0;
const uint32_t BackgroundKind = 1;
const uint32_t CharacterKind = 2;
const int CharacterCount = ScenePlane::OrderedGroupCount;
const size_t NameSize = 64;
const uint16_t LinearMode = 16;
const uint32_t EmptyTransition = (uint32_t)-1;

// A move as the payload lays it out from offset: x, y, x2, y2 (s16), then
// with a zoom the start and end scales (u16 percents), then the duration and
// the picture name.
struct Move {
    float x, y, x2, y2;
    float scaleX, scaleY, endScaleX, endScaleY;
    uint32_t duration;
    size_t nameAt;
};

Move readMove(const ScriptRecord& record, size_t at, bool zoom)
{
    Move move;
    move.x = payloadS16(record, at);
    move.y = payloadS16(record, at + 2);
    move.x2 = payloadS16(record, at + 4);
    move.y2 = payloadS16(record, at + 6);
    move.scaleX = move.scaleY = move.endScaleX = move.endScaleY = 1.0f;
    size_t next = at + 8;
    if (zoom) {
        move.scaleX = payloadU16(record, next) * 0.01f;
        move.scaleY = payloadU16(record, next + 2) * 0.01f;
        move.endScaleX = payloadU16(record, next + 4) * 0.01f;
        move.endScaleY = payloadU16(record, next + 6) * 0.01f;
        next += 8;
    }
    move.duration = payloadU16(record, next);
    move.nameAt = next + 2;
    return move;
}

enum MoveKind { MovePlain, MoveZoom, MoveFadeIn, MoveFadeOut };

// One keyframe segment from (x, y) to (x2, y2) on sprite 0 of group, which
// scales or fades along the way as the kind says.
void runMove(GameSystem& game, int group, const Move& move, MoveKind kind)
{
    game.setSpritePosition(Plane, group, 0, move.x, move.y, 0.0f);
    if (kind == MoveZoom)
        game.setSpriteScale(Plane, group, 0, move.scaleX, move.scaleY, 1.0f);
    if (kind == MoveFadeIn || kind == MoveFadeOut)
        game.setSpriteAlpha(Plane, group, 0, kind == MoveFadeIn ? 0.0f : 1.0f);
    game.beginSpriteKeyframe(Plane, group, 0, 0);
    game.setSpriteKeyframeDuration(Plane, group, 0, move.duration);
    game.setSpriteKeyframePosition(Plane, group, 0, LinearMode, move.x2, LinearMode, move.y2, kind == MovePlain);
    if (kind == MoveZoom)
        game.setSpriteKeyframeScale(Plane, group, 0, LinearMode, move.endScaleX, LinearMode, move.endScaleY, 1);
    game.startSpriteTimeline(Plane, group, 0, game.frameTime);
    // The fade joins the segment already running, and commits it.
    if (kind == MoveFadeIn || kind == MoveFadeOut)
        game.setSpriteKeyframeAlpha(Plane, group, 0, kind == MoveFadeIn ? 1.0f : 0.0f, LinearMode, 1);
}

void loadPicture(GameSystem& game, const ScriptRecord& record, size_t nameAt, int group, int filter, int keepPose)
{
    char name[NameSize];
    payloadText(record, nameAt, name, sizeof(name));
    const uint32_t kind = group == BackgroundGroup ? BackgroundKind : CharacterKind;
    game.loadSpriteImage(name, Plane, group, 0, kind, filter, keepPose, 1);
}

int characterGroup(int k)
{
    return ScenePlane::FixedGroupCount + k;
}

void standAtPlace(GameSystem& game, int k)
{
    const ScriptFile::PositionPreset& place = game.script.positionPresets[k];
    game.setSpritePosition(Plane, characterGroup(k), 0, (float)place.x, (float)place.y, 0.0f);
}

// Codes 0 to 15; the codes without bit 1 also take the characters away.
void backgroundCommand(GameSystem& game, const ScriptRecord& record)
{
    uint16_t code = record.code;
    if ((code & 2) == 0) {
        game.showOrderedGroups(0);
        code += 2;
    }
    const size_t shift = code & 1;  // the filter byte at 2 moves the rest on
    const int filter = shift ? payloadU8(record, 2) : 0;
    const size_t at = 2 + shift;
    switch (code) {
    case 2:
    case 3:
        loadPicture(game, record, at, BackgroundGroup, filter, 0);
        break;
    case 6:
    case 7:
        loadPicture(game, record, at + 4, BackgroundGroup, filter, 0);
        // Read unsigned: the moving forms are the ones that take negatives.
        game.setSpritePosition(Plane, BackgroundGroup, 0, payloadU16(record, at), payloadU16(record, at + 2), 0.0f);
        break;
    case 10:
    case 11: {
        const Move move = readMove(record, at, false);
        loadPicture(game, record, move.nameAt, BackgroundGroup, filter, 0);
        runMove(game, BackgroundGroup, move, MovePlain);
        break;
    }
    default: {  // 14, 15: a byte not used before the move
        const Move move = readMove(record, at + 1, true);
        loadPicture(game, record, move.nameAt, BackgroundGroup, filter, 0);
        runMove(game, BackgroundGroup, move, MoveZoom);
        break;
    }
    }
}

// Codes 100 to 108: character k in group 5 + k.
void characterCommand(GameSystem& game, const ScriptRecord& record)
{
    const uint16_t code = record.code;
    // The filter forms carry it at 2 and the character number one byte later.
    const bool filtered = code == 101 || code == 103 || code == 107;
    const int filter = filtered ? payloadU8(record, 2) : 0;
    const int k = code == 100 || filtered ? payloadU8(record, 3) : payloadU8(record, 2);
    const size_t at = code == 100 || filtered ? 4 : 3;
    // Only ten characters have a group and a standing place.
    if (k >= CharacterCount)
        return;
    const int group = characterGroup(k);
    switch (code) {
    case 100:
    case 101:
        if (code == 100 && payloadU8(record, 2) == 0) {
            game.showOrderedGroup(k, 0);
            return;
        }
        loadPicture(game, record, at, group, filter, 0);
        standAtPlace(game, k);
        return;
    case 102:
    case 103:
    case 104:
    case 105: {
        const Move move = readMove(record, at, false);
        loadPicture(game, record, move.nameAt, group, filter, 0);
        runMove(game, group, move, code == 104 ? MoveFadeIn : code == 105 ? MoveFadeOut : MovePlain);
        return;
    }
    case 106:
    case 107: {
        const Move move = readMove(record, at + 1, true);
        loadPicture(game, record, move.nameAt, group, filter, 0);
        runMove(game, group, move, MoveZoom);
        return;
    }
    default:  // 108: a new picture in the pose the character has
        loadPicture(game, record, at, group, 0, 1);
        return;
    }
}

// Codes 200 and 202: n characters from the list at 3 (field 0 not read).
void charactersCommand(GameSystem& game, const ScriptRecord& record)
{
    game.showOrderedGroups(0);
    char list[1024];
    payloadText(record, 3, list, sizeof(list));
    const int count = payloadU8(record, 2);
    const int first = count == 2 ? 1 : 0;
    for (int i = 0; i < count && first + i < CharacterCount; ++i) {
        char name[NameSize];
        getField(list, (uint32_t)(i + 1), ',', name, sizeof(name));  // a missing field loads nothing
        const int k = first + i;
        game.loadSpriteImage(name, Plane, characterGroup(k), 0, CharacterKind, 0, record.code == 202, 1);
        if (record.code == 200)
            standAtPlace(game, k);
    }
}

// Code 50: the background runs through the pictures pattern 1 to 20.
void celAnimationCommand(GameSystem& game, const ScriptRecord& record)
{
    game.showOrderedGroups(0);
    char pattern[NameSize];
    payloadText(record, 6, pattern, sizeof(pattern));
    game.setSpriteCelFrames(Plane, BackgroundGroup, 0, pattern, 1, 20, 20, 1, 20, payloadU16(record, 1));
    game.startSpriteCelAnimation(Plane, BackgroundGroup, 0);
    game.requestTransition(EmptyTransition, 0);
}

// Codes 400 and 401: 0 when the flash started and holds the run.
int flashCommand(GameSystem& game, const ScriptRecord& record)
{
    if (record.code == 401 && game.vars.kind5[SettingFinishEffect] == 0)
        return 1;
    const int started = game.startFlash(payloadU8(record, 3), payloadU8(record, 0), payloadU8(record, 1),
                                        payloadU8(record, 2), payloadU16(record, 4), payloadU16(record, 6),
                                        payloadU16(record, 8));
    return started ? 0 : 1;
}

// Codes 500 and 501 (calendar) and 510 (navi).
void indicatorCommand(GameSystem& game, const ScriptRecord& record)
{
    char name[NameSize];
    payloadText(record, record.code == 500 ? 0 : 1, name, sizeof(name));
    if (record.code == 500) {
        game.setCalendarImage(name);
    } else if (record.code == 510) {
        game.setNaviImage(payloadU8(record, 0), name);
    } else if (payloadU8(record, 0)) {
        game.setCalendarImage(name);
        game.showCalendar();
    } else {
        game.hideCalendar();
    }
}

}  // namespace

int GameSystem::execImageCommand(const ScriptRecord& record)
{
    const uint16_t code = record.code;
    if (code <= 15 || (code >= 100 && code <= 108) || code == 200 || code == 202) {
        requestTransition(payloadU16(record, 0), 0);
        if (code <= 15)
            backgroundCommand(*this, record);
        else if (code <= 108)
            characterCommand(*this, record);
        else
            charactersCommand(*this, record);
        return canRunNextCommand(code);
    }
    switch (code) {
    case 50:
        celAnimationCommand(*this, record);
        return canRunNextCommand(code);
    case 150:
        requestTransition(EmptyTransition, 0);
        return canRunNextCommand(code);
    case 900: {
        uint32_t order[ScenePlane::OrderedGroupCount];
        for (int i = 0; i < ScenePlane::OrderedGroupCount; ++i)
            order[i] = payloadU8(record, (size_t)i);
        planes[0].setDrawOrder(order);  // refused unless every value names a group
        return 1;
    }
    case 400:
    case 401:
        return flashCommand(*this, record);
    case 410:
        return startShake(payloadU8(record, 0), payloadU8(record, 1)) ? 0 : 1;
    case 500:
    case 501:
    case 510:
        indicatorCommand(*this, record);
        return 1;
    case 300: {
        // A movie that cannot start lets the run go on.
        char name[NameSize];
        payloadText(record, 3, name, sizeof(name));
        return playMovie(name, payloadU8(record, 0), payloadU16(record, 1)) ? 0 : 1;
    }
    default:
        return 1;
    }
}
