// The ten navigation modes and their keywords.
#pragma once

enum NavigationMode : int {
    Walk = 0,
    Fly = 1,
    Slide = 2,
    Turn = 3,
    Tilt = 4,
    Swivel = 5,
    Float = 6,
    Dolly = 7,
    Glide = 8,
    Navigate = 9,
};

constexpr int kNavigationModeCount = 10;

// The keyword of a mode ("WALK" ... "NAVIGATE"); "WALK" for values outside 0..9.
const char* NavigationModeKeyword(int mode);
