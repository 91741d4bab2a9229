// SimulatedFleet: the cameras of the showcase, for trying the web panel without hardware: on
// pseudo-terminals a Canon VC-C4 and a Sony VISCA camera that render their own view of a scene
// with a face (SceneCamera), a Pelco-D dome and an XOR-frame head, and on the loopback network a
// Sony camera speaking VISCA over IP that renders its view too. It writes the library's
// configuration for them into a fresh work folder, which becomes the current directory.
//
// Thread-safety: Render and Describe may be called from any thread once constructed.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "ptzlink/tools/camsim/SceneCamera.h"
#include "ptzlink/tools/camsim/SimulatedCamera.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace ptzweb {

class SimulatedFleet {
  public:
    // Starts the cameras; `facePng` holds the PNG file of the face put into the scene.
    explicit SimulatedFleet(std::string_view facePng);
    ~SimulatedFleet();
    SimulatedFleet(const SimulatedFleet&) = delete;
    SimulatedFleet& operator=(const SimulatedFleet&) = delete;

    // False when a camera could not be started; *message says which.
    bool Started(std::string* message) const;

    // The view of the camera with this ordinal (slot order), as a frame for the library's image
    // function; false for a camera without optics.
    bool Render(int ordinal, std::vector<uint8_t>& frame) const;
    // True for a camera that renders a view.
    bool HasPicture(int ordinal) const;
    // Pan, tilt and zoom as the simulated camera holds them; false for no such camera.
    bool Position(int ordinal, int* pan, int* tilt, int* zoom) const;

    // Every camera's state, the count of frames it received and the latest `lastFrames` of them
    // (each camera keeps a window of 256), with their arrival as milliseconds and microseconds
    // since the epoch, and where the face of the scene appears in the picture of a camera that
    // renders a view, for tests and measurements.
    nlohmann::json Describe(std::size_t lastFrames) const;

  private:
    struct Member {
        int slot = 0;
        std::string model;
        std::unique_ptr<camsim::SimulatedCamera> camera;
        std::unique_ptr<camsim::SceneCamera> view;
    };
    camsim::WorkFolder folder_;
    camsim::SceneImage scene_;
    std::vector<Member> members_;
    std::string failure_;
};

}  // namespace ptzweb
