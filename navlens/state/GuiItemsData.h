// The settings record published to the tool settings dialog as "g_guiItemsData" (structure
// "GuiItemsData"): 328 bytes with fixed member offsets, and the bits of its flags word.
// Used on the host's user-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "velahost/XenTypes.h"

struct GuiItemsData {
    int view;            // camera view, 8 = none
    int projection;      // ProjectionKind of that camera
    int toolProjection;  // ProjectionKind the projection tool applies (0..3)
    int unused12;
    double toolRoll;      // degrees, the roll tool's angle
    int bindingIndex[8];  // dialog list positions of key, shiftKey, ctrlKey, altKey, mouse, shiftMouse,
                          // ctrlMouse, altMouse
    uint8_t unused56[8];
    _dPoint3d eye;
    _dPoint3d focus;
    double pathOffsets[3];  // offsets from a followed path (sideways, up, unused); kept in the preferences
    double focusDistance;
    double heading;
    double pitch;
    double roll;
    double shiftHeading;
    double shiftPitch;
    double lensAngle;
    double verticalLensAngle;
    double aspect;
    double halfWidth;
    double halfHeight;
    double frontFraction;
    double backFraction;
    double frontDistance;
    double backDistance;
    double stepDistance;
    double stepAngle;
    double eyeHeight;
    double setupEyeHeight;
    double setupFocusHeight;
    double walkSpeedDisplay;
    double flySpeedDisplay;
    double moveSpeedDisplay;
    unsigned int flags;
    uint8_t unused324[4];
};

static_assert(sizeof(GuiItemsData) == 328);
static_assert(offsetof(GuiItemsData, toolRoll) == 16);
static_assert(offsetof(GuiItemsData, bindingIndex) == 24);
static_assert(offsetof(GuiItemsData, eye) == 64);
static_assert(offsetof(GuiItemsData, focus) == 88);
static_assert(offsetof(GuiItemsData, pathOffsets) == 112);
static_assert(offsetof(GuiItemsData, focusDistance) == 136);
static_assert(offsetof(GuiItemsData, lensAngle) == 184);
static_assert(offsetof(GuiItemsData, backDistance) == 248);
static_assert(offsetof(GuiItemsData, eyeHeight) == 272);
static_assert(offsetof(GuiItemsData, walkSpeedDisplay) == 296);
static_assert(offsetof(GuiItemsData, moveSpeedDisplay) == 312);
static_assert(offsetof(GuiItemsData, flags) == 320);

// Bits of GuiItemsData::flags.
namespace GuiFlags {
constexpr unsigned kLiveUpdate = 1u << 0;     // also viewEditor.continuousEdit
constexpr unsigned kSectionsMask = 0x3Eu;     // bits 1..5: open dialog sections
constexpr unsigned kCameraSection = 1u << 1;  // section 1: the camera view, eye and focus
constexpr unsigned kRotateAboutFocus = 1u << 6;
constexpr unsigned kAllSections = 1u << 7;
constexpr unsigned kEyeAboveGround = 1u << 8;
constexpr unsigned kTargetAboveGround = 1u << 9;
constexpr unsigned kHeight = 1u << 10;
constexpr unsigned kCollision = 1u << 11;
constexpr unsigned kContinuous = 1u << 12;
constexpr unsigned kCenterAnchor = 1u << 13;
constexpr unsigned kAccelerate = 1u << 14;
constexpr unsigned kEditCamera = 1u << 15;
constexpr unsigned kShowCameraHandles = 1u << 16;
constexpr unsigned kModeAreaHalf = 1u << 17;
constexpr int kEditModeShift = 18;  // bits 18..21: the view editor's mode
constexpr unsigned kEditModeMask = 0xFu << kEditModeShift;
constexpr unsigned kOffsetPath = 1u << 22;
}  // namespace GuiFlags

GuiItemsData& g_guiItemsData();  // a part of the plug-in state (state/PluginState.h)
