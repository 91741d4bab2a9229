// NavigationKeys: the key tables of keyboard navigation in the tool settings window.
//
// Pure functions over host key codes (characters, control characters and the host's virtual key
// codes 0xF00000xx); they hold no state and may be called from any thread.
#pragma once

#include <cstdint>

// Step directions of CameraNavigation::KeyStep.
enum KeyStepDirection : int { kStepForward = 0, kStepLeft = 16, kStepBack = 32, kStepRight = 48 };

// Host key codes of the keys that have no character.
inline constexpr uint32_t kKeyPageUp = 0xF0000021;
inline constexpr uint32_t kKeyPageDown = 0xF0000022;
inline constexpr uint32_t kKeyHome = 0xF0000024;
inline constexpr uint32_t kKeyLeft = 0xF0000025;
inline constexpr uint32_t kKeyUp = 0xF0000026;
inline constexpr uint32_t kKeyRight = 0xF0000027;
inline constexpr uint32_t kKeyDown = 0xF0000028;

// Direction of a direction key, or -1 for any other key. Ctrl+I (9, which is also Tab) counts
// only when Ctrl (8) is in the qualifier mask.
int KeyStepDirectionOf(uint32_t key, int qualifier);

// +1 for "+" and "=", -1 for "-" and "_", 0 for any other key.
int SpeedKeyOf(uint32_t key);

// +1 for Page Up, -1 for Page Down, 0 otherwise.
int FloatKeyOf(uint32_t key);

// True for the levelling keys Q, U, q, u and Home.
bool IsLevelKey(uint32_t key);

// True for a Windows key-down wParam that navigates (arrows, A, D, I-L, S, W and their lower-case
// codes); the message filter lets such a waiting key take precedence over stale mouse motion.
bool IsNavigationVirtualKey(uint32_t wParam);
