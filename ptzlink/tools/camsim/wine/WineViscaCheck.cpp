// Drives a simulated VISCA camera through Ptzlink.dll on a COM port that Wine maps to a
// pseudo-terminal: CameraInit from the configuration in the current folder, a move, an absolute
// position and CameraGetPos. Prints what it saw; exit code 0 when every step came out right.
//   wine_visca_check <expected pan> <expected tilt> <expected zoom>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "Ptzlink.h"

namespace {

bool WaitReady() {
    for (int i = 0; i < 400; ++i) {
        if (CameraGetAbility() == 15) return true;
        Sleep(25);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: wine_visca_check pan tilt zoom\n");
        return 2;
    }
    const int pan = std::atoi(argv[1]), tilt = std::atoi(argv[2]), zoom = std::atoi(argv[3]);
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
        if (!ok) ++failures;
    };
    check(CameraInit(0) == CAMERA_NOT_READY, "CameraInit");
    CameraSelCam(0);
    check(WaitReady(), "camera ready");
    check(CameraLeft() == CAMERA_OK, "CameraLeft");
    Sleep(200);
    check(CameraStop() == CAMERA_OK, "CameraStop");
    Sleep(300);  // one command at a time: a posting that overtakes the stop would replace it
    check(CameraSetPos(pan, tilt, zoom) == CAMERA_OK, "CameraSetPos");
    int gotPan = -1, gotTilt = -1;
    unsigned short gotZoom = 0;
    bool matched = false;
    for (int i = 0; i < 100 && !matched; ++i) {
        Sleep(50);
        matched = CameraGetPos(&gotPan, &gotTilt, &gotZoom) == CAMERA_OK && gotPan == pan &&
                  gotTilt == tilt && gotZoom == zoom;
    }
    std::printf("position %d %d %u\n", gotPan, gotTilt, static_cast<unsigned>(gotZoom));
    check(matched, "CameraGetPos reports the position set");
    check(CameraUninit() == CAMERA_NOT_SELECTED, "CameraUninit");
    return failures == 0 ? 0 : 1;
}
