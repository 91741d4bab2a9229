// One fuzz input for the Canon VC-C reply parsing: the first byte picks the reply length the
// driver would expect and the position of a hexadecimal field, the rest is what the port
// delivered. The reply frame is cut out of the bytes as the driver does, then read as an
// acknowledgement, a hexadecimal value and a model name. Each step must hold its promise: the
// frame is a start byte, no other start byte or terminator, and the terminator, taken from the
// input; there is no frame only when no start byte is followed by a terminator; a value is the
// one its digits spell. Returns false when a promise is broken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "ptzlink/drivers/CanonVccProtocol.h"

namespace ptz::fuzz {

inline int CanonHexDigit(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

inline bool CheckCanonReplies(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return true;
    const std::uint8_t pick = data[0];
    const std::vector<std::uint8_t> input(data + 1, data + size);
    std::vector<std::uint8_t> buffer(input);
    const std::size_t n = buffer.size();
    const std::size_t m = canon::ExtractReplyFrame(buffer.empty() ? nullptr : buffer.data(), n);
    auto isStart = [](std::uint8_t b) { return b == 0xFE || b == 0xFA; };
    if (m == 0) {
        bool started = false;
        for (std::uint8_t b : input) {
            if (started && b == canon::kTerminator) return false;  // there was a frame
            started = started || isStart(b);
        }
        return true;
    }
    if (m > n || !isStart(buffer[0]) || buffer[m - 1] != canon::kTerminator) return false;
    for (std::size_t i = 1; i + 1 < m; ++i)
        if (isStart(buffer[i]) || buffer[i] == canon::kTerminator) return false;
    // The frame is a piece of the input, and no terminator comes before it after a start byte.
    std::size_t at = 0;
    for (; at + m <= n; ++at)
        if (std::memcmp(input.data() + at, buffer.data(), m) == 0) break;
    if (at + m > n) return false;
    for (std::size_t i = 0; i < at; ++i)
        if (input[i] == canon::kTerminator)
            for (std::size_t k = 0; k < i; ++k)
                if (isStart(input[k])) return false;

    const std::uint8_t* r = buffer.data();
    if (canon::IsAck(r, m) != (m == 6 && r[3] == '0' && r[4] == '0')) return false;

    const std::size_t field = pick % 12;
    const int digits = 1 + (pick >> 4) % 4;
    unsigned value = 0xDEADBEEF;
    const bool ok = canon::ParseHex(r, m, field, digits, &value);
    bool expected = field + static_cast<std::size_t>(digits) <= m;
    unsigned spelled = 0;
    for (int i = 0; expected && i < digits; ++i) {
        const int d = CanonHexDigit(r[field + static_cast<std::size_t>(i)]);
        if (d < 0) expected = false;
        spelled = spelled * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
    }
    if (ok != expected || (ok && value != spelled)) return false;

    if (m >= 11) {  // a model reply: the name at offsets 5-9
        const int model = canon::MatchModel(r + 5);
        if (model != 0 && model != canon::kModelVcc4 && model != canon::kModelC50i &&
            model != canon::kModelC50iR)
            return false;
        if ((model == canon::kModelVcc4) != (std::memcmp(r + 5, "VC-C4", 5) == 0)) return false;
    }
    return true;
}

}  // namespace ptz::fuzz
