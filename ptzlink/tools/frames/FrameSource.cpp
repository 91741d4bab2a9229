/*
 * Turns a source name into a list of ffmpeg inputs and reads raw pictures from one ffmpeg child
 * process at a time. The constructor builds the list once; each request for a frame goes to the
 * current reader, and when that runs dry OpenNext replaces it with a reader for the next input. A
 * reader owns its child, the pipe and, for a folder, the temporary list file, so replacing it also
 * ends that child. A failed input is not told apart from a finished one: both just move on.
 */
#include "ptzlink/tools/frames/FrameSource.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace frames {
namespace {

bool IsPicture(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* e : {".png", ".jpg", ".jpeg", ".bmp", ".ppm", ".pgm", ".tif", ".tiff", ".webp"})
        if (ext == e) return true;
    return false;
}

bool IsFolder(const std::string& source) {
    std::error_code ec;
    return std::filesystem::is_directory(source, ec);
}

// The runs of pictures of the same kind in a folder, in name order (one ffmpeg for all of them is
// much faster than one per picture).
std::vector<std::vector<std::string>> PictureGroups(const std::string& source) {
    std::error_code ec;
    std::vector<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(source, ec))
        if (entry.is_regular_file() && IsPicture(entry.path())) pictures.push_back(entry.path().string());
    // directory_iterator promises no order, so this sort decides the frame order. It compares
    // text: "10.png" comes before "9.png".
    std::sort(pictures.begin(), pictures.end());
    std::vector<std::vector<std::string>> groups;
    for (const std::string& p : pictures) {
        auto ext = std::filesystem::path(p).extension();
        // A new group starts whenever the extension changes, which keeps name order: a.png, b.png,
        // c.jpg, d.png give three groups, [a, b], [c] and [d].
        if (groups.empty() || std::filesystem::path(groups.back().back()).extension() != ext)
            groups.emplace_back();
        groups.back().push_back(p);
    }
    return groups;
}

// What to read in turn: for a folder the picture groups, otherwise the ffmpeg input arguments.
std::vector<std::vector<std::string>> Inputs(const std::string& source) {
    if (IsFolder(source)) return PictureGroups(source);
    // A device name is accepted by its prefix alone; whether it opens shows only when ffmpeg runs.
    if (source.rfind("/dev/video", 0) == 0) return {{"-f", "v4l2", "-i", source}};
    std::error_code ec;
    if (!std::filesystem::exists(source, ec)) return {};
    return {{"-i", source}};
}

// A concat list naming `pictures` for ffmpeg, in a temporary file that goes with the object.
class PictureList {
  public:
    explicit PictureList(const std::vector<std::string>& pictures) {
        char name[] = "/tmp/ptz-frames-XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) return;
        path_ = name;
        std::string text = "ffconcat version 1.0\n";
        for (const std::string& p : pictures) {
            std::string quoted;
            // A quote cannot be escaped inside single quotes, so it closes them, adds an escaped
            // quote and reopens them: it's.png becomes 'it'\''s.png'.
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

}  // namespace

// ffmpeg decoding one input into raw frames on a pipe.
class FrameSource::Reader {
  public:
    Reader(const std::vector<std::string>& input, bool folder) {
        if (folder) {
            list_ = std::make_unique<PictureList>(input);
            Start({"-f", "concat", "-safe", "0", "-i", list_->path()});
        } else {
            Start(input);
        }
    }
    // Closing the read end first means a child blocked on a full pipe cannot stay stuck there;
    // waitpid then reaps it. The list file is a member, so it is removed only after this body,
    // when ffmpeg no longer needs it.
    ~Reader() {
        if (fd_ >= 0) close(fd_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool Next(std::vector<uint8_t>& frame) {
        frame.resize(kFrameBytes);
        std::size_t got = 0;
        // One read from a pipe usually gives less than the 304128 bytes of a frame, so the pieces
        // are gathered. End of stream in mid-frame returns false, and the partial data left in the
        // buffer is not a frame.
        while (fd_ >= 0 && got < kFrameBytes) {
            ssize_t n = read(fd_, frame.data() + got, kFrameBytes - got);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        return got == kFrameBytes;
    }

  private:
    void Start(const std::vector<std::string>& input) {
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
            // Reached only when execvp fails. _exit skips the destructors and stdio flushing that
            // belong to the parent.
            _exit(127);
        }
        // The parent must drop its write end, or read would never report the end of the stream
        // after ffmpeg exits.
        close(fds[1]);
        fd_ = pid_ > 0 ? fds[0] : -1;
        if (pid_ <= 0) close(fds[0]);
    }

    std::unique_ptr<PictureList> list_;
    pid_t pid_ = -1;
    int fd_ = -1;
};

bool FrameSourceExists(const std::string& source) {
    return !Inputs(source).empty();
}

FrameSource::FrameSource(std::string source, bool repeat)
    : source_(std::move(source)), repeat_(repeat), inputs_(Inputs(source_)) {}

FrameSource::~FrameSource() = default;

bool FrameSource::OpenNext() {
    reader_.reset();
    if (next_ == inputs_.size()) {
        // Start again only when the last round gave something, so an unreadable source ends.
        if (!repeat_ || !delivered_) return false;
        next_ = 0;
        delivered_ = false;
    }
    // next_ moves on before anything is read, so an input that yields no frame is passed over
    // instead of being tried again in the same round.
    reader_ = std::make_unique<Reader>(inputs_[next_++], IsFolder(source_));
    return true;
}

bool FrameSource::Next(std::vector<uint8_t>& frame) {
    if (inputs_.empty()) return false;
    while (!reader_ || !reader_->Next(frame)) {
        if (!OpenNext()) return false;
    }
    delivered_ = true;
    return true;
}

}  // namespace frames
