// The hooks of the tool settings dialog that edit the navigation: the mode combo boxes and the
// mode area with its direction pad, the eye height, the navigation options, the speeds, the
// editors' options, the setup heights, the path options and the combo pop-up latch.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "camera/Camera.h"
#include "dialog/DialogHooks.h"
#include "dialog/DialogSupport.h"
#include "frame/Settings.h"
#include "navigation/CameraNavigation.h"
#include "navigation/KeyboardMonitor.h"
#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "state/PluginState.h"
#include "state/ResourceIds.h"
#include "velahost/VelaHost.h"
#include "velahost/XenModel.h"
#include "velahost/XenResource.h"
#include "velahost/XenState.h"

using namespace DialogItems;
using namespace DialogMessages;

namespace {

// The mode list holds two entries for each mode, so a mode at position 3 starts at entry 6.
// ModePosition divides by this factor and the combo box hook multiplies by it; both must agree
// with the resource.
constexpr int kEntriesPerMode = 2;

// True only for a kStateChanged message whose value really differs. Hooks mark the unchanged ones
// as handled too, but must not act on them.
bool Changed(const DialogItemMessage* m) {
    return m->messageType == kStateChanged && m->changed;
}

bool Bit(unsigned mask) {
    return (g_guiItemsData().flags & mask) != 0;
}

void RefreshViews() {
    IViewManager::GetManager().RefreshAll(true);
}

// Maps combo box ids 1..4 to the key bindings and 5..8 to the mouse bindings, each in the order
// plain, shift, ctrl, alt. Id 6 gives shiftMouse, for example. The pointer leads into navInfo(),
// so writing through it changes the live binding; other ids give null, which callers must test.
int* BindingOf(int comboId) {
    NavInfo& n = navInfo();
    int* bindings[8] = {&n.key,   &n.shiftKey,   &n.ctrlKey,   &n.altKey,
                        &n.mouse, &n.shiftMouse, &n.ctrlMouse, &n.altMouse};
    return comboId >= 1 && comboId <= 8 ? bindings[comboId - 1] : nullptr;
}

// Position of a mode among the members of the mode list (one member every two entries).
int ModePosition(StringListP list, int mode) {
    const int members = xenStringList_count(list) / kEntriesPerMode;
    for (int i = 0; i < members; ++i) {
        // Starts at -1 for each member, so a value left from the previous member cannot be taken
        // for a match.
        int info = -1;
        if (xenStringList_getMember(nullptr, &info, list, i * kEntriesPerMode) == XEN_SUCCESS && info == mode)
            return i;
    }
    // A mode missing from the list gives -1, and the callers store that as the combo box index as
    // it is.
    return -1;
}

// Gives an empty string when the entry cannot be loaded, so a caption built from several texts
// only loses that part.
std::string ModeText(int entry) {
    char text[256];
    if (xenResource_loadFromStringList(text, sizeof(text), nullptr, kModeTextList, entry) != XEN_SUCCESS)
        return "";
    return text;
}

// Picks the button group whose layout of directions fits the mode. Modes with the same kind of
// movement share a group, and RebuildModeArea shows one of the five groups at a time. A mode
// without a case here falls into the last one.
int PadGroupOf(int mode) {
    switch (mode) {
        case Walk:
        case Fly:
        case Navigate:
            return 43;
        case Slide:
        case Float:
            return 44;
        case Turn:
        case Swivel:
            return 45;
        case Tilt:
            return 46;
        default:
            return 47;  // Dolly, Glide
    }
}

// The field behind a speed text, in display units. An id that is neither the fly nor the walk text
// gives the move speed, the same fallback as in SpeedsOf, so the two must be changed together.
double* SpeedDisplay(int textId) {
    GuiItemsData& g = g_guiItemsData();
    return textId == kFlySpeedText    ? &g.flySpeedDisplay
           : textId == kWalkSpeedText ? &g.walkSpeedDisplay
                                      : &g.moveSpeedDisplay;
}

// Hands back pointers to the stored speeds for the mouse and the keyboard, not copies, so the
// caller can set both through them.
void SpeedsOf(int textId, double** mouseSpeed, double** keySpeed) {
    NavInfo& n = navInfo();
    if (textId == kFlySpeedText) {
        *mouseSpeed = &n.mouseFlySpeed;
        *keySpeed = &n.keyFlySpeed;
    } else if (textId == kWalkSpeedText) {
        *mouseSpeed = &n.mouseWalkSpeed;
        *keySpeed = &n.keyWalkSpeed;
    } else {
        *mouseSpeed = &n.mouseMoveSpeed;
        *keySpeed = &n.keyMoveSpeed;
    }
}

// The unit system number serves directly as the entry number in the message list. When loading
// fails the label is empty and the speed is shown without a unit.
std::string UnitLabel() {
    char unit[64];
    if (xenResource_loadFromStringList(unit, sizeof(unit), nullptr, kMessageList, SpeedUnitSystem()) !=
        XEN_SUCCESS)
        unit[0] = 0;
    return unit;
}

void FocusToolSettings() {
    if (DialogBoxP d = xenToolSettings_get()) xenWindow_setInputFocusExt(xenDialog_getWindow(d), 1, 0, 0);
}

// The setup height of the eye (text 23) or the focus (text 24) from a probe down, when positive.
void ProbeSetupHeight(bool focus) {
    if (!activeCamera().IsValid()) return;
    PrepareNavigation();
    // The last argument selects the point probed from: the focus when true, the eye when false.
    // ApplyEyeHeight passes false for the same reason.
    const double d = navigationEditor().ProbeDistance(kProbeVertical, 0, 0.0, true, focus);
    // With nothing found below, the height entered earlier stays in the field.
    if (d <= 0.0) return;
    (focus ? g_guiItemsData().setupFocusHeight : g_guiItemsData().setupEyeHeight) = d;
    SynchItem(XEN_ITEM_TEXT, focus ? kSetupFocusText : kSetupEyeText);
}

}  // namespace

