// 'ptzctl track': the real binary and shared library follow a face in a folder of pictures and in
// a video file, decoded by ffmpeg, and step a simulated Canon camera towards it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ptzlink/tools/camsim/Catalog.h"
#include "ptzlink/tools/camsim/SceneCamera.h"
#include "ptzlink/tools/camsim/WorkFolder.h"
#include "testing/process/RunProgram.h"

namespace {

using ::testing::HasSubstr;

using test_support::Outcome;
using test_support::RunProgram;

// One camera of type 2 in slot 1 and a folder of identical pictures. The pictures don't react to
// the camera's moves, so the face stays off centre however far the camera turns.
class TrackCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        camera_ = camsim::MakeCamera("vc-c4");
        ASSERT_TRUE(camera_ && camera_->Start());
        folder_.MapPort(1, camera_->Path());
        folder_.Set("Ptzlink", "Total", "1");
        folder_.Set("Ptzlink", "CameraDevice1", "2");
        // Seventeen pictures with a face 120 pixels right of and 80 above the centre.
        camsim::SceneImage face;
        // Receives the channel count of the file. The closing 3 in the call makes stb_image
        // deliver three bytes per pixel whatever that count is, which the size computed below
        // relies on.
        int n = 0;
        unsigned char* rgb =
            stbi_load((std::string(PTZ_SCENES_DIR) + "/face.png").c_str(), &face.width, &face.height, &n, 3);
        ASSERT_TRUE(rgb);
        face.rgb.assign(rgb, rgb + face.width * face.height * 3);
        stbi_image_free(rgb);
        // The centre of a 352 by 288 picture is (176, 144). A face at (296, 64) is 296 - 176 = 120
        // to the right and 144 - 64 = 80 above, as y grows downwards.
        camsim::SceneImage picture = camsim::MakeScene(352, 288, face, 296, 64, 80);
        pictures_ = folder_.path() + "/pictures";
        std::filesystem::create_directories(pictures_);
        for (int i = 0; i < 17; ++i) {
            char name[64];
            // Names run from /f00.png to /f16.png. The two digits keep name order equal to number
            // order and match the %02d pattern given to ffmpeg.
            std::snprintf(name, sizeof name, "/f%02d.png", i);
            ASSERT_TRUE(stbi_write_png((pictures_ + name).c_str(), 352, 288, 3, picture.rgb.data(), 352 * 3));
        }
    }

    // Frames of the output that reported a face.
    static int FaceLines(const std::string& out) {
        // Frames without a face read ": no face", which the pattern with its colon doesn't match.
        int n = 0;
        for (std::size_t p = out.find(": face "); p != std::string::npos; p = out.find(": face ", p + 1)) ++n;
        return n;
    }

    // 0x8000 is the middle of both axes. The limits are lower bounds, so the test fixes the
    // direction and a least distance but not the exact step.
    void ExpectCameraTurnedRightAndUp() {
        camera_->WaitForQuiet(std::chrono::milliseconds(200), std::chrono::seconds(10));
        camsim::CameraState s = camera_->State();
        EXPECT_GT(s.pan, 0x8000 + 60) << "the camera turns right, towards the face";
        EXPECT_GT(s.tilt, 0x8000 + 40) << "and up";
    }

    camsim::WorkFolder folder_;
    std::unique_ptr<camsim::SimulatedCamera> camera_;
    std::string pictures_;
};

TEST_F(TrackCommandTest, FolderOfPicturesStepsTheCameraAndWritesAnnotatedFrames) {
    const std::string annotated = folder_.path() + "/annotated";
    Outcome r = RunProgram(folder_.path(),
                           {PTZCTL_PATH, "-C", folder_.path(), "track", pictures_, "--out", annotated});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("frame 0: face "));
    EXPECT_THAT(r.out, HasSubstr("17 frames, 17 processed"));
    // Frames 0 to 8 report a face (9), frames 9 to 14 report none (6), and frames 15 and 16 report
    // one again (2), which adds up to 17.
    EXPECT_EQ(FaceLines(r.out), 9 + 2) << "the six frames after the move are not reported\n" << r.out;
    EXPECT_THAT(r.out, HasSubstr("frame 14: no face"));
    EXPECT_THAT(r.out, HasSubstr("frame 15: face "));
    int written = 0;
    for (const auto& e : std::filesystem::directory_iterator(annotated))
        written += e.path().extension() == ".png";
    // Pictures are written for the frames without a reported face too, hence 17 and not 11.
    EXPECT_EQ(written, 17);
    ExpectCameraTurnedRightAndUp();
}

TEST_F(TrackCommandTest, VideoFileIsDecodedFrameByFrame) {
    // FFV1 is lossless, so compression doesn't blur the face. The test needs ffmpeg on the PATH.
    const std::string video = folder_.path() + "/face.mkv";
    Outcome encode =
        RunProgram(folder_.path(), {"ffmpeg", "-nostdin", "-loglevel", "error", "-framerate", "15", "-i",
                                    pictures_ + "/f%02d.png", "-c:v", "ffv1", video});
    ASSERT_EQ(encode.code, 0) << encode.err;
    Outcome r =
        RunProgram(folder_.path(), {PTZCTL_PATH, "-C", folder_.path(), "track", video, "--frames", "10"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("10 frames, 10 processed"));
    // --frames 10 ends the run at frame 9, the first one after the move, so nine of the ten report
    // a face.
    EXPECT_EQ(FaceLines(r.out), 9) << r.out;
    ExpectCameraTurnedRightAndUp();
}

// The camera and the configuration are in order here, so code 2 can only come from the source.
TEST_F(TrackCommandTest, MissingSourceIsAUsageError) {
    Outcome r = RunProgram(folder_.path(),
                           {PTZCTL_PATH, "-C", folder_.path(), "track", folder_.path() + "/nothing.mkv"});
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("no frames"));
}

}  // namespace
