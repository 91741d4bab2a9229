// facetrain: trains the four-stage face cascade from face crops and face-free images and writes
// the table file and a training report.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "SampleMiner.h"
#include "Samples.h"
#include "StageBooster.h"
#include "ptzlink/face/CascadeModel.h"

namespace {

// One source argument split into a path and a range. The defaults, first 0 and count -1, stand for
// the whole array when no range is given.
struct NpySource {
    std::string path;
    int first = 0;
    int count = -1;
};

// "file.npy" or "file.npy@first,count".
NpySource ParseNpy(const std::string& spec) {
    // Cuts at the last '@', so "faces.npy@100,500" gives path "faces.npy", first 100 and count
    // 500. Folder and image: sources without an '@' come through unchanged, because substr(0,
    // npos) returns the whole string.
    NpySource s;
    const size_t at = spec.rfind('@');
    s.path = spec.substr(0, at);
    // With only "@100" the scan stops after the first number, so count stays -1 and the range runs
    // from 100 to the end.
    if (at != std::string::npos) std::sscanf(spec.c_str() + at + 1, "%d,%d", &s.first, &s.count);
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Trains the face cascade tables"};
    std::vector<std::string> faceSources, negativeCrops, backgroundFolders;
    std::string out = "face_cascade.ptzc", report;
    int holdoutEvery = 5, threads = 8;
    uint32_t seed = 1;
    size_t positives = 8000, negatives = 16000;
    // Each rate applies to faces that already passed the earlier stages, so the rates multiply:
    // 0.998 * 0.995 * 0.995 * 0.99 is about 0.978 for the whole cascade if each stage just meets
    // its own.
    std::vector<double> rates = {0.998, 0.995, 0.995, 0.99};
    std::vector<int> rounds = {6, 60, 120, 500};
    int maxFrames = 20000;
    double eps = 2e-4, neighbours = 0.2, shrink = 0.5;
    app.add_option("--faces", faceSources,
                   "face crops: file.npy[@first,count], an image folder, or image:x,y,size")
        ->required();
    app.add_option("--negative-crops", negativeCrops, "face-free crops: file.npy[@first,count]");
    app.add_option("--backgrounds", backgroundFolders, "folders of face-free images")->required();
    app.add_option("--holdout-every", holdoutEvery, "keep every n-th face out of training (1: none)");
    app.add_option("--out", out, "table file to write");
    app.add_option("--report", report, "training report (Markdown) to write");
    app.add_option("--positives", positives, "positive windows per stage");
    app.add_option("--negatives", negatives, "negative windows per stage");
    // Exactly four values are required because the stage loop indexes this vector, and rounds
    // likewise, by stage number. The delimiter lets them be given as one comma-separated argument.
    app.add_option("--rates", rates, "detection rate of each stage on its training positives")
        ->expected(4)
        ->delimiter(',');
    app.add_option("--rounds", rounds, "boosting rounds of each stage")->expected(4)->delimiter(',');
    app.add_option("--max-frames", maxFrames, "face-free frames scanned at most per stage");
    app.add_option("--eps", eps, "smoothing weight added to every code of a table");
    app.add_option("--neighbours", neighbours, "share of the weight of codes one bit away added to a code");
    app.add_option("--shrink", shrink, "learning rate of each boosting round");
    facekit::RenderOptions render;
    app.add_option("--scale-jitter", render.scaleJitter, "positive windows are face / j .. face * j");
    app.add_option("--shift", render.shift, "extra window shift of positives, share of the face size");
    app.add_option("--max-angle", render.maxAngle, "largest rotation of positives, degrees");
    app.add_option("--max-noise", render.maxNoise, "largest noise of positives, grey levels");
    app.add_option("--blur", render.blurChance, "share of blurred positives");
    app.add_option("--max-gamma", render.maxGamma, "tone curves of positives, gamma 1/g .. g");
    app.add_option("--max-shade", render.maxShade,
                   "side light on positives: darkening 0 .. s across the face");
    app.add_option("--seed", seed, "random seed");
    std::string keep;
    int fromStage = 0;
    // The check on --from-stage keeps it a valid stage index, so at least the last stage is
    // trained in every run.
    app.add_option("--keep", keep, "table file whose stages before --from-stage are kept, not retrained");
    app.add_option("--from-stage", fromStage, "first stage to train (with --keep)")->check(CLI::Range(0, 3));
    app.add_option("--threads", threads, "worker threads");
    CLI11_PARSE(app, argc, argv);

    facekit::FaceSet faces;
    std::string error;
    // Sources add up in one set, and the first one that fails ends the run before any training
    // time is spent. Held-out faces are only counted in this program; the stages are trained and
    // calibrated on faces.train alone.
    for (const std::string& src : faceSources) {
        const NpySource n = ParseNpy(src);
        if (!facekit::AddFaces(n.path, n.first, n.count, holdoutEvery, faces, error)) {
            std::fprintf(stderr, "facetrain: %s\n", error.c_str());
            return 1;
        }
    }
    std::vector<facekit::GreyImage> crops;
    for (const std::string& src : negativeCrops) {
        const NpySource n = ParseNpy(src);
        if (!facekit::AddCrops(n.path, n.first, n.count, crops, error)) {
            std::fprintf(stderr, "facetrain: %s\n", error.c_str());
            return 1;
        }
    }
    const std::vector<facekit::GreyImage> backgrounds = facekit::LoadBackgrounds(backgroundFolders);
    // Backgrounds are needed twice, behind the rendered positives and as the source of negative
    // frames, so the run cannot go on without them. Negative crops are optional and may stay
    // empty.
    if (backgrounds.empty()) {
        std::fprintf(stderr, "facetrain: no background images\n");
        return 1;
    }
    std::printf("faces: %zu for training, %zu held out; %zu negative crops; %zu background images\n",
                faces.train.size(), faces.heldOut.size(), crops.size(), backgrounds.size());

    // The model is shared by all stages: it starts as the bare layout, may be filled from the
    // --keep file, and then has its cost tables overwritten stage by stage. With --from-stage 2,
    // stages 0 and 1 keep the loaded tables while 2 and 3 are trained again.
    ptz::CascadeModel model = ptz::MakeCascadeLayout();
    if (!keep.empty()) {
        const ptz::CascadeError e = ptz::LoadCascadeFile(keep, model);
        if (e != ptz::CascadeError::kOk) {
            std::fprintf(stderr, "facetrain: %s: %s\n", keep.c_str(), ptz::CascadeErrorText(e));
            return 1;
        }
    } else {
        // Without a table file there are no trained earlier stages to filter windows with, so
        // --from-stage is ignored and training begins at stage 0.
        fromStage = 0;
    }
    std::ostringstream table;
    table << "| stage | features | rounds | features used | positives | negatives | detection | false "
             "positives "
             "| windows passing earlier stages | seconds |\n|---|---|---|---|---|---|---|---|---|---|\n";
    // Windows are taken sparsely and at most 16 per frame, so each stage sees many different frames.
    const double takes[4] = {0.0005, 0.002, 0.02, 0.2};
    // Kept stages still get a row in the report. Three cells are filled and seven left blank to
    // match the ten columns of the header.
    for (int stage = 0; stage < fromStage; ++stage) {
        char row[160];
        std::snprintf(row, sizeof row, "| %d | %d | kept from %s | | | | | | | |\n", stage,
                      model.featureCounts[stage], keep.c_str());
        table << row;
    }
    // The stages must run in ascending order: mining for stage n passes windows through stages 0
    // to n - 1 of the model, so those tables have to be final by then. TrainStage at the end of
    // each pass supplies them for the next one.
    for (int stage = fromStage; stage < ptz::CascadeModel::kStageCount; ++stage) {
        const auto start = std::chrono::steady_clock::now();
        // Each stage boosts on four fifths of the training faces and sets its threshold on the
        // rest, so the detection rate it is scaled to holds for faces it has not seen.
        std::vector<facekit::GreyImage> boostFaces, calibFaces;
        // Face i calibrates the stage where i % 5 equals the stage number, so stage 1 sets aside
        // faces 1, 6, 11 and so on. Of 1000 faces, 800 are boosted on and 200 calibrate, a
        // different 200 for each stage.
        for (size_t i = 0; i < faces.train.size(); ++i) {
            (static_cast<int>(i % 5) == stage % 5 ? calibFaces : boostFaces).push_back(faces.train[i]);
        }
        // Each mining call gets its own base seed: with seed 1, stage 2 uses 201 for positives,
        // 202 for negatives and 203 for calibration. Giving the positives and the calibration set
        // one seed would tie their random draws together.
        const facetrain::MinedSet pos = facetrain::MinePositives(
            boostFaces, backgrounds, model, stage, positives, render, seed + 100 * stage, threads);
        // Half the count is requested here, since these windows only set the cost scale and
        // measure the detection rate, while the tables are boosted on the other set.
        const facetrain::MinedSet cal = facetrain::MinePositives(
            calibFaces, backgrounds, model, stage, positives / 2, render, seed + 100 * stage + 2, threads);
        // The share taken grows with the stage because fewer windows survive the earlier stages,
        // from 0.0005 at stage 0, where nothing filters yet, to 0.2 at stage 3. At 16 windows per
        // frame, 16000 negatives drawn from frames alone need at least 1000 frames; maxFrames
        // bounds the search when survivors are rare.
        const facetrain::MinedSet neg =
            facetrain::MineNegatives(backgrounds, crops, model, stage, negatives, takes[stage], 16, maxFrames,
                                     seed + 100 * stage + 1, threads);
        // Falling short of the wanted count is accepted, but a class with no samples ends the run.
        // The table file is saved only after the last stage, so a file already at the output path
        // is left as it was.
        if (pos.samples.empty() || neg.samples.empty()) {
            std::fprintf(stderr, "facetrain: stage %d has no %s\n", stage,
                         pos.samples.empty() ? "positives" : "negatives");
            return 1;
        }
        facetrain::StageOptions opt;
        opt.rounds = rounds[stage];
        opt.detection = rates[stage];
        opt.threads = threads;
        opt.eps = eps;
        opt.neighbours = neighbours;
        opt.shrink = shrink;
        // Boosts on pos and neg, then scales the integer costs until cal reaches opt.detection.
        // The result's detection is therefore measured on cal, and trainDetection on pos.
        const facetrain::StageResult r =
            facetrain::TrainStage(stage, pos.samples, neg.samples, cal.samples, opt, model);
        const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The cast comes before the division so that the two integer counts give a fraction: 300
        // passed of 60000 tried is 0.005, not 0. Nothing tried counts as 0.
        const double windowPass = neg.tried ? static_cast<double>(neg.passed) / neg.tried : 0;
        std::printf(
            "stage %d: %zu positives (%.4f of unseen faces passed earlier stages), %zu negatives (%.3g of "
            "windows passed earlier "
            "stages); detection %.4f (boosting faces %.4f), false positives %.4f, %d features used, %.1f s\n",
            stage, pos.samples.size(), cal.tried ? static_cast<double>(cal.passed) / cal.tried : 0,
            neg.samples.size(), windowPass, r.detection, r.trainDetection, r.falsePositive, r.featuresUsed,
            secs);
        // A stage can run for a long time, and redirected output is buffered, so the flush makes
        // its line visible as soon as the stage is done.
        std::fflush(stdout);
        char row[512];
        // Stage 0 has no earlier stage that could reject a window, so its pass share is written as
        // 1 instead of being taken from the counts.
        std::snprintf(row, sizeof row, "| %d | %d | %d | %d | %zu | %zu | %.4f | %.4f | %.3g | %.0f |\n",
                      stage, model.featureCounts[stage], rounds[stage], r.featuresUsed, pos.samples.size(),
                      neg.samples.size(), r.detection, r.falsePositive, stage == 0 ? 1.0 : windowPass, secs);
        table << row;
    }
    // Reached only when all the requested stages were trained, so the file holds a complete
    // cascade. A failed save returns before the report, which is thus never written for tables
    // that were not saved.
    const ptz::CascadeError e = ptz::SaveCascadeFile(out, model);
    if (e != ptz::CascadeError::kOk) {
        std::fprintf(stderr, "facetrain: %s: %s\n", out.c_str(), ptz::CascadeErrorText(e));
        return 1;
    }
    std::printf("wrote %s\n", out.c_str());
    if (!report.empty()) {
        std::ofstream rep(report);
        rep << "# Face cascade training report\n\n"
            << "Faces: " << faces.train.size() << " for training, " << faces.heldOut.size()
            << " held out (every " << holdoutEvery << "th). Negative crops: " << crops.size()
            << ". Background images: " << backgrounds.size() << ". Seed " << seed << ".\n\n"
            << "Measured with the final integer costs: detection on positives rendered from the training "
               "faces that the stage's boosting did not see (a fifth, rotating by stage), false positives on "
               "the stage's own training negatives; both sets passed the earlier stages. The last column is "
               "the share of all scanned face-free windows that the earlier stages accepted.\n\n"
            << table.str();
        std::printf("wrote %s\n", report.c_str());
    }
    return 0;
}
