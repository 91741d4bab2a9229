// Steers a simulated XOR-frame head (camera 6) and a Pelco-D dome (camera 7) through
// Ptzlink.dll on COM ports that Wine maps to pseudo-terminals. Prints each step; exit code 0 when
// every step came out right.
#include <windows.h>

#include <cstdio>

#include "Ptzlink.h"

namespace {

// Up to 25 s: on a loaded machine the head may miss the start-up read's 40 ms time-outs at
// CameraInit, and then the refresh that follows 10 s later is the one that opens it.
bool WaitForAbility(int ability) {
    for (int i = 0; i < 1000; ++i) {
        if (CameraGetAbility() == ability) return true;
        Sleep(25);
    }
    return false;
}

}  // namespace

int main() {
    int failures = 0;
    auto check = [&](bool ok, const char* what) {
        std::printf("%s: %s\n", ok ? "ok" : "FAILED", what);
        if (!ok) ++failures;
    };
    check(CameraInit(0) == CAMERA_NOT_READY, "CameraInit");

    check(CameraSelCam(0) == CAMERA_NOT_READY && WaitForAbility(15), "XOR-frame head ready");
    check(CameraSetPos(0x1234, 0x0010, 0x0200) == CAMERA_OK, "CameraSetPos");
    int pan = -1, tilt = -1;
    unsigned short zoom = 0;
    bool matched = false;
    for (int i = 0; i < 100 && !matched; ++i) {
        Sleep(20);
        matched =
            CameraGetPos(&pan, &tilt, &zoom) == CAMERA_OK && pan == 0x1234 && tilt == 0x10 && zoom == 0x200;
    }
    std::printf("position %d %d %u\n", pan, tilt, static_cast<unsigned>(zoom));
    check(matched, "CameraGetPos reports the position set");

    CameraSelCam(1);
    check(WaitForAbility(79), "Pelco-D dome opened at 2400 baud, even parity");
    check(CameraSpeedLeft(10) == CAMERA_OK && CameraStop() == CAMERA_OK, "CameraSpeedLeft, CameraStop");
    int preset = 5;
    check(CameraGetPos(&preset, &tilt, &zoom) == CAMERA_OK && CameraSetPos(5, 0, 0) == CAMERA_OK,
          "store and recall preset 5");

    check(CameraUninit() == CAMERA_NOT_SELECTED, "CameraUninit");
    return failures == 0 ? 0 : 1;
}
