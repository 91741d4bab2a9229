// Test doubles for the registry: a simulated set of cameras on numbered ports, and a driver that
// answers as the simulated camera on its port would. Installed through the driver factory seam.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "ptzlink/api/DriverFactory.h"
#include "ptzlink/drivers/CameraDriver.h"
#include "ptzlink/drivers/DriverState.h"

namespace ptz::testing {

// The cameras "plugged in": which type answers on which port, and what the drivers did.
class FakeCameras {
  public:
    // A camera of type `code` answers on `port` from now on (0 unplugs it).
    void Plug(int port, int code) {
        std::lock_guard<std::mutex> lock(mutex_);
        cameras_[port] = code;
    }
    // Open on `port` returns `state` whatever is plugged in.
    void ForceOpenResult(int port, int state) {
        std::lock_guard<std::mutex> lock(mutex_);
        forced_[port] = state;
    }
    // Whether the drivers on `port` answer their operations with true.
    void SetAnswers(int port, bool answer) {
        std::lock_guard<std::mutex> lock(mutex_);
        refuses_[port] = !answer;
    }
    void SetPowerByte(int port, std::uint8_t on) {
        std::lock_guard<std::mutex> lock(mutex_);
        power_[port] = on;
    }
    // Everything the drivers did, as "Op@port" texts, in order.
    std::vector<std::string> Log() {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }
    // The log entries that start with `prefix`.
    std::vector<std::string> LogOf(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& entry : Log())
            if (entry.rfind(prefix, 0) == 0) out.push_back(entry);
        return out;
    }
    void ClearLog() {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.clear();
    }
    // Slots and codes that the factory was asked for, as "slot:code".
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }
    bool PortHeld(int port) {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_.count(port) != 0;
    }
    int LiveDrivers() {
        std::lock_guard<std::mutex> lock(mutex_);
        return live_;
    }

    // The factory to install with SetDriverFactory.
    DriverFactoryFunction Factory();

  private:
    friend class FakeDriver;
    void Record(const std::string& entry) {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.push_back(entry);
    }

    std::mutex mutex_;
    std::map<int, int> cameras_;
    std::map<int, int> forced_;
    std::map<int, bool> refuses_;
    std::map<int, std::uint8_t> power_;
    std::set<int> held_;
    std::vector<std::string> log_;
    std::vector<std::string> requests_;
    int live_ = 0;
};

// A driver of type `code` on the simulated ports. Open holds the port while the driver lives.
class FakeDriver final : public CameraDriver {
  public:
    FakeDriver(FakeCameras& cameras, int code) : cameras_(cameras), code_(code) {
        std::lock_guard<std::mutex> lock(cameras_.mutex_);
        ++cameras_.live_;
    }
    ~FakeDriver() override {
        std::lock_guard<std::mutex> lock(cameras_.mutex_);
        --cameras_.live_;
        if (holding_) cameras_.held_.erase(port_);
        cameras_.log_.push_back("Destroy@" + std::to_string(port_));
    }

    int Open(int n) override {
        std::lock_guard<std::mutex> lock(cameras_.mutex_);
        port_ = n;
        cameras_.log_.push_back("Open" + std::to_string(code_) + "@" + std::to_string(n));
        if (cameras_.held_.count(n)) return state_ = DriverState::PortFailed;
        auto forced = cameras_.forced_.find(n);
        if (forced != cameras_.forced_.end())
            state_ = forced->second;
        else
            state_ = cameras_.cameras_[n] == code_ ? DriverState::Ready : DriverState::NoAnswer;
        if (!DriverState::IsFailure(state_)) {
            cameras_.held_.insert(n);
            holding_ = true;
        }
        return state_;
    }
    int GetState() override { return state_; }
    int GetAbility() override { return state_ == DriverState::Ready ? 40 + port_ : 0; }
    bool ReportsPower() override { return true; }
    bool GetPowerStatus(std::uint8_t* on) override {
        if (!Answer("GetPowerStatus")) return false;
        std::lock_guard<std::mutex> lock(cameras_.mutex_);
        *on = cameras_.power_[port_];
        return true;
    }
    bool PowerOn() override { return Answer("PowerOn"); }
    bool PowerOff() override { return Answer("PowerOff"); }
    bool PowerToggle() override { return Answer("PowerToggle"); }
    bool SpeedUp(int s) override { return Answer("SpeedUp(" + std::to_string(s) + ")"); }
    bool Up() override { return Answer("Up"); }
    bool SpeedDown(int s) override { return Answer("SpeedDown(" + std::to_string(s) + ")"); }
    bool Down() override { return Answer("Down"); }
    bool SpeedLeft(int s) override { return Answer("SpeedLeft(" + std::to_string(s) + ")"); }
    bool Left() override { return Answer("Left"); }
    bool SpeedRight(int s) override { return Answer("SpeedRight(" + std::to_string(s) + ")"); }
    bool Right() override { return Answer("Right"); }
    bool StepMove(int dx, int dy) override {
        return Answer("StepMove(" + std::to_string(dx) + "," + std::to_string(dy) + ")");
    }
    bool StepZoom(int z) override { return Answer("StepZoom(" + std::to_string(z) + ")"); }
    bool Stop() override { return Answer("Stop"); }
    bool ZoomIn() override { return Answer("ZoomIn"); }
    bool ZoomOut() override { return Answer("ZoomOut"); }
    bool ZoomStop() override { return Answer("ZoomStop"); }
    bool Home() override { return Answer("Home"); }
    bool BrightUp() override { return Answer("BrightUp"); }
    bool BrightDown() override { return Answer("BrightDown"); }
    bool GetPos(int* pan, int* tilt, std::uint16_t* zoom) override {
        if (!Answer("GetPos")) return false;
        *pan = -100 - port_;
        *tilt = 50 + port_;
        *zoom = static_cast<std::uint16_t>(60000 + port_);
        return true;
    }
    bool SetPos(int pan, int tilt, std::uint16_t zoom) override {
        return Answer("SetPos(" + std::to_string(pan) + "," + std::to_string(tilt) + "," +
                      std::to_string(zoom) + ")");
    }
    bool StartTrace() override { return Answer("StartTrace"); }
    bool StopTrace() override { return Answer("StopTrace"); }

  private:
    bool Answer(const std::string& op) {
        std::lock_guard<std::mutex> lock(cameras_.mutex_);
        cameras_.log_.push_back(op + "@" + std::to_string(port_));
        return !cameras_.refuses_[port_];
    }

    FakeCameras& cameras_;
    const int code_;
    int port_ = 0;
    int state_ = DriverState::NotOpened;
    bool holding_ = false;
};

inline DriverFactoryFunction FakeCameras::Factory() {
    return [this](int slot, int code) -> std::unique_ptr<CameraDriver> {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            requests_.push_back(std::to_string(slot) + ":" + std::to_string(code));
        }
        // Codes 6, 7, 8, 11 and above and negative codes name no driver class.
        if (code < 1 || code > 10 || code == 6 || code == 7 || code == 8) return nullptr;
        return std::make_unique<FakeDriver>(*this, code);
    };
}

}  // namespace ptz::testing
