// XorFrame: the six-byte frame of the XOR-checksum pan/tilt head, in both directions:
// address, 0x00, command, data 1 (low byte), data 2 (high byte), XOR of the first five bytes.
//
// Thread-safety: pure functions; reentrant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ptz::xorframe {

using Frame = std::array<std::uint8_t, 6>;

inline constexpr std::uint8_t kAddress = 1;

// Command bytes.
inline constexpr std::uint8_t kDrive = 0x18;     // data 1: 0 right, 1 left, 2 up, 3 down; data 2: 0x09
inline constexpr std::uint8_t kPanStop = 0x13;   // ends a left or right move
inline constexpr std::uint8_t kTiltStop = 0x14;  // ends an up or down move
inline constexpr std::uint8_t kZoom = 0x24;      // data 1: 0 out, 1 in, 4 stop
inline constexpr std::uint8_t kReadZoom = 0x06;
inline constexpr std::uint8_t kReadPan = 0x09;
inline constexpr std::uint8_t kReadTilt = 0x0A;
inline constexpr std::uint8_t kSetPan = 0x07;
inline constexpr std::uint8_t kSetTilt = 0x08;
inline constexpr std::uint8_t kSetZoom = 0x05;

inline constexpr std::uint8_t kDriveRight = 0x00, kDriveLeft = 0x01, kDriveUp = 0x02, kDriveDown = 0x03;
inline constexpr std::uint8_t kDriveData2 = 0x09;
inline constexpr std::uint8_t kZoomOut = 0x00, kZoomIn = 0x01, kZoomStop = 0x04;

// XOR of bytes 0-4 of a frame.
std::uint8_t Checksum(const std::uint8_t* frame);

// The frame for command with the two data bytes, checksum appended.
Frame Build(std::uint8_t command, std::uint8_t data1, std::uint8_t data2, std::uint8_t address = kAddress);
// The frame for command carrying a 16-bit value, low byte first.
Frame BuildValue(std::uint8_t command, std::uint16_t value, std::uint8_t address = kAddress);

// Checks a reply of `length` bytes: true when it is six bytes whose last is the XOR of the
// others. On true and with `value` given, *value gets bytes 3 (low) and 4 (high).
bool ParseReply(const std::uint8_t* reply, std::size_t length, std::uint16_t* value = nullptr);

}  // namespace ptz::xorframe
