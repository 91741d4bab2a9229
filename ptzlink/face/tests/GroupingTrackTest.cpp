// Merging of hits and the track list.
#include <gtest/gtest.h>

#include <vector>

#include "ptzlink/face/HitGrouping.h"
#include "ptzlink/face/TrackList.h"

namespace ptz {
namespace {

FaceHit Hit(int x0, int y0, int size, int score = 0) {
    FaceHit h;
    h.x0 = static_cast<int16_t>(x0);
    h.y0 = static_cast<int16_t>(y0);
    h.x1 = static_cast<int16_t>(x0 + size);
    h.y1 = static_cast<int16_t>(y0 + size);
    h.cx = static_cast<int16_t>((h.x0 + h.x1) >> 1);
    h.cy = static_cast<int16_t>((h.y0 + h.y1) >> 1);
    h.size = size;
    h.score = score;
    return h;
}

TEST(HitGrouping, MergesOverlapsByAverage) {
    FaceHit groups[kMaxGroups];
    // The two overlapping hits of sizes 31 and 40 at x0 100 and 106.
    const FaceHit pair[] = {Hit(100, 50, 31, -7), Hit(106, 50, 40, -9)};
    ASSERT_EQ(GroupHits(pair, 2, groups), 1);
    EXPECT_EQ(groups[0].x0, 103);
    EXPECT_EQ(groups[0].size, 35);
    EXPECT_EQ(groups[0].x1, 138);
    EXPECT_EQ(groups[0].cx, 103 + 17);
    EXPECT_EQ(groups[0].score, -7);

    // Touching edges join; a hit that touches only a later member (not the representative) starts
    // its own group; a single hit is kept as it is (its centre is not recomputed).
    const FaceHit chain[] = {Hit(0, 0, 10), Hit(10, 0, 10), Hit(21, 0, 10), Hit(200, 200, 30)};
    ASSERT_EQ(GroupHits(chain, 4, groups), 3);
    EXPECT_EQ(groups[0].x0, 5);
    EXPECT_EQ(groups[1].x0, 21);
    EXPECT_EQ(groups[2].x0, 200);
    FaceHit odd = Hit(0, 0, 31);
    odd.cx = 99;
    ASSERT_EQ(GroupHits(&odd, 1, groups), 1);
    EXPECT_EQ(groups[0].cx, 99);
    EXPECT_EQ(GroupHits(nullptr, 0, groups), 0);
}

TEST(HitGrouping, HundredSeparateHitsMakeHundredGroups) {
    std::vector<FaceHit> hits;
    for (int i = 0; i < 120; ++i) hits.push_back(Hit(i * 40, 0, 20));
    FaceHit groups[kMaxGroups];
    EXPECT_EQ(GroupHits(hits.data(), static_cast<int>(hits.size()), groups), 100);
    EXPECT_EQ(groups[99].x0, 99 * 40);
}

TEST(TrackList, CreationMatchingOrderAndDropping) {
    TrackList t;
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.At(0), nullptr);

    const FaceHit first[] = {Hit(10, 10, 40), Hit(200, 100, 40)};
    t.Update(first, 2, 1);
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.At(0)->rect.x0, 10);
    EXPECT_EQ(t.At(0)->hits, 1);
    EXPECT_EQ(t.At(0)->lastSeen, 1);
    EXPECT_EQ(t.At(-1), nullptr);
    EXPECT_EQ(t.At(2), nullptr);

    // Frame 2: a new face listed first, then both old faces moved. The new one goes to the end.
    const FaceHit second[] = {Hit(100, 200, 30), Hit(14, 12, 40), Hit(205, 96, 40)};
    t.Update(second, 3, 2);
    ASSERT_EQ(t.Count(), 3);
    EXPECT_EQ(t.At(0)->rect.x0, 14);
    EXPECT_EQ(t.At(0)->previousRect.x0, 10);
    EXPECT_EQ(t.At(0)->dx, 4);
    EXPECT_EQ(t.At(0)->dy, 2);
    EXPECT_EQ(t.At(0)->hits, 2);
    EXPECT_EQ(t.At(0)->lastSeen, 2);
    EXPECT_EQ(t.At(1)->rect.x0, 205);
    EXPECT_EQ(t.At(2)->rect.x0, 100);
    EXPECT_EQ(t.At(2)->hits, 1);

    // Frame 3: the oldest face vanishes; the others keep their order.
    const FaceHit third[] = {Hit(101, 201, 30), Hit(206, 97, 40)};
    t.Update(third, 2, 3);
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.At(0)->rect.x0, 206);
    EXPECT_EQ(t.At(0)->hits, 3);
    EXPECT_EQ(t.At(1)->rect.x0, 101);

    // An empty frame drops everything.
    t.Update(nullptr, 0, 4);
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.At(0), nullptr);
}

TEST(TrackList, EachTrackTakesOneGroupAndNewTracksAreNotMatched) {
    TrackList t;
    const FaceHit two[] = {Hit(0, 0, 40), Hit(20, 20, 40)};  // overlapping, both new
    t.Update(two, 2, 1);
    ASSERT_EQ(t.Count(), 2);
    // Both groups touch both tracks: the first takes track 0, the second the still free track 1.
    const FaceHit again[] = {Hit(2, 2, 40), Hit(22, 22, 40)};
    t.Update(again, 2, 2);
    ASSERT_EQ(t.Count(), 2);
    EXPECT_EQ(t.At(0)->rect.x0, 2);
    EXPECT_EQ(t.At(1)->rect.x0, 22);
    EXPECT_EQ(t.At(1)->hits, 2);
}

TEST(TrackList, SlotsAreReusedAndLimitedToHundred) {
    TrackList t;
    std::vector<FaceHit> many;
    for (int i = 0; i < 100; ++i) many.push_back(Hit(i * 50, 0, 20));
    t.Update(many.data(), 100, 1);
    EXPECT_EQ(t.Count(), 100);
    // A full list: the first 50 are seen again and stay; the 60 new faces find no free slot in
    // this frame, the 50 unseen tracks are dropped.
    std::vector<FaceHit> next(many.begin(), many.begin() + 50);
    for (int i = 0; i < 60; ++i) next.push_back(Hit(i * 50, 500, 20));
    t.Update(next.data(), static_cast<int>(next.size()), 2);
    ASSERT_EQ(t.Count(), 50);
    EXPECT_EQ(t.At(0)->hits, 2);
    EXPECT_EQ(t.At(49)->hits, 2);
    // Next frame the freed slots take 50 of the new faces, after the survivors.
    t.Update(next.data(), static_cast<int>(next.size()), 3);
    ASSERT_EQ(t.Count(), 100);
    EXPECT_EQ(t.At(0)->hits, 3);
    EXPECT_EQ(t.At(50)->rect.y0, 500);
    EXPECT_EQ(t.At(99)->rect.x0, 49 * 50);
}

}  // namespace
}  // namespace ptz
