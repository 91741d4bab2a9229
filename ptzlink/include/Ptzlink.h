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
#if defined(PTZLINK_BUILDING) || defined(PTZLINK_STATIC)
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

/* Results. Most functions return the shared result: one value for the whole library that a
 * function sets to CAMERA_OK when the current camera accepted the command and leaves unchanged when
 * the camera refused it, so a refused command after an accepted one still returns CAMERA_OK.
 * "Forwarding" below means: CAMERA_NOT_SELECTED when there is no current camera (the shared result
 * untouched); otherwise the command goes to the current camera's driver, CAMERA_OK when it accepted
 * it, else the shared result as it was (CAMERA_NOT_READY right after CameraInit). Accepted means
 * posted to the camera's worker thread, not carried out: failures on the wire are not reported.
 *
 * Camera families (type codes of VN/Vireon.ini): 1 VISCA, 2 Canon VC-C, 3 VISCA variant, 4 XOR-frame
 * head, 5 asterisk-frame head, 9 capture-device camera (slot 30 only), 10 Pelco-D dome.
 *
 * Ports: camera slot N uses serial port N (COMN). Section "Ports" of VN/Vireon.ini may give a slot's
 * port another way, key "COM<N>": on Linux a device path ("COM3=/dev/ttyUSB0"; default
 * /dev/ttyS<N-1>), and on every system a network address instead of the serial port:
 *   COM3=tcp://HOST:PORT          the raw bytes over TCP (a serial-device server, a camera's raw port)
 *   COM4=udp://HOST:PORT          the raw bytes in UDP datagrams
 *   COM5=visca-ip://HOST[:PORT]   VISCA over IP (Sony's UDP framing), port 52381 by default
 * HOST is a name, an IPv4 address or an IPv6 address in brackets. Several cameras on one line
 * behind one tcp:// or udp:// address (a VISCA daisy chain, Pelco-D domes or XOR heads on RS-485
 * behind a bridge) each get their camera address with "#N" after the port, "COM1=udp://bridge:4001#1",
 * "COM2=udp://bridge:4001#2" (VISCA 1 ... 7, Pelco-D and XOR heads 1 ... 255): the frames carry it
 * and only that camera's answers are taken. Without "#N", and on every serial port, the address is
 * 1. Canon VC-C and asterisk-frame heads carry no address. On Windows only such network
 * entries are read there; COMN keeps its meaning otherwise. A file without them reads as before. A
 * network camera that resets its connection, refuses datagrams or (VISCA over IP) lets several
 * requests in a row go unanswered counts as lost, and the refresh connects again. Connecting never
 * blocks a function longer than the camera's own reply time-outs; a host name that does not
 * resolve within them is tried again at the next refresh. The detection scan probes the network
 * entries that the file names, and nothing else on the network.
 *
 * Blocking: forwarding functions return as soon as the command is posted (VISCA: CameraStop waits
 * 100 ms and CameraZoomStop 30 ms first). Pelco-D and the capture camera have no worker thread: they
 * write the command, or make the property call, on the caller's thread. Position and power-status
 * queries exchange bytes with the camera on the caller's thread and wait for its reply (bounded by
 * the port's read time-outs: tens of milliseconds per reply). */

/* Life cycle and selection. */
/* Reads VN/Vireon.ini below the current directory (section "Ptzlink": "Total", "CameraDevice1" ..
 * "CameraDevice30"), creates and opens one driver per configured slot, makes ordinal 0 current and
 * starts the refresh thread (one refresh now, then every 10 s). When "Total" is 0 or missing it
 * first runs the detection scan (CameraDetect), which rewrites the file. option is kept for the
 * scan and has no other effect. Blocks for 1 s plus the opening of every configured camera (plus
 * the scan). Always CAMERA_NOT_READY. Call it and CameraUninit alternately. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraInit(int option);
/* Stops the refresh thread, destroys every driver and the face detector. Blocks for 200 ms plus the
 * end of every camera's worker thread. Always CAMERA_NOT_SELECTED. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraUninit(void);
/* Re-creates and opens the drivers of configured slots that have none (a camera switched on later),
 * and replaces the drivers whose camera connection has gone (a serial device unplugged and plugged
 * back); such a camera of the selected ordinal becomes current. Blocks for the opening. Always
 * CAMERA_OK. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraRefresh(void);
/* Probes every port COM1 .. COM30 with every driver and writes the cameras found, and "Total", into
 * VN/Vireon.ini (the XOR-frame and asterisk-frame probes only with "DetectAll"=1). Takes seconds per
 * port that answers. Always CAMERA_OK. Call CameraInit afterwards to use the cameras. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraDetect(void);
/* Makes camera `ordinal` current: ordinals count configured slots (type code not 0) in slot order,
 * from 0. The shared result when 0 <= ordinal < the number configured (the slot may have no
 * driver: then there is no current camera); CAMERA_BAD_INDEX and no current camera otherwise. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraSelCam(int ordinal);
/* Asks the current camera for its power status (the status itself is not passed on): CAMERA_OK
 * when it answered, CAMERA_NOT_READY when not, CAMERA_NOT_SELECTED without a current camera.
 * Exchanges bytes with the camera on the caller's thread. Sets the shared result to
 * CAMERA_NOT_READY, and to CAMERA_OK when the camera answered. A camera whose protocol has no
 * power status (the XOR-frame and asterisk-frame heads) gives CAMERA_OK once its driver is ready,
 * leaving the shared result at CAMERA_NOT_READY. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStatus(void);
/* As CameraStatus for camera `ordinal`, which becomes current (the selected ordinal that refreshes
 * follow stays). CAMERA_NOT_SELECTED when the ordinal names no camera with a driver. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraGetStatus(int ordinal);
/* Stores the current camera's power status in *on (1 on, 0 off) when it answers, and returns
 * CAMERA_OK; otherwise *on is untouched and the shared result is returned. CAMERA_NOT_SELECTED
 * without a current camera. Exchanges bytes on the caller's thread. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraGetPowerStatus(int* on);
/* 0 while the current camera is not ready (or there is none); once ready: 15 for Canon, VISCA, the
 * VISCA variant, the XOR-frame head and the capture camera, 3 for the asterisk-frame head, 79 for
 * Pelco-D. Does not touch the shared result; does not block. */
