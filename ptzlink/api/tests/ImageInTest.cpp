// CameraImageIn through the exported functions: the face tracker steers the current camera with
// CameraStepMove, with a scripted face source and with the real detector on a rendered frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GreyImage.h"
#include "RegistryFixture.h"
#include "ptzlink/api/FaceTracking.h"
#include "ptzlink/face/FaceTracker.h"
#include "ptzlink/face/tests/ScriptedFaces.h"
#include "ptzlink/tools/camsim/SceneCamera.h"

namespace ptz::testing {
namespace {

// Hands the frames to a script that the test keeps.
class FeedFaces final : public FaceSource {
  public:
    // Keeps a reference, not a copy: the script stays with the test, which goes on adding frames
    // after the tracking has taken ownership of this object.
    explicit FeedFaces(ScriptedFaces& script) : script_(script) {}
    bool Detect(const unsigned char* frame) override { return script_.Detect(frame); }
    int TrackCount() const override { return script_.TrackCount(); }
    const FaceTrack* Track(int i) const override { return script_.Track(i); }

  private:
    ScriptedFaces& script_;
};

// The tracker behind ProcessFaceTracker() outlives a single test, so it is replaced before and
// after each one. Otherwise the off-centre count left by one test would make the next one move too
// early.
class ImageInTest : public RegistryTest {
  protected:
    void SetUp() override {
        RegistryTest::SetUp();
        ProcessFaceTracker() = FaceTracker{};
    }
    void TearDown() override {
        // The base class runs CameraUninit, which must come while the script's tracking is still
        // installed and script_ is alive. The scope goes next, and the tracker is reset last, when
        // no cycle can feed it.
        RegistryTest::TearDown();
        tracking_.reset();
        ProcessFaceTracker() = FaceTracker{};
    }
    // Must be called before Init, because CameraInit builds the tracking from the factory
    // installed at that moment. A test that leaves it out gets the real detector.
    void UseScript() { tracking_.emplace(&scriptFactory_); }
    // Feeds `n` frames with `seen`; returns the results and whether the rectangle was reported.
    std::vector<std::pair<int, bool>> Feed(const Seen& seen, int n) {
        std::vector<std::pair<int, bool>> out;
        for (int i = 0; i < n; ++i) {
            // One script entry is queued for each frame. The rectangle starts at -1, so both an
            // untouched output and a zero count as not reported.
            script_.Next(seen);
            int x = -1, y = -1, r = -1, b = -1;
            int result = CameraImageIn(frame_, &x, &y, &r, &b);
            out.emplace_back(result, r > 0);
        }
        return out;
    }
    std::vector<std::string> Moves() { return cameras_.LogOf("StepMove"); }

