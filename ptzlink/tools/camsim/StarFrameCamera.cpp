/*
 * Simulates a camera that takes eleven-byte frames and confirms each one it carries out by echoing
 * it. FrameComplete cuts the byte stream, DecodeStarFrame checks the header and checksum, and
 * Answer turns the frame into a change of the shared camera state. Movement is only recorded there
 * as speed and direction; the base class turns it into positions as time passes.
 */
#include "ptzlink/tools/camsim/StarFrameCamera.h"

#include "ptzlink/tools/camsim/Catalog.h"

namespace camsim {
namespace {

std::unique_ptr<SimulatedCamera> Make(const std::string& model) {
    return std::make_unique<StarFrameCamera>(model);
}

const bool kRegistered =
    RegisterModels({{"star-2b", 5, "asterisk-framed ASCII camera (\"*2B\" frames)"}}, &Make);

}  // namespace

bool DecodeStarFrame(const uint8_t* frame, size_t length) {
    if (frame == nullptr || length != 11 || frame[0] != '*' || frame[1] != '2' || frame[2] != 'B')
        return false;
    // The two checksum bytes are raw values 0 to 15, not ASCII digits. For "*2B" 36 01 and four
    // zero bytes the sum is 0xD5, so byte 9 must be 0x0D and byte 10 must be 0x05.
    unsigned sum = 0;
    for (size_t i = 0; i <= 8; ++i) sum += frame[i];
    sum &= 0xFF;
    return frame[9] == (sum >> 4) && frame[10] == (sum & 0x0F);
}

StarFrameCamera::StarFrameCamera(const std::string& model) : SimulatedCamera(model) {
    (void)kRegistered;
    CameraState s;
    s.pan = 0x8000;
    s.tilt = 0x8000;
    s.brightness = 8;
    SetState(s);
}

int StarFrameCamera::FunctionCount() {
    auto lock = Lock();
    return functionCount_;
}

bool StarFrameCamera::FrameComplete(const Bytes& pending) const {
    // Only '*' can start a frame: anything else is handed on alone to be dropped.
    return pending.size() >= 11 || pending.front() != '*';
}

Bytes StarFrameCamera::Noise(size_t length) const {
    Bytes out;
    for (size_t i = 0; i < length; ++i) out.push_back(static_cast<uint8_t>('a' + i % 26));
    return out;
}

void StarFrameCamera::Answer(const Bytes& frame, std::vector<Reply>* replies) {
    if (!DecodeStarFrame(frame.data(), frame.size())) return;
    CameraState& s = state();
    const uint8_t kind = frame[3], code = frame[4], function = frame[6];
    if (kind == 0x36) {
        // The speed is set for a stop too; a direction of 0 is what holds an axis still. The axes
        // are independent, so code 0x01 followed by 0x04 moves up and right together.
        s.panSpeed = s.tiltSpeed = kDriveSpeed;
        switch (code) {
            case 0x00:
                s.panDirection = s.tiltDirection = 0;
                break;
            case 0x01:
                s.tiltDirection = 1;
                break;
            case 0x02:
                s.tiltDirection = -1;
                break;
            case 0x03:
                s.panDirection = -1;
                break;
            case 0x04:
                s.panDirection = 1;
                break;
            default:
                return;
        }
    } else if (kind == 0x37 && code == 0x35) {
        switch (function) {
            case '1':
                s.zoomDirection = 1;
                break;
            case '3':
                s.zoomDirection = -1;
                break;
            case '9':
                s.zoomDirection = 0;
                break;
            case 'E':
                s.brightness += 1;
                break;
            case 'F':
                s.brightness -= 1;
                break;
            case 'A':
                ++functionCount_;
                break;
            default:
                return;
        }
    } else {
        return;
    }
    // Reached only by frames that were carried out; unknown codes returned earlier without an
    // echo.
    replies->push_back({frame, 0});
}

}  // namespace camsim
