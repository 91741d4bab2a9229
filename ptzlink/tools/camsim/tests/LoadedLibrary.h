// LoadedLibrary: the real libPtzlink.so loaded with dlopen, its exports looked up by name, so that
// the tests use the library exactly as an application does.
#pragma once

#include <dlfcn.h>

#include <string>

#include "Ptzlink.h"

namespace camsim::testing {

struct LoadedLibrary {
    void* handle = nullptr;
    _CAMERA_RETURN (*CameraInit)(int) = nullptr;
    _CAMERA_RETURN (*CameraUninit)() = nullptr;
    _CAMERA_RETURN (*CameraDetect)() = nullptr;
    _CAMERA_RETURN (*CameraSelCam)(int) = nullptr;
    _CAMERA_RETURN (*CameraStatus)() = nullptr;
    int (*CameraGetAbility)() = nullptr;
    _CAMERA_RETURN (*CameraLeft)() = nullptr;
    _CAMERA_RETURN (*CameraUp)() = nullptr;
    _CAMERA_RETURN (*CameraStop)() = nullptr;
    _CAMERA_RETURN (*CameraStepMove)(int, int) = nullptr;
    _CAMERA_RETURN (*CameraStepZoom)(int) = nullptr;
    _CAMERA_RETURN (*CameraHome)() = nullptr;
    _CAMERA_RETURN (*CameraBrightUp)() = nullptr;
    _CAMERA_RETURN (*CameraGetPos)(int*, int*, unsigned short*) = nullptr;
    _CAMERA_RETURN (*CameraSetPos)(int, int, int) = nullptr;

    explicit LoadedLibrary(const char* path) {
        // Never unloaded: the library's threads may outlive a test by a moment, and the sanitizer
        // runtimes it pulls in must stay.
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) return;
        Bind(CameraInit, "CameraInit");
        Bind(CameraUninit, "CameraUninit");
        Bind(CameraDetect, "CameraDetect");
        Bind(CameraSelCam, "CameraSelCam");
        Bind(CameraStatus, "CameraStatus");
        Bind(CameraGetAbility, "CameraGetAbility");
        Bind(CameraLeft, "CameraLeft");
        Bind(CameraUp, "CameraUp");
        Bind(CameraStop, "CameraStop");
        Bind(CameraStepMove, "CameraStepMove");
        Bind(CameraStepZoom, "CameraStepZoom");
        Bind(CameraHome, "CameraHome");
        Bind(CameraBrightUp, "CameraBrightUp");
        Bind(CameraGetPos, "CameraGetPos");
        Bind(CameraSetPos, "CameraSetPos");
    }
    bool ok() const { return handle && CameraInit && CameraSetPos && CameraGetPos; }

  private:
    template <class F>
    void Bind(F& f, const char* name) {
        f = reinterpret_cast<F>(dlsym(handle, name));
    }
};

}  // namespace camsim::testing
