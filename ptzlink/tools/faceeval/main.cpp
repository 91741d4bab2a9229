// faceeval: runs the face detector at the tracking parameters on labelled frames and reports the
// detection rate and the false positives per frame.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "EvalFrames.h"
#include "Samples.h"
#include "ptzlink/face/FaceDetector.h"

// Builds labelled frames from faces and backgrounds, runs one detector over them in order and sums
// the counters that the report prints. Exit code 1 means that no evaluation was completed; a low
// detection rate still exits with 0.
int main(int argc, char** argv) {
    CLI::App app{"Evaluates the face detector on held-out faces and face-free frames"};
    std::string faces, model, backgrounds;
    int first = 0, count = -1, holdoutEvery = 5, perFace = 10, empty = 400;
    uint32_t seed = 7;
    float minOverlap = 0.4f;
    bool allFaces = false;
    app.add_option("--faces", faces, "face crops: file.npy, image folder")->required();
    app.add_option("--first", first, "first face of an .npy array");
    app.add_option("--count", count, "number of faces of an .npy array (-1: all)");
    app.add_option("--holdout-every", holdoutEvery, "the held-out split of the trainer (every n-th face)");
    app.add_flag("--all-faces", allFaces, "evaluate every face, not only the held-out ones");
    app.add_option("--backgrounds", backgrounds, "folder of face-free images (not used in training)")
        ->required();
    app.add_option("--model", model, "table file to load instead of the compiled-in model");
    app.add_option("--per-face", perFace, "frames per face");
    app.add_option("--empty", empty, "face-free frames");
    app.add_option("--overlap", minOverlap, "intersection over union that counts as found");
    app.add_option("--seed", seed, "random seed");
    CLI11_PARSE(app, argc, argv);

    facekit::FaceSet set;
    std::string error;
    // With --all-faces the split step is 1 and the faces are read from set.train below; otherwise
    // they come from set.heldOut. The two choices must change together.
    if (!facekit::AddFaces(faces, first, count, allFaces ? 1 : holdoutEvery, set, error)) {
        std::fprintf(stderr, "faceeval: %s\n", error.c_str());
        return 1;
    }
    const std::vector<facekit::GreyImage>& evalFaces = allFaces ? set.train : set.heldOut;
    const std::vector<facekit::GreyImage> bg = facekit::LoadBackgrounds({backgrounds});
    if (evalFaces.empty() || bg.empty()) {
        std::fprintf(stderr, "faceeval: no faces or no backgrounds\n");
        return 1;
    }
    // The compiled-in table is the default. A --model file that fails to load ends the run, so
    // figures for the default are never reported under the name of another model.
    ptz::CascadeModel cascade = ptz::DefaultCascade();
    if (!model.empty()) {
        const ptz::CascadeError e = ptz::LoadCascadeFile(model, cascade);
        if (e != ptz::CascadeError::kOk) {
            std::fprintf(stderr, "faceeval: %s: %s\n", model.c_str(), ptz::CascadeErrorText(e));
            return 1;
        }
    }
    // The frames with faces come first, perFace in a row for each face, then the face-free ones.
    // The count of misses by face relies on this order.
    const std::vector<facekit::EvalFrame> frames =
        facekit::MakeEvalFrames(evalFaces, bg, perFace, empty, seed);
    ptz::FaceDetector detector(facekit::TrackingParams(), cascade);
    // found counts frames matched by a group, foundByHit those matched by a single window; the gap
    // between them shows what grouping loses.
    int full = 0, faceFrames = 0, found = 0, foundByHit = 0, faceFrameFalse = 0, emptyFrames = 0,
        emptyFalse = 0, emptyWithAny = 0;
    int bucketAll[3] = {}, bucketFound[3] = {};
    std::vector<int> missesByFace(evalFaces.size(), 0);
    for (size_t index = 0; index < frames.size(); ++index) {
        const facekit::EvalFrame& f = frames[index];
        const std::vector<uint8_t> colour = facekit::ToBottomUpColour(f.grey);
        // A refused frame ends the run, since leaving it out would change what the rates are
        // measured over.
        if (!detector.Detect(colour.data())) {
            std::fprintf(stderr, "faceeval: detector refused a frame\n");
            return 1;
        }
        // A group that overlaps the labelled face enough is a match; any other group, and each
        // group in a face-free frame, is a false positive. Two groups on one face make matched 2,
        // but the frame still counts once in found.
        int matched = 0, other = 0;
        for (int g = 0; g < detector.GroupCount(); ++g) {
            const ptz::FaceHit& h = detector.Group(g);
            const facekit::Box b{static_cast<float>(h.x0), static_cast<float>(h.y0),
                                 static_cast<float>(h.size)};
            if (f.hasFace && facekit::Overlap(b, f.face) >= minOverlap) {
                ++matched;
            } else {
                ++other;
            }
        }
        // The comparison adds 1 for a frame whose hit list is full, where further hits may have
        // been lost.
        full += detector.HitCount() >= ptz::kMaxHits;
        bool anyHit = false;
        for (int i = 0; i < detector.HitCount() && f.hasFace; ++i) {
            const ptz::FaceHit& h = detector.Hit(i);
            const facekit::Box b{static_cast<float>(h.x0), static_cast<float>(h.y0),
                                 static_cast<float>(h.size)};
            anyHit = anyHit || facekit::Overlap(b, f.face) >= minOverlap;
        }
        if (f.hasFace) {
            ++faceFrames;
            foundByHit += anyHit;
            // The bounds belong to the size labels printed below: 54.9 falls in bucket 0, 55 in
            // bucket 1 and 90 in bucket 2.
            const int bucket = f.face.size < 55 ? 0 : f.face.size < 90 ? 1 : 2;
            ++bucketAll[bucket];
            if (matched > 0) {
                ++found, ++bucketFound[bucket];
            } else {
                // With 10 frames per face, frame 23 belongs to face 2. The max avoids a division
                // by zero and the remainder keeps the index inside the vector.
                ++missesByFace[index / static_cast<size_t>(std::max(1, perFace)) % missesByFace.size()];
            }
            faceFrameFalse += other;
        } else {
            ++emptyFrames;
            emptyFalse += other;
            // emptyFalse counts groups and this counts frames: three groups in one frame add 3
            // there and 1 here.
            emptyWithAny += other > 0;
        }
    }
    std::printf("held-out faces: %zu, frames with a face: %d, face-free frames: %d (overlap >= %.2f)\n",
                evalFaces.size(), faceFrames, emptyFrames, minOverlap);
    // The max keeps each rate defined when its class has no frames: 0 of 0 prints as 0.0 %.
    std::printf("detection rate: %.1f %% (%d of %d)\n", 100.0 * found / std::max(1, faceFrames), found,
                faceFrames);
    std::printf("  (some single window on the face before grouping: %.1f %%)\n",
                100.0 * foundByHit / std::max(1, faceFrames));
    const char* names[3] = {"30-54", "55-89", "90-150"};
    for (int b = 0; b < 3; ++b) {
        std::printf("  faces %s px: %.1f %% (%d of %d)\n", names[b],
                    100.0 * bucketFound[b] / std::max(1, bucketAll[b]), bucketFound[b], bucketAll[b]);
    }
    std::printf("  missed frames by face:");
    for (int m : missesByFace) std::printf(" %d", m);
    std::printf("\n");
    std::printf("false positives per face-free frame: %.3f (%d in %d frames; %d frames with any)\n",
                static_cast<double>(emptyFalse) / std::max(1, emptyFrames), emptyFalse, emptyFrames,
                emptyWithAny);
    std::printf("false positives per face frame (besides the face): %.3f\n",
                static_cast<double>(faceFrameFalse) / std::max(1, faceFrames));
    std::printf("frames that reached the limit of 100 hits: %d of %zu\n", full, frames.size());
    return 0;
}
