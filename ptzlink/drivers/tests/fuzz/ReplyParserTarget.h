// One fuzz input for the reply parsers of the XOR-frame and asterisk-frame drivers and for the
// request decoders of the three simulated cameras. The first byte picks the parser, the rest is
// the reply. Besides surviving any input, each parser must keep its promise: what it accepts has
// the right length, marker and checksum, and a value it reports is the one in the bytes.
// Returns false when a promise is broken. Used by the libFuzzer target and by the seeded test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ptzlink/drivers/StarFrame.h"
#include "ptzlink/drivers/XorFrame.h"
#include "ptzlink/tools/camsim/PelcoDDome.h"
#include "ptzlink/tools/camsim/StarFrameCamera.h"
#include "ptzlink/tools/camsim/XorHeadCamera.h"

namespace ptz::fuzz {

inline bool CheckReplyParsers(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return true;
    const std::uint8_t which = data[0] % 5;
    // A copy of exactly the reply bytes, so that a read past the end shows under the sanitizers.
    const std::vector<std::uint8_t> reply(data + 1, data + size);
    const std::uint8_t* r = reply.empty() ? nullptr : reply.data();
    const std::size_t n = reply.size();
    switch (which) {
        case 0: {
            std::uint16_t value = 0xBEEF;
            const bool ok = xorframe::ParseReply(r, n, &value);
            if (!ok) return value == 0xBEEF;
            return n == 6 && (r[0] ^ r[1] ^ r[2] ^ r[3] ^ r[4]) == r[5] && value == (r[3] | (r[4] << 8));
        }
        case 1: {
            const bool ok = starframe::ReplyAccepted(r, n);
            return ok == (n >= 3 && r[0] == '*' && r[1] == '2' && r[2] == 'B');
        }
        case 2: {
            std::uint8_t command = 0;
            std::uint16_t value = 0;
            if (!camsim::DecodeXorRequest(r, n, &command, &value)) return true;
            return n == 6 && command == r[2] && xorframe::ParseReply(r, n, nullptr);
        }
        case 3: {
            camsim::PelcoDCommand c;
            if (!camsim::DecodePelcoD(r, n, &c)) return true;
            return n == 7 && r[0] == 0xFF && c.address == r[1] && c.data2 == r[5] &&
                   static_cast<std::uint8_t>(r[1] + r[2] + r[3] + r[4] + r[5]) == r[6];
        }
        default: {
            if (!camsim::DecodeStarFrame(r, n)) return true;
            return n == 11 && starframe::ReplyAccepted(r, n) &&
                   ((r[9] << 4) | r[10]) == starframe::Checksum(r);
        }
    }
}

}  // namespace ptz::fuzz
