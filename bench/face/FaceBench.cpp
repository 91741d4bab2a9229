// Detect on 352 x 288 colour frames, single thread, beside OpenCV's LBP and Haar frontal-face
// cascades over the same frames (held-out faces of 30..150 pixels pasted into face-free frames,
// and face-free frames) and the same face-size range. Each benchmark also reports, as counters,
// the share of face frames in which it found the face and its false positives per face-free frame.
// The detector runs with each pixel path the processor supports, and its phases are timed apart.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <string>
#include <vector>

#include "EvalFrames.h"
#include "Samples.h"
#include "ptzlink/face/FaceDetector.h"
#include "ptzlink/face/FacePipeline.h"

namespace {

// Measures speed and accuracy in the same run. Frames() builds the labelled test pictures once and
// BenchModel() picks the cascade once, and the benchmarks share both results. The detector and
// OpenCV benchmarks first make one untimed pass over the frames, turning their hits into boxes for
// Score, and then time the same call while cycling through the frames. So the accuracy counters do
// not depend on how many iterations the library chooses. A failed setup leaves the frame list
// empty, which each benchmark checks before it touches a frame.
struct FrameSet {
    std::vector<facekit::EvalFrame> frames;
    std::vector<std::vector<uint8_t>> colour;  // bottom row first, as the detector takes them
    std::string error;
};

const FrameSet& Frames() {
    // Built on the first call and kept, because the library may enter a benchmark function several
    // times while it settles the iteration count.
    static const FrameSet set = [] {
        FrameSet s;
        facekit::FaceSet faces;
        const std::string dir = FACE_DATA_DIR;
        // On failure s is returned with no frames and the reason in error, which the benchmarks
        // pass to SkipWithError.
        if (!facekit::AddFaces(dir + "/faces/lfw_subset.npy", 0, 100, 5, faces, s.error)) {
            s.error += " (run scripts/fetch-face-data.sh)";
            return s;
        }
        const auto bg = facekit::LoadBackgrounds({dir + "/backgrounds/eval"});
        if (bg.empty()) {
            s.error = "no evaluation backgrounds (run scripts/fetch-face-data.sh)";
            return s;
        }
        s.frames = facekit::MakeEvalFrames(faces.heldOut, bg, 5, 100, 11);
        // colour[i] is the picture of frames[i]. The benchmarks rely on this pairing when they
        // score, and on colour being non-empty whenever frames is, since they take an index modulo
        // its size.
        for (const auto& f : s.frames) s.colour.push_back(facekit::ToBottomUpColour(f.grey));
        return s;
    }();
    return set;
}

// The compiled-in model, or the table file named by FACE_BENCH_MODEL (to compare a retrained one).
const ptz::CascadeModel& BenchModel() {
    static const ptz::CascadeModel model = [] {
        ptz::CascadeModel m = ptz::DefaultCascade();
        if (const char* file = std::getenv("FACE_BENCH_MODEL")) {
            if (ptz::LoadCascadeFile(file, m) != ptz::CascadeError::kOk) {
                std::fprintf(stderr, "face_bench: cannot load %s, using the compiled-in model\n", file);
                // Assigned again so that the fallback does not depend on what the failed load left
                // in m.
                m = ptz::DefaultCascade();
            }
        }
        return m;
    }();
    return model;
}

// Accuracy tally over a set of frames. Add takes one frame with the boxes found in it, and Report
// turns the sums into counters.
struct Score {
    int faceFrames = 0, found = 0, emptyFrames = 0, falsePositives = 0;
    void Add(const facekit::EvalFrame& f, const std::vector<facekit::Box>& boxes) {
        int matched = 0, other = 0;
        // A box matches when it overlaps the true face by at least 0.4; without a face in the
        // frame every box goes to other. Overlaps of 0.6, 0.5 and 0.1 in a face frame give matched
        // 2 and other 1.
        for (const facekit::Box& b : boxes) {
            (f.hasFace && facekit::Overlap(b, f.face) >= 0.4f ? matched : other) += 1;
        }
        if (f.hasFace) {
            ++faceFrames;
            // Counts the frame, not the boxes, so two matching boxes still add 1. Stray boxes in a
            // face frame are not charged as false positives.
            found += matched > 0;
        } else {
            ++emptyFrames;
            falsePositives += other;
        }
    }
    void Report(benchmark::State& state) const {
        // The max avoids a division by zero when no face frame was added. With 45 found of 50 the
        // counter is 90.
        state.counters["detected_pct"] = 100.0 * found / std::max(1, faceFrames);
        state.counters["fp_per_empty_frame"] = static_cast<double>(falsePositives) / std::max(1, emptyFrames);
    }
};

// The argument is the pixel path (0 plain, 1 SSE2, 2 AVX2); a path the processor lacks is skipped.
void BM_FaceDetector(benchmark::State& state) {
    const FrameSet& set = Frames();
    if (set.frames.empty()) {
        state.SkipWithError(set.error.c_str());
        return;
    }
    ptz::FaceDetector detector(facekit::TrackingParams(), BenchModel());
    const auto path = static_cast<ptz::PixelPath>(state.range(0));
    // The path has to be accepted before the first Detect, and returning here keeps the skipped
    // run out of both passes below.
    if (!detector.UsePixelPath(path)) {
        state.SkipWithError("pixel path not supported here");
        return;
    }
    state.SetLabel(ptz::PixelPathName(path));
    Score score;
    // Share of all windows that pass stage 0 (plain pixel path and cascade).
    const ptz::CascadeModel& model = BenchModel();
    // Sized for the full frame, 352 * 288 = 101376 pixels, and reused for each level, so no level
    // may be larger than the frame.
    std::vector<uint8_t> scaled(static_cast<size_t>(352 * 288));
    std::vector<uint16_t> census(scaled.size());
    double windows = 0, stage0 = 0;
    for (size_t i = 0; i < set.frames.size(); ++i) {
        // Must come first for each frame: the grey picture, levels and groups read below are the
        // detector's state after this call.
        detector.Detect(set.colour[i].data());
        for (int l = 0; l < detector.LevelCount(); ++l) {
            const ptz::ScaleLevel& level = detector.Level(l);
            ptz::Resample(detector.Grey(), 352, 288, level, scaled.data(), ptz::PixelPath::kPlain);
            ptz::CensusTransform(scaled.data(), level.scaledWidth, level.scaledHeight, census.data(),
                                 ptz::PixelPath::kPlain);
            // down acts as a factor in 1/1024 units that maps the last source row, 287, into the
            // level. With down = 1024 the last window row is 287 - 22 = 265; with 512 it is 143 -
            // 22 = 121. A level too small for a window gives a negative limit and no pass through
            // the loop.
            for (int y = 0; y <= ((287 * level.down) >> 10) - 22; ++y) {
                for (int x = 0; x <= ((351 * level.down) >> 10) - 22; ++x) {
                    int32_t sc = 0;
                    windows += 1;
                    // Adds 1 when the cascade reports at least one stage passed. The pointer is
                    // the window's first census value, and the level's offsets are relative to it.
                    stage0 += ptz::EvaluateWindow(model, census.data() + y * level.scaledWidth + x,
                                                  level.offsets.data(), sc) >= 1;
                }
            }
        }
        std::vector<facekit::Box> boxes;
        for (int g = 0; g < detector.GroupCount(); ++g) {
            const ptz::FaceHit& h = detector.Group(g);
            boxes.push_back({static_cast<float>(h.x0), static_cast<float>(h.y0), static_cast<float>(h.size)});
        }
        score.Add(set.frames[i], boxes);
    }
    // Separate from the scoring index: it wraps around, so the timed loop can run for any number
    // of iterations.
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector.Detect(set.colour[i].data()));
        i = (i + 1) % set.colour.size();
    }
    score.Report(state);
    state.counters["stage0_pass_pct"] = 100.0 * stage0 / std::max(1.0, windows);
    // windows was summed over the whole set, so this is the mean per frame. The max calls here and
    // above only guard the divisions.
    state.counters["windows_per_frame"] = windows / std::max<size_t>(1, set.frames.size());
    // One item is one frame, so the reported items per second are frames per second.
    state.SetItemsProcessed(state.iterations());
}

