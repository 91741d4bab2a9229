#include "SampleMiner.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "ptzlink/face/FacePipeline.h"

namespace facetrain {
namespace {

bool Passes(const ptz::CascadeModel& model, const facekit::WindowCodes& codes, int stages) {
    int f = 0;
    for (int s = 0; s < stages; ++s) {
        int32_t sum = 0;
        for (int end = f + model.featureCounts[s]; f < end; ++f) sum += model.Table(f)[codes[f]];
        if (sum > model.thresholds[s]) return false;
    }
    return true;
}

}  // namespace

MinedSet MinePositives(const std::vector<facekit::GreyImage>& faces,
                       const std::vector<facekit::GreyImage>& backgrounds, const ptz::CascadeModel& model,
                       int stages, size_t want, const facekit::RenderOptions& render, uint32_t seed,
                       int threads) {
    MinedSet out;
    std::mutex lock;
    std::atomic<uint64_t> tried{0};
    const uint64_t limit = 20 * static_cast<uint64_t>(want);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            facekit::FrameCutter cutter(backgrounds, seed * 7919u + static_cast<uint32_t>(t));
            facekit::WindowCodes codes;
            for (;;) {
                const uint64_t n = tried.fetch_add(1);
                if (n >= limit) return;
                {
                    std::lock_guard<std::mutex> g(lock);
                    if (out.samples.size() >= want) return;
                }
                if (!facekit::RenderPositive(faces[n % faces.size()], cutter, model, render, codes)) continue;
                if (!Passes(model, codes, stages)) continue;
                std::lock_guard<std::mutex> g(lock);
                out.passed += 1;
                if (out.samples.size() < want) out.samples.push_back(codes);
            }
        });
    }
    for (std::thread& th : pool) th.join();
    out.tried = std::min(tried.load(), limit);
    return out;
}

MinedSet MineNegatives(const std::vector<facekit::GreyImage>& backgrounds,
                       const std::vector<facekit::GreyImage>& crops, const ptz::CascadeModel& model,
                       int stages, size_t want, double take, int perFrame, int maxFrames, uint32_t seed,
                       int threads) {
    MinedSet out;
    facekit::WindowCodes codes;
    for (const facekit::GreyImage& crop : crops) {
        facekit::GreyImage frame = facekit::Resize(crop, 48, 48);
        if (facekit::WindowCodesAt(frame, 2, 2, 44, model, codes) && Passes(model, codes, stages)) {
            out.samples.push_back(codes);
        }
    }
    const ptz::DetectorParams p = facekit::TrackingParams();
    std::vector<ptz::ScaleLevel> levels;
    const int largest = ptz::BuildPyramid(p.width, p.height, p.minFace, p.maxFace, model, levels);
    std::mutex lock;
    std::atomic<int> frames{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            facekit::FrameCutter cutter(backgrounds, seed * 104729u + static_cast<uint32_t>(t));
            std::uniform_real_distribution<double> coin(0, 1);
            std::vector<uint8_t> scaled(largest);
            std::vector<uint16_t> census(largest, 0);
            std::vector<facekit::WindowCodes> found;
            while (frames.fetch_add(1) < maxFrames) {
                {
                    std::lock_guard<std::mutex> g(lock);
                    if (out.samples.size() >= want) return;
                }
                const facekit::GreyImage frame = cutter.Next(p.width, p.height);
                found.clear();
                uint64_t tried = 0, passed = 0;
                for (const ptz::ScaleLevel& l : levels) {
                    ptz::Resample(frame.pixels.data(), p.width, p.height, l, scaled.data());
                    ptz::CensusTransform(scaled.data(), l.scaledWidth, l.scaledHeight, census.data());
                    for (int y = 0; y + ptz::CascadeModel::kWindow <= l.scaledHeight; ++y) {
                        for (int x = 0; x + ptz::CascadeModel::kWindow <= l.scaledWidth; ++x) {
                            const uint16_t* w = census.data() + static_cast<size_t>(y) * l.scaledWidth + x;
                            ++tried;
                            int32_t score = 0;
                            if (ptz::EvaluateWindow(model, w, l.offsets.data(), score) < stages) continue;
                            ++passed;
                            if (coin(cutter.Rng()) >= take) continue;
                            for (int f = 0; f < ptz::CascadeModel::kFeatureCount; ++f)
                                codes[f] = w[l.offsets[f]];
                            found.push_back(codes);
                        }
                    }
                }
                std::shuffle(found.begin(), found.end(), cutter.Rng());
                if (static_cast<int>(found.size()) > perFrame) found.resize(perFrame);
                std::lock_guard<std::mutex> g(lock);
                out.tried += tried;
                out.passed += passed;
                for (const facekit::WindowCodes& c : found) {
                    if (out.samples.size() < want) out.samples.push_back(c);
                }
            }
        });
    }
    for (std::thread& th : pool) th.join();
    return out;
}

}  // namespace facetrain
