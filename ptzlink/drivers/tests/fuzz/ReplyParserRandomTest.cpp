// The reply parsers under seeded random input, in the normal test run: random bytes, random
// lengths around the frame sizes, and mutated good frames (so that the accepting paths are
// reached, not only the refusals).
#include <gtest/gtest.h>

#include <random>

#include "ptzlink/drivers/PelcoDFrame.h"
#include "ptzlink/drivers/tests/fuzz/ReplyParserTarget.h"

namespace ptz {
namespace {

std::vector<std::uint8_t> GoodFrame(std::uint8_t which, std::mt19937& rng) {
    auto byte = [&] { return static_cast<std::uint8_t>(rng() & 0xFF); };
    switch (which % 5) {
        case 0:
        case 2: {
            auto f = xorframe::Build(byte(), byte(), byte(), which % 5 == 2 ? 1 : byte());
            return {f.begin(), f.end()};
        }
        case 3: {
            auto f = pelcod::Build(byte(), byte(), byte(), byte());
            return {f.begin(), f.end()};
        }
        default: {
            auto f = starframe::Build(byte(), byte(), byte(), byte());
            return {f.begin(), f.end()};
        }
    }
}

TEST(ReplyParserRandomTest, NoInputBreaksAParser) {
    std::mt19937 rng(20261218);
    for (int i = 0; i < 200000; ++i) {
        const auto which = static_cast<std::uint8_t>(i % 5);
        std::vector<std::uint8_t> input{which};
        std::vector<std::uint8_t> body;
        if (i % 3 == 0) {
            body.resize(rng() % 16);
            for (auto& b : body) b = static_cast<std::uint8_t>(rng());
        } else {
            body = GoodFrame(which, rng);
            if (i % 3 == 2) {  // flip a bit, cut or extend
                const auto at = rng() % (body.size() + 1);
                switch (rng() % 3) {
                    case 0:
                        if (at < body.size()) body[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                        break;
                    case 1:
                        body.resize(at);
                        break;
                    default:
                        body.push_back(static_cast<std::uint8_t>(rng()));
                }
            }
        }
        input.insert(input.end(), body.begin(), body.end());
        ASSERT_TRUE(fuzz::CheckReplyParsers(input.data(), input.size())) << "input " << i;
    }
}

TEST(ReplyParserRandomTest, GoodFramesAreAccepted) {
    std::mt19937 rng(7);
    for (int i = 0; i < 1000; ++i) {
        const auto x = GoodFrame(0, rng);
        std::uint16_t value = 0;
        ASSERT_TRUE(xorframe::ParseReply(x.data(), x.size(), &value));
        EXPECT_EQ(value, x[3] | (x[4] << 8));
        const auto p = GoodFrame(3, rng);
        camsim::PelcoDCommand c;
        EXPECT_TRUE(camsim::DecodePelcoD(p.data(), p.size(), &c));
        const auto s = GoodFrame(4, rng);
        EXPECT_TRUE(camsim::DecodeStarFrame(s.data(), s.size()));
    }
}

}  // namespace
}  // namespace ptz
