// The game's list of live buttons: every screen configures the button at the
// current index and advances, in the order the dispatcher hit-tests them.
#include <cstdio>

#include "game/system/game_system.h"

namespace {

// The buttons in use; the count is set by screens directly, so it is never
// trusted past the end of the list.
int usedButtons(uint32_t count)
{
    // The comparison is made unsigned, before the cast to int, so a huge count such as 0xFFFFFFFF
    // gives ButtonListSize and not a negative loop bound.
    return count < (uint32_t)GameSystem::ButtonListSize ? (int)count : GameSystem::ButtonListSize;
}

// A radio group is the pair of id and value: radio buttons with the same id but different values
// belong to separate groups.
bool inGroup(const Button& button, uint16_t value, uint32_t id)
{
    return button.type == ButtonRadio && button.id == id && button.value == value;
}

// The button a screen configures now; none once the list is full.
Button* currentButton(GameSystem& game)
{
    return game.buttonCount < (uint32_t)GameSystem::ButtonListSize ? &game.buttons[game.buttonCount] : nullptr;
}

// With advance 0 the same button stays current, so several setters can fill it in turn and the
// last one passes 1 to move on. The result is 1 either way; the setters return 0 themselves when
// the list is full, before they get here.
int advanceButton(GameSystem& game, int advance)
{
    if (advance)
        ++game.buttonCount;
    return 1;
}

// Position of a button among the members that `isMember` picks, in list
// order; a button that is not one of them gets the last member's position.
template <class IsMember>
int positionAmong(const GameSystem& game, int buttonIndex, IsMember isMember)
{
    const int count = usedButtons(game.buttonCount);
    int members = 0;
    for (int i = 0; i < count; ++i) {
        if (!isMember(game.buttons[i]))
            continue;
        // This test comes after the member filter, so an index that is not a member never matches
        // and the loop runs to the end. With members at 2, 5 and 7, index 5 gives 1, while index 3
        // gives 2.
        if (i == buttonIndex)
            return members;
        ++members;
    }
    // With no members at all this is -1, the same answer the callers give for a wrong type or an
    // empty list.
    return members - 1;
}

}  // namespace

// Does not advance: the button that was reset is the one the following setters fill. A result of 0
// for a full list lets a caller skip the rest of the setup.
int GameSystem::resetCurrentButton()
{
    Button* button = currentButton(*this);
    return button ? button->reset(1) : 0;
}

int GameSystem::setCurrentButton(int32_t x, int32_t y, int32_t stripX, int32_t stripY, int32_t width,
                                 int32_t height, uint16_t type, uint8_t layout, uint8_t shape, uint32_t texture,
                                 uint16_t value, uint32_t id, uint16_t action, Sprite* parent, int advance)
{
    Button* button = currentButton(*this);
    if (!button)
        return 0;
    button->setup(x, y, stripX, stripY, width, height, type, layout, shape, texture, value, id, action);
    button->setParent(parent);
    return advanceButton(*this, advance);
}

int GameSystem::setCurrentButtonDragRange(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint16_t type,
                                          int advance)
{
    Button* button = currentButton(*this);
    if (!button)
        return 0;
    button->setDragRange(x0, y0, x1, y1, type);
    return advanceButton(*this, advance);
}

int GameSystem::setCurrentButtonRect(uint16_t mode, int32_t x, int32_t y, int32_t width, int32_t height,
                                     int advance)
{
    Button* button = currentButton(*this);
    if (!button)
        return 0;
    const int32_t rect[4] = {x, y, width, height};
    button->setRect(mode, rect);
    return advanceButton(*this, advance);
}

int GameSystem::setCurrentButtonLabel(const char* text, int advance)
{
    Button* button = currentButton(*this);
    if (!button)
        return 0;
    // The text is cut to the label array and stays terminated. Passing it through "%s" keeps
    // percent signs in a label from being read as formats, and null becomes an empty label.
    std::snprintf(button->label, sizeof button->label, "%s", text ? text : "");
    return advanceButton(*this, advance);
}

int GameSystem::setCurrentButtonSteps(uint16_t stepX, uint16_t stepY, int advance)
{
    Button* button = currentButton(*this);
    if (!button)
        return 0;
    button->stepX = stepX;
    button->stepY = stepY;
    return advanceButton(*this, advance);
}

int GameSystem::setCurrentButtonSounds(int preset, const char* hover, const char* click, int advance)
{
    Button* button = currentButton(*this);
    if (!button)
        return 0;
    // Preset 99 means the two given names are used; with any other number hover and click are
    // ignored.
    if (preset == 99)
        button->setSoundNames(hover, click);
    else
        button->setSoundPreset(preset);
    return advanceButton(*this, advance);
}

