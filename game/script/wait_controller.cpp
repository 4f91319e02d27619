/*
 * Stores one wait as kind, start and duration; set replaces all three together, and after clear
 * elapsed is true at any time, so kind must be checked first.
 */
#include "game/script/wait_controller.h"

WaitController::WaitController()
{
    clear();
}

void WaitController::clear()
{
    set(WaitNone, 0, 0);
}

void WaitController::set(uint32_t newKind, uint32_t newStart, uint32_t newDuration)
{
    setKind(newKind);
    setStart(newStart);
    setDuration(newDuration);
}

void WaitController::setKind(uint32_t value)
{
    kind = value;
}

void WaitController::setStart(uint32_t value)
{
    start = value;
}

void WaitController::setDuration(uint32_t value)
{
    duration = value;
}
