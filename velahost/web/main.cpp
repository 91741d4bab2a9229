// velahost-web: the stand-in CAD host live in a browser. Loads a scene and the navlens plug-in as
// velahost-run does and serves one page: the open views redrawn as the host redraws them, the
// mouse and keys as the host's input, a key-in line, the prompt and messages, tool tips, the tool
// settings dialog and the state the runner prints.
//   velahost-web --scene FILE [--plugin LIB] [--prefs FILE] [--view-size WxH]
//                [--listen ADDR] [--port N] [--token T | --token-file F]
#include <pthread.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "Guard.h"
#include "HostLoop.h"
#include "WebFront.h"
#include "velahost/HostSession.h"
#include "velahost/XenTypes.h"

namespace {

std::string DefaultPlugin() {
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
    return (exe.parent_path().parent_path() / "lib" / "libnavlens.so").string();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Serves the stand-in CAD host with the navlens plug-in as a live page"};
    std::string scene, plugin, prefs, size = "400x300", tokenFile;
    velahost::web::FrontOptions options;
    app.add_option("--scene", scene, "scene file (JSON)")->required();
    app.add_option("--plugin", plugin, "plug-in library (default: lib/libnavlens.so beside bin/)");
    app.add_option("--prefs", prefs, "user preference file (default: none, nothing is saved)");
    app.add_option("--view-size", size, "size of each view in pixels, WxH (default 400x300)");
    app.add_option("--listen", options.listen, "address to listen on (default 127.0.0.1, this machine only)");
    app.add_option("--port", options.port, "port (default 8090; 0: any free port)");
    auto* token = app.add_option("--token", options.token, "token the requests must carry");
    app.add_option("--token-file", tokenFile, "file whose first line is the token")->excludes(token);
    CLI11_PARSE(app, argc, argv);

    int width = 0, height = 0;
    char x = 0;
    std::istringstream sizeText(size);
    if (!(sizeText >> width >> x >> height) || x != 'x' || !sizeText.eof()) {
        std::cerr << "velahost-web: --view-size wants WxH, e.g. 800x600\n";
        return 2;
    }
    if (!tokenFile.empty()) {
        std::ifstream in(tokenFile);
        if (!in || !std::getline(in, options.token) || options.token.empty()) {
            std::cerr << "velahost-web: cannot read a token from " << tokenFile << "\n";
            return 2;
        }
    }
    if (!velahost::web::IsLoopbackListen(options.listen) && options.token.size() < 16) {
        std::cerr << "velahost-web: listening on " << options.listen
                  << " reaches other machines: give a token of at least 16 characters\n";
        return 2;
    }
    if (plugin.empty()) plugin = DefaultPlugin();

    // SIGINT and SIGTERM end the server: every thread leaves them to one that waits for them
    // (SIGUSR1 tells that one the server has ended otherwise).
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    velahost::web::HostLoop host;
    std::string error;
    bool started = host.Start(
        [&](std::string* why) {
            if (velahost::LoadScene(scene, why) != XEN_SUCCESS) return false;
            if (velahost::SetViewSize(width, height) != XEN_SUCCESS) {
                *why = "view size out of range (16 to 4096 pixels each way)";
                return false;
            }
            velahost::SetPreferenceFile(prefs);
            std::string reason;
            if (velahost::LoadPlugin(plugin, "", &reason) != XEN_SUCCESS) {
                *why = "cannot load " + plugin + ": " + reason;
                return false;
            }
            for (int view = 0; view < XEN_MAX_VIEWS; ++view) velahost::RenderViewNow(view);
            return true;
        },
        &error);
    if (!started) {
        std::cerr << "velahost-web: " << error << "\n";
        return 2;
    }
    velahost::web::WebFront front(host, options);
    if (!front.Bind(&error)) {
        std::cerr << "velahost-web: " << error << "\n";
        host.Stop([] { velahost::ResetSession(); });
        return 2;
    }
    std::thread signals([&front, stopSignals] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        if (signal != SIGUSR1) front.Stop();
    });
    std::string shown =
        options.listen.find(':') != std::string::npos ? "[" + options.listen + "]" : options.listen;
    std::cout << "velahost-web: listening on http://" << shown << ":" << front.Port() << "/" << std::endl;
    front.Serve();
    pthread_kill(signals.native_handle(), SIGUSR1);  // ended otherwise: the waiter ends too
    signals.join();
    host.Stop([] { velahost::ResetSession(); });  // unloads the plug-in: it writes its preferences
    return 0;
}
