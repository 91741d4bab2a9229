// RunnerSession: runs velahost-run with the real plug-in (loaded with dlopen, as the host does) on the
// sample building and reads what it prints: the dialog's items, the cameras and the messages. Each
// run has its own output folder (and so its own preference file).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct SessionResult {
    int status = -1;                    // exit status of the runner
    std::string out;                    // standard output
    std::string err;                    // standard error
    std::string dir;                    // the output folder
    std::vector<nlohmann::json> lines;  // every JSON line printed

    // The last printed line of item (type, id), or null json.
    nlohmann::json Item(const std::string& type, int id) const;
    // The last printed camera (a line with "cameraOn").
    nlohmann::json Camera() const;
    // The last printed dialog header with this id.
    nlohmann::json Dialog(int id = -79) const;
    // Texts of the messages printed, in order (field "center"), and the number of beeps.
    std::vector<std::string> CenterTexts() const;
    int Beeps() const;
};

// Runs a script; `name` names the output folder (under the temporary folder, one per process).
SessionResult RunSession(const std::string& name, const std::string& script);
