/* A program of a library user: opens the first configured camera, moves it left for a moment and
 * closes the library again. Exit code 0 when every step answered as it should. */
#include <Ptzlink.h>
#include <stdio.h>
#include <time.h>

static void Pause(long ms) {
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

int main(void) {
    CameraInit(0); /* reads VN/Vireon.ini below the current folder, opens the cameras: 1 s or more */
    int tries = 0;
    while (CameraGetAbility() == 0 && ++tries < 300) Pause(100); /* camera 0 is ready */
    if (tries == 300) {
        fprintf(stderr, "consumer: the camera never answered\n");
        return 1;
    }
    _CAMERA_RETURN moved = CameraLeft(); /* starts a pan to the left at the default speed */
    Pause(300);
    CameraStop();
    _CAMERA_RETURN closed = CameraUninit(); /* always CAMERA_NOT_SELECTED */
    printf("CameraLeft %d, CameraUninit %d\n", (int)moved, (int)closed);
    return moved == CAMERA_OK && closed == CAMERA_NOT_SELECTED ? 0 : 1;
}
