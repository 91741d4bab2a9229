// The hook table of the tool settings dialog, in publishing order.
#include "dialog/DialogHooks.h"

#include "frame/PluginFrame.h"

// The number in each row identifies the hook, not its position: number 5 stands after 7, so index
// 4 holds number 6. Code looking for a hook must compare numbers.
const DialogHookInfo kDialogHooks[] = {
    {1, CameraViewHook},    {2, ModeComboHook},      {3, DirectionPadHook}, {4, ModeAreaHook},
    {6, HelpListHook},      {7, HelpWindowHook},     {5, HelpButtonHook},   {8, EyeHeightHook},
    {9, CollisionHook},     {10, ContinuousHook},    {11, RedrawHook},      {12, EditCameraHook},
    {13, AccelerateHook},   {14, CenterAnchorHook},  {15, SpeedTextHook},   {16, SpeedScaleHook},
    {17, ResetSpeedsHook},  {18, EditModeHook},      {19, ProjectionHook},  {20, RotateAboutFocusHook},
    {21, SectionsHook},     {22, SectionButtonHook}, {23, CameraValueHook}, {24, CameraAngleHook},
    {25, ClipFractionHook}, {26, LensAngleHook},     {27, LiveUpdateHook},  {28, StandardLensHook},
    {29, LensTextHook},     {30, AboveGroundHook},   {31, OffsetPathHook},  {32, PickPathHook},
    {33, ComboPopupHook},
};

// Stops the build when a row is added or removed without changing kDialogHookCount. It checks
// neither the numbers nor their order.
static_assert(sizeof(kDialogHooks) / sizeof(kDialogHooks[0]) == kDialogHookCount);
