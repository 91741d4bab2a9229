// PelcoDFrame: the seven-byte Pelco-D frame: 0xFF, address, command 1, command 2, data 1 (pan
// speed), data 2 (tilt speed or preset number), and the sum of bytes 1-5 modulo 256.
//
// Thread-safety: pure functions; reentrant.
#pragma once

#include <array>
#include <cstdint>

namespace ptz::pelcod {

using Frame = std::array<std::uint8_t, 7>;

inline constexpr std::uint8_t kSync = 0xFF;
inline constexpr std::uint8_t kAddress = 1;
inline constexpr std::uint8_t kMaxSpeed = 0x3F;
inline constexpr std::uint8_t kDefaultSpeed = 0x20;
inline constexpr int kFirstPreset = 1;
inline constexpr int kLastPreset = 20;

// Command 1 bits.
inline constexpr std::uint8_t kIrisOpen = 0x02;
inline constexpr std::uint8_t kIrisClose = 0x04;
// Command 2 bits and codes.
inline constexpr std::uint8_t kRight = 0x02;
inline constexpr std::uint8_t kLeft = 0x04;
inline constexpr std::uint8_t kUp = 0x08;
inline constexpr std::uint8_t kDown = 0x10;
inline constexpr std::uint8_t kZoomTele = 0x20;
inline constexpr std::uint8_t kZoomWide = 0x40;
inline constexpr std::uint8_t kSetPreset = 0x03;
inline constexpr std::uint8_t kGotoPreset = 0x07;

// Sum of bytes 1-5 modulo 256.
std::uint8_t Checksum(const Frame& frame);

// The frame with the given command and data bytes, the camera address (1 unless the port names
// another) and checksum.
Frame Build(std::uint8_t command1, std::uint8_t command2, std::uint8_t data1, std::uint8_t data2,
            std::uint8_t address = kAddress);

// A speed argument as a data byte: its low byte, with values above 0x3F sent as 0x3F.
std::uint8_t SpeedByte(int speed);

}  // namespace ptz::pelcod
