// An application that initialises the library and exits without CameraUninit: the process must end
// at once and cleanly, with the refresh thread still running at the time of the exit.
#include "Ptzlink.h"

int main() {
    if (CameraInit(0) != CAMERA_NOT_READY) return 1;
    if (CameraUp() != CAMERA_NOT_SELECTED) return 2;
    return 0;
}
