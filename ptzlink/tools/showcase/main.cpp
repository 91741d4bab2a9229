// showcase: the Ptzlink showcase on built-in defaults. Simulated cameras of every family are
// found by CameraInit and steered one after the other; then simulated cameras that render their
// view of a scene track a face in a closed loop. Writes report.md and annotated frames to the
// output folder. Needs no hardware and no network.
#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "FleetTour.h"
#include "TrackingPicture.h"
#include "TrackingShow.h"

namespace {

struct TrackingCase {
    const char* model;
    int typeCode;
    int faceDx, faceDy;
    bool viscaOverIp;  // reached over VISCA over IP on the loopback
    const char* prefix;
};

// Face positions well off the picture centre, a different corner for each camera.
constexpr TrackingCase kTracking[] = {
    {"vc-c4", 2, 120, -80, false, "vc-c4"},
    {"visca-0001-040e", 1, -110, 70, false, "visca-0001-040e"},
    {"visca-0001-0439", 1, 100, 75, false, "visca-0001-0439"},
    {"visca-0001-0439", 1, -100, -75, true, "visca-ip-0001-0439"},
};

void WriteTour(std::ostream& md, const showcase::TourReport& tour) {
    md << "## Cameras found and steered\n\n";
    md << "CameraInit ran the detection scan (every port, every driver class) in " << std::fixed;
    md.precision(1);
    md << tour.scanSeconds
       << " s; the capture camera was then added by hand in slot 30. The library keeps one "
          "result for all calls, so \"returned\" stays 0 after the first success; the last column is what "
          "the "
          "simulated camera itself reports.\n\n";
    for (const showcase::TourCamera& c : tour.cameras) {
        md << "### Slot " << c.slot << ": " << c.model << "\n\n" << c.description << ". ";
        if (c.typeCode == 0) {
            md << "Not detected: the scan wrote type 0 for this slot.\n\n";
            continue;
        }
        md << "Configured as type " << c.typeCode << "; ";
        if (c.ability == 0) {
            md << "the driver never became ready.\n\n";
            continue;
        }
        md << "ready with ability " << c.ability
           << ".\n\n| command | returned | what the camera did |\n|---|---|---|\n";
        for (const showcase::TourAction& a : c.actions)
            md << "| " << a.command << " | " << a.result << " | " << a.effect << " |\n";
        md << "\n";
    }
    md << "Configuration after the scan (VN/Vireon.ini):\n\n```ini\n" << tour.configuration << "\n```\n\n";
}

void WriteTracking(std::ostream& md, const std::vector<showcase::TrackingShowRun>& runs) {
    md << "## Closed-loop tracking\n\n";
    md << "Each camera renders its own 352 x 288 view of a 1056 x 864 scene by its pan, tilt and zoom. "
          "The frames go into CameraImageIn; the detector finds the face, the tracker steps the camera "
          "after nine off-centre frames, and the next frames show where the camera turned. A run ends "
          "when the reported face lies inside the dead zone (the dashed box, +-40 pixels) on three "
          "frames in a row.\n\n";
    md << "| camera | frames | moves | centred from frame | face offset at the end | pictures "
          "|\n|---|---|---|---|---|---|\n";
    for (const showcase::TrackingShowRun& r : runs) {
        md << "| " << r.model << (r.viscaOverIp ? " over VISCA over IP" : "") << " (type " << r.typeCode
           << ") | ";
        if (!r.ready || r.run.steps.empty()) {
            md << "- | - | not ready | - | - |\n";
            continue;
        }
        const showcase::TrackingStep& last = r.run.steps.back();
        md << r.run.steps.size() << " | " << r.run.moves << " | "
           << (r.run.Converged() ? std::to_string(r.run.centredAt) : std::string("never")) << " | ("
           << std::lround(last.faceX - showcase::kTrackingCentreX) << ", "
           << std::lround(showcase::kTrackingCentreY - last.faceY) << ") | ";
        for (std::size_t i = 0; i < r.pictures.size(); ++i)
            md << (i ? ", " : "") << "[" << i + 1 << "](" << r.pictures[i] << ")";
        md << " |\n";
    }
    md << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"The Ptzlink showcase: simulated cameras found, steered and tracking a face"};
    std::string out = "out/showcase";
    app.add_option("-o,--out", out, "output folder for report.md and the annotated frames");
    CLI11_PARSE(app, argc, argv);

    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    out = std::filesystem::absolute(out).string();
    if (ec || !std::filesystem::is_directory(out)) {
        std::fprintf(stderr, "showcase: cannot create %s\n", out.c_str());
        return 1;
    }

    // The tracking runs first, each in a child process of its own: the library's tracker starts
    // afresh in each, and the library has started no thread yet (its timer thread outlives
    // CameraUninit) that a child would lack.
    std::vector<showcase::TrackingShowRun> runs;
    for (const TrackingCase& c : kTracking) {
        std::printf("showcase: tracking a face with %s%s ...\n", c.model,
                    c.viscaOverIp ? " over VISCA over IP" : "");
        std::fflush(stdout);
        runs.push_back(showcase::ShowTrackingInChild(c.model, c.typeCode, c.faceDx, c.faceDy, out, c.prefix,
                                                     c.viscaOverIp));
    }
    std::printf("showcase: finding and steering the simulated cameras ...\n");
    std::fflush(stdout);
    showcase::TourReport tour = showcase::TourFleet();

    std::ofstream md(out + "/report.md");
    md << "# Ptzlink showcase\n\n";
    WriteTour(md, tour);
    WriteTracking(md, runs);
    md.close();

    bool allCentred = !runs.empty();
    for (const auto& r : runs) allCentred = allCentred && r.run.Converged();
    std::printf("showcase: %zu cameras steered, %zu tracking runs (%s); report in %s/report.md\n",
                tour.cameras.size(), runs.size(), allCentred ? "all centred" : "NOT all centred",
                out.c_str());
    return allCentred ? 0 : 1;
}
