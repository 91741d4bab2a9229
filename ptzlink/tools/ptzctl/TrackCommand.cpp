#include "ptzlink/tools/ptzctl/TrackCommand.h"

#include <Ptzlink.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FrameMarks.h"
#include "ptzlink/tools/ptzctl/ExitCode.h"

namespace ptzctl {
namespace {

constexpr int kWidth = 352;
constexpr int kHeight = 288;
constexpr std::size_t kFrameBytes = static_cast<std::size_t>(kWidth) * kHeight * 3;

// ffmpeg decoding one input into raw 352 x 288 bottom-up BGR frames on a pipe.
class FrameReader {
  public:
    explicit FrameReader(const std::vector<std::string>& input) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args = {"ffmpeg", "-nostdin", "-loglevel", "error"};
        args.insert(args.end(), input.begin(), input.end());
        for (const char* a : {"-fps_mode", "passthrough", "-vf", "scale=352:288,vflip", "-f", "rawvideo",
                              "-pix_fmt", "bgr24", "-"})
            args.push_back(a);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("ffmpeg", argv.data());
            _exit(127);
        }
        close(fds[1]);
        fd_ = pid_ > 0 ? fds[0] : -1;
        if (pid_ <= 0) close(fds[0]);
    }
    ~FrameReader() {
        if (fd_ >= 0) close(fd_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // The next whole frame; false at the end of the input.
    bool Next(std::vector<uint8_t>& frame) {
        frame.resize(kFrameBytes);
        std::size_t got = 0;
        while (fd_ >= 0 && got < kFrameBytes) {
            ssize_t n = read(fd_, frame.data() + got, kFrameBytes - got);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return got == kFrameBytes;
    }

  private:
    pid_t pid_ = -1;
    int fd_ = -1;
};

bool IsPicture(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* e : {".png", ".jpg", ".jpeg", ".bmp", ".ppm", ".pgm", ".tif", ".tiff", ".webp"})
        if (ext == e) return true;
    return false;
}

// A concat list naming `pictures` for ffmpeg, in a temporary file that goes with the object.
class PictureList {
  public:
    explicit PictureList(const std::vector<std::string>& pictures) {
        char name[] = "/tmp/ptzctl-track-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) return;
        path_ = name;
        std::string text = "ffconcat version 1.0\n";
        for (const std::string& p : pictures) {
            std::string quoted;
            for (char c : p) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            text += "file '" + quoted + "'\n";
        }
        bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        if (!ok) path_.clear();
    }
    ~PictureList() {
        if (!path_.empty()) unlink(path_.c_str());
    }
    PictureList(const PictureList&) = delete;
    PictureList& operator=(const PictureList&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// The ffmpeg inputs to read in turn: one for a file or a webcam; for a folder, one per run of
// pictures of the same kind (one ffmpeg for all of them is much faster than one per picture).
std::vector<std::vector<std::string>> PictureGroups(const std::string& source) {
    std::error_code ec;
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(source, ec))
        if (entry.is_regular_file() && IsPicture(entry.path())) pictures.push_back(entry.path().string());
    std::sort(pictures.begin(), pictures.end());
    std::vector<std::vector<std::string>> groups;
    for (const std::string& p : pictures) {
        auto ext = std::filesystem::path(p).extension();
        if (groups.empty() || std::filesystem::path(groups.back().back()).extension() != ext)
            groups.emplace_back();
        groups.back().push_back(p);
    }
    return groups;
}

bool IsFolder(const std::string& source) {
    std::error_code ec;
    return std::filesystem::is_directory(source, ec);
}

std::vector<std::vector<std::string>> Inputs(const std::string& source) {
    if (IsFolder(source)) return PictureGroups(source);
    if (source.rfind("/dev/video", 0) == 0) return {{"-f", "v4l2", "-i", source}};
    std::error_code ec;
    if (!std::filesystem::exists(source, ec)) return {};
    return {{"-i", source}};
}

}  // namespace

bool TrackSourceExists(const std::string& source) {
    return !Inputs(source).empty();
}

int RunTrack(const TrackOptions& options, std::FILE* out) {
    auto inputs = Inputs(options.source);
    if (inputs.empty()) {
        std::fprintf(stderr, "ptzctl: track: no frames in %s\n", options.source.c_str());
        return kExitUsage;
    }
    if (!options.outFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options.outFolder, ec);
    }
    int frameNumber = 0, processed = 0, withFace = 0;
    std::vector<uint8_t> frame;
    const bool folder = IsFolder(options.source);
    for (const auto& input : inputs) {
        std::unique_ptr<PictureList> list;
        if (folder) list = std::make_unique<PictureList>(input);
        FrameReader reader(folder ? std::vector<std::string>{"-f", "concat", "-safe", "0", "-i", list->path()}
                                  : input);
        while ((options.maxFrames == 0 || frameNumber < options.maxFrames) && reader.Next(frame)) {
            int x = 0, y = 0, right = 0, bottom = 0;
            int result = CameraImageIn(frame.data(), &x, &y, &right, &bottom);
            bool face = result == CAMERA_IMAGE_DONE && right > x && bottom > y;
            if (result == CAMERA_IMAGE_DONE) ++processed;
            if (face) {
                ++withFace;
                int cx = (x + right) / 2, cy = (y + bottom) / 2;
                std::fprintf(out, "frame %d: face %d %d %d %d, offset %+d %+d\n", frameNumber, x, y, right,
                             bottom, cx - kWidth / 2, kHeight / 2 - cy);
            } else {
                std::fprintf(out, "frame %d: %s\n", frameNumber,
                             result == CAMERA_IMAGE_DONE ? "no face" : "not processed");
            }
            if (!options.outFolder.empty() && frameNumber % std::max(1, options.every) == 0) {
                showcase::FrameCaption caption;
                caption.hasFace = face;
                caption.x = x;
                caption.y = y;
                caption.right = right;
                caption.bottom = bottom;
                caption.lines.push_back("frame " + std::to_string(frameNumber));
                char name[32];
                std::snprintf(name, sizeof name, "/track%05d.png", frameNumber);
                showcase::WritePng(options.outFolder + name,
                                   showcase::MarkFrame(frame, kWidth, kHeight, caption));
            }
            ++frameNumber;
        }
        if (options.maxFrames != 0 && frameNumber >= options.maxFrames) break;
    }
    std::fprintf(out, "%d frames, %d processed, %d with a face\n", frameNumber, processed, withFace);
    if (frameNumber == 0) {
        std::fprintf(stderr, "ptzctl: track: ffmpeg delivered no frame from %s\n", options.source.c_str());
        return kExitRefused;
    }
    return kExitOk;
}

}  // namespace ptzctl
