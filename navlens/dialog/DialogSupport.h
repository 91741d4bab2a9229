// Small services shared by the hooks of the tool settings dialog: the items they address, their
// synchronisation and enabling, the refusal of a typed value, the objects that apply a camera
// from the dialog, and the message record's "handled" answer. User-interface thread only.
#pragma once

#include <cstdint>

#include "velahost/XenDialog.h"

// Item identifiers of the tool settings dialog.
namespace DialogItems {
constexpr int kEyeHeightText = 1;
constexpr int kFlySpeedText = 2, kWalkSpeedText = 3, kMoveSpeedText = 4;
constexpr int kFirstCoordinateText = 5;  // eye x; eye y, z and focus x, y, z follow it
constexpr int kFocusDistanceText = 6;
constexpr int kHeadingText = 7, kPitchText = 8, kShiftHeadingText = 9, kShiftPitchText = 10;
constexpr int kLensAngleText = 11, kVerticalLensText = 12, kRollText = 13;
constexpr int kFrontFractionText = 15, kBackFractionText = 16;
constexpr int kFrontClipText = 17, kBackClipText = 18;
constexpr int kStepDistanceText = 19, kStepAngleText = 20;
constexpr int kStandardAngleText = 21, kStandardLengthText = 22;
constexpr int kSetupEyeText = 23, kSetupFocusText = 24;
constexpr int kPathSideOffsetText = 25, kPathUpOffsetText = 26;
constexpr int kToolRollText = 14;
constexpr int kHeightToggle = 29, kCollisionToggle = 30;
constexpr int kEyeAboveGroundToggle = 38, kTargetAboveGroundToggle = 39;
constexpr int kSpeedScaleFirst = 40;  // 40 fly, 41 walk, 42 move
constexpr int kModeAreaMore = 23, kModeAreaLess = 24, kHelpButton = 25;
constexpr int kFirstSectionOpen = 26, kFirstSectionClose = 31, kAllSectionsButton = 36;
constexpr int kProjectionOption = 57, kStandardLensOption = 60;
constexpr int kFirstPadGroup = 43;  // button groups 43..47
constexpr int kLensAngleTextId = -6002, kLensLengthTextId = -6001;
constexpr int kCameraSynonyms = 9, kViewSynonyms = 10, kAngleSynonyms = 4, kFocusSynonyms = 5;
constexpr int kClipSynonyms = 7, kModeAreaSynonyms = 2, kPathOffsetSynonyms = 11;
}  // namespace DialogItems

// Message types of the dialog item hooks.
namespace DialogMessages {
constexpr int kCreate = 50, kDestroy = 51, kButton = 54, kStateChanging = 55, kSynch = 56, kKey = 58;
constexpr int kPopupOpening = 60, kPopupClosed = 61, kReload = 66, kScaleValue = 68, kFocusOut = 69;
constexpr int kPush = 70, kStateChanged = 71, kAllCreated = 73, kQuery = 117;
}  // namespace DialogMessages

// The tool settings window when it is open, else null.
DialogBoxP ToolSettingsDialog();
// Synchronises / enables item (type, id) of the tool settings window; missing items are skipped.
void SynchItem(uint32_t type, int id);
void EnableItem(uint32_t type, int id, bool enabled);
// Shows entry `entry` of string list 4 (printf arguments follow) in the message centre with
// type, then beeps.
void RefuseWithMessage(int type, int entry, ...);
// A text of a distance kept in design units, shown and typed in master units as every distance
// of the dialog: on 66 its text from *member; on 55 a typed value in master units becomes the
// design-unit value the host stores (a text that is not a distance puts *member back and beeps).
// True when the message was one of the two.
bool MasterDistanceText(DialogItemMessage* m, const double* member);
// Master units of the active model from design units (the value itself when there is no model).
double MasterFromDesign(double uors);
// Makes navigationEditor drive activeCamera with navInfo when no tool has set it up.
void PrepareNavigation();

// The camera editors, as the dialog sets them.
void SetLiveUpdate(bool on);        // handleEditor.liveUpdate and viewEditor.continuousEdit
void SetRotateAboutFocus(bool on);  // both editors
void SetViewEditorMode(int mode);   // viewEditor.editMode
void SetViewEditorStepDistance(double distance);
void SetViewEditorStepAngle(double angle);
// The view editor applies activeCamera with a full update pending (updateState 1).
void ApplyThroughViewEditor();
// A camera manipulation tool is active and the camera setup tool is not.
bool ManipulationToolWithoutSetup();

// Starts the pick of the camera path (queued as a key-in).
void QueueStartPathLocate();
