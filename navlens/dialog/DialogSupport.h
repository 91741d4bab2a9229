// Small services shared by the hooks of the tool settings dialog: the items they address, their
// synchronisation and enabling, the refusal of a typed value, the objects that apply a camera
// from the dialog, and the message record's "handled" answer. User-interface thread only.
#pragma once

#include <cstdint>

#include "state/ResourceIds.h"
#include "velahost/XenDialog.h"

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
