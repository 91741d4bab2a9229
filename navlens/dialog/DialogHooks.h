// The 33 item hooks of the tool settings dialog (published with the ids in brackets) and the
// operations they share. Each hook sets the message's "handled" flag to 1 for the messages it
// handles and to 0 for the others. User-interface thread only.
#pragma once

#include "velahost/XenDialog.h"

void CameraViewHook(DialogItemMessage* m);        // [1] the camera view, enabling by projection kind
void ModeComboHook(DialogItemMessage* m);         // [2] the eight mode combo boxes
void DirectionPadHook(DialogItemMessage* m);      // [3] one key step per pushed direction
void ModeAreaHook(DialogItemMessage* m);          // [4] the two halves of the mode area
void HelpButtonHook(DialogItemMessage* m);        // [5] opens the help window
void HelpListHook(DialogItemMessage* m);          // [6] the help window's two list boxes
void HelpWindowHook(DialogItemMessage* m);        // [7] the help window itself
void EyeHeightHook(DialogItemMessage* m);         // [8] eye height text and "height" toggle
void CollisionHook(DialogItemMessage* m);         // [9] "collision"; installs the key monitor
void ContinuousHook(DialogItemMessage* m);        // [10]
void RedrawHook(DialogItemMessage* m);            // [11]
void EditCameraHook(DialogItemMessage* m);        // [12]
void AccelerateHook(DialogItemMessage* m);        // [13]
void CenterAnchorHook(DialogItemMessage* m);      // [14]
void SpeedTextHook(DialogItemMessage* m);         // [15] texts 2, 3, 4
void SpeedScaleHook(DialogItemMessage* m);        // [16] scales 40, 41, 42
void ResetSpeedsHook(DialogItemMessage* m);       // [17]
void EditModeHook(DialogItemMessage* m);          // [18]
void ProjectionHook(DialogItemMessage* m);        // [19]
void RotateAboutFocusHook(DialogItemMessage* m);  // [20]
void SectionsHook(DialogItemMessage* m);          // [21] shows or hides all sections
void SectionButtonHook(DialogItemMessage* m);     // [22] opens or closes one section
void CameraValueHook(DialogItemMessage* m);       // [23] coordinates and distances
void CameraAngleHook(DialogItemMessage* m);       // [24] angles
void ClipFractionHook(DialogItemMessage* m);      // [25]
void LensAngleHook(DialogItemMessage* m);         // [26] lens angle texts 11 and 12
void LiveUpdateHook(DialogItemMessage* m);        // [27]
void StandardLensHook(DialogItemMessage* m);      // [28]
void LensTextHook(DialogItemMessage* m);          // [29]
void AboveGroundHook(DialogItemMessage* m);       // [30]
void OffsetPathHook(DialogItemMessage* m);        // [31]
void PickPathHook(DialogItemMessage* m);          // [32]
void ComboPopupHook(DialogItemMessage* m);        // [33]

// The angle texts' common messages: 55 parses a typed angle and writes it back as "%lf", 56
// formats the value with two decimals, 66 re-parses and re-formats the text, 50 copies the item's
// state into the value.
void AngleTextMessage(DialogItemMessage* m);
// Puts the eye at navInfo.eyeHeight above the floor under it, or, when the free height there is
// too low, takes the present height as the eye height and tells the user.
void ApplyEyeHeight();
// Shows the direction pad of the mode bound to `key` with the captions of the four directions.
void RebuildModeArea();
// Fits the tool settings window to its visible items and redraws it.
void RelayoutToolSettings();
// The help window's items are going away: it must not give the focus back when it closes.
void HelpWindowLosesItems();
