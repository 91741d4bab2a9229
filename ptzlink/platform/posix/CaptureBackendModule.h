/* CaptureBackendModule: the capture devices of a loadable module instead of the system's video
 * devices (POSIX). When the environment variable PTZLINK_CAPTURE_BACKEND names a shared object,
 * the library loads it once (dlopen, the first time it lists capture devices), calls its entry
 * point PtzlinkCaptureModuleV1 and takes every capture device from the table it returns; the V4L2
 * devices are then not listed. A module that cannot be loaded, has no entry point or returns a
 * table of another version gives an empty device list. Unset or empty: the V4L2 devices.
 * The variable is read with secure_getenv, so a set-user-ID program never loads a module.
 * The module's functions are called under the capture list's lock, from any thread. */
#ifndef PTZLINK_CAPTURE_BACKEND_MODULE_H
#define PTZLINK_CAPTURE_BACKEND_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PTZLINK_CAPTURE_BACKEND_ENV "PTZLINK_CAPTURE_BACKEND"
#define PTZLINK_CAPTURE_MODULE_ENTRY "PtzlinkCaptureModuleV1"
#define PTZLINK_CAPTURE_MODULE_VERSION 1u

/* A property set identifier (the layout of a GUID). */
typedef struct PtzlinkCaptureSet {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
} PtzlinkCaptureSet;

/* Devices are numbered 0 .. count() - 1; the library lists at most ten. Every function but count
 * gets a valid device number. Results: nonzero for true / success. */
typedef struct PtzlinkCaptureModule {
    uint32_t version; /* PTZLINK_CAPTURE_MODULE_VERSION */
    uint32_t size;    /* sizeof(PtzlinkCaptureModule) */
    int (*count)(void);
    /* Copies the name shown to users (empty: the list entry stays empty) or the name that
     * identifies the device, NUL-terminated and cut to `size` bytes. */
    void (*friendlyName)(int device, char* name, size_t size);
    void (*displayName)(int device, char* name, size_t size);
    /* Prepares the device; 0 when it cannot be used. */
    int (*openFilter)(int device);
    /* 0 when the device offers no property calls at all. */
    int (*hasPropertyInterface)(int device);
    /* One property call; 0 when the device refuses it. */
    int (*get)(int device, const PtzlinkCaptureSet* set, uint32_t id, int32_t* value);
    int (*set)(int device, const PtzlinkCaptureSet* set, uint32_t id, int32_t value);
} PtzlinkCaptureModule;

/* The entry point a module exports. */
typedef const PtzlinkCaptureModule* (*PtzlinkCaptureModuleEntry)(void);

#ifdef __cplusplus
}
#endif

#endif /* PTZLINK_CAPTURE_BACKEND_MODULE_H */
