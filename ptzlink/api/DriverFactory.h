// DriverFactory: which driver class a slot's type code names, and the order in which the detection
// scan probes the classes. A protocol family joins by adding one line to each table in
// DriverFactory.cpp.
//
// Tests replace the classes with drivers of their own through SetDriverFactory; the registry's rules
// (code 9 only in the last slot, a failed allocation leaves the slot empty) apply to them as well.
// Thread-safety: CreateDriver may be called from any thread; install a factory only while no
// registry call is in progress.
#pragma once

#include <functional>
#include <memory>
#include <span>

#include "ptzlink/drivers/CameraDriver.h"

namespace ptz {

// Type codes of the configuration file.
namespace TypeCode {
inline constexpr int None = 0;
inline constexpr int Visca = 1;
inline constexpr int CanonVcc = 2;
inline constexpr int ViscaVariant = 3;
inline constexpr int XorFrame = 4;
inline constexpr int StarFrame = 5;
inline constexpr int CaptureCamera = 9;
inline constexpr int PelcoD = 10;
}  // namespace TypeCode

// The slot (0-based) that alone may hold the capture-device camera.
inline constexpr int kCaptureSlot = 29;

// One driver class of the type-code table.
struct DriverClass {
    int typeCode;
    std::unique_ptr<CameraDriver> (*create)();
};

// One class that the detection scan tries on every port, in table order.
struct ProbeEntry {
    int typeCode;
    bool onlyWithDetectAll;  // probed only when the configuration's "DetectAll" is nonzero
};

// The type-code table and the scan's probe order.
std::span<const DriverClass> DriverClasses();
std::span<const ProbeEntry> ProbeOrder();

// A new driver for type code `code` in slot `slot` (0-based), or none when the code names no
// driver class there or the driver cannot be allocated.
std::unique_ptr<CameraDriver> CreateDriver(int slot, int code);

// Replaces the type-code table for tests: `(*factory)(slot, code)` returns the driver or none;
// nullptr restores the table. Returns the previous factory. The caller keeps ownership and keeps the
// factory alive until it is replaced again.
using DriverFactoryFunction = std::function<std::unique_ptr<CameraDriver>(int slot, int code)>;
const DriverFactoryFunction* SetDriverFactory(const DriverFactoryFunction* factory);

}  // namespace ptz