// Moves the camera vertically so that the eye stands navInfo().eyeHeight above what lies below it,
// provided that the space above allows it. It does nothing without a valid camera or without a
// surface below.
void ApplyEyeHeight() {
    if (!activeCamera().IsValid()) return;
    PrepareNavigation();
    const double floor = navigationEditor().ProbeDistance(kProbeVertical, 0, 0.0, true, false);
    // Written as a negated comparison so that a NaN distance also ends here.
    if (!(floor > 0.0)) return;
    const double ceiling = navigationEditor().ProbeDistance(kProbeVertical, 0, 0.0, false, false);
    // A ceiling of zero or less means that nothing limits the height. Otherwise the eye height
    // must stay just under the whole clear height. With floor 1.5 and ceiling 1.0 the limit is 2.5
    // * 0.999 = 2.4975: an eye height of 1.7 moves the camera up by 0.2, while 2.6 goes on to the
    // refusal below.
    if (ceiling <= 0.0 || navInfo().eyeHeight <= (ceiling + floor) * 0.999) {
        activeCamera().Move(0.0, 0.0, navInfo().eyeHeight - floor, 0.0, 0.0, true, true);
        navigationEditor().updateState = 1;
        navigationEditor().ApplyCamera(&activeCamera(), false, 1);
        return;
    }
    // The space is lower than the eye height: keep the eye where it is, as the eye height when
    // that is one to stand at.
    if (IsUsableEyeHeight(floor)) {
        // The navigation value and the dialog's copy are set together before the text item is
        // synchronized, otherwise the text would show the refused height.
        navInfo().eyeHeight = floor;
        g_guiItemsData().eyeHeight = floor;
        SynchItem(XEN_ITEM_TEXT, kEyeHeightText);
    }
    char free[64];
    // The message names the full clear height, floor to ceiling, and not only the part above the
    // eye.
    xenString_fromUors(free, sizeof(free), ceiling + floor);
    RefuseWithMessage(XEN_MSG_ALERT, kMsgFreeHeight, free);
}

