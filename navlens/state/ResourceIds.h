// ResourceIds: the numbers of the plug-in's resource file (resources/navlens.rsc) and of its tool
// settings dialog that the code addresses, each defined once: the string lists and their entries,
// the items of the tool settings dialog and the synonym groups that synchronise them. Plain constants.
#pragma once

// String lists.
constexpr int kPromptList = 2;     // the tools' prompts
constexpr int kHandleTipList = 3;  // the camera handles' names, by handle
constexpr int kMessageList = 4;    // messages and unit labels
constexpr int kSpeedNameList = 5;  // names of the speeds
constexpr int kModeList = 6;       // pairs of entries: mode name (info: the mode), description
constexpr int kModeTextList =
    7;  // 1: a pad caption; 10 + 10 m: mode m's label; 11 + 10 m + d: its directions
constexpr int kBindingTexts = 8;  // the help window's lines of the mode bindings
constexpr int kKeyTexts = 9;      // the help window's list of keys

// Entries of the prompt list.
constexpr int kPromptEditCamera = 1;     // select the camera view, then edit the camera
constexpr int kPromptSelectView = 2;     // select the camera view
constexpr int kPromptFocusDistance = 4;  // move the cursor to set the focus distance

// Entries of the speed name list.
constexpr int kSpeedNameWalk = 1;
constexpr int kSpeedNameFly = 2;
constexpr int kSpeedNameMove = 10;

// Entries of the message list.
constexpr int kMsgUnitMph = 1;  // unit labels by SpeedUnitSystem()
constexpr int kMsgUnitKmh = 2;
constexpr int kMsgKeySpeed = 3;                  // (label, speed, unit)
constexpr int kMsgMouseSpeed = 4;                // (label, speed, unit)
constexpr int kMsgTurnRate = 5;                  // (degrees per second)
constexpr int kMsgFreeHeight = 6;                // the free height is lower than the eye height
constexpr int kMsgShowAll = 7, kMsgHideAll = 8;  // the all-sections button's captions
constexpr int kMsgStepDistance = 9;              // the step distance is out of range
constexpr int kMsgBackClipRefused = 10;
constexpr int kMsgFrontClipRefused = 11;
constexpr int kMsgCollision = 13;  // the movement was stopped
constexpr int kMsgOnlyOpenElements = 14;
constexpr int kMsgIdentifyPath = 15;
constexpr int kMsgEyeHeightTooLow = 16;
constexpr int kMsgPathReleased = 17;  // the camera path went with the navigation tool

// The one message that is not a resource.
constexpr const char* kItemListError = "NAVLENS: Error loading item list";

// Items of the tool settings dialog and the synonym groups that synchronise them.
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
constexpr int kHeightToggle = 29, kCollisionToggle = 30, kAccelerateToggle = 33;
constexpr int kEyeAboveGroundToggle = 38, kTargetAboveGroundToggle = 39;
constexpr int kSpeedScaleFirst = 40;  // 40 fly, 41 walk, 42 move
constexpr int kModeAreaMore = 23, kModeAreaLess = 24, kHelpButton = 25;
constexpr int kFirstSectionOpen = 26, kFirstSectionClose = 31, kAllSectionsButton = 36;
constexpr int kProjectionOption = 57, kToolProjectionOption = 58, kStandardLensOption = 60;
constexpr int kFirstPadGroup = 43;  // button groups 43..47
constexpr int kLensAngleTextId = -6002, kLensLengthTextId = -6001;
constexpr int kModeAreaSynonyms = 2, kAngleSynonyms = 4, kFocusSynonyms = 5, kProjectionSynonyms = 6;
constexpr int kClipSynonyms = 7, kStepSynonyms = 8, kCameraSynonyms = 9, kViewSynonyms = 10;
constexpr int kPathOffsetSynonyms = 11, kHeightSynonyms = 12;
}  // namespace DialogItems
