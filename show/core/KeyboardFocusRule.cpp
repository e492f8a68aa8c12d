/*
 * Pure boolean checks: media focus also needs one of our windows active; any blocking flag makes
 * either check false.
 */
#include "show/core/KeyboardFocusRule.h"

bool KeyboardFocusRule::mediaMayTakeFocus (const Situation& s)
{
    return ! s.controllerHoldsFocus
        && (s.mainWindowActive || s.videoWindowActive)
        && ! s.operatorAnswering
        && ! s.blockedByModal;
}

bool KeyboardFocusRule::returnMayTakeFocus (bool anotherProgramHoldsFocus, bool blockedByModal)
{
    return ! anotherProgramHoldsFocus && ! blockedByModal;
}