// Shows the pad that fits the plain key binding and rewrites its button captions from all four key
// bindings. It must run after any change of those bindings; the mouse bindings play no part here.
void RebuildModeArea() {
    DialogBoxP d = ToolSettingsDialog();
    if (!d) return;
    const NavInfo& n = navInfo();
    const int shown = PadGroupOf(n.key);
    for (int id = kFirstPadGroup; id < kFirstPadGroup + 5; ++id) {
        DialogItemP pad = xenDialog_itemGetByTypeAndId(d, XEN_ITEM_BUTTONGROUP, id, 0);
        if (!pad) continue;
        xenDialog_itemSetVisible(pad, id == shown);
        if (id != shown) continue;
        for (int k = 0; k < 4 && k < xenDialog_itemMemberCount(pad); ++k) {
            // Each mode owns a block of ten entries in the text list, and its direction texts
            // start at offset 11. Mode 2 with button 1 reads entry 11 + 20 + 1 = 32. Changing the
            // mode numbers or the resource order breaks this.
            auto direction = [&](int mode) { return ModeText(11 + 10 * mode + k); };
            char caption[256];
            // Entry 1 of the list is the format that takes the four direction texts in the order
            // plain, shift, ctrl, alt. If it fails, the button keeps its former caption.
            if (xenOutput_rscsPrintf(caption, sizeof(caption), nullptr, kModeTextList, 1,
                                     direction(n.key).c_str(), direction(n.shiftKey).c_str(),
                                     direction(n.ctrlKey).c_str(),
                                     direction(n.altKey).c_str()) == XEN_SUCCESS)
                xenDialog_itemSetMemberText(pad, k, caption);
        }
    }
}

// Serves the eight binding combo boxes. Opening the dialog turns the stored modes into list
// positions, a choice by the user turns the position back into a mode, and comboLatch records that
// a pop-up is in use.
void ModeComboHook(DialogItemMessage* m) {
    m->handled = 1;
    NavInfo& n = navInfo();
    switch (m->messageType) {
        case kCreate: {
            StringListP* list =
                m->itemId == 1 ? &dialogLatches().firstModeList : &dialogLatches().sharedModeList;
            // Combo box 1 has a list of its own and boxes 2 to 8 share the other. The shared list
            // is loaded by whichever of them is created first, so the null test keeps it from
            // being loaded again.
            if (!*list) *list = xenStringList_load(nullptr, kModeList);
            xenDialog_itemSetStringList(m->item, *list, kEntriesPerMode);
            int* binding = BindingOf(m->itemId);
            if (binding && *list)
                g_guiItemsData().bindingIndex[m->itemId - 1] = ModePosition(*list, *binding);
            break;
        }
        case kDestroy: {
            // Both lists go with the first combo box destroyed; the others show nothing meanwhile.
            for (int id = 1; id <= 8; ++id)
                if (DialogItemP combo = xenDialog_itemGetByTypeAndId(m->dialog, XEN_ITEM_COMBOBOX, id, 0))
                    xenDialog_itemSetStringList(combo, nullptr, kEntriesPerMode);
            // The loop above has to come first: it detaches the lists from the combo boxes still
            // present, which would otherwise refer to freed entries.
            xenStringList_destroy(dialogLatches().firstModeList);
            xenStringList_destroy(dialogLatches().sharedModeList);
            // The null pointers make the next kCreate load fresh lists and make a reload in the
            // meantime skip its lookup.
            dialogLatches().firstModeList = dialogLatches().sharedModeList = nullptr;
            break;
        }
        case kReload: {
            // A tool may have changed the bindings (navigate simple installs its own and gives the
            // user's back): the combo box and the mode area show the present ones.
            StringListP list =
                m->itemId == 1 ? dialogLatches().firstModeList : dialogLatches().sharedModeList;
            int* binding = BindingOf(m->itemId);
            if (binding && list) g_guiItemsData().bindingIndex[m->itemId - 1] = ModePosition(list, *binding);
            // Only the first combo box rebuilds the mode area, so a reload of all eight does not
            // repeat the work eight times.
            if (m->itemId == 1) RebuildModeArea();
            break;
        }
        case kStateChanging: {
            StringListP list =
                m->itemId == 1 ? dialogLatches().firstModeList : dialogLatches().sharedModeList;
            // The reverse of ModePosition: the value is a position, so position 3 reads member 6,
            // whose info number is the mode to store. If the member cannot be read, the binding
            // keeps its mode.
            int info = -1;
            int* binding = BindingOf(m->itemId);
            if (binding && list &&
                xenStringList_getMember(nullptr, &info, list, int(std::lround(m->value)) * kEntriesPerMode) ==
                    XEN_SUCCESS)
                *binding = info;
            RebuildModeArea();
            n.comboLatch = false;
            break;
        }
        // Enter (13) or space (32) opens the pop-up and sets the latch. While it is set, the same
        // Enter, or Escape (27), ends the choice and only clears the latch. Without the latch, the
        // Enter that confirms a choice would open the pop-up again.
        case kKey:
            if (n.comboLatch) {
                if (m->keyCode == 13 || m->keyCode == 27) n.comboLatch = false;
            } else if (m->keyCode == 13 || m->keyCode == 32) {
                n.comboLatch = true;
                xenDialog_comboOpenPopup(m->item);
            }
            break;
        case kPopupOpening:
            if (m->value == 2) n.comboLatch = true;
            break;
        case kPopupClosed:
            n.comboLatch = false;
            break;
        default:
            m->handled = 0;
            break;
    }
}

