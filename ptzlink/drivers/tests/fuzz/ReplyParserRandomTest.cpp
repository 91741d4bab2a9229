// The reply parsers under seeded random input, in the normal test run: random bytes, random
// lengths around the frame sizes, and mutated good frames (so that the accepting paths are
// reached, not only the refusals).
#include <gtest/gtest.h>

#include <random>

#include "ptzlink/drivers/PelcoDFrame.h"
#include "ptzlink/drivers/tests/fuzz/CanonReplyTarget.h"
#include "ptzlink/drivers/tests/fuzz/ReplyParserTarget.h"
#include "ptzlink/drivers/tests/fuzz/ViscaReplyTarget.h"

namespace ptz {
namespace {

// Builds a well-formed frame with random fields for a selector: 0 and 2 give an XOR frame, 3 a
// Pelco-D frame, 1 and 4 a star frame. Selector 2 fixes the last field to 1 instead of drawing it.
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

// Flips a bit, cuts or extends `bytes` at a random place.
void Mutate(std::vector<std::uint8_t>& bytes, std::mt19937& rng) {
    // at can equal the size, for example 6 in a six-byte frame: then the flip and the cut change
    // nothing and the insert appends. The + 1 also keeps the modulo from dividing by zero when the
    // vector is empty.
    const auto at = rng() % (bytes.size() + 1);
    switch (rng() % 3) {
        case 0:
            if (at < bytes.size()) bytes[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
            break;
        case 1:
            bytes.resize(at);
            break;
        default:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(rng()));
    }
}

TEST(ReplyParserRandomTest, NoInputBreaksAParser) {
    // With a fixed seed a build gets the same inputs on each run, so the input number in a failure
    // message is enough to find the case again.
    std::mt19937 rng(20261218);
    for (int i = 0; i < 200000; ++i) {
        const auto which = static_cast<std::uint8_t>(i % 5);
        std::vector<std::uint8_t> input{which};
        std::vector<std::uint8_t> body;
        // 3 and 5 share no factor, so each selector meets all three kinds of body, about 13,333
        // times each: 0 to 15 random bytes, an untouched good frame and a mutated one.
        if (i % 3 == 0) {
            body.resize(rng() % 16);
            for (auto& b : body) b = static_cast<std::uint8_t>(rng());
        } else {
            body = GoodFrame(which, rng);
            if (i % 3 == 2) Mutate(body, rng);
        }
        input.insert(input.end(), body.begin(), body.end());
        ASSERT_TRUE(fuzz::CheckReplyParsers(input.data(), input.size())) << "input " << i;
    }
}

// Good VISCA answers (for the selector byte `which` of the target) and good Canon replies with
// noise around them, mutated a few times or not at all.
TEST(ReplyParserRandomTest, ViscaAndCanonRepliesKeepTheirPromises) {
    std::mt19937 rng(20261219);
    auto byte = [&] { return static_cast<std::uint8_t>(rng()); };
    int viscaAccepted = 0;
    int canonFrames = 0;
    for (int i = 0; i < 200000; ++i) {
        const auto which = static_cast<std::uint8_t>(i % 4);
        std::vector<std::uint8_t> visca;
        switch (which) {
            case 0: {
                const std::vector<std::vector<std::uint8_t>> answers{{0x90, 0x41, 0xFF},
                                                                     {0x90, 0x51, 0xFF},
                                                                     {0x90, 0x41, 0xFF, 0x90, 0x51, 0xFF},
                                                                     {0x90, 0x41, 0xFF, 0x90, 0x52, 0xFF},
                                                                     {0x90, 0x61, 0x41, 0xFF}};
                visca = answers[rng() % answers.size()];
                break;
            }
            case 1:
                visca = {0x90,   0x50,   static_cast<std::uint8_t>(rng() % 2 ? 0x00 : byte()),
                         byte(), 0x04,   byte(),
                         byte(), byte(), 0x02,
                         0xFF};
                break;
            case 2:
                visca = {0x90, 0x50, byte(), byte(), byte(), byte(), 0xFF};
                break;
            default:
                visca = {0x90, 0x50, byte(), byte(), byte(), byte(), byte(), byte(), byte(), byte(), 0xFF};
        }
        // The count runs from -1 to 2: about half of the answers stay as built, a quarter is
        // mutated once and a quarter twice.
        for (int k = static_cast<int>(rng() % 4) - 1; k > 0; --k) Mutate(visca, rng);
        // Counted before the selector goes in front, since the parser takes the bare answer.
        // Selector 0 gets 50,000 inputs, about 25,000 of them unmutated.
        if (which == 0 && visca::IsCommandAnswer(visca.data(), visca.size())) ++viscaAccepted;
        visca.insert(visca.begin(), which);
        ASSERT_TRUE(fuzz::CheckViscaReplies(visca.data(), visca.size())) << "VISCA input " << i;

        std::vector<std::uint8_t> canon{byte()};
        for (int k = static_cast<int>(rng() % 3); k > 0; --k) canon.push_back(byte());
        canon.push_back(rng() % 2 ? 0xFE : 0xFA);
        const char* hex = "0123456789ABCDEFabcdefVC-C4 C50iR";
        // 33 is the length of hex without its closing zero. With 9 or more of these characters a
        // frame reaches 11 bytes, where the target starts to check the model name.
        for (int k = static_cast<int>(rng() % 14); k > 0; --k)
            canon.push_back(static_cast<std::uint8_t>(hex[rng() % 33]));
        canon.push_back(canon::kTerminator);
        for (int k = static_cast<int>(rng() % 3); k > 0; --k) canon.push_back(byte());
        for (int k = static_cast<int>(rng() % 4) - 1; k > 0; --k) Mutate(canon, rng);
        // Mutate can cut everything away, and begin() + 1 below needs at least one byte.
        if (canon.empty()) continue;
        // ExtractReplyFrame leaves the frame at the front of the buffer it is given, so it gets a
        // copy and canon stays whole for the check.
        std::vector<std::uint8_t> copy(canon.begin() + 1, canon.end());
        if (canon::ExtractReplyFrame(copy.data(), copy.size()) > 0) ++canonFrames;
        ASSERT_TRUE(fuzz::CheckCanonReplies(canon.data(), canon.size())) << "Canon input " << i;
    }
    // The accepting paths were reached, not only the refusals.
    EXPECT_GT(viscaAccepted, 10000);
    EXPECT_GT(canonFrames, 100000);
}

TEST(ReplyParserRandomTest, GoodFramesAreAccepted) {
    std::mt19937 rng(7);
    for (int i = 0; i < 1000; ++i) {
        const auto x = GoodFrame(0, rng);
        std::uint16_t value = 0;
        ASSERT_TRUE(xorframe::ParseReply(x.data(), x.size(), &value));
        // The value lies low byte first in bytes 3 and 4: 0x34, 0x12 reads as 0x1234.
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
