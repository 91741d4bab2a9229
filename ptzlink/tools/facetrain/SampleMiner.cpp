/*
 * Collects training windows as census codes: rendered faces, and windows of face-free frames that
 * the first stages of a cascade still accept. Both miners hand MineInOrder three lambdas: one
 * makes an item from its own seed on a worker thread, one picks the size of the next round, and
 * one adds results on the calling thread. The output set is touched only between rounds of work,
 * so it needs no lock.
 */
#include "SampleMiner.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "ptzlink/face/FacePipeline.h"

namespace facetrain {
namespace {

// f runs on from stage to stage, since each stage's features follow those of the one before. A sum
// equal to the threshold passes, and with stages 0 every window does.
bool Passes(const ptz::CascadeModel& model, const facekit::WindowCodes& codes, int stages) {
    int f = 0;
    for (int s = 0; s < stages; ++s) {
        int32_t sum = 0;
        for (int end = f + model.featureCounts[s]; f < end; ++f) sum += model.Table(f)[codes[f]];
        if (sum > model.thresholds[s]) return false;
    }
    return true;
}

// True when the first `stages` stages accept the window (later stages are not looked at).
bool PassesAt(const ptz::CascadeModel& model, const uint16_t* window, const int* offsets, int stages) {
    int f = 0;
    for (int s = 0; s < stages; ++s) {
        int32_t sum = 0;
        for (int end = f + model.featureCounts[s]; f < end; ++f) sum += model.Table(f)[window[offsets[f]]];
        if (sum > model.thresholds[s]) return false;
    }
    return true;
}

// A seed of its own for item i of a mining run, so that an item's samples do not depend on which
// thread drew it or on what that thread drew before (splitmix64 of the run's seed and i).
uint32_t ItemSeed(uint32_t seed, uint64_t i) {
    uint64_t z = (static_cast<uint64_t>(seed) << 32 ^ i) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>(z ^ (z >> 31));
}

// Runs work(i) for items 0..limit-1 on `threads` threads, a round of batch() items at a time, and
// hands the results to take(result) in item order until take returns false. batch() sees only
// what was taken so far, so the items taken, and their order, are the same for any number of
// threads.
template <typename Result, typename Work, typename Batch, typename Take>
void MineInOrder(uint64_t limit, int threads, Work work, Batch batch, Take take) {
    std::vector<Result> results;
    for (uint64_t start = 0; start < limit;) {
        // At least one item, so the loop moves on even if batch() gives 0, and no more than are
        // left.
        const uint64_t count = std::min<uint64_t>(std::max<uint64_t>(1, batch()), limit - start);
        results.resize(static_cast<size_t>(count));
        std::atomic<uint64_t> next{0};
        std::vector<std::thread> pool;
        for (int t = 0; t < std::max(1, threads); ++t) {
            pool.emplace_back([&] {
                // fetch_add gives each k to one thread, which writes only its own slot, so results
                // needs no lock. work itself runs on several threads at once and must not change
                // shared data.
                for (uint64_t k = next.fetch_add(1); k < count; k = next.fetch_add(1))
                    results[static_cast<size_t>(k)] = work(start + k);
            });
        }
        // Every slot must be filled before take reads it.
        for (std::thread& th : pool) th.join();
        for (uint64_t k = 0; k < count; ++k) {
            if (!take(results[static_cast<size_t>(k)])) return;
        }
        start += count;
    }
}

// Items for the next round: about what the yield so far says the missing samples need, a tenth
// more, within lo..hi.
uint64_t RoundSize(size_t missing, double yieldPerItem, uint64_t lo, uint64_t hi) {
    // 40 missing at a yield of 0.5 give 1.1 * 40 / 0.5 + 1 = 89 items. The floor of 1e-3 and the
    // cap of 1e9 keep the cast to an integer in range.
    const double items = 1.1 * static_cast<double>(missing) / std::max(yieldPerItem, 1e-3) + 1;
    return std::clamp<uint64_t>(static_cast<uint64_t>(std::min(items, 1e9)), lo, hi);
}

}  // namespace

MinedSet MinePositives(const std::vector<facekit::GreyImage>& faces,
                       const std::vector<facekit::GreyImage>& backgrounds, const ptz::CascadeModel& model,
                       int stages, size_t want, const facekit::RenderOptions& render, uint32_t seed,
                       int threads) {
    MinedSet out;
    if (want == 0 || faces.empty()) return out;
    struct Attempt {
        bool passed = false;
        facekit::WindowCodes codes{};
    };
    // Gives up after 20 attempts for each wanted sample, so the set can come back short.
    const uint64_t limit = 20 * static_cast<uint64_t>(want);
    MineInOrder<Attempt>(
        limit, threads,
        [&](uint64_t n) {
            Attempt a;
            facekit::FrameCutter cutter(backgrounds, ItemSeed(seed * 7919u, n));
            // Faces are used in turn, item n taking face n % size. A window outside its frame is a
            // failed attempt, and Passes never sees its codes.
            a.passed = facekit::RenderPositive(faces[n % faces.size()], cutter, model, render, a.codes) &&
                       Passes(model, a.codes, stages);
            return a;
        },
        [&] {
            // Adding 1 to both makes the first yield 1, with nothing tried yet; wanting 40 samples
            // then starts with 45 items.
            const double yield = (static_cast<double>(out.passed) + 1) / (static_cast<double>(out.tried) + 1);
            return RoundSize(want - out.samples.size(), yield, 32, 4096);
        },
        [&](const Attempt& a) {
            out.tried += 1;
            if (!a.passed) return true;
            out.passed += 1;
            out.samples.push_back(a.codes);
            return out.samples.size() < want;
        });
    return out;
}

MinedSet MineNegatives(const std::vector<facekit::GreyImage>& backgrounds,
                       const std::vector<facekit::GreyImage>& crops, const ptz::CascadeModel& model,
                       int stages, size_t want, double take, int perFrame, int maxFrames, uint32_t seed,
                       int threads) {
    MinedSet out;
    facekit::WindowCodes codes;
    for (const facekit::GreyImage& crop : crops) {
        // Leaves a 2-pixel margin around the 44-pixel window, as WindowCodesAt refuses one that
        // reaches the edge.
        facekit::GreyImage frame = facekit::Resize(crop, 48, 48);
        if (facekit::WindowCodesAt(frame, 2, 2, 44, model, codes) && Passes(model, codes, stages)) {
            // Every accepted crop is kept, even past want, and none counts in tried or passed.
            out.samples.push_back(codes);
        }
    }
    if (out.samples.size() >= want || maxFrames <= 0 || backgrounds.empty()) return out;
    const ptz::DetectorParams p = facekit::TrackingParams();
    std::vector<ptz::ScaleLevel> levels;
    const int largest = ptz::BuildPyramid(p.width, p.height, p.minFace, p.maxFace, model, levels);
    struct FrameWindows {
        uint64_t tried = 0, passed = 0;
        std::vector<facekit::WindowCodes> found;
    };
    uint64_t framesTaken = 0;
    const size_t fromCrops = out.samples.size();
    MineInOrder<FrameWindows>(
        static_cast<uint64_t>(maxFrames), threads,
        [&](uint64_t k) {
            FrameWindows r;
            facekit::FrameCutter cutter(backgrounds, ItemSeed(seed * 104729u, k));
            std::uniform_real_distribution<double> coin(0, 1);
            std::vector<uint8_t> scaled(largest);
            std::vector<uint16_t> census(largest, 0);
            facekit::WindowCodes window;
            const facekit::GreyImage frame = cutter.Next(p.width, p.height);
            for (const ptz::ScaleLevel& l : levels) {
                ptz::Resample(frame.pixels.data(), p.width, p.height, l, scaled.data());
                ptz::CensusTransform(scaled.data(), l.scaledWidth, l.scaledHeight, census.data());
                for (int y = 0; y + ptz::CascadeModel::kWindow <= l.scaledHeight; ++y) {
                    for (int x = 0; x + ptz::CascadeModel::kWindow <= l.scaledWidth; ++x) {
                        const uint16_t* w = census.data() + static_cast<size_t>(y) * l.scaledWidth + x;
                        // Sampling first keeps the scan cheap; the pass rate stays unbiased.
                        if (coin(cutter.Rng()) >= take) continue;
                        ++r.tried;
                        if (!PassesAt(model, w, l.offsets.data(), stages)) continue;
                        ++r.passed;
                        for (int f = 0; f < ptz::CascadeModel::kFeatureCount; ++f)
                            window[f] = w[l.offsets[f]];
                        r.found.push_back(window);
                    }
                }
            }
            // Shuffled before the cut; otherwise the kept windows would come from the first levels
            // and top rows scanned.
            std::shuffle(r.found.begin(), r.found.end(), cutter.Rng());
            if (static_cast<int>(r.found.size()) > perFrame) r.found.resize(static_cast<size_t>(perFrame));
            return r;
        },
        [&] {
            // Samples from crops are left out, as they say nothing about what a frame yields. The
            // start value of 1 with 120 missing asks for 133 frames, held to 64.
            const double yield = (static_cast<double>(out.samples.size() - fromCrops) + 1) /
                                 (static_cast<double>(framesTaken) + 1);
            return RoundSize(want - out.samples.size(), yield, 4, 64);
        },
        [&](const FrameWindows& r) {
            ++framesTaken;
            // A whole frame's counts go in even when only part of its windows is still needed, so
            // passed can exceed the number of samples.
            out.tried += r.tried;
            out.passed += r.passed;
            for (const facekit::WindowCodes& c : r.found) {
                if (out.samples.size() < want) out.samples.push_back(c);
            }
            return out.samples.size() < want;
        });
    return out;
}

}  // namespace facetrain