// Holds the latch for the time another pop-up is open and then puts back the value from before.
// There is a single saved value, so each opening must be followed by its closing before the next
// one.
void ComboPopupHook(DialogItemMessage* m) {
    m->handled = 1;
    if (m->messageType == kPopupOpening) {
        dialogLatches().savedComboLatch = navInfo().comboLatch;
        navInfo().comboLatch = true;
    } else if (m->messageType == kPopupClosed) {
        navInfo().comboLatch = dialogLatches().savedComboLatch;
    } else {
        m->handled = 0;
    }
}

// Turns a press on the direction pad into one keyboard step of the camera, in the mode bound to
// the qualifier keys held during the press.
void DirectionPadHook(DialogItemMessage* m) {
    if (m->messageType != kButton) {
        m->handled = 0;
        return;
    }
    m->handled = 1;
    double value = 0.0;
    xenDialog_itemGetValue(m->item, &value);
    // Stays -1 for a value without a case, and then no step is taken. The known values give
    // directions in steps of 16.
    int direction = -1;
    switch (int(std::lround(value))) {
        case 1:
            direction = 0;
            break;
        case 3:
            direction = 16;
            break;
        case 4:
            direction = 32;
            break;
        case 5:
            direction = 48;
            break;
        default:
            break;
    }
    if (direction >= 0 && activeCamera().IsValid()) {
        PrepareNavigation();
        // The camera is applied only when KeyStep reports a step; updateState is set before
        // ApplyCamera, as in ApplyEyeHeight.
        if (navigationEditor().KeyStep(navInfo().ModeForQualifier(m->qualifier, true), direction)) {
            navigationEditor().updateState = 1;
            navigationEditor().ApplyCamera(&activeCamera(), false, 1);
        }
    }
    // Runs after every press, even without a valid camera. The value 7 has no case in the switch
    // above, so the group is left on a value that stands for no direction.
    xenDialog_itemSetValue(m->item, 7);
}

void ModeAreaHook(DialogItemMessage* m) {
    m->handled = 1;
    DialogBoxP d = m->dialog;
    // Derives the visibility of both buttons and of the second half from the one flag, so exactly
    // one of Less and More is meant to show. The flag must be set before this is called.
    auto setButtons = [&] {
        const bool second = Bit(GuiFlags::kModeAreaHalf);
        xenDialog_itemSetVisible(xenDialog_itemGetByTypeAndId(d, XEN_ITEM_ITEMCOMMAND, kModeAreaLess, 0),
                                 second);
        xenDialog_itemSetVisible(xenDialog_itemGetByTypeAndId(d, XEN_ITEM_ITEMCOMMAND, kModeAreaMore, 0),
                                 !second);
        xenDialog_synonymsSetVisible(d, kModeAreaSynonyms, second);
    };
    switch (m->messageType) {
        case kPush:
            if (m->itemId != kModeAreaMore && m->itemId != kModeAreaLess) break;
            xenDialog_itemSetVisible(m->item, false);
            if (m->itemId == kModeAreaMore)
                g_guiItemsData().flags |= GuiFlags::kModeAreaHalf;
            else
                g_guiItemsData().flags &= ~GuiFlags::kModeAreaHalf;
            setButtons();
            // The relayout sizes the window to the visible items, so it has to follow the changes
            // of visibility.
            RelayoutToolSettings();
            break;
        case kAllCreated:
            navInfo().comboLatch = false;
            // The pads are chosen before the relayout for the same reason: hidden groups must not
            // count in the window size.
            RebuildModeArea();
            setButtons();
            RelayoutToolSettings();
            break;
        case kDestroy:
            HelpWindowLosesItems();
            break;
        default:
            m->handled = 0;
            break;
    }
}

