#include "ptzlink/tools/ptzweb/CameraFamily.h"

#include <Ptzlink.h>

#include <climits>

namespace ptzweb {

FamilyTraits TraitsOf(int typeCode) {
    FamilyTraits t;
    switch (typeCode) {
        case 1:  // VISCA: one pan/tilt drive frame for both axes, speeds, steps by picture offset
            t.mailbox = t.speeds = t.stepMove = t.stepZoom = t.reportsPosition = t.setsPosition = true;
            t.zoomMax = 0x7AC0;
            break;
        case 2:  // Canon VC-C: one pan/tilt drive frame, steps by picture offset, no speed moves
            t.mailbox = t.stepMove = t.stepZoom = t.reportsPosition = t.setsPosition = true;
            t.zoomMax = 2142;
            break;
        case 3:  // VISCA variant: speed moves and steps are taken but never carried out
            t.mailbox = t.reportsPosition = t.setsPosition = true;
            t.zoomMax = 0x7AC0;
            break;
        case 4:  // XOR-frame head: separate pan and tilt drives, each with a stop of its own
            t.diagonal = t.stopPerAxis = t.mailbox = t.reportsPosition = t.setsPosition = true;
            t.zoomMax = 0xFFFF;
            break;
        case 5:  // asterisk frame: one direction code per frame
            t.mailbox = true;
            break;
        case 9:  // capture device: a repeat timer per direction, one stop for all
            t.diagonal = true;
            break;
        case 10:  // Pelco-D: one frame holds the whole motion; presets 1-20
            t.speeds = t.presets = true;
            break;
        default:
            break;
    }
    return t;
}

nlohmann::json Describe(const FamilyTraits& t) {
    return {{"diagonal", t.diagonal},
            {"speeds", t.speeds},
            {"stepMove", t.stepMove},
            {"stepZoom", t.stepZoom},
            {"reportsPosition", t.reportsPosition},
            {"setsPosition", t.setsPosition},
            {"presets", t.presets},
            {"zoomMax", t.zoomMax}};
}

bool ReadPosition(int* pan, int* tilt, int* zoom) {
    int p = INT_MIN, t = INT_MIN;
    unsigned short z = 0;
    if (CameraGetPos(&p, &t, &z) != CAMERA_OK || p == INT_MIN || t == INT_MIN) return false;
    *pan = p;
    *tilt = t;
    *zoom = z;
    return true;
}

int StopMotion(const FamilyTraits& traits) {
    int result = CameraStop();
    // The XOR head stops the axis it moved last; after a stop it stops the tilt.
    if (traits.stopPerAxis) result = CameraStop();
    return result;
}

}  // namespace ptzweb
