// The two vendor property sets that capture cameras answer, their property ids and the values
// that identify a supported camera. Constants only.
#pragma once

#include <cstdint>

#include "ptzlink/platform/CaptureDevices.h"

namespace ptz {

// Which property set a capture camera answers: 0 not known yet, 1 set A, 2 set B.
enum CaptureFamily : int { kFamilyUnknown = 0, kFamilySetA = 1, kFamilySetB = 2 };

struct CapturePropertySet {
    PropertySetId id;
    std::uint32_t identification;
    std::uint32_t secondValue;
    std::uint32_t status;
    std::uint32_t trace;
    std::uint32_t pan;   // set A: absolute; set B: relative
    std::uint32_t tilt;  // set A: absolute; set B: relative
    std::uint32_t zoom;
    std::uint32_t home;
};

inline constexpr CapturePropertySet kCameraPropertySetA = {
    {0x3EFCF09F, 0xDFFD, 0x48F9, {0x80, 0x1B, 0x8A, 0x33, 0xAB, 0x71, 0x27, 0xAC}},
    511,
    512,
    520,
    28,
    49,
    50,
    44,
    54};

inline constexpr CapturePropertySet kCameraPropertySetB = {
    {0x1EE30992, 0xFCE1, 0x4296, {0x99, 0x53, 0x5A, 0xA6, 0x81, 0x7E, 0x3A, 0x70}},
    701,
    702,
    706,
    301,
    322,
    323,
    317,
    322};

// Identification values of the supported cameras.
inline constexpr std::int32_t kCaptureIdentA = 10096;
inline constexpr std::int32_t kCaptureIdentB = 2770;

// Set A position limits and home.
inline constexpr std::int32_t kSetATiltTop = 32150;
inline constexpr std::int32_t kSetATiltBottom = 33025;
inline constexpr std::int32_t kSetAPanLeft = 33550;
inline constexpr std::int32_t kSetAPanRight = 31450;
inline constexpr std::int32_t kSetAHome = 32500;
inline constexpr std::int32_t kZoomTele = 60;
// Set B: relative steps and the home value written to the pan property.
inline constexpr std::int32_t kSetBStep = 6;
inline constexpr std::int32_t kSetBHome = 72797769;  // 0x0456CE49

}  // namespace ptz