namespace {

// The eye height text in master units; a typed height too low to stand at is refused.
bool EyeHeightText(DialogItemMessage* m) {
    // Returns true when the message is dealt with. False leaves it to EyeHeightHook, which is how
    // a completed change still reaches the code that moves the camera.
    if (m->itemType != XEN_ITEM_TEXT || m->itemId != kEyeHeightText) return false;
    if (!MasterDistanceText(m, &g_guiItemsData().eyeHeight)) return false;
    if (m->messageType != kStateChanging) return true;
    const double typed = std::strtod(m->text, nullptr);
    if (!IsUsableEyeHeight(typed)) {
        // Puts the stored height back in place of the refused text. Seventeen significant digits
        // carry a double through text without loss.
        std::snprintf(m->text, sizeof(m->text), "%.17g", g_guiItemsData().eyeHeight);
        char lowest[64];
        xenString_fromUors(lowest, sizeof(lowest),
                           xenModelRef_getUorPerMeter(xenModelRef_getActive()) * kMinimumEyeHeightMetres);
        RefuseWithMessage(XEN_MSG_WARNING, kMsgEyeHeightTooLow, lowest);
    }
    return true;
}

}  // namespace

// Text conversion comes first. What remains updates the navigation values from the dialog, then
// sets the text item's enabled state and the camera from them.
void EyeHeightHook(DialogItemMessage* m) {
    const int type = m->messageType;
    if (EyeHeightText(m)) {
        m->handled = 1;
        return;
    }
    if (type != kStateChanged && type != kSynch && type != kAllCreated) {
        m->handled = 0;
        return;
    }
    m->handled = 1;
    if (Changed(m)) {
        if (m->itemType == XEN_ITEM_TEXT && m->itemId == kEyeHeightText) {
            navInfo().eyeHeight = g_guiItemsData().eyeHeight;
            ApplyEyeHeight();
        } else if (m->itemType == XEN_ITEM_TOGGLEBUTTON) {
            navInfo().height = Bit(GuiFlags::kHeight);
        }
    }
    // An unchanged state ends here, while kSynch and kAllCreated go on, so that the enabled state
    // and the camera follow the stored settings even when the user has changed nothing.
    if (type == kStateChanged && !m->changed) return;
    EnableItem(XEN_ITEM_TEXT, kEyeHeightText, navInfo().height);
    if (activeCamera().IsValid() && navInfo().height) ApplyEyeHeight();
}

void CollisionHook(DialogItemMessage* m) {
    m->handled = 1;
    switch (m->messageType) {
        case kDestroy:
            // Takes away the monitor set at kAllCreated, so the keyboard is monitored only as long
            // as the dialog exists.
            xenInput_setMonitorFunction(1, nullptr);
            break;
        case kAllCreated:
            navInfo().LoadItemList();
            xenInput_setMonitorFunction(1, KeyboardMonitor);
            FocusToolSettings();
            break;
        case kStateChanged:
            if (m->changed) navInfo().collision = Bit(GuiFlags::kCollision);
            break;
        default:
            m->handled = 0;
            break;
    }
}

// An unchanged kStateChanged matches neither of the first two branches nor the last one, so it
// stays marked as handled without any effect.
void ContinuousHook(DialogItemMessage* m) {
    m->handled = 1;
    if (Changed(m)) {
        navInfo().continuous = Bit(GuiFlags::kContinuous);
    } else if (m->messageType == kAllCreated) {
        navInfo().LoadItemList();
        FocusToolSettings();
    } else if (m->messageType != kStateChanged) {
        m->handled = 0;
    }
}

// Stores nothing in the navigation data; it only marks the viewports as needing a refresh, whereas
// the edit camera and center anchor hooks refresh the views at once.
void RedrawHook(DialogItemMessage* m) {
    m->handled = m->messageType == kStateChanged ? 1 : 0;
    if (Changed(m)) IViewManager::GetManager().SetNeedsRefreshOnAllViewports();
}

