// The detection scan: fills the configuration file by probing every port with every driver class.
// Thread-safety: may run on any thread; it only creates, opens and destroys drivers of its own and
// writes the file. Called by CameraInit (when "Total" is 0) and CameraDetect.
#pragma once

namespace ptz {

// For each slot number n = 1 … 30: a "SpeedDome" entry of 10 records type 10 without probing;
// otherwise the driver classes are probed in ProbeOrder() (those marked onlyWithDetectAll only
// when `detectAll` is nonzero) and the first one whose Open answers 1 or 2 is recorded, else 0.
// Every slot key of section "Ptzlink" and then "Total" with the number found are written in one
// write of the file, after the probing. `option` is accepted and not used.
void DetectCameras(int option, int detectAll);

}  // namespace ptz