    ScriptedFaces script_;
    const FaceTrackingFactory scriptFactory_ = [this] {
        return MakeFaceTracking(std::make_unique<FeedFaces>(script_));
    };
    std::optional<FaceTrackingScope> tracking_;  // the script's tracking, once UseScript installs it
    unsigned char frame_[4] = {};
};

TEST_F(ImageInTest, NinthOffCentreFrameStepsTheCurrentCameraThenSixFramesSettle) {
    UseScript();
    Configure({{1, 1}});
    cameras_.Plug(1, 1);
    Init();
    auto first = Feed(Face(300, 144), 9);
    // The step is the distance of the face from the centre of the 352 by 288 picture: 300 - 176 =
    // 124 to the right and 144 - 144 = 0 vertically.
    EXPECT_EQ(Moves(), std::vector<std::string>({"StepMove(124,0)@1"}));
    for (auto [result, reported] : first) EXPECT_TRUE(result == CAMERA_IMAGE_DONE && reported);
    for (auto [result, reported] : Feed(Face(300, 144), 6))
        EXPECT_TRUE(result == CAMERA_IMAGE_DONE && !reported);
    // The seventh frame after the move reports the face again, but counting has restarted, so the
    // number of moves stays at one.
    EXPECT_TRUE(Feed(Face(300, 144), 1)[0].second);
    EXPECT_EQ(Moves().size(), 1u);
}

TEST_F(ImageInTest, CountersCarryOverFromOneCameraInitToTheNext) {
    UseScript();
    Configure({{1, 1}});
    cameras_.Plug(1, 1);
    Init();
    Feed(Face(40, 40), 5);
    CameraUninit();
    // This refused frame must not count. If it did, 5 + 1 + 3 would make nine and the camera would
    // already have moved at the check for no moves below.
    EXPECT_EQ(CameraImageIn(frame_, nullptr, nullptr, nullptr, nullptr), CAMERA_IMAGE_FAILED);
    Init();
    Feed(Face(40, 40), 3);
    EXPECT_TRUE(Moves().empty());
    Feed(Face(40, 40), 1);
    // The ninth counted frame is 5 + 3 + 1 across both cycles. The step is 40 - 176 = -136 across
    // and 144 - 40 = 104, positive upwards.
    EXPECT_EQ(Moves(), std::vector<std::string>({"StepMove(-136,104)@1"}));
}

TEST_F(ImageInTest, BeforeCameraInitNothingIsProcessed) {
    UseScript();
    int x = 5, y = 5, r = 5, b = 5;
    EXPECT_EQ(CameraImageIn(frame_, &x, &y, &r, &b), CAMERA_IMAGE_FAILED);
    // The outputs started at 5, so zero proves they were written. The OR is zero only if each of
    // the four is, while a sum could cancel out.
    EXPECT_EQ(x | y | r | b, 0);
}

TEST_F(ImageInTest, MoveWithoutACurrentCameraStillResetsTheCounters) {
    UseScript();
    Configure({{1, 1}});  // configured, but no camera answers: no driver, no current camera
    Init();
    ASSERT_EQ(CameraStepMove(1, 1), CAMERA_NOT_SELECTED);
    Feed(Face(300, 144), 9);
    // The move is counted as issued although CameraStepMove refuses it. Tracking then settles as
    // after a real move, instead of trying again on each following frame.
    EXPECT_EQ(ProcessFaceTracker().MovesIssued(), 1u);
    EXPECT_TRUE(ProcessFaceTracker().Moved());
    EXPECT_EQ(ProcessFaceTracker().OffCentreCount(), 0);
    for (auto [result, reported] : Feed(Face(300, 144), 6)) EXPECT_FALSE(reported);
    EXPECT_TRUE(Moves().empty());
}

TEST_F(ImageInTest, RealDetectorFindsARenderedFaceAndStepsTowardsIt) {
    camsim::SceneImage face;
    face.rgb = facekit::LoadRgb(std::string(PTZ_SCENES_DIR) + "/face.png", face.width, face.height);
    ASSERT_GT(face.width, 0);
    // The face 120 pixels right of and 80 pixels above the picture centre.
    std::vector<uint8_t> frame = camsim::ToBottomUpBgr(camsim::MakeScene(352, 288, face, 296, 64, 80));
    // A scene image without pixels gives the background alone, which is the frame with nothing to
    // detect.
    std::vector<uint8_t> empty = camsim::ToBottomUpBgr(camsim::MakeScene(352, 288, {}, 0, 0, 0));
    Configure({{2, 2}});
    cameras_.Plug(2, 2);
    Init();
    int x = -1, y = -1, r = -1, b = -1;
    EXPECT_EQ(CameraImageIn(empty.data(), &x, &y, &r, &b), CAMERA_IMAGE_DONE);
    EXPECT_EQ(x | y | r | b, 0) << "a frame without a face reports zeros";
    // The empty frame before this loop adds nothing to the count, so nine face frames lead to
    // exactly one move. The 25 pixels of tolerance allow for a detected box that does not sit
    // exactly on the rendered centre.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(CameraImageIn(frame.data(), &x, &y, &r, &b), CAMERA_IMAGE_DONE);
        EXPECT_NEAR((x + r) / 2, 296, 25) << i;
        EXPECT_NEAR((y + b) / 2, 64, 25) << i;
    }
    auto moves = Moves();
    ASSERT_EQ(moves.size(), 1u);
    int dx = 0, dy = 0;
    ASSERT_EQ(std::sscanf(moves[0].c_str(), "StepMove(%d,%d)@2", &dx, &dy), 2) << moves[0];
    EXPECT_NEAR(dx, 120, 25);
    EXPECT_NEAR(dy, 80, 25);
}

TEST_F(ImageInTest, FramesFromSeveralThreadsAtOnceGoThroughTheDetectorOneAtATime) {
    camsim::SceneImage face;
    face.rgb = facekit::LoadRgb(std::string(PTZ_SCENES_DIR) + "/face.png", face.width, face.height);
    ASSERT_GT(face.width, 0);
    const std::vector<uint8_t> frames[] = {
        camsim::ToBottomUpBgr(camsim::MakeScene(352, 288, face, 176, 144, 80)),
        camsim::ToBottomUpBgr(camsim::MakeScene(352, 288, {}, 0, 0, 0)),
    };
    Configure({{2, 2}});
    cameras_.Plug(2, 2);
    Init();
    constexpr int kThreads = 4, kFrames = 8;
    // Each thread writes its own element and the test reads them after the joins, so the counters
    // need no lock.
    std::vector<int> failures(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFrames; ++i) {
                int x = -1, y = -1, r = -1, b = -1;
                // At i = 0, threads 0 and 2 send the face while 1 and 3 send the empty scene, and
                // each thread then alternates. Face and empty frames therefore keep meeting in the
                // detector.
                std::vector<uint8_t> frame = frames[(t + i) % 2];  // each call its own buffer
                const int result = CameraImageIn(frame.data(), &x, &y, &r, &b);
                // Whatever the interleaving, a reported face is the one in the picture.
                const bool sane =
                    r == 0 || (std::abs((x + r) / 2 - 176) < 25 && std::abs((y + b) / 2 - 144) < 25);
                if (result != CAMERA_IMAGE_DONE || !sane) ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
}

}  // namespace
}  // namespace ptz::testing