void EditCameraHook(DialogItemMessage* m) {
    m->handled = m->messageType == kStateChanged ? 1 : 0;
    if (!Changed(m)) return;
    navInfo().editcamera = Bit(GuiFlags::kEditCamera);
    RefreshViews();
}

void AccelerateHook(DialogItemMessage* m) {
    m->handled = m->messageType == kStateChanged ? 1 : 0;
    if (Changed(m)) navInfo().accelerate = Bit(GuiFlags::kAccelerate);
}

void CenterAnchorHook(DialogItemMessage* m) {
    m->handled = m->messageType == kStateChanged ? 1 : 0;
    if (!Changed(m)) return;
    navInfo().centerAnchor = Bit(GuiFlags::kCenterAnchor);
    RefreshViews();
}

// Keeps three things in step: the display value bound to the text, the stored mouse and key
// speeds, and the scale. The mouse speed is the reference from which the display is always derived
// again.
void SpeedTextHook(DialogItemMessage* m) {
    const int type = m->messageType;
    if (type != kCreate && type != kSynch && type != kFocusOut && type != kStateChanged) {
        m->handled = 0;
        return;
    }
    m->handled = 1;
    double *mouseSpeed = nullptr, *keySpeed = nullptr;
    SpeedsOf(m->itemId, &mouseSpeed, &keySpeed);
    double* display = SpeedDisplay(m->itemId);
    // At creation only the display value is filled; the formatted text with its unit comes with a
    // later message.
    if (type == kCreate) {
        *display = ToDisplaySpeed(*mouseSpeed);
        return;
    }
    if (type == kSynch || Changed(m)) {
        // A display value that differs from the mouse speed's is a new speed for both inputs; a
        // plain redisplay leaves a key speed set apart from the mouse speed as it is.
        const double current = ToDisplaySpeed(*mouseSpeed);
        // The tolerance is relative, with a floor of 1e-9, so rounding in the unit conversion does
        // not count as an edit. For a current speed of 50 it is 5e-8. A display value of zero or
        // less is dropped and replaced by the current speed below.
        if (std::fabs(*display - current) > 1e-9 * std::max(1.0, std::fabs(current)) && *display > 0.0) {
            *mouseSpeed = *keySpeed = FromDisplaySpeed(*display);
        }
        *display = ToDisplaySpeed(*mouseSpeed);
        // Only a change by the user moves the scale. A kSynch does not, since the scale itself
        // asks for the text to be synchronized, and the two would otherwise set each other off.
        if (Changed(m))
            SynchItem(XEN_ITEM_SCALE, kSpeedScaleFirst + (m->itemId == kFlySpeedText    ? 0
                                                          : m->itemId == kWalkSpeedText ? 1
                                                                                        : 2));
    } else if (type == kStateChanged) {
        return;
    }
    // Reached on kSynch, on a real change and on kFocusOut. A fraction under 0.001 is left out:
    // 5.0004 shows as 5, while 5.25 keeps its two decimals.
    const double shown = ToDisplaySpeed(*mouseSpeed);
    const std::string unit = UnitLabel();
    std::snprintf(m->text, sizeof(m->text), shown - std::trunc(shown) < 0.001 ? "%.0f %s" : "%.2f %s", shown,
                  unit.c_str());
}

// The scale never writes the stored speeds itself. It sets the display value and synchronizes the
// text item, and SpeedTextHook then takes the difference as the new speed.
void SpeedScaleHook(DialogItemMessage* m) {
    const int index = m->itemId - kSpeedScaleFirst;
    if (index < 0 || index > 2) {
        m->handled = 0;
        return;
    }
    const int textId = index == 0 ? kFlySpeedText : index == 1 ? kWalkSpeedText : kMoveSpeedText;
    m->handled = 1;
    switch (m->messageType) {
        case kStateChanging:
        case kScaleValue: {
            const double v = std::floor(m->value + 0.5);
            m->value = v;
            // While dragging, many messages round to the same whole number: 3.6 and 4.2 both give
            // 4. The last value is remembered so that only a new whole number passes. Zero is
            // skipped and not remembered.
            if (v != dialogLatches().lastScale[index] && v > 0.0) {
                dialogLatches().lastScale[index] = v;
                *SpeedDisplay(textId) = v;
                SynchItem(XEN_ITEM_TEXT, textId);
            }
            break;
        }
        case kReload:
        case kSynch: {
            const std::string unit = UnitLabel();
            std::snprintf(m->text, sizeof(m->text), "%.0lf %s", std::floor(m->value + 0.5), unit.c_str());
            break;
        }
        default:
            m->handled = 0;
            break;
    }
}

