// StarFrame: the eleven-byte frame of the asterisk-framed ASCII camera: "*2B", a kind byte
// (0x36 pan/tilt, 0x37 other), a direction code or 0x35, a group byte, a function character,
// "00", and the sum of bytes 0-8 modulo 256 split into two nibbles (high first).
//
// Thread-safety: pure functions; reentrant.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ptz::starframe {

using Frame = std::array<std::uint8_t, 11>;

inline constexpr std::uint8_t kPanTilt = 0x36;
inline constexpr std::uint8_t kOther = 0x37;
inline constexpr std::uint8_t kOtherCode = 0x35;

// Sum of bytes 0-8 modulo 256.
std::uint8_t Checksum(const std::uint8_t* frame);

// The frame with the given bytes 3-6, "00" and the checksum nibbles.
Frame Build(std::uint8_t kind, std::uint8_t code, std::uint8_t group, std::uint8_t function);

// The frames the driver sends.
Frame UpFrame();
Frame DownFrame();
Frame LeftFrame();
Frame RightFrame();
Frame StopFrame();
Frame ZoomInFrame();
Frame ZoomOutFrame();
Frame LensStopFrame();
Frame BrightUpFrame();
Frame BrightDownFrame();
Frame FunctionFrame();  // the extra camera function behind PowerToggle

// True when a reply of `length` bytes begins with "*2B"; nothing else is examined.
bool ReplyAccepted(const std::uint8_t* reply, std::size_t length);

}  // namespace ptz::starframe
