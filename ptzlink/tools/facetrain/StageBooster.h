// Real AdaBoost of 512-bin lookup tables at the fixed feature positions of one cascade stage,
// and the conversion of the boosted tables into non-negative 16-bit costs that meet the stage's
// fixed threshold at a chosen detection rate. Uses worker threads internally; one call at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "Samples.h"
#include "ptzlink/face/CascadeModel.h"

namespace facetrain {

struct StageOptions {
    int rounds = 100;         // boosting rounds (a feature may be chosen again)
    double shrink = 0.5;      // learning rate of each round
    double detection = 0.99;  // fraction of the training positives the stage must accept
    double eps = 2e-4;        // added to both classes' weight of every code
    double neighbours = 0;    // share of the weight of codes one bit away added to each code
    int threads = 8;
};

struct StageResult {
    double detection = 0;       // on the calibration positives, with the integer costs
    double trainDetection = 0;  // on the boosting positives
    double falsePositive = 0;   // on the stage's training negatives, with the integer costs
    double scale = 0;           // cost units per boosting unit
    int featuresUsed = 0;       // features chosen at least once
};

// Trains stage `stage` of `model` (its cost tables are overwritten) on the given samples. The
// costs are scaled so that `calibration` (positives of faces the boosting did not see) reaches
// the detection rate; `detection` in the result is measured on them.
StageResult TrainStage(int stage, const std::vector<facekit::WindowCodes>& positives,
                       const std::vector<facekit::WindowCodes>& negatives,
                       const std::vector<facekit::WindowCodes>& calibration, const StageOptions& options,
                       ptz::CascadeModel& model);

}  // namespace facetrain
