// FaceTracker with a scripted detector: the nine-frame rule, the settling frames, the dead zone,
// the sign of the offsets and the outputs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ptzlink/face/FaceTracker.h"
#include "ptzlink/face/tests/ScriptedFaces.h"

namespace ptz {
namespace {

using testing::Face;
using testing::kNoFace;
using testing::kRefused;
using testing::ScriptedFaces;
using testing::Seen;

// What one frame gave.
struct Outcome {
    int result = 0;
    // Start at -1, which no expected value here uses, so a zero found later was written by the
    // call and not left over from initialisation.
    int x = -1, y = -1, right = -1, bottom = -1;
    std::optional<std::pair<int, int>> move;
};

// Feeds one tracker the whole script, a frame per entry, so its counters carry over from frame to
// frame and the caller can still query them afterwards.
std::vector<Outcome> Play(FaceTracker& tracker, const std::vector<Seen>& script) {
    ScriptedFaces faces;
    // The script decides what is seen, so the pixel value is irrelevant; the pointer must still be
    // non-null, because a null image makes the call fail.
    unsigned char frame[1] = {0};
    std::vector<Outcome> outcomes;
    for (const Seen& seen : script) {
        faces.Next(seen);
        Outcome o;
        // The callback writes into this iteration's outcome, so a move is credited to the frame
        // whose call issued it; frames without a move keep an empty optional.
        o.result = tracker.ImageIn(&faces, frame, &o.x, &o.y, &o.right, &o.bottom,
                                   [&o](int dx, int dy) { o.move = std::make_pair(dx, dy); });
        outcomes.push_back(o);
    }
    return outcomes;
}

std::vector<Seen> Repeat(const Seen& seen, int n) {
    return std::vector<Seen>(static_cast<std::size_t>(n), seen);
}

std::vector<Seen> Join(std::initializer_list<std::vector<Seen>> parts) {
    std::vector<Seen> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The frame numbers (1-based) on which moves were issued, with their offsets.
std::vector<std::pair<int, std::pair<int, int>>> Moves(const std::vector<Outcome>& outcomes) {
    std::vector<std::pair<int, std::pair<int, int>>> moves;
    for (std::size_t i = 0; i < outcomes.size(); ++i)
        if (outcomes[i].move) moves.push_back({static_cast<int>(i + 1), *outcomes[i].move});
    return moves;
}

TEST(FaceTracker, NinthOffCentreFrameMovesThenSixFramesSettle) {
    FaceTracker tracker;
    // 17 frames = 9 that are counted, the last of them moving, 6 that settle, and 2 that are
    // counted again.
    auto out = Play(tracker, Repeat(Face(300, 144), 17));
    using M = std::vector<std::pair<int, std::pair<int, int>>>;
    EXPECT_EQ(Moves(out), (M{{9, {124, 0}}}));
    for (int i = 0; i < 9; ++i) EXPECT_EQ(out[i].x, 270) << i;
    // Indices 9 to 14 are frames 10 to 15: the face is still scripted, yet the call succeeds with
    // a zero box while settling.
    for (int i = 9; i < 15; ++i) {
        EXPECT_EQ(out[i].result, kImageDone) << i;
        EXPECT_EQ(out[i].x + out[i].y + out[i].right + out[i].bottom, 0) << i;
    }
    EXPECT_EQ(out[15].x, 270);
    EXPECT_EQ(out[15].bottom, 174);
    // Only frames 16 and 17 count: the move cleared the first nine and the settling frames added
    // nothing.
    EXPECT_EQ(tracker.OffCentreCount(), 2);
}

TEST(FaceTracker, MovesFollowTheCountingRules) {
    struct Case {
        const char* what;
        std::vector<Seen> script;
        std::vector<std::pair<int, std::pair<int, int>>> moves;
    };
    // Offsets are taken from the centre (176, 144) of a 352 x 288 picture: dx = x - 176 and dy =
    // 144 - y, so up is positive. An offset of 40 on either axis is still inside the dead zone, 41
    // is outside. In the mixed script 4 + 5 off-centre frames make nine, reached on frame 4 + 3 +
    // 2 + 5 = 14.
    const std::vector<Case> cases = {
        {"centred at the dead zone's corner never moves", Repeat(Face(216, 184), 40), {}},
        {"one pixel outside the dead zone counts", Repeat(Face(217, 144), 9), {{9, {41, 0}}}},
        {"centred frames and empty frames do not reset the count",
         Join({Repeat(Face(40, 144), 4), Repeat(Face(176, 144), 3), Repeat(kNoFace, 2),
               Repeat(Face(40, 144), 5)}),
         {{14, {-136, 0}}}},
        {"refused frames are not counted",
         Join({Repeat(Face(40, 144), 8), Repeat(kRefused, 3), {Face(40, 144)}}),
         {{12, {-136, 0}}}},
        {"a face above the centre moves up", Repeat(Face(176, 40), 9), {{9, {0, 104}}}},
        {"a face below and left moves down and left", Repeat(Face(100, 250), 9), {{9, {-76, -106}}}},
        {"a centre outside the picture is ignored", Repeat(Face(352, 144), 20), {}},
        {"a centre below the picture is ignored", Repeat(Face(176, 288), 20), {}},
        {"the count goes on from the last move after settling",
         Join({Repeat(Face(300, 144), 9), Repeat(Face(300, 144), 6), Repeat(Face(300, 144), 9)}),
         {{9, {124, 0}}, {24, {124, 0}}}},
    };
    for (const Case& c : cases) {
        // A fresh tracker per case, since leftover counts or settling frames would shift the frame
        // numbers of the next one.
        FaceTracker tracker;
        EXPECT_EQ(Moves(Play(tracker, c.script)), c.moves) << c.what;
    }
}

TEST(FaceTracker, OutputsAreZeroWithoutAFaceAndForRefusedFrames) {
    FaceTracker tracker;
    // An empty frame and a refused one give the same zero box; only the result tells them apart.
    // The face at (100, 100) then yields its box, 30 pixels to each side.
    auto out = Play(tracker, {kNoFace, kRefused, Face(100, 100)});
    EXPECT_EQ(out[0].result, kImageDone);
    EXPECT_EQ(out[1].result, kImageFailed);
    for (int i : {0, 1}) EXPECT_EQ(out[i].x | out[i].y | out[i].right | out[i].bottom, 0) << i;
    EXPECT_EQ(out[2].x, 70);
    EXPECT_EQ(out[2].y, 70);
    EXPECT_EQ(out[2].right, 130);
    EXPECT_EQ(out[2].bottom, 130);
}

TEST(FaceTracker, NoDetectorOrNoImageFails) {
    FaceTracker tracker;
    // Non-zero start values show that the failing call itself clears the outputs.
    int x = 5, y = 5, r = 5, b = 5;
    EXPECT_EQ(tracker.ImageIn(static_cast<FaceDetector*>(nullptr), nullptr, &x, &y, &r, &b, {}),
              kImageFailed);
    EXPECT_EQ(x | y | r | b, 0);
    ScriptedFaces faces;
    // An off-centre face is ready, so a count of zero afterwards shows that the missing image
    // stopped the frame before it was counted.
    faces.Next(Face(300, 144));
    EXPECT_EQ(tracker.ImageIn(&faces, nullptr, &x, &y, &r, &b, {}), kImageFailed);
    EXPECT_EQ(tracker.OffCentreCount(), 0);
}

TEST(FaceTracker, NullOutputsAreSkippedAndTheMoveStillComes) {
    FaceTracker tracker;
    ScriptedFaces faces;
    faces.Next(Face(300, 144));
    unsigned char frame[1] = {0};
    int moves = 0;
    int x = -1;
    // Odd passes hand over x and even ones no output at all, so the ninth call (i = 8) moves with
    // four null pointers and x keeps the 270 from i = 7.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(tracker.ImageIn(&faces, frame, i % 2 ? &x : nullptr, nullptr, nullptr, nullptr,
                                  [&](int, int) { ++moves; }),
                  kImageDone);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(x, 270);
    EXPECT_EQ(tracker.MovesIssued(), 1u);
}

TEST(FaceTracker, MoveWithoutAMoverStillResetsTheCounters) {
    FaceTracker tracker;
    ScriptedFaces faces;
    faces.Next(Face(300, 144));
    unsigned char frame[1] = {0};
    // The mover is empty here, so the ninth frame has nothing to call but must still register the
    // move and leave both counters at zero.
    for (int i = 0; i < 9; ++i) tracker.ImageIn(&faces, frame, nullptr, nullptr, nullptr, nullptr, {});
    EXPECT_TRUE(tracker.Moved());
    EXPECT_EQ(tracker.OffCentreCount(), 0);
    EXPECT_EQ(tracker.SettleCount(), 0);
}

}  // namespace
}  // namespace ptz
