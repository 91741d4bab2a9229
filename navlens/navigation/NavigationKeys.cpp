/*
 * Classifies key codes by plain comparison, without any state. The first four functions take host
 * key codes, whereas IsNavigationVirtualKey takes the raw Windows code that the mouse filter peeks
 * from the queue, so a new direction key has to be entered in both forms.
 */
#include "navigation/NavigationKeys.h"

int KeyStepDirectionOf(uint32_t key, int qualifier) {
    switch (key) {
        case 'I':
        case 'W':
        case 'i':
        case 'w':
        // Ctrl with a letter arrives as the letter's code less 64: W is 87, so Ctrl+W is 23. The
        // small numbers in the other cases arise likewise.
        case 23:
        case kKeyUp:
            return kStepForward;
        case 9:
            return (qualifier & 8) ? kStepForward : -1;
        case 'A':
        case 'J':
        case 'a':
        case 'j':
        case 1:
        case 10:
        case kKeyLeft:
            return kStepLeft;
        case 'K':
        case 'S':
        case 'k':
        case 's':
        case 11:
        case 19:
        case kKeyDown:
            return kStepBack;
        case 'D':
        case 'L':
        case 'd':
        case 'l':
        case 4:
        case 12:
        case kKeyRight:
            return kStepRight;
        default:
            // No direction is -1 and not 0, because 0 is kStepForward.
            return -1;
    }
}

int SpeedKeyOf(uint32_t key) {
    if (key == '+' || key == '=') return 1;
    if (key == '-' || key == '_') return -1;
    return 0;
}

int FloatKeyOf(uint32_t key) {
    if (key == kKeyPageUp) return 1;
    if (key == kKeyPageDown) return -1;
    return 0;
}

bool IsLevelKey(uint32_t key) {
    return key == 'Q' || key == 'U' || key == 'q' || key == 'u' || key == kKeyHome;
}

bool IsNavigationVirtualKey(uint32_t wParam) {
    if (wParam >= 0x25 && wParam <= 0x28) return true;
    if (wParam >= 0x49 && wParam <= 0x4C) return true;
    if (wParam >= 0x69 && wParam <= 0x6C) return true;
    switch (wParam) {
        case 0x41:
        case 0x44:
        case 0x53:
        case 0x57:
        case 0x61:
        case 0x64:
        case 0x73:
        case 0x77:
            return true;
        // Level, float and speed keys end here too, so they do not hold back a camera update.
        default:
            return false;
    }
}
