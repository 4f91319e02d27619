// The message page on screen: the show-message step, the page drawn into
// text surfaces 0 (text) and 1 (its outline layer), and the window drawn each
// frame with its text, name plate, click-wait icon and buttons.
#include <algorithm>
#include <cstring>

#include "game/system/game_system.h"

namespace {

// Shows one page of dialogue in two stages: its characters are drawn once into a pair of text
// surfaces, and each frame then copies rectangles of those surfaces over the window picture.
// showMessage stores the page, renders it, logs it and makes the message layer the active one.
// drawMessageWindow reads the same surfaces together with the reveal values in messageWindow, so a
// growing part of the page appears without drawing any characters again. Both stages must agree on
// the surface layout: the speaker's name at NameTop, the text lines from LinesTop down.
constexpr uint16_t MessageLayer = 1;
constexpr uint16_t MessageLayerKind = 1;
constexpr uint16_t MessageTypingState = 2;
constexpr uint16_t MessageCancelState = 0xF000;
constexpr uint32_t OutlineTint = 0xFF000000;

bool validSurface(int slot)
{
    return slot >= 0 && slot < Renderer::TextSurfaceCount;
}

SpriteState rectPose(int x, int y, int sourceX, int sourceY, int width, int height, float alpha)
{
    SpriteState pose;
    pose.init(1);
    pose.x = (float)x;
    pose.y = (float)y;
    pose.sourceRect[0] = sourceX;
    pose.sourceRect[1] = sourceY;
    pose.sourceRect[2] = width;
    pose.sourceRect[3] = height;
    pose.alpha = alpha;
    return pose;
}

// Copies the top-left width x height pixels that both surfaces hold.
int copySurfacePixels(TextSurface& from, TextSurface& to, uint32_t width, uint32_t height)
{
    D3DLOCKED_RECT source, target;
    if (!from.lock(&source))
        return 0;
    if (!to.lock(&target)) {
        from.unlock();
        return 0;
    }
    // The size is held to what both textures have: a request for 1280 columns between 1024-wide
    // surfaces copies 1024. Rows are copied one at a time because the two locked pitches may
    // differ from each other and from columns * 4.
    const uint32_t columns = std::min({width, from.textureWidth, to.textureWidth});
    const uint32_t rows = std::min({height, from.textureHeight, to.textureHeight});
    for (uint32_t y = 0; y < rows; ++y)
        std::memcpy(static_cast<uint8_t*>(target.pBits) + (size_t)y * target.Pitch,
                    static_cast<const uint8_t*>(source.pBits) + (size_t)y * source.Pitch, (size_t)columns * 4);
    to.unlock();
    from.unlock();
    return 1;
}

}  // namespace

int GameSystem::showMessage(const char* text, const char* name, const char* voice)
{
    MessageWindow& mw = messageWindow;
    mw.setMessage(text, name, voice);
    setMessageWindowVisible(1, 0);
    // Rendered (and its voice started) before the text log keeps a copy, so a
    // voice that cannot play is not offered there for replay.
    renderMessage();
    addBacklogEntry(mw.page, mw.lineCount);
    mw.clickWaitDeadline = timeGetTime() + mw.clickWaitTime;
    ScreenLayer& layer = layers[MessageLayer];
    layer.kind = MessageLayerKind;
    layer.state = 0;
    layer.readyState = MessageTypingState;
    layer.cancelState = MessageCancelState;
    // Both values must be saved before the two assignments below, or the layer would record the
    // message page itself instead of what was active before it.
    layer.savedScreenMode = screenMode;
    layer.savedActiveLayer = activeLayer;
    screenMode = ScreenMessage;
    activeLayer = MessageLayer;
    return 1;
}

