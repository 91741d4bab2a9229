/* The public header compiled as C and linked against the shared library: a fresh library has no
 * camera, so forwarding reports 1 and selection 7. */
#include "Ptzlink.h"

int main(void) {
    int on = 0;
    if (CameraUp() != CAMERA_NOT_SELECTED) return 1;
    if (CameraGetPowerStatus(&on) != CAMERA_NOT_SELECTED) return 2;
    if (CameraSelCam(0) != CAMERA_BAD_INDEX) return 3;
    if (CameraGetAbility() != 0) return 4;
    return 0;
}