void ResetSpeedsHook(DialogItemMessage* m) {
    if (m->messageType != kButton) {
        m->handled = 0;
        return;
    }
    m->handled = 1;
    NavInfo& n = navInfo();
    n.mouseWalkSpeed = n.keyWalkSpeed = kDefaultWalkSpeed;
    n.mouseFlySpeed = n.keyFlySpeed = kDefaultFlySpeed;
    // The move speed has no default of its own and takes that of walking.
    n.mouseMoveSpeed = n.keyMoveSpeed = kDefaultWalkSpeed;
    n.turnRate = 15.0;
    // Comes last, because the display values are computed from the speeds just set.
    RefreshDisplaySpeeds();
}

void EditModeHook(DialogItemMessage* m) {
    m->handled = m->messageType == kStateChanged ? 1 : 0;
    if (Changed(m))
        SetViewEditorMode(
            int((g_guiItemsData().flags & GuiFlags::kEditModeMask) >> GuiFlags::kEditModeShift));
}

void RotateAboutFocusHook(DialogItemMessage* m) {
    m->handled = m->messageType == kStateChanged ? 1 : 0;
    if (!Changed(m)) return;
    SetRotateAboutFocus(Bit(GuiFlags::kRotateAboutFocus));
    ApplyThroughViewEditor();
}

void LiveUpdateHook(DialogItemMessage* m) {
    m->handled = m->messageType == kStateChanged ? 1 : 0;
    if (Changed(m)) SetLiveUpdate(Bit(GuiFlags::kLiveUpdate));
}

// Serves both the two height texts and the two toggles. Text messages that are converted end in
// the first branch; the rest enables each text according to its toggle.
void AboveGroundHook(DialogItemMessage* m) {
    if (m->itemType == XEN_ITEM_TEXT &&
        MasterDistanceText(m, m->itemId == kSetupFocusText ? &g_guiItemsData().setupFocusHeight
                                                           : &g_guiItemsData().setupEyeHeight)) {
        m->handled = 1;
        return;
    }
    if (m->messageType != kStateChanged && m->messageType != kAllCreated) {
        m->handled = 0;
        return;
    }
    m->handled = 1;
    if (m->messageType == kStateChanged && !m->changed) return;
    const bool eye = Bit(GuiFlags::kEyeAboveGround), target = Bit(GuiFlags::kTargetAboveGround);
    EnableItem(XEN_ITEM_TEXT, kSetupEyeText, eye);
    EnableItem(XEN_ITEM_TEXT, kSetupFocusText, target);
    // Probes only for the toggle that sent the message and only when it is on, so switching one
    // toggle does not overwrite a height typed for the other.
    if (m->itemId == kEyeAboveGroundToggle && eye) ProbeSetupHeight(false);
    if (m->itemId == kTargetAboveGroundToggle && target) ProbeSetupHeight(true);
}

void OffsetPathHook(DialogItemMessage* m) {
    if (m->itemType == XEN_ITEM_TEXT &&
        MasterDistanceText(m, &g_guiItemsData().pathOffsets[m->itemId == kPathUpOffsetText ? 1 : 0])) {
        m->handled = 1;
        return;
    }
    if (m->messageType != kStateChanged && m->messageType != kAllCreated) {
        m->handled = 0;
        return;
    }
    // Everything after the text conversion only sets the enabled state, so it can be repeated at
    // any time, and at kAllCreated it brings the offset items in line with the stored flag.
    m->handled = 1;
    xenDialog_synonymsEnable(nullptr, kPathOffsetSynonyms, Bit(GuiFlags::kOffsetPath));
}

void PickPathHook(DialogItemMessage* m) {
    if (m->messageType != kPush) {
        m->handled = 0;
        return;
    }
    m->handled = 1;
    QueueStartPathLocate();
}
