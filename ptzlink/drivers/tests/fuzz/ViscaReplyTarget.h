// One fuzz input for the VISCA answer parsing: the first byte picks what the answer is read as
// (a command answer, or the version, zoom or pan/tilt inquiry answers as the driver checks them),
// the rest is the answer. Each check must hold its promise: a command answer is accepted exactly
// when one of the accepted patterns sits in the bytes received, and an inquiry value is the one
// in the answer's nibbles. Returns false when a promise is broken. Used by the libFuzzer target
// and by the seeded test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ptzlink/drivers/ViscaProtocol.h"

namespace ptz::fuzz {

inline bool ViscaPatternAt(const std::uint8_t* r, std::size_t n, std::size_t at,
                           std::initializer_list<std::uint8_t> want) {
    if (at + want.size() > n) return false;
    std::size_t i = at;
    for (std::uint8_t w : want)
        if (r[i++] != w) return false;
    return true;
}

inline bool CheckViscaReplies(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return true;
    const std::uint8_t which = data[0] % 4;
    // Exactly the answer bytes, so that a read past the end shows under the sanitizers.
    const std::vector<std::uint8_t> answer(data + 1, data + size);
    const std::uint8_t* r = answer.empty() ? nullptr : answer.data();
    const std::size_t n = answer.size();
    auto nibbles = [&](std::size_t at) {
        return static_cast<std::uint16_t>((r[at] & 15) << 12 | (r[at + 1] & 15) << 8 | (r[at + 2] & 15) << 4 |
                                          (r[at + 3] & 15));
    };
    switch (which) {
        case 0: {
            const bool expected =
                ViscaPatternAt(r, n, 0, {0x90, 0x41, 0xFF}) || ViscaPatternAt(r, n, 3, {0x90, 0x41, 0xFF}) ||
                ViscaPatternAt(r, n, 0, {0x90, 0x51, 0xFF}) || ViscaPatternAt(r, n, 3, {0x90, 0x52, 0xFF}) ||
                ViscaPatternAt(r, n, 0, {0x90, 0x61, 0x41, 0xFF});
            return visca::IsCommandAnswer(r, n) == expected;
        }
        case 1: {  // version answer: 10 bytes, vendor and model in bytes 2-5
            if (n != 10) return true;
            const auto vendor = static_cast<std::uint16_t>(r[2] << 8 | r[3]);
            const auto model = static_cast<std::uint16_t>(r[4] << 8 | r[5]);
            for (bool overrideKey : {false, true}) {
                const int c = visca::ModelClass(vendor, model, overrideKey);
                if (c < -1 || c > 6) return false;
                if (vendor != 0x0001 && vendor != 0x0020 && c != -1) return false;
                if (c >= 0) {
                    const visca::ClassSettings s = visca::SettingsOf(c);
                    if (s.panSpeedMin > s.panSpeedMax || s.tiltSpeedMin > s.tiltSpeedMax) return false;
                }
            }
            return true;
        }
        case 2:  // zoom position answer: 7 bytes, y0 50 0p 0q 0r 0s FF
            if (n != 7 || r[1] != 0x50) return true;
            return visca::Nibbles(r, 2) == nibbles(2);
        default:  // pan/tilt position answer: 11 bytes
            if (n != 11 || r[1] != 0x50) return true;
            return visca::Nibbles(r, 2) == nibbles(2) && visca::Nibbles(r, 6) == nibbles(6);
    }
}

}  // namespace ptz::fuzz
