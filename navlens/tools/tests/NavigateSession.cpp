/*
 * Starts each navigate test from a known eye height, lets a test end its running tools, and fails
 * a test whose command number the host does not report as successful.
 */
#include "NavigateSession.h"

#include <cmath>

#include "editing/CameraHandleEditor.h"
#include "navigation/MouseFilter.h"
#include "state/GuiItemsData.h"
#include "state/ResourceIds.h"
#include "velahost/DialogSession.h"
#include "velahost/XenResource.h"
#include "velahost/XenState.h"
#include "velahost/XenView.h"

void NavigateSession::SetUp() {
    // A fatal failure in the base set-up returns here, before the plug-in's state is touched.
    ASSERT_NO_FATAL_FAILURE(PluginSession::SetUp());
    navInfo().eyeHeight = 1727.2;
    g_guiItemsData().eyeHeight = navInfo().eyeHeight;
}

void NavigateSession::EndTools() {
    xenState_startDefaultCommand();
    velahost::Motion(kPlan, 5, 5, 0);  // released after this event
}

void NavigateSession::Run(uint32_t number, const std::string& arguments) {
    ASSERT_EQ(velahost::RunCommand(number, arguments), XEN_SUCCESS) << std::hex << number;
}