// One phase of Detect over the detector's whole pyramid, per path: 0 grey conversion, 1 both
// resampling passes, 2 census; the scan is the rest of Detect.
void BM_FacePhase(benchmark::State& state) {
    const FrameSet& set = Frames();
    if (set.frames.empty()) {
        state.SkipWithError(set.error.c_str());
        return;
    }
    const int phase = static_cast<int>(state.range(0));
    const auto path = static_cast<ptz::PixelPath>(state.range(1));
    if (!ptz::PixelPathSupported(path)) {
        state.SkipWithError("pixel path not supported here");
        return;
    }
    // Indexed by the first benchmark argument, so the order must match the branches on phase
    // below.
    const char* names[] = {"grey", "resampling", "census"};
    state.SetLabel(std::string(names[phase]) + " " + ptz::PixelPathName(path));
    const ptz::DetectorParams p = facekit::TrackingParams();
    std::vector<ptz::ScaleLevel> levels;
    // BuildPyramid fills levels and returns a buffer size that is used for each scaled picture and
    // for the one census buffer.
    const int largest =
        ptz::BuildPyramid(p.width, p.height, p.minFace, p.maxFace, ptz::DefaultCascade(), levels);
    std::vector<uint8_t> grey(static_cast<size_t>(p.width) * p.height);
    // One buffer per level, so resampling writes to the same spread of memory as a whole pyramid
    // would need.
    std::vector<std::vector<uint8_t>> scaled(levels.size(), std::vector<uint8_t>(largest));
    std::vector<uint16_t> census(static_cast<size_t>(largest));
    size_t i = 0;
    for (auto _ : state) {
        const uint8_t* frame = set.colour[i].data();
        i = (i + 1) % set.colour.size();
        if (phase == 0) {
            ptz::ConvertToGrey(frame, p.width, p.height, false, grey.data(), path);
        } else if (phase == 1) {
            for (size_t l = 0; l < levels.size(); ++l)
                ptz::Resample(grey.data(), p.width, p.height, levels[l], scaled[l].data(), path);
        } else {
            for (size_t l = 0; l < levels.size(); ++l) {
                ptz::CensusTransform(scaled[l].data(), levels[l].scaledWidth, levels[l].scaledHeight,
                                     census.data(), path);
            }
        }
        // These calls make the written buffers count as used, so the compiler cannot drop the work
        // of the phase.
        benchmark::DoNotOptimize(grey.data());
        benchmark::DoNotOptimize(census.data());
        benchmark::ClobberMemory();
    }
}