PTZLINK_API int PTZLINK_CALL CameraGetAbility(void);

/* Power. Forwarding, except where said. */

PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraPowerOn(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraPowerOff(void);
/* Every camera with a driver, in slot order; needs no current camera; the shared result. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraAllPowerOn(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraAllPowerOff(void);
/* CameraAllPowerOff and CameraAllPowerOn by turns, off first after CameraInit. CAMERA_OK with a
 * current camera (whatever the cameras answered), CAMERA_NOT_SELECTED without. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraPowerToggle(void);

/* Movement, zoom and picture. All forwarding. Continuous moves (up, down, left, right, zoom in and
 * out) run until CameraStop or CameraZoomStop. The speed functions take, for VISCA, a percentage of
 * the camera's speed range (0 slowest, 100 fastest; above 100 is faster than the range), for
 * Pelco-D the protocol's speed 0 .. 63 (larger values are sent as 63; only the low byte counts);
 * Canon, the XOR-frame and asterisk-frame heads and the capture camera refuse them, the VISCA
 * variant accepts them but does not move. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraUp(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraDown(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraSpeedDown(int speed);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraLeft(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraSpeedLeft(int speed);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraRight(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraSpeedRight(int speed);
/* Moves by a picture offset in pixels of the 352 x 288 picture, dx positive to the right, dy
 * positive upwards, turned into pan and tilt by the current zoom (as face tracking does). Canon and
 * VISCA; Pelco-D and the VISCA variant accept it and do not move; the others refuse it. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStepMove(int dx, int dy);
/* Zooms by `zoom` percent of the zoom range (negative zooms out); the target is limited to the
 * range (Canon) or nothing is sent when it would fall to 0 or below (VISCA). Canon and VISCA;
 * Pelco-D and the VISCA variant accept it and do nothing; the others refuse it. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStepZoom(int zoom);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStop(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraZoomIn(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraZoomOut(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraZoomStop(void);
/* Goes to the camera's home position. Pelco-D accepts it and sends nothing; the XOR-frame and
 * asterisk-frame heads refuse it. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraHome(void);
/* One step brighter or darker: exposure compensation (VISCA), iris (Pelco-D), the camera's own
 * brightness (Canon, asterisk-frame head, capture camera); the XOR-frame head refuses them. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraBrightUp(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraBrightDown(void);
/* Reads the position in the camera's own units: Canon and VISCA the camera's pan, tilt and zoom
 * values; the XOR-frame head pan and tilt 0 .. 65535 and its zoom value. Pelco-D has no position:
 * *pan names a preset 1 .. 20 under which the dome stores where it is. The asterisk-frame head and
 * the capture camera refuse it. Exchanges bytes on the caller's thread; the pointers must be valid. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraGetPos(int* pan, int* tilt, unsigned short* zoom);
/* Goes to a position in the units of CameraGetPos; zoom keeps its low 16 bits. Pelco-D recalls
 * preset `pan` (1 .. 20). The asterisk-frame head and the capture camera refuse it. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraSetPos(int pan, int tilt, int zoom);
/* Switch the capture camera's trace function on and off; the other families refuse them. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStartTrace(void);
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraStopTrace(void);

/* Face tracking on one picture of 352 x 288 pixels, 3 bytes each, rows without padding, bottom row
 * first (a bottom-up 24-bit bitmap). Writes the oldest tracked face's rectangle (left, top, right,
 * bottom in picture pixels, top row 0) or zeros (a null pointer is skipped), and steps the current camera
 * towards a face that has been off the centre (by more than 40 pixels) on nine counted pictures, as
 * CameraStepMove. CAMERA_IMAGE_DONE when the picture was processed, CAMERA_IMAGE_FAILED when not (no
 * CameraInit, null picture). Runs the detector on the caller's thread (a few milliseconds); feed pictures
 * from one thread at a time. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraImageIn(unsigned char* image, int* x, int* y, int* right,
                                                      int* bottom);

#ifdef __cplusplus
}

/* Moves up at `speed`, as CameraSpeedDown. Forwarding. */
PTZLINK_API _CAMERA_RETURN PTZLINK_CALL CameraUp(int speed);
#endif

#endif /* PTZLINK_H */
