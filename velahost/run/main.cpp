// velahost-run: loads a scene and the navlens plug-in into the stand-in host and runs a session script.
//   velahost-run --scene FILE --script FILE [--out DIR] [--plugin LIB] [--prefs FILE]
#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "OutputFolder.h"
#include "Script.h"
#include "velahost/HostSession.h"

namespace {

// Builds the path from the running program's own location, not from argv[0], which may be a bare
// name found through PATH. canonical resolves symbolic links, so /opt/v/bin/velahost-run gives
// /opt/v/lib/libnavlens.so; it throws when /proc/self/exe cannot be resolved, which ties this to
// Linux.
std::string DefaultPlugin(const char* argv0) {
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
    (void)argv0;
    return (exe.parent_path().parent_path() / "lib" / "libnavlens.so").string();
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Runs a scripted session of the stand-in CAD host with the navlens plug-in"};
    std::string scene, script, outDir = ".", plugin, prefs;
    app.add_option("--scene", scene, "scene file (JSON)")->required();
    app.add_option("--script", script, "session script")->required();
    app.add_option("--out", outDir, "folder for snapshots");
    app.add_option("--plugin", plugin, "plug-in library (default: lib/libnavlens.so beside bin/)");
    app.add_option("--prefs", prefs, "user preference file (default: OUT/velahost.prefs)");
    CLI11_PARSE(app, argc, argv);

    std::string error;
    velahost::OutputFolder output;
    if (!output.Open(outDir, &error)) {
        std::cerr << "velahost-run: " << error << "\n";
        return 2;
    }
    if (plugin.empty()) plugin = DefaultPlugin(argv[0]);
    if (prefs.empty()) prefs = (std::filesystem::path(outDir) / "velahost.prefs").string();

    // A script may come from a pipe (a FIFO, /dev/stdin), but a folder is no script.
    std::error_code ec;
    if (std::filesystem::is_directory(script, ec)) {
        std::cerr << "velahost-run: " << script << " is a folder, not a script\n";
        return 2;
    }
    std::ifstream in(script);
    if (!in) {
        std::cerr << "velahost-run: cannot open " << script << "\n";
        return 2;
    }
    if (velahost::LoadScene(scene, &error) != XEN_SUCCESS) {
        std::cerr << "velahost-run: " << error << "\n";
        return 2;
    }
    velahost::SetPreferenceFile(prefs);
    if (velahost::LoadPlugin(plugin, "", &error) != XEN_SUCCESS) {
        std::cerr << "velahost-run: cannot load " << plugin << ": " << error << "\n";
        return 2;
    }
    velahost::ScriptOptions options;
    options.output = &output;
    options.pluginPath = plugin;
    int failures = velahost::RunScript(in, std::cout, std::cerr, options);
    velahost::ResetSession();  // unloads the plug-in: it writes its preferences
    return failures == 0 ? 0 : 1;
}