int GameSystem::renderMessage()
{
    MessageWindow& mw = messageWindow;
    TextSurface& surface = renderer.textSurfaces[MessageWindow::PageSurface];
    // The surface is reused from page to page, so the old characters have to go before the new
    // ones are drawn.
    surface.fillAlpha(0);
    surface.pixelSize = std::max<int32_t>(mw.textFont, 1);
    const uint32_t colour = script.pageAlreadyRead ? mw.readTextColor : mw.textColor;
    // The colour is packed as 0xRRGGBB: 0xFF8000 is passed as 255, 128, 0.
    surface.setColor((uint8_t)(colour >> 16), (uint8_t)(colour >> 8), (uint8_t)colour);
    drawNameText(MessageWindow::PageSurface, mw.nameDrawType, 0, MessageWindow::NameTop, mw.namePlateWidth,
                 mw.textFont, mw.page.speaker);
    drawTextLines(MessageWindow::PageSurface, 0, MessageWindow::LinesTop, mw.linePitch, mw.lineCount, mw.page.lines);
    // This has to follow both drawing calls, because the outline is made from the finished pixels
    // of the page surface.
    copyTextSurface(MessageWindow::PageSurface, mw.textDecoration);
    mw.voiceAvailable = 0;
    if (mw.page.voice[0] != '\0') {
        mw.voiceAvailable = 1;
        // A voice that cannot play leaves the page silent and without its VOICE button.
        if (!playVoice(mw.page.voice, 0)) {
            std::memset(mw.page.voice, 0, sizeof mw.page.voice);
            mw.voiceAvailable = 0;
        }
    }
    return 1;
}

int GameSystem::clearMessageSurfaces()
{
    renderer.textSurfaces[MessageWindow::PageSurface].fillAlpha(0);
    renderer.textSurfaces[MessageWindow::OutlineSurface].fillAlpha(0);
    return 1;
}

int GameSystem::drawNameText(int slot, int type, int x, int y, int width, int fontSize, const char* text)
{
    if (!validSurface(slot) || text == nullptr)
        return 0;
    // Type 1 centres the name, counting each byte as half the font size, so a double-byte
    // character takes a full one. Eight bytes at size 24 make 96 pixels; in a width of 200 the
    // name moves right by 52. A name wider than the plate gets a negative shift and sticks out on
    // both sides.
    if (type == 1)
        x += (width - (int)std::strlen(text) * fontSize / 2) / 2;
    return renderer.textSurfaces[slot].drawText(x, y, text);
}

int GameSystem::drawTextLines(int slot, int x, int y, int pitch, int count,
                              const char (*lines)[BacklogEntry::LineSize])
{
    if (!validSurface(slot))
        return 0;
    const int drawn = std::clamp(count, 0, BacklogEntry::LineCount);
    for (int i = 0; i < drawn; ++i)
        if (lines[i][0] != '\0')
            renderer.textSurfaces[slot].drawText(x, y + i * pitch, lines[i]);
    return 1;
}

// The outline goes into the surface after slot, so the last surface is refused as a source. Mode 2
// spreads the copy by 1 over the window's size, mode 102 by 2 over 1024 x 1024; other modes make
// no outline and still return 1.
int GameSystem::copyTextSurface(int slot, int mode)
{
    if (!validSurface(slot) || !validSurface(slot + 1))
        return 0;
    int radius = 0;
    uint32_t width = windowWidth, height = windowHeight;
    if (mode == 2) {
        radius = 1;
    } else if (mode == 102) {
        radius = 2;
        width = height = 1024;
    } else {
        return 1;
    }
    TextSurface& layer = renderer.textSurfaces[slot + 1];
    if (!copySurfacePixels(renderer.textSurfaces[slot], layer, width, height))
        return 1;
    layer.spreadAlpha(100, radius);
    return 1;
}

int GameSystem::drawTextOutline(int slot, int x, int y, int srcX, int srcY, int width, int height, float alpha)
{
    // The drawer's colour is shared by later sprites, so it is put back afterwards; otherwise they
    // would be tinted black too.
    const uint32_t saved = renderer.drawer.colour;
    renderer.drawer.colour = OutlineTint;
    drawSpriteTextSurface(slot, rectPose(x, y, srcX, srcY, width, height, alpha));
    renderer.drawer.colour = saved;
    return 1;
}

// The outline layer, then the text over it, for one rectangle of the page.
int GameSystem::drawMessageText(int x, int y, int srcX, int srcY, int width, int height, float alpha)
{
    drawTextOutline(MessageWindow::OutlineSurface, x, y, srcX, srcY, width, height, alpha);
    return drawSpriteTextSurface(MessageWindow::PageSurface, rectPose(x, y, srcX, srcY, width, height, alpha));
}

