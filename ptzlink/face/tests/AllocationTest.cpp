// Detect allocates nothing: every allocation of this test binary goes through the counting
// operator new below, and frames with hits, groups, new and dropped tracks leave the count alone.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "ptzlink/face/FaceDetector.h"
#include "ptzlink/face/PixelKernels.h"

namespace {

std::atomic<long> allocations{0};

void* Allocate(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

namespace ptz {
namespace {

// Accepts every window whose features all see a flat patch, so flat frames give hits and tracks.
CascadeModel FlatOnlyModel() {
    CascadeModel m = MakeCascadeLayout();
    for (int f = 0; f < CascadeModel::kFeatureCount; ++f) {
        int16_t* t = m.Table(f);
        for (int c = 1; c < CascadeModel::kBins; ++c) t[c] = 30000;
    }
    return m;
}

TEST(FaceAllocation, DetectAllocatesNothingPerFrame) {
    std::mt19937 rng(5);
    // Colour frames: flat grey (hits everywhere, two tracks), noise (tracks dropped), a flat frame
    // with a noisy band (fewer hits) and plain random frames for the shipped model.
    std::vector<std::vector<uint8_t>> frames(4, std::vector<uint8_t>(352 * 288 * 3));
    for (size_t i = 0; i < frames[0].size(); ++i) {
        frames[0][i] = 128;
        frames[1][i] = static_cast<uint8_t>(rng());
        frames[2][i] = (i / (352 * 3)) % 100 < 20 ? static_cast<uint8_t>(rng()) : 90;
        frames[3][i] = static_cast<uint8_t>(128 + (rng() % 64) - 32);
    }
    const CascadeModel flat = FlatOnlyModel();
    for (PixelPath path : {PixelPath::kPlain, PixelPath::kSse2, PixelPath::kAvx2, PixelPath::kAvx512}) {
        if (!PixelPathSupported(path)) continue;
        SCOPED_TRACE(PixelPathName(path));
        for (const CascadeModel* model : {&flat, &DefaultCascade()}) {
            FaceDetector d(DetectorParams{0, 352, 288, 0, 5, 30, 150}, *model);
            ASSERT_TRUE(d.UsePixelPath(path));
            int hits = 0, tracks = 0;
            const long before = allocations.load();
            for (int round = 0; round < 3; ++round) {
                for (const auto& frame : frames) {
                    ASSERT_TRUE(d.Detect(frame.data()));
                    hits += d.HitCount();
                    tracks += d.TrackCount();
                }
            }
            EXPECT_EQ(allocations.load() - before, 0);
            if (model == &flat) {
                EXPECT_GT(hits, 0);
                EXPECT_GT(tracks, 0);
            }
        }
    }
    // The counter does count: a detector's construction allocates.
    const long before = allocations.load();
    FaceDetector d(DetectorParams{0, 352, 288, 0, 5, 30, 150});
    EXPECT_GT(allocations.load() - before, 0);
}

}  // namespace
}  // namespace ptz
