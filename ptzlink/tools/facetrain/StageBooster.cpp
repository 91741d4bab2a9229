/*
 * Boosting first builds one real-valued table per feature: each round histograms the weighted
 * codes of both classes, picks the feature that separates them best, adds its votes and reweights
 * the samples. The tables then become integer costs in the model, where a low sum means accept,
 * scaled so that enough calibration positives stay within the stage's threshold, which is read but
 * not changed.
 */
#include "StageBooster.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace facetrain {
namespace {

constexpr int kBins = ptz::CascadeModel::kBins;

// Thread t takes i = t, t + threads and so on: with n = 10 and 4 threads, thread 1 runs 1, 5 and
// 9. Calls overlap, so fn may write only to data of its own i.
template <typename Fn>
void ParallelFor(int n, int threads, Fn fn) {
    threads = std::max(1, std::min(threads, n));
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([=] {
            for (int i = t; i < n; i += threads) fn(i);
        });
    }
    for (std::thread& th : pool) th.join();
}

// Integer sums of a stage for every sample.
std::vector<int64_t> StageSums(const std::vector<facekit::WindowCodes>& samples, int first, int count,
                               const ptz::CascadeModel& model) {
    std::vector<int64_t> sums(samples.size(), 0);
    for (size_t i = 0; i < samples.size(); ++i) {
        int64_t s = 0;
        for (int f = first; f < first + count; ++f) s += model.Table(f)[samples[i][f]];
        sums[i] = s;
    }
    return sums;
}

double AcceptRate(const std::vector<int64_t>& sums, int threshold) {
    if (sums.empty()) return 0;
    size_t n = 0;
    for (int64_t s : sums) n += s <= threshold;
    return static_cast<double>(n) / sums.size();
}

}  // namespace

StageResult TrainStage(int stage, const std::vector<facekit::WindowCodes>& positives,
                       const std::vector<facekit::WindowCodes>& negatives,
                       const std::vector<facekit::WindowCodes>& calibration, const StageOptions& options,
                       ptz::CascadeModel& model) {
    const int first = model.FirstFeature(stage);
    const int count = model.featureCounts[stage];
    const size_t np = positives.size(), nn = negatives.size(), total = np + nn;
    std::vector<double> weight(total);
    // Each class weighs 0.5 in total whatever its size, so 16000 negatives do not outvote 8000
    // positives.
    for (size_t i = 0; i < total; ++i) weight[i] = i < np ? 0.5 / np : 0.5 / nn;
    auto code = [&](size_t i, int f) { return i < np ? positives[i][f] : negatives[i - np][f]; };
    std::vector<std::vector<double>> strong(count, std::vector<double>(kBins, 0.0));
    std::vector<char> used(count, 0);
    const double eps = options.eps;

    std::vector<double> z(count);
    std::vector<std::vector<double>> hp(count, std::vector<double>(kBins)),
        hn(count, std::vector<double>(kBins));
    for (int round = 0; round < options.rounds; ++round) {
        ParallelFor(count, options.threads, [&](int k) {
            std::fill(hp[k].begin(), hp[k].end(), 0.0);
            std::fill(hn[k].begin(), hn[k].end(), 0.0);
            const int f = first + k;
            for (size_t i = 0; i < np; ++i) hp[k][positives[i][f]] += weight[i];
            for (size_t i = 0; i < nn; ++i) hn[k][negatives[i][f]] += weight[np + i];
            double sum = 0;
            // Overlap of the two classes: 0 when they share no code, 0.5 when both have weight 0.5
            // and the same histogram. The smallest overlap wins the round.
            for (int c = 0; c < kBins; ++c) sum += std::sqrt(hp[k][c] * hn[k][c]);
            z[k] = sum;
        });
        const int best = static_cast<int>(std::min_element(z.begin(), z.end()) - z.begin());
        used[best] = 1;
        std::vector<double> h(kBins);
        for (int c = 0; c < kBins; ++c) {
            // With eps 2e-4, a code holding positive weight 0.0098 and no negative weight gives
            // 0.5 * ln(50) = 1.96, and shrink 0.5 makes that 0.98. A code neither class has votes
            // 0.
            h[c] = std::clamp(0.5 * std::log((hp[best][c] + eps) / (hn[best][c] + eps)), -2.0, 2.0) *
                   options.shrink;
            strong[best][c] += h[c];
        }
        double norm = 0;
        for (size_t i = 0; i < total; ++i) {
            const double y = i < np ? 1.0 : -1.0;
            weight[i] *= std::exp(-y * h[code(i, first + best)]);
            norm += weight[i];
        }
        // Keeps the total at 1, so eps means the same share of the weight in every round.
        for (double& w : weight) w /= norm;
    }

    // Costs: scale * (max of the table - value), so every table's best code costs 0 and a
    // window's stage sum is scale * (sum of maxima - strong response).
    std::vector<double> maxima(count);
    double sumMax = 0;
    for (int k = 0; k < count; ++k) {
        maxima[k] = *std::max_element(strong[k].begin(), strong[k].end());
        sumMax += maxima[k];
    }
    const std::vector<facekit::WindowCodes>& calib = calibration.empty() ? positives : calibration;
    const size_t nc = calib.size();
    std::vector<double> sorted(nc);
    for (size_t i = 0; i < nc; ++i) {
        double response = 0;
        for (int k = 0; k < count; ++k) response += strong[k][calib[i][first + k]];
        sorted[i] = sumMax - response;
    }
    std::sort(sorted.begin(), sorted.end());
    // Index of the smallest cost that covers the wanted share: 10 samples at 0.75 give ceil(7.5) -
    // 1 = 7, so 8 of 10 lie at or below it.
    const size_t at = std::min(nc - 1, static_cast<size_t>(std::ceil(options.detection * nc)) - 1);
    // The floor keeps the division below finite when that cost is 0.
    const double target = std::max(sorted[at], 1e-6);
    const int threshold = model.thresholds[stage];

    // Recomputes from the real-valued tables each time, so repeated calls do not pile up rounding
    // errors. The cap of 32000 fits int16_t.
    auto apply = [&](double scale) {
        for (int k = 0; k < count; ++k) {
            int16_t* t = model.Table(first + k);
            for (int c = 0; c < kBins; ++c) {
                t[c] = static_cast<int16_t>(
                    std::clamp(std::lround(scale * (maxima[k] - strong[k][c])), 0L, 32000L));
            }
        }
    };
    // Rounding moves the sums a little: shrink the scale until the integer costs reach the rate.
    double scale = threshold / target;
    apply(scale);
    // Sixty steps shrink the scale to about 0.74 of its start at most; the rate may still be short
    // then, and r.detection reports what was reached.
    for (int i = 0;
         i < 60 && AcceptRate(StageSums(calib, first, count, model), threshold) < options.detection; ++i) {
        scale *= 0.995;
        apply(scale);
    }
    StageResult r;
    r.scale = scale;
    r.detection = AcceptRate(StageSums(calib, first, count, model), threshold);
    r.trainDetection = AcceptRate(StageSums(positives, first, count, model), threshold);
    r.falsePositive = AcceptRate(StageSums(negatives, first, count, model), threshold);
    r.featuresUsed = static_cast<int>(std::count(used.begin(), used.end(), 1));
    return r;
}

}  // namespace facetrain
