#include "FleetTour.h"

#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "Ptzlink.h"
#include "ptzlink/capture/CapturePropertySets.h"
#include "ptzlink/platform/BackendCaptureDevices.h"
#include "ptzlink/platform/ProfileFile.h"
#include "ptzlink/testing/SimulatedCaptureCamera.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace showcase {
namespace {

constexpr const char* kIni = ".\\VN\\Vireon.ini";
constexpr int kCaptureSlot = 30;

using Clock = std::chrono::steady_clock;

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Where a camera points, as text.
struct Pose {
    int pan = 0, tilt = 0, zoom = 0;
};

std::string Change(const char* what, int before, int after) {
    if (before == after) return std::string(what) + " " + std::to_string(after) + " (unchanged)";
    return std::string(what) + " " + std::to_string(before) + " -> " + std::to_string(after);
}

std::string Describe(const Pose& a, const Pose& b) {
    return Change("pan", a.pan, b.pan) + ", " + Change("tilt", a.tilt, b.tilt) + ", " +
           Change("zoom", a.zoom, b.zoom);
}

// One model per type code, in the catalogue's order; VISCA prefers a model that steps by pixels.
std::vector<camsim::ModelInfo> OnePerFamily() {
    std::map<int, camsim::ModelInfo> chosen;
    std::vector<int> order;
    for (const camsim::ModelInfo& m : camsim::Models()) {
        auto it = chosen.find(m.typeCode);
        if (it == chosen.end()) {
            chosen[m.typeCode] = m;
            order.push_back(m.typeCode);
        } else if (m.name == "visca-0001-040e") {
            it->second = m;
        }
    }
    std::vector<camsim::ModelInfo> out;
    for (int code : order) out.push_back(chosen[code]);
    return out;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Steers the current camera; `pose` reads where the camera points, `mark` notes the camera's line
// before a command and `settle` waits until the command has been carried out.
template <class PoseFn, class MarkFn, class SettleFn>
std::vector<TourAction> Steer(PoseFn pose, MarkFn mark, SettleFn settle) {
    std::vector<TourAction> actions;
    auto act = [&](const std::string& command, auto start, auto stop, int holdMs) {
        Pose before = pose();
        mark();
        TourAction a;
        a.command = command;
        a.result = start();
        if (holdMs > 0) {
            // A camera takes one command at a time: a stop posted while the start is still being
            // carried out may be dropped or replaced, so the stop waits until the start is done.
            settle();
            Pause(holdMs);
            mark();
            a.result = stop();
        }
        settle();
        a.effect = Describe(before, pose());
        actions.push_back(a);
    };
    act(
        "CameraRight, 400 ms, CameraStop", [] { return CameraRight(); }, [] { return CameraStop(); }, 400);
    act(
        "CameraUp, 400 ms, CameraStop", [] { return CameraUp(); }, [] { return CameraStop(); }, 400);
    act(
        "CameraZoomIn, 300 ms, CameraZoomStop", [] { return CameraZoomIn(); },
        [] { return CameraZoomStop(); }, 300);
    act(
        "CameraStepMove(80, -40)", [] { return CameraStepMove(80, -40); }, [] { return CAMERA_OK; }, 0);
    act(
        "CameraHome", [] { return CameraHome(); }, [] { return CAMERA_OK; }, 0);
    return actions;
}

}  // namespace

TourReport TourFleet() {
    TourReport report;
    camsim::WorkFolder folder;

    // The serial cameras, one port each; Pelco-D domes are named in the "SpeedDome" section.
    std::vector<std::unique_ptr<camsim::SimulatedCamera>> cameras;
    std::vector<camsim::ModelInfo> models = OnePerFamily();
    for (std::size_t i = 0; i < models.size(); ++i) {
        auto camera = camsim::MakeCamera(models[i].name);
        if (!camera || !camera->Start()) continue;
        int slot = static_cast<int>(i) + 1;
        folder.MapPort(slot, camera->Path());
        if (models[i].typeCode == 10) folder.Set("SpeedDome", "CameraDevice" + std::to_string(slot), "10");
        TourCamera c;
        c.slot = slot;
        c.model = models[i].name;
        c.description = models[i].description;
        report.cameras.push_back(c);
        cameras.push_back(std::move(camera));
    }
    folder.Set("Ptzlink", "DetectAll", "1");

    // The capture camera: a simulated device answering property set A.
    auto capture = std::make_shared<ptz::SimulatedCaptureCamera>(
        "@device:sim:ptz-capture", "Simulated PTZ capture camera", ptz::kFamilySetA);
    ptz::BackendCaptureDevices captureDevices(ptz::CaptureBackendList{capture});
    ptz::CaptureDevices* previousDevices = ptz::SetCaptureDevices(&captureDevices);

    // First start: no "Total" yet, so CameraInit scans every port and writes what it found.
    auto scanStart = Clock::now();
    CameraInit(0);
    report.scanSeconds = std::chrono::duration<double>(Clock::now() - scanStart).count();
    CameraUninit();
    ptz::ProfileWriteString("Ptzlink", ("CameraDevice" + std::to_string(kCaptureSlot)).c_str(), "9", kIni);
    TourCamera captureEntry;
    captureEntry.slot = kCaptureSlot;
    captureEntry.model = "capture (property set A)";
    captureEntry.description = "video capture device steered by kernel-streaming properties";
    report.cameras.push_back(captureEntry);
    report.configuration = ReadFile("VN/Vireon.ini");

    CameraInit(0);
    int ordinal = 0;
    for (int slot = 1; slot <= 30; ++slot) {
        int code = static_cast<int>(
            ptz::ProfileGetInt("Ptzlink", ("CameraDevice" + std::to_string(slot)).c_str(), 0, kIni));
        if (code == 0) continue;
        int current = ordinal++;
        TourCamera* entry = nullptr;
        for (TourCamera& c : report.cameras)
            if (c.slot == slot) entry = &c;
        if (!entry) continue;
        entry->typeCode = code;
        CameraSelCam(current);
        for (int i = 0; i < 400 && CameraGetAbility() == 0; ++i) Pause(25);
        entry->ability = CameraGetAbility();
        if (entry->ability == 0) continue;

        if (slot == kCaptureSlot) {
            const auto& a = ptz::kCameraPropertySetA;
            auto pose = [&] {
                return Pose{capture->Value(a.id, a.pan), capture->Value(a.id, a.tilt),
                            capture->Value(a.id, a.zoom)};
            };
            entry->actions = Steer(
                pose, [] {}, [] { Pause(50); });
            continue;
        }
        camsim::SimulatedCamera* sim = cameras[static_cast<std::size_t>(slot - 1)].get();
        auto pose = [sim] {
            camsim::CameraState s = sim->State();
            return Pose{s.pan, s.tilt, s.zoom};
        };
        std::size_t heard = 0;
        auto mark = [sim, &heard] { heard = sim->Frames().size(); };
        // The worker answers a command after it has read stale input: wait for its first frame,
        // then for the line to fall quiet.
        auto settle = [sim, &heard] {
            sim->WaitForFrames(heard + 1, std::chrono::seconds(2));
            sim->WaitForQuiet(std::chrono::milliseconds(150), std::chrono::seconds(10));
        };
        sim->WaitForQuiet(std::chrono::milliseconds(150), std::chrono::seconds(10));
        entry->actions = Steer(pose, mark, settle);
    }
    CameraUninit();
    ptz::SetCaptureDevices(previousDevices);
    return report;
}

}  // namespace showcase
