/*
 * Converts speeds between metres per second, as navInfo() holds them, and the unit of the active
 * model, as the dialog shows them. The unit is looked up again for each conversion, so a change of
 * the active model takes effect at the next call. RefreshDisplaySpeeds() must follow a change of
 * the mouse speeds, or the dialog keeps the old values.
 */
#include "state/DisplaySpeeds.h"

#include <initializer_list>

#include "state/GuiItemsData.h"
#include "state/NavInfo.h"
#include "state/PluginState.h"
#include "velahost/XenDialog.h"
#include "velahost/XenModel.h"
#include "velahost/XenSettings.h"

namespace {

double StandardConvert(double value, int from, int to) {
    UnitDefinition a, b;
    double out = 0;
    if (xenUnit_getStandard(&a, from) != XEN_SUCCESS || xenUnit_getStandard(&b, to) != XEN_SUCCESS ||
        xenUnit_convert(&out, value, &a, &b) != XEN_SUCCESS)
        return 0.0;
    return out;
}

int DisplayUnit() {
    return SpeedUnitSystem() == 2 ? XEN_STDUNIT_KILOMETRE : XEN_STDUNIT_MILE;
}

}  // namespace

int SpeedUnitSystem() {
    UnitDefinition master{};
    // Without a readable master unit the speeds are shown in miles.
    if (xenModelRef_getMasterUnit(xenModelRef_getActive(), &master) != XEN_SUCCESS) return 1;
    return (master.system & XEN_UNITSYSTEM_MASK) == XEN_UNITSYSTEM_METRIC ? 2 : 1;
}

double ToDisplaySpeed(double metresPerSecond) {
    // Converts the length, then seconds to hours: 1.341 becomes 0.001341 kilometres, times 3600 is
    // about 4.83 km/h.
    return StandardConvert(metresPerSecond, XEN_STDUNIT_METRE, DisplayUnit()) * 3600.0;
}

double FromDisplaySpeed(double displaySpeed) {
    return StandardConvert(displaySpeed, DisplayUnit(), XEN_STDUNIT_METRE) * (1.0 / 3600.0);
}

void RefreshDisplaySpeeds() {
    g_guiItemsData().walkSpeedDisplay = ToDisplaySpeed(navInfo().mouseWalkSpeed);
    g_guiItemsData().flySpeedDisplay = ToDisplaySpeed(navInfo().mouseFlySpeed);
    g_guiItemsData().moveSpeedDisplay = ToDisplaySpeed(navInfo().mouseMoveSpeed);
    DialogBoxP dialog = xenDialog_find(XEN_DIALOG_TOOLSETTINGS, nullptr);
    for (int id : {2, 3, 4}) xenDialog_itemSynch(dialog, XEN_ITEM_TEXT, id);
    for (int id : {40, 41, 42}) xenDialog_itemSynch(dialog, XEN_ITEM_SCALE, id);
}
