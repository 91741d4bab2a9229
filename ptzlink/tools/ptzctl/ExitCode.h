// The exit codes of ptzctl.
#pragma once

namespace ptzctl {

enum ExitCode : int {
    kExitOk = 0,
    kExitRefused = 1,   // the camera's driver refused or failed the command
    kExitUsage = 2,     // bad command line
    kExitNoConfig = 3,  // no configuration file, or one without a camera count
    kExitNoCamera = 4,  // no such camera, no driver, or it never became ready
    kExitPortBusy = 5,  // the camera's serial port is held by another program
};

}  // namespace ptzctl
