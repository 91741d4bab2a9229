// camera_tour: a small application over the exported functions. It initialises the library from
// VN/Vireon.ini in the current folder, then for each configured camera: waits until it is ready,
// reads its position, pans left for a moment, stops, sets an absolute position and reads the
// position back. Prints one report line per step.
//   camera_tour CAMERAS      the number of configured cameras to visit
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "Ptzlink.h"

namespace {

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool WaitReady() {
    for (int i = 0; i < 400; ++i) {
        if (CameraGetAbility() == 15) return true;
        Pause(25);
    }
    return false;
}

void PrintPosition(const char* what) {
    int pan = 0, tilt = 0;
    unsigned short zoom = 0;
    const _CAMERA_RETURN r = CameraGetPos(&pan, &tilt, &zoom);
    std::printf("  %-22s pan %6d  tilt %6d  zoom %5u  (result %d)\n", what, pan, tilt, zoom,
                static_cast<int>(r));
}

}  // namespace

int main(int argc, char** argv) {
    const int cameras = argc > 1 ? std::atoi(argv[1]) : 1;
    struct Target {
        int pan, tilt, zoom;
    } targets[] = {{0x8100, 0x7F00, 900}, {12000, 3000, 4000}, {1000, 500, 2000}, {20000, 4000, 1000}};
    std::printf("CameraInit: %d\n", static_cast<int>(CameraInit(0)));
    int failures = 0;
    for (int ordinal = 0; ordinal < cameras; ++ordinal) {
        std::printf("camera %d: CameraSelCam %d\n", ordinal, static_cast<int>(CameraSelCam(ordinal)));
        if (!WaitReady()) {
            std::printf("  not ready\n");
            ++failures;
            continue;
        }
        std::printf("  ability %d, power %s\n", CameraGetAbility(),
                    CameraStatus() == CAMERA_OK ? "answers" : "silent");
        PrintPosition("at start");
        std::printf("  CameraLeft %d\n", static_cast<int>(CameraLeft()));
        Pause(400);
        std::printf("  CameraStop %d\n", static_cast<int>(CameraStop()));
        Pause(400);
        PrintPosition("after panning left");
        const Target& t = targets[ordinal % 4];
        std::printf("  CameraSetPos(%d, %d, %d) %d\n", t.pan, t.tilt, t.zoom,
                    static_cast<int>(CameraSetPos(t.pan, t.tilt, t.zoom)));
        Pause(600);
        PrintPosition("after CameraSetPos");
    }
    std::printf("CameraUninit: %d\n", static_cast<int>(CameraUninit()));
    return failures == 0 ? 0 : 1;
}
