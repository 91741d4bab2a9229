/* SimCaptureModule: the simulated capture camera as a capture module (libsimcapture.so), for
 * programs that use the shared library and want a capture camera without hardware: name the module
 * in PTZLINK_CAPTURE_BACKEND before the library lists capture devices. It holds one camera
 * answering property set A (absolute pan, tilt and zoom), listed as "Simulated PTZ capture camera".
 * Besides the module's entry point it exports SimCapturePose, which a program reaches through
 * dlopen of the same path. */
#ifndef PTZLINK_SIM_CAPTURE_MODULE_H
#define PTZLINK_SIM_CAPTURE_MODULE_H

#ifdef __cplusplus
extern "C" {
#endif

#define SIM_CAPTURE_POSE_ENTRY "SimCapturePose"

/* Where the camera points now, in property set A's values. */
typedef void (*SimCapturePoseFunction)(int* pan, int* tilt, int* zoom);

#ifdef __cplusplus
}
#endif

#endif /* PTZLINK_SIM_CAPTURE_MODULE_H */
