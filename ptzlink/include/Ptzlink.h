/* Ptzlink: steers pan/tilt/zoom cameras on up to 30 serial ports (and a capture-device camera in
 * slot 30) through 36 plain functions. Every function reports its outcome as a _CAMERA_RETURN value;
 * nothing throws. Usable from C and C++.
 *
 * Linking: libPtzlink.so on Linux, Ptzlink.dll on Windows (cdecl). The speed-up overload
 * CameraUp(int) exists for C++ callers only; it links to _Z8CameraUpi on Linux and to
 * ?CameraUp@@YA?AW4_CAMERA_RETURN@@H@Z when an MSVC caller links the DLL.
 *
 * Threads: the functions may be called from any thread. CameraInit and CameraUninit alternate;
 * CameraInit blocks for at least one second plus the opening of every configured camera. */
#ifndef PTZLINK_H
#define PTZLINK_H

#if defined(_WIN32)
#define PTZLINK_CALL __cdecl
#if defined(PTZLINK_BUILDING)
#define PTZLINK_API
#else
#define PTZLINK_API __declspec(dllimport)
#endif
#else
#define PTZLINK_CALL
#define PTZLINK_API __attribute__((visibility("default")))
#endif

typedef enum _CAMERA_RETURN {
    CAMERA_OK = 0,           /* the camera accepted the command */
    CAMERA_NOT_SELECTED = 1, /* no current camera */
    CAMERA_NOT_READY = 6,    /* after CameraInit, and while a status query gets no answer */
    CAMERA_BAD_INDEX = 7,    /* CameraSelCam with an ordinal that names no configured camera */
    CAMERA_IMAGE_DONE = 9,   /* CameraImageIn processed the picture */
    CAMERA_IMAGE_FAILED = 10 /* CameraImageIn did not process the picture */
} _CAMERA_RETURN;

#ifdef __cplusplus
extern "C" {
#endif

/* Life cycle and selection. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraInit(int option); /* reads VN/Vireon.ini, opens cameras; 6 */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraUninit(void);     /* closes everything; 1 */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraRefresh(void);    /* re-creates missing and lost cameras; 0 */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraDetect(void);     /* probes every port, rewrites the file; 0 */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraSelCam(int ordinal); /* ordinal among configured cameras */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStatus(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraGetStatus(int ordinal); /* also makes that camera current */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraGetPowerStatus(int* on);
PTZLINK_API int PTZLINK_CALL CameraGetAbility(void);

/* Power. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraPowerOn(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraPowerOff(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraAllPowerOn(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraAllPowerOff(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraPowerToggle(void);

/* Movement, zoom and picture. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraUp(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraDown(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraSpeedDown(int speed);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraLeft(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraSpeedLeft(int speed);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraRight(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraSpeedRight(int speed);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStepMove(int dx, int dy);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStepZoom(int zoom);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStop(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraZoomIn(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraZoomOut(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraZoomStop(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraHome(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraBrightUp(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraBrightDown(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraGetPos(int* pan, int* tilt, unsigned short* zoom);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraSetPos(int pan, int tilt,
                                                     int zoom); /* zoom keeps its low 16 bits */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStartTrace(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStopTrace(void);

/* Face tracking: one 352 x 288 24-bit frame, bottom row first; the face rectangle comes back. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraImageIn(unsigned char* image, int* x, int* y, int* right,
                                                      int* bottom);

#ifdef __cplusplus
}

/* Moves up at the given speed. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraUp(int speed);
#endif

#endif /* PTZLINK_H */
