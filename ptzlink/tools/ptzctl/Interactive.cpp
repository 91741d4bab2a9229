#include "ptzlink/tools/ptzctl/Interactive.h"

#include <Ptzlink.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "ptzlink/tools/ptzctl/ExitCode.h"
#include "ptzlink/tools/ptzctl/KeyDecoder.h"

namespace ptzctl {
namespace {

constexpr int kPelcoD = 10;  // its position calls store and recall presets instead

// Raw, unechoed input while the loop runs; restores the terminal afterwards.
class RawTerminal {
  public:
    // Only a terminal whose settings could be read is changed; a pipe or a file leaves active_
    // false, and the destructor then restores nothing.
    explicit RawTerminal(int fd) : fd_(fd), active_(isatty(fd) && tcgetattr(fd, &saved_) == 0) {
        if (!active_) return;
        termios raw = saved_;
        // Without ICANON each key arrives at once, and Ctrl-D comes as byte 4 instead of ending
        // the input. ISIG is left set, so Ctrl-C still raises its signal.
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        // One byte minimum and no timer: read blocks until a key is pressed rather than returning
        // 0, which the loop would take for end of input.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(fd_, TCSANOW, &raw);
    }
    ~RawTerminal() {
        if (active_) tcsetattr(fd_, TCSANOW, &saved_);
    }
    bool active() const { return active_; }

  private:
    int fd_;
    // Must stay declared before active_: members are initialised in this order, and the
    // initialiser of active_ fills saved_. The other way round, the empty braces would wipe the
    // settings to be restored.
    termios saved_{};
    bool active_;
};

struct Action {
    const char* name;
    _CAMERA_RETURN (*run)();
};

// Stands in as the action of the position key. Nothing has to be called, because Show reads the
// position after every handled key anyway.
_CAMERA_RETURN ReadOnly() {
    return CAMERA_OK;
}

// The action of a key, or null for keys without one.
const Action* ActionOf(const Key& key) {
    // Static, so the returned pointers stay valid after the call.
    static const Action kUpA{"up", &CameraUp}, kDownA{"down", &CameraDown}, kLeftA{"left", &CameraLeft},
        kRightA{"right", &CameraRight}, kStopA{"stop", &CameraStop}, kZoomInA{"zoom in", &CameraZoomIn},
        kZoomOutA{"zoom out", &CameraZoomOut}, kZoomStopA{"zoom stop", &CameraZoomStop},
        kHomeA{"home", &CameraHome}, kBrightA{"bright up", &CameraBrightUp},
        kDarkA{"bright down", &CameraBrightDown}, kOnA{"power on", &CameraPowerOn},
        kOffA{"power off", &CameraPowerOff}, kPosA{"position", &ReadOnly};
    switch (key.kind) {
        case KeyKind::kUp:
            return &kUpA;
        case KeyKind::kDown:
            return &kDownA;
        case KeyKind::kLeft:
            return &kLeftA;
        case KeyKind::kRight:
            return &kRightA;
        case KeyKind::kChar:
            break;
        case KeyKind::kNone:
            return nullptr;
    }
    switch (key.ch) {
        case ' ':
        case 's':
            return &kStopA;
        case '+':
        case '=':
            return &kZoomInA;
        case '-':
            return &kZoomOutA;
        case 'z':
            return &kZoomStopA;
        case 'h':
            return &kHomeA;
        case 'b':
            return &kBrightA;
        case 'd':
            return &kDarkA;
        case 'o':
            return &kOnA;
        case 'f':
            return &kOffA;
        case 'p':
            return &kPosA;
        default:
            return nullptr;
    }
}

const char* ResultText(int result) {
    switch (result) {
        case CAMERA_OK:
            return "ok";
        case CAMERA_NOT_SELECTED:
            return "no camera";
        case CAMERA_NOT_READY:
            return "refused";
        default:
            return "failed";
    }
}

std::string PositionText(const Session& session) {
    if (session.typeCode() == kPelcoD) return "position: - (Pelco-D keeps presets only)";
    int pan = 0, tilt = 0;
    unsigned short zoom = 0;
    if (CameraGetPos(&pan, &tilt, &zoom) != CAMERA_OK) return "position: unknown";
    return "position: pan " + std::to_string(pan) + " tilt " + std::to_string(tilt) + " zoom " +
           std::to_string(zoom);
}

void Show(std::FILE* out, bool screen, const Session& session, const std::string& last) {
    const std::string camera = "camera " + std::to_string(session.ordinal()) + " of " +
                               std::to_string(session.cameraCount()) + " (slot " +
                               std::to_string(session.slot()) + ", " +
                               TypeName(session.typeCode(), session.slot()) + ")";
    if (screen) {
        // The escape codes move the cursor to the top left and clear to the end of the screen, so
        // each report replaces the one before.
        std::fprintf(out,
                     "\x1b[H\x1b[J%s\n"
                     "arrows move  space stop  +/- zoom  z zoom stop  h home  b/d brightness\n"
                     "o/f power  p position  n next camera  q quit\n\n%s\n%s\n",
                     camera.c_str(), last.c_str(), PositionText(session).c_str());
    } else {
        std::fprintf(out, "%s | %s | %s\n", camera.c_str(), last.c_str(), PositionText(session).c_str());
    }
    // Output to a pipe is normally held back in a full buffer; flushing lets a reader get the
    // answer to each key before sending the next.
    std::fflush(out);
}

}  // namespace

int RunInteractive(Session& session, std::FILE* out) {
    RawTerminal terminal(STDIN_FILENO);
    const bool screen = terminal.active();
    KeyDecoder decoder;
    Show(out, screen, session, "ready");
    unsigned char byte;
    // End of input and a read error both end the loop like the quit key, with the same exit code.
    while (read(STDIN_FILENO, &byte, 1) == 1) {
        const Key key = decoder.Feed(byte);
        if (key.kind == KeyKind::kNone) continue;
        if (key.kind == KeyKind::kChar && (key.ch == 'q' || key.ch == 4)) break;  // q or Ctrl-D
        std::string last;
        if (key.kind == KeyKind::kChar && key.ch == 'n') {
            std::string message;
            // Wraps round: with 3 cameras, 2 is followed by 0. This needs at least one configured
            // camera, since the count is the divisor.
            const int next = (session.ordinal() + 1) % session.cameraCount();
            // A failed selection does not end the loop; its message is shown as the last action,
            // and pressing n again goes on to the following camera.
            last = session.Select(next, &message) == kExitOk ? "selected" : message;
        } else if (const Action* action = ActionOf(key)) {
            // The library's result is shared and sticks at 0 after a success; the status call sets
            // it back to "not ready" first wherever the camera cannot report its power (and says
            // ready for such a camera without touching that).
            CameraStatus();
            last = std::string(action->name) + ": " + ResultText(action->run());
        } else {
            continue;
        }
        Show(out, screen, session, last);
    }
    if (screen) std::fprintf(out, "\n");
    return kExitOk;
}

}  // namespace ptzctl