// OpenCV's cascade, fed the same bottom-up colour buffers (conversion and flip included, as in
// Detect), faces of 30..150 pixels, scale step from the benchmark argument (percent).
void BM_OpenCv(benchmark::State& state, const char* file) {
    const FrameSet& set = Frames();
    if (set.frames.empty()) {
        state.SkipWithError(set.error.c_str());
        return;
    }
    // Keeps OpenCV on one thread, as a comparison with the single-threaded detector needs.
    cv::setNumThreads(1);
    cv::CascadeClassifier cascade;
    if (!cascade.load(std::string(OPENCV_CASCADE_DIR) + "/" + file)) {
        state.SkipWithError("OpenCV cascade not found (install opencv-data)");
        return;
    }
    // 110 becomes a step of 1.1 between scales and 130 a step of 1.3; the larger step searches
    // fewer scales.
    const double scale = state.range(0) / 100.0;
    cv::Mat grey, flipped;
    std::vector<cv::Rect> faces;
    // Used by both the scoring pass and the timed loop, so the accuracy belongs to exactly the
    // work that is timed. It leaves its result in faces.
    auto run = [&](const std::vector<uint8_t>& frame) {
        // Wraps the frame without copying it. The cast is needed because cv::Mat takes a non-const
        // pointer; the buffer is only read.
        const cv::Mat bgr(288, 352, CV_8UC3, const_cast<uint8_t*>(frame.data()));
        cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
        // Code 0 flips top to bottom, which turns the bottom-up rows upright before the search.
        cv::flip(grey, flipped, 0);
        cascade.detectMultiScale(flipped, faces, scale, 3, 0, cv::Size(30, 30), cv::Size(150, 150));
    };
    Score score;
    for (size_t i = 0; i < set.frames.size(); ++i) {
        run(set.colour[i]);
        std::vector<facekit::Box> boxes;
        for (const cv::Rect& r : faces) {
            // Box holds one side length, so the mean of width and height is taken in whole pixels:
            // 41 x 40 gives 40.
            boxes.push_back({static_cast<float>(r.x), static_cast<float>(r.y),
                             static_cast<float>((r.width + r.height) / 2)});
        }
        score.Add(set.frames[i], boxes);
    }
    size_t i = 0;
    for (auto _ : state) {
        run(set.colour[i]);
        benchmark::DoNotOptimize(faces.data());
        i = (i + 1) % set.colour.size();
    }
    score.Report(state);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_FaceDetector)->Arg(3)->Arg(2)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// Crosses three phases with four paths, giving 12 runs; the first number is the phase, the second
// the path.
BENCHMARK(BM_FacePhase)->ArgsProduct({{0, 1, 2}, {3, 2, 1, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_OpenCv, lbp_frontalface, "lbpcascades/lbpcascade_frontalface.xml")
    ->Arg(110)
    ->Arg(130)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenCv, lbp_frontalface_improved, "lbpcascades/lbpcascade_frontalface_improved.xml")
    ->Arg(110)
    ->Arg(130)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenCv, haar_frontalface_default, "haarcascades/haarcascade_frontalface_default.xml")
    ->Arg(110)
    ->Arg(130)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
