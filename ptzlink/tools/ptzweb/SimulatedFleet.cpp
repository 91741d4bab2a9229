/*
 * Builds a set of simulated cameras and the configuration through which the library finds them.
 * The constructor makes one scene with a face, starts a camera per table row, writes its port and
 * driver code into the work folder and gives those with optics a view of the scene. Afterwards
 * Render and HasPicture go through the view, Position and Describe through the camera. Ordinals
 * index members_, which holds the cameras that started, while slots number the table rows, so a
 * failed start shifts the ordinals after it but not the slots.
 */
#include "ptzlink/tools/ptzweb/SimulatedFleet.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/NetworkLinks.h"

namespace ptzweb {
namespace {

// Three times the 352 x 288 camera frame in each direction, which leaves room to turn.
constexpr int kSceneWidth = 1056;
constexpr int kSceneHeight = 864;
constexpr int kFaceSize = 80;
// The face sits up and to the right of where the cameras look at the start.
constexpr int kFaceDx = 120;
// The face is placed at x 1056 / 2 + 120 = 648 and y 864 / 2 - 80 = 352.
constexpr int kFaceDy = -80;

struct FleetModel {
    const char* model;
    int typeCode;
    bool viscaOverIp;  // on the loopback network instead of a pseudo-terminal
};
// The order gives the slots: the first row is slot 1. typeCode is what the configuration receives
// for that slot.
constexpr FleetModel kFleet[] = {{"vc-c4", 2, false},
                                 {"visca-0001-040e", 1, false},
                                 {"pelco-d", 10, false},
                                 {"xor-head", 4, false},
                                 {"visca-0001-0439", 1, true}};

// Asks for three channels whatever the file holds, so the copy is width x height x 3 bytes. On
// failure the image is empty, which the constructor recognises by its width of 0.
camsim::SceneImage LoadFace(std::string_view png) {
    camsim::SceneImage face;
    int channels = 0;
    unsigned char* rgb =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                              static_cast<int>(png.size()), &face.width, &face.height, &channels, 3);
    if (!rgb) return {};
    face.rgb.assign(rgb, rgb + static_cast<std::size_t>(face.width) * face.height * 3);
    stbi_image_free(rgb);
    return face;
}

constexpr std::size_t kKeptFrames = 256;  // per camera: the wire record is a window, not a log

// Converts by age: a frame that arrived two seconds ago gets the wall clock's present time minus
// 2000000 microseconds. Both clocks are read anew on each call, so the same frame may come out
// slightly different next time.
long long EpochUs(camsim::SimClock::time_point t) {
    using namespace std::chrono;
    const auto sinceThen = duration_cast<microseconds>(camsim::SimClock::now() - t);
    const auto wall = system_clock::now() - sinceThen;
    return duration_cast<microseconds>(wall.time_since_epoch()).count();
}

std::string Hex(const camsim::Bytes& bytes) {
    std::string out;
    char two[4];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

}  // namespace

// Does not stop at a failure: the other cameras still start, and failure_ keeps the first message
// for Started.
SimulatedFleet::SimulatedFleet(std::string_view facePng) {
    const camsim::SceneImage face = LoadFace(facePng);
    if (face.width == 0) failure_ = "cannot read the face picture";
    scene_ = camsim::MakeScene(kSceneWidth, kSceneHeight, face, kSceneWidth / 2 + kFaceDx,
                               kSceneHeight / 2 + kFaceDy, kFaceSize);
    int slot = 0;
    for (const FleetModel& m : kFleet) {
        // Counted before the start is tried, so a camera that fails leaves its slot unused.
        ++slot;
        Member member;
        member.slot = slot;
        member.model = m.model;
        member.camera = camsim::MakeCamera(m.model);
        if (member.camera) member.camera->KeepRecentFrames(kKeptFrames);
        const bool started =
            member.camera &&
            (m.viscaOverIp ? member.camera->Start(camsim::MakeNetworkLink(camsim::NetworkKind::kViscaIp))
                           : member.camera->Start());
        if (!started) {
            if (failure_.empty()) failure_ = std::string("cannot start the simulated ") + m.model;
            continue;
        }
        folder_.MapPort(slot, member.camera->Path());
        folder_.Set("Ptzlink", "CameraDevice" + std::to_string(slot), std::to_string(m.typeCode));
        // A scan finds the same fleet: every driver probes, and the dome is named.
        if (m.typeCode == 10) folder_.Set("SpeedDome", "CameraDevice" + std::to_string(slot), "10");
        // The camera lives on the heap, so the address given to the view stays the same when the
        // member moves into the vector.
        if (auto optics = camsim::OpticsFor(m.model))
            member.view = std::make_unique<camsim::SceneCamera>(*member.camera, *optics, scene_);
        members_.push_back(std::move(member));
    }
    // The other ports lead nowhere, so a scan touches none of this machine's serial ports.
    for (int n = slot + 1; n <= 30; ++n) folder_.MapPort(n, folder_.path() + "/no-port");
    folder_.Set("Ptzlink", "DetectAll", "1");
    // Counts the cameras that started, so one failure among the five rows gives 4.
    folder_.Set("Ptzlink", "Total", std::to_string(members_.size()));
}

SimulatedFleet::~SimulatedFleet() {
    // Ends all the views before any camera goes. Left to the vector, one member's camera would go
    // while other members still had views.
    for (Member& m : members_) m.view.reset();
}

bool SimulatedFleet::Started(std::string* message) const {
    *message = failure_;
    return failure_.empty();
}

bool SimulatedFleet::Render(int ordinal, std::vector<uint8_t>& frame) const {
    if (ordinal < 0 || ordinal >= static_cast<int>(members_.size()) || !members_[ordinal].view) return false;
    frame = members_[ordinal].view->Render();
    return true;
}

bool SimulatedFleet::HasPicture(int ordinal) const {
    return ordinal >= 0 && ordinal < static_cast<int>(members_.size()) && members_[ordinal].view;
}

bool SimulatedFleet::Position(int ordinal, int* pan, int* tilt, int* zoom) const {
    if (ordinal < 0 || ordinal >= static_cast<int>(members_.size())) return false;
    const camsim::CameraState s = members_[ordinal].camera->State();
    *pan = s.pan;
    *tilt = s.tilt;
    *zoom = s.zoom;
    return true;
}

nlohmann::json SimulatedFleet::Describe(std::size_t lastFrames) const {
    nlohmann::json cameras = nlohmann::json::array();
    for (const Member& m : members_) {
        const camsim::CameraState s = m.camera->State();
        // Read before the frames are copied, so a frame arriving in between can make the list
        // longer than this count; the maximum below evens that out.
        const std::size_t received = m.camera->FramesReceived();
        const std::vector<camsim::ReceivedFrame> frames = m.camera->Frames();
        nlohmann::json recent = nlohmann::json::array();
        // With 256 frames kept and 20 asked for, this starts at 236. The comparison keeps the
        // unsigned subtraction from wrapping when fewer are kept.
        for (std::size_t i = frames.size() > lastFrames ? frames.size() - lastFrames : 0; i < frames.size();
             ++i) {
            const long long us = EpochUs(frames[i].time);
            recent.push_back({{"hex", Hex(frames[i].bytes)}, {"atMs", us / 1000}, {"atUs", us}});
        }
        cameras.push_back({{"slot", m.slot},
                           {"model", m.model},
                           {"port", m.camera->Path()},
                           {"pan", s.pan},
                           {"tilt", s.tilt},
                           {"zoom", s.zoom},
                           {"panDirection", s.panDirection},
                           {"panSpeed", s.panSpeed},
                           {"tiltDirection", s.tiltDirection},
                           {"zoomDirection", s.zoomDirection},
                           {"power", s.power},
                           {"brightness", s.brightness},
                           {"frameCount", std::max(received, frames.size())},
                           {"frames", recent}});
        if (m.view) {
            // Uses the same scene coordinates that the constructor gave the face.
            const auto [x, y] = m.view->ToPicture(kSceneWidth / 2 + kFaceDx, kSceneHeight / 2 + kFaceDy);
            cameras.back()["faceAt"] = {{"x", x}, {"y", y}};
        }
    }
    return {{"cameras", cameras}};
}

}  // namespace ptzweb
