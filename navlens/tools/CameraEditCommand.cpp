// The key-in that starts the camera editing tool.
#include "camera/Camera.h"
#include "state/GuiItemsData.h"
#include "tools/CameraToolOps.h"
#include "tools/CommandSupport.h"
#include "tools/Commands.h"
#include "tools/ManipulateeCameraTool.h"
#include "velahost/ViewManager.h"

namespace {}

void StartCameraEditTool(const char* arguments) {
    if (!RequireModel3D()) return;
    Viewport* viewport = OrbViewTool::GetPreferredViewport(nullptr, arguments, kExplicitViewOnly);
    auto* tool = new ManipulateeCameraTool(viewport != nullptr);
    tool->InstallToolImplementation();
    tool->InstallCameraObjects();
    // A view the user names wins over the one selected before.
    if (viewport)
        SelectCameraView(viewport->GetViewNumber());
    else if (g_guiItemsData().view >= 0 && g_guiItemsData().view < XEN_NO_VIEW)
        SelectCameraView(g_guiItemsData().view);
    // Without a camera there is no eye-focus distance to take a step from; the first data button
    // selects the view and repairs the values then.
    if (activeCamera().IsValid()) RepairStepValues(activeCamera().viewNumber);
}
