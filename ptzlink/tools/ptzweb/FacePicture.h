// FacePicture: the PNG picture of the face that the simulated fleet puts into its scene, built
// into the program from ptzlink/tools/camsim/scenes/face.png, so that --simulate needs no file.
#pragma once

#include <string_view>

namespace ptzweb {

// The bytes of the PNG file.
std::string_view FacePicture();

}  // namespace ptzweb