int GameSystem::drawMessageWindow()
{
    MessageWindow& mw = messageWindow;
    if (!mw.windowVisible && !mw.windowShown)
        return 0;
    const SpriteState& pose = mw.windowSprite.current;
    drawSpriteTexture(MessageWindow::WindowTexture, pose, 0);
    drawSpriteTexture(MessageWindow::WindowExtraTexture, pose, 0);
    drawSpriteTexture(MessageWindow::WindowOverlayTexture, pose, 0);

    const float alpha = pose.alpha;
    const int tx = mw.textX + (int)pose.x;
    // lineOffsetY is added both here and to the source row sy. The characters therefore keep their
    // place on screen, and the offset only decides how many rows at the top are left out.
    const int ty = (int)pose.y + mw.textY + mw.lineOffsetY;
    const int sy = MessageWindow::LinesTop + mw.lineOffsetY;
    const bool complete = mw.pageComplete();
    if (complete) {
        drawMessageText(tx, ty, 0, sy, pose.sourceRect[2], pose.sourceRect[3], alpha);
    } else {
        // A page still being typed is drawn in two pieces: the finished lines as one block, then
        // the typed part of the current line under it. With revealY 60, revealTyped 48 and
        // revealHeight 30, rows 0 to 59 appear in full, followed by the first 48 pixels of rows 60
        // to 89.
        if (mw.revealWidth > 0)
            drawMessageText(tx, ty, 0, sy, mw.revealWidth, mw.revealY, alpha);
        if (mw.revealTyped > 0)
            drawMessageText(tx, ty + mw.revealY, 0, sy + mw.revealY, mw.revealTyped, mw.revealHeight, alpha);
    }

    if (mw.page.speaker[0] != '\0') {
        SpriteState plate = pose;
        plate.x += mw.namePlateX;
        plate.y += mw.namePlateY;
        if (mw.namePlateFlag) {
            SpriteState picture = plate;
            picture.sourceRect[0] = picture.sourceRect[1] = 0;
            picture.sourceRect[2] = mw.namePlateWidth;
            picture.sourceRect[3] = mw.namePlateHeight;
            drawSpriteTexture(MessageWindow::NamePlateTexture, picture, 0);
        }
        drawMessageText((int)plate.x + mw.nameOffsetX, (int)plate.y + mw.nameOffsetY, 0, MessageWindow::NameTop,
                        mw.namePlateWidth, mw.namePlateHeight, alpha);
    }

    if (complete) {
        SpriteState icon = pose;
        icon.x += mw.clickWaitX;
        icon.y += mw.clickWaitY;
        // The icon's frames lie side by side in one picture: frame 3 at a width of 32 starts at
        // column 96.
        icon.sourceRect[0] = mw.clickWaitFrame * mw.clickWaitWidth;
        icon.sourceRect[1] = 0;
        icon.sourceRect[2] = mw.clickWaitWidth;
        icon.sourceRect[3] = mw.clickWaitHeight;
        drawSpriteTexture(MessageWindow::ClickWaitTexture, icon, 0);
        // The signed difference keeps working when the 32-bit millisecond clock wraps. With
        // frameTime 0xFFFFFFF0 and a deadline of 0x10 it is -32, so not yet due, where a plain
        // comparison would call it long past.
        if ((int32_t)(frameTime - mw.clickWaitDeadline) >= 0) {
            mw.clickWaitDeadline = frameTime + mw.clickWaitTime;
            if (++mw.clickWaitFrame >= mw.clickWaitFrames)
                mw.clickWaitFrame = 0;
        }
    }

    // The button list is split at windowButtonCount: the buttons before it belong to the window,
    // and those from it on are drawn after the bar picture, which would otherwise cover them.
    drawButtons(0, mw.windowButtonCount);
    drawNavi();
    if (mw.barState || mw.barVisible) {
        drawSpriteTexture(MessageWindow::BarTexture, mw.barSprite.current, 0);
        drawButtons(mw.windowButtonCount, mw.buttonCount);
    }
    return complete ? 1 : 0;
}