// Applies to every button carrying the id, and returns 1 even if none does.
int GameSystem::setButtonStateById(uint32_t id, int on)
{
    const int count = usedButtons(buttonCount);
    for (int i = 0; i < count; ++i) {
        Button& button = buttons[i];
        if (button.id != id)
            continue;
        // The shown state is made to differ, so the next refresh applies the look.
        button.selected = on ? 1 : 0;
        button.state = on ? ButtonPressed : ButtonNormal;
        button.shownState = on ? ButtonHover : ButtonPressed;
    }
    return 1;
}

// Only the sprite's alpha changes, so a hidden button keeps its place in the list and the indices
// of the others hold. Returns the index of the last match, or -1.
int GameSystem::showButtonById(uint32_t id, int show)
{
    int last = -1;
    const int count = usedButtons(buttonCount);
    for (int i = 0; i < count; ++i) {
        if (buttons[i].id != id)
            continue;
        buttons[i].sprite.setAlphaWithMode(show ? 1.0f : 0.0f, AnimOff);
        last = i;
    }
    return last;
}

// The loop does not stop at a match, so the last button with the id decides the value.
int32_t GameSystem::getButtonValueById(uint32_t id)
{
    int32_t value = -1;
    const int count = usedButtons(buttonCount);
    for (int i = 0; i < count; ++i)
        if (buttons[i].id == id)
            value = buttons[i].value;
    return value;
}

// Only the selected mark is cleared; state and shownState stay as they were. keptIndex is a place
// in the whole list, not in the group, so -1 clears every member.
int GameSystem::clearRadioGroup(uint16_t type, uint16_t value, uint32_t id, int keptIndex)
{
    const int count = usedButtons(buttonCount);
    if (type != ButtonRadio || count == 0)
        return 0;
    for (int i = 0; i < count; ++i)
        if (i != keptIndex && inGroup(buttons[i], value, id))
            buttons[i].selected = 0;
    return 1;
}

// Here position counts within the group, from 0 in list order. A position past the last member
// leaves the group with nothing selected, and the result is still 1.
int GameSystem::selectRadioButton(uint16_t type, uint16_t value, uint32_t id, int position, int refreshNow)
{
    const int count = usedButtons(buttonCount);
    if (type != ButtonRadio || count == 0)
        return 0;
    int member = 0;
    for (int i = 0; i < count; ++i) {
        Button& button = buttons[i];
        if (!inGroup(button, value, id))
            continue;
        if (member++ != position) {
            button.selected = 0;
            continue;
        }
        button.selected = 1;
        button.state = ButtonPressed;
        button.shownState = ButtonHover;
        // Without refreshNow the differing state and shownState are left for the next refresh to
        // resolve.
        if (refreshNow)
            button.setState(ButtonPressed);
    }
    return 1;
}

int GameSystem::radioIndexInGroup(uint16_t type, uint16_t value, uint32_t id, int buttonIndex)
{
    if (type != ButtonRadio || usedButtons(buttonCount) == 0)
        return -1;
    return positionAmong(*this, buttonIndex, [&](const Button& b) { return inGroup(b, value, id); });
}

// Counts across the values of one id. If value 0 has two buttons followed by two of value 1, the
// third button gets 2 here but 0 from radioIndexInGroup.
int GameSystem::radioIndexInId(uint16_t type, uint32_t id, int buttonIndex)
{
    if (type != ButtonRadio || usedButtons(buttonCount) == 0)
        return -1;
    return positionAmong(*this, buttonIndex, [&](const Button& b) { return b.type == ButtonRadio && b.id == id; });
}

int GameSystem::drawButtons(uint32_t first, uint32_t last)
{
    if (first >= last)
        return 0;
    // The range is limited by the list size, not by buttonCount, so the caller must pass a range
    // of configured buttons. Later buttons are drawn after earlier ones.
    const uint32_t end = (uint32_t)usedButtons(last);
    for (uint32_t i = first; i < end; ++i) {
        const Button& button = buttons[i];
        // Worked on as a copy: adding the parent's offset to the sprite itself would move the
        // button further on each draw.
        SpriteState pose = button.sprite.current;
        // The parent is read at draw time, so it must live as long as the button is drawn. Offsets
        // add and alphas multiply: 0.5 under a parent at 0.5 is drawn at 0.25. The parent's scale
        // is not applied.
        if (button.parent) {
            const SpriteState& parent = button.parent->current;
            pose.x += parent.x;
            pose.y += parent.y;
            pose.z += parent.z;
            pose.alpha *= parent.alpha;
        }
        drawSpriteTexture((int)button.textureSlot, pose, 0);
        // The label reuses the pose with the parent already applied and changes only the source
        // rectangle. It is drawn after the button's texture so that it lies over it.
        if (button.labelMode == 1) {
            for (int k = 0; k < 4; ++k)
                pose.sourceRect[k] = button.labelRect[k];
            drawSpriteTextSurface(LabelTextSurface, pose);
        }
    }
    return 1;
}
