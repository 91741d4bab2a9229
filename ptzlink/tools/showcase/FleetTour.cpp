#include "FleetTour.h"

#include <dlfcn.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include "Ptzlink.h"
#include "ptzlink/testing/SimCaptureModule.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/NetworkLinks.h"
#include "ptzlink/tools/camsim/WorkFolder.h"

namespace showcase {
namespace {

constexpr const char* kIni = "VN/Vireon.ini";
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
// The model of the tour's network camera.
constexpr const char* kNetworkModel = "visca-0001-0439";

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

// The "CameraDeviceN" values of the [Ptzlink] section of a configuration text (keys and sections
// compared without case, as the library does).
std::map<int, int> ConfiguredSlots(const std::string& ini) {
    std::map<int, int> slots;
    std::istringstream lines(ini);
    std::string line, section;
    auto lower = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            section = lower(line.substr(1, line.find(']') - 1));
            continue;
        }
        std::size_t eq = line.find('=');
        const std::string prefix = "cameradevice";
        if (section != "ptzlink" || eq == std::string::npos) continue;
        std::string key = lower(line.substr(0, eq));
        if (key.rfind(prefix, 0) != 0) continue;
        slots[std::atoi(key.c_str() + prefix.size())] = std::atoi(line.c_str() + eq + 1);
    }
    return slots;
}

// The configuration text with key=value set in [Ptzlink]: the key's line replaced, or a line
// added at the top of the section (sections and keys compared without case, as the library does).
std::string WithPtzlinkKey(const std::string& ini, const std::string& key, const std::string& value) {
    auto same = [](const std::string& a, const std::string& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(a[i])) !=
                std::tolower(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    std::vector<std::string> lines;
    std::istringstream in(ini);
    for (std::string line; std::getline(in, line);)
        lines.push_back(!line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line);
    const std::string entry = key + "=" + value;
    std::size_t header = lines.size();
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& text = lines[i];
        if (!text.empty() && text.front() == '[') {
            inSection = same(text, "[Ptzlink]");
            if (inSection && header == lines.size()) header = i;
            continue;
        }
        std::size_t eq = text.find('=');
        if (inSection && eq != std::string::npos && same(text.substr(0, eq), key)) {
            lines[i] = entry;
            header = lines.size() + 1;  // replaced
            break;
        }
    }
    if (header == lines.size()) {
        lines.push_back("[Ptzlink]");
        lines.push_back(entry);
    } else if (header < lines.size()) {
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(header) + 1, entry);
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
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
    // A camera on the network: a Sony camera speaking VISCA over IP on the loopback, found by the
    // scan through its port entry like the others.
    if (auto camera = camsim::MakeCamera(kNetworkModel);
        camera && camera->Start(camsim::MakeNetworkLink(camsim::NetworkKind::kViscaIp))) {
        const int slot = static_cast<int>(cameras.size()) + 1;
        folder.MapPort(slot, camera->Path());
        TourCamera c;
        c.slot = slot;
        c.model = std::string(kNetworkModel) + " over VISCA over IP";
        for (const camsim::ModelInfo& m : camsim::Models())
            if (m.name == kNetworkModel) c.description = m.description;
        c.description += ", reached over the network: port entry " + camera->Path();
        report.cameras.push_back(c);
        cameras.push_back(std::move(camera));
    }
    folder.Set("Ptzlink", "DetectAll", "1");

    // The capture camera: the simulated capture module answering property set A, which the library
    // lists instead of the system's video devices. The same module, opened here, tells where the
    // camera points.
    ::setenv("PTZLINK_CAPTURE_BACKEND", SIM_CAPTURE_MODULE, 1);
    void* module = ::dlopen(SIM_CAPTURE_MODULE, RTLD_NOW | RTLD_LOCAL);
    auto capturePose =
        module ? reinterpret_cast<SimCapturePoseFunction>(::dlsym(module, SIM_CAPTURE_POSE_ENTRY)) : nullptr;

    // First start: no "Total" yet, so CameraInit scans every port and writes what it found.
    auto scanStart = Clock::now();
    CameraInit(0);
    report.scanSeconds = std::chrono::duration<double>(Clock::now() - scanStart).count();
    CameraUninit();
    {
        std::string ini = WithPtzlinkKey(ReadFile(kIni), "CameraDevice" + std::to_string(kCaptureSlot), "9");
        std::ofstream(kIni, std::ios::binary) << ini;
    }
    TourCamera captureEntry;
    captureEntry.slot = kCaptureSlot;
    captureEntry.model = "capture (property set A)";
    captureEntry.description = "video capture device steered by kernel-streaming properties";
    report.cameras.push_back(captureEntry);
    report.configuration = ReadFile(kIni);
    const std::map<int, int> configured = ConfiguredSlots(report.configuration);

    CameraInit(0);
    int ordinal = 0;
    for (int slot = 1; slot <= 30; ++slot) {
        auto found = configured.find(slot);
        int code = found != configured.end() ? found->second : 0;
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
            if (!capturePose) continue;
            auto pose = [&] {
                Pose p;
                capturePose(&p.pan, &p.tilt, &p.zoom);
                return p;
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
    // The module stays loaded: the library keeps it for the life of the process.
    return report;
}

}  // namespace showcase
