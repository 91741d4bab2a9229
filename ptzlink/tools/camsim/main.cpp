// camsim: simulated cameras on pseudo-terminals or the loopback network, for pointing the library
// or a person at them.
//   camsim vc-c4=/tmp/cam1 visca-0001-0439=/tmp/cam2    two cameras, each linked at a path
//                                                       (missing folders are created)
//   camsim visca-0001-0439@visca-ip:52381 pelco-d@tcp   on the network (no port: a free one)
//   camsim visca-0001-0402@tcp:4001#1 visca-0001-0402@tcp:4001#2   a daisy chain behind one address
//   camsim --list                                       the models
// Prints "model path-or-address" per camera and runs until interrupted.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "ptzlink/tools/camsim/CameraBus.h"
#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/NetworkLinks.h"

namespace {
// A volatile sig_atomic_t may be written from a signal handler; the handler does nothing more, and
// the loop at the end of main polls the flag.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}
}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Simulated pan/tilt/zoom cameras on pseudo-terminals or the loopback network"};
    std::vector<std::string> cameraArgs;
    bool list = false;
    std::string faultName = "none";
    int lateMs = 0;
    camsim::DatagramFaults faults;
    app.add_option("camera", cameraArgs,
                   "MODEL, MODEL=LINK (a symbolic link to the device; missing folders are created) or "
                   "MODEL@tcp|udp|visca-ip[:PORT] (on the loopback network); MODEL@tcp|udp[:PORT]#N: "
                   "camera address N on a line behind that address, shared by every camera that names "
                   "the same one");
    app.add_flag("--list", list, "list the models");
    app.add_option("--fault", faultName, "none, silent, garbage, partial, late, wrong-model, vanish");
    app.add_option("--late", lateMs, "delay of the late fault in milliseconds");
    app.add_option("--drop", faults.dropPercent, "datagrams lost, in percent (udp, visca-ip)");
    app.add_option("--duplicate", faults.duplicatePercent, "datagrams sent twice, in percent");
    app.add_option("--reorder", faults.reorderPercent, "datagrams held behind the next one, in percent");
    app.add_option("--delay", faults.delayMs, "delay of every datagram in milliseconds");
    app.add_option("--seed", faults.seed, "seed of the datagram faults");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 prints the help or the error itself and has its own error codes; they are all
        // folded into 2, the code for bad arguments. A camera that cannot be started or linked
        // ends the program with 1.
        return app.exit(e) == 0 ? 0 : 2;  // --help, or a bad command line
    }

    if (list) {
        for (const auto& m : camsim::Models())
            std::printf("%-18s type %2d  %s\n", m.name.c_str(), m.typeCode, m.description.c_str());
        return 0;
    }
    camsim::Fault fault;
    if (!camsim::ParseFault(faultName, &fault)) {
        std::fprintf(stderr, "camsim: unknown fault %s\n", faultName.c_str());
        return 2;
    }
    // Tested only after --list has returned, so listing the models needs no camera.
    if (cameraArgs.empty()) {
        std::fprintf(stderr, "camsim: name at least one camera (see --list)\n");
        return 2;
    }
    // Locals are destroyed in reverse order, so declaring the buses before the cameras is what
    // keeps them alive longer, on the early returns too.
    std::map<std::string, std::unique_ptr<camsim::CameraBus>> buses;  // by "tcp:PORT"; outlive the cameras
    std::vector<std::unique_ptr<camsim::SimulatedCamera>> cameras;
    for (const auto& arg : cameraArgs) {
        size_t eq = arg.find('=');
        const size_t at = arg.find('@');
        // npos is the largest size_t, so min picks whichever separator comes first, or the whole
        // argument when there is none.
        std::string model = arg.substr(0, std::min(eq, at));
        auto camera = camsim::MakeCamera(model);
        if (!camera) {
            std::fprintf(stderr, "camsim: unknown model %s\n", model.c_str());
            return 2;
        }
        // An '@' after the '=' is part of the link path: vc-c4=/tmp/a@b is a pseudo-terminal, not
        // a network camera.
        if (at != std::string::npos && (eq == std::string::npos || at < eq)) {
            std::string where = arg.substr(at + 1);
            const size_t hash = where.find('#');
            // For "tcp:4001#2" this gives address 2 and cuts where to "tcp:4001", from which port
            // 4001 is read below. Text that is not a number gives 0, which the range check on
            // addresses refuses.
            const int address = hash == std::string::npos ? 0 : std::atoi(where.c_str() + hash + 1);
            if (hash != std::string::npos) where.resize(hash);
            const size_t colon = where.find(':');
            camsim::NetworkKind kind;
            const int port = colon == std::string::npos ? 0 : std::atoi(where.c_str() + colon + 1);
            // Port 0 passes, as it stands for a free port when none is named.
            if (!camsim::ParseNetworkKind(where.substr(0, colon), &kind) || port < 0 || port > 65535) {
                std::fprintf(stderr, "camsim: %s: say tcp, udp or visca-ip, and a port 1 ... 65535\n",
                             arg.c_str());
                return 2;
            }
            if (hash != std::string::npos) {
                if (kind == camsim::NetworkKind::kViscaIp || address < 1 || address > 255) {
                    std::fprintf(stderr, "camsim: %s: a camera address 1 ... 255 on tcp or udp\n",
                                 arg.c_str());
                    return 2;
                }
                // The key is the text before '#', so cameras share a line only when they spell it
                // alike. operator[] inserts a null pointer for a new key, which marks the first
                // camera of the line.
                auto& bus = buses[where];
                const bool first = !bus;
                if (first)
                    bus = std::make_unique<camsim::CameraBus>(
                        camsim::MakeNetworkLink(kind, static_cast<uint16_t>(port)));
                // The address is set before Start, so that the camera already has it when the line
                // brings the first frame.
                camera->SetAddress(address, first);
                if (!bus->IsOpen() || !camera->Start(bus->Join())) {
                    std::fprintf(stderr, "camsim: cannot serve %s on the loopback\n", arg.c_str());
                    return 1;
                }
                camera->SetFault(fault, lateMs);
                std::printf("%s %s#%d\n", model.c_str(), camera->Path().c_str(), address);
                cameras.push_back(std::move(camera));
                continue;
            }
            if (!camera->Start(camsim::MakeNetworkLink(kind, static_cast<uint16_t>(port)))) {
                std::fprintf(stderr, "camsim: cannot serve %s on the loopback\n", arg.c_str());
                return 1;
            }
            // The cast gives null for a link that does not carry datagrams, and the datagram
            // options then have no effect.
            if (auto* datagrams = dynamic_cast<camsim::DatagramLink*>(camera->link()))
                datagrams->SetFaults(faults);
            // An '=' after the '@' must not be taken for a link request below.
            eq = std::string::npos;
        } else if (!camera->Start()) {
            std::fprintf(stderr, "camsim: no pseudo-terminal for %s\n", model.c_str());
            return 1;
        }
        std::string why;
        // Linking comes after Start because the link points at the device that Start opens.
        if (eq != std::string::npos && !camera->Link(arg.substr(eq + 1), &why)) {
            std::fprintf(stderr, "camsim: cannot link %s: %s\n", arg.substr(eq + 1).c_str(), why.c_str());
            return 1;
        }
        camera->SetFault(fault, lateMs);
        std::printf("%s %s\n", model.c_str(), camera->Path().c_str());
        // The vector keeps the camera running until main returns; camera is null after the move,
        // so everything that uses it comes before.
        cameras.push_back(std::move(camera));
    }
    // Output to a pipe or file is buffered in full, and the program now waits for a signal;
    // without the flush, a script reading the paths would see nothing until the end.
    std::fflush(stdout);
    // Catching the signals lets main return normally, so the destructors of the cameras and then
    // of the buses run, which the default action would skip.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return 0;
}
