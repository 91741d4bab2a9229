// The public header from C++: both CameraUp overloads link against the shared library.
#include "Ptzlink.h"

int main() {
    if (CameraUp() != CAMERA_NOT_SELECTED) return 1;
    if (CameraUp(7) != CAMERA_NOT_SELECTED) return 2;
    if (CameraSetPos(1, 2, 70000) != CAMERA_NOT_SELECTED) return 3;
    return 0;
}
