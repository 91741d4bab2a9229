// Session: one use of the Ptzlink library in the current folder: checks the configuration,
// initialises the library, selects a camera and waits until its driver is ready, and explains
// in a message why a camera cannot be used. Uninitialises the library when destroyed.
//
// Thread-safety: none; one session per process, on one thread.
#pragma once

#include <string>

#include "ptzlink/tools/ptzctl/SlotConfig.h"

namespace ptzctl {

class Session {
  public:
    explicit Session(int readyWaitMs) : readyWaitMs_(readyWaitMs) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Reads the configuration, initialises the library and selects `ordinal`. Returns kExitOk
    // or an exit code, with *message saying why.
    int Open(int ordinal, std::string* message);
    // Selects another camera of an open session and waits for it; as Open.
    int Select(int ordinal, std::string* message);

    const SlotConfig& config() const { return config_; }
    int ordinal() const { return ordinal_; }
    int cameraCount() const { return static_cast<int>(config_.ConfiguredSlots().size()); }
    // Slot number and type code of the selected camera.
    int slot() const;
    int typeCode() const;

  private:
    int Diagnose(std::string* message) const;

    const int readyWaitMs_;
    SlotConfig config_;
    bool initialised_ = false;
    int ordinal_ = 0;
};

// The path of the configuration file below the current folder.
inline constexpr const char* kConfigPath = "VN/Vireon.ini";

// True when `config` names cameras; otherwise false with *message saying what to do.
bool ConfigUsable(const SlotConfig& config, std::string* message);

// Whether the library has a current camera, asked without touching its shared result (which the
// status calls would set).
bool HasCurrentCamera();

}  // namespace ptzctl
