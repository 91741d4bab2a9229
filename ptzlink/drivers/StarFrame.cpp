/*
 * Builds the camera's requests and recognises its replies. Each named frame function only chooses
 * the four variable bytes, and Build adds the fixed ones and the checksum.
 */
#include "ptzlink/drivers/StarFrame.h"

namespace ptz::starframe {

std::uint8_t Checksum(const std::uint8_t* frame) {
    unsigned sum = 0;
    for (int i = 0; i <= 8; ++i) sum += frame[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

Frame Build(std::uint8_t kind, std::uint8_t code, std::uint8_t group, std::uint8_t function) {
    Frame f{'*', '2', 'B', kind, code, group, function, '0', '0', 0, 0};
    const std::uint8_t sum = Checksum(f.data());
    // The nibbles are sent as plain values, not as ASCII digits. For the stop frame bytes 0-8 add
    // up to 0x194, the checksum is 0x94, and the last two bytes are 9 and 4.
    f[9] = static_cast<std::uint8_t>(sum >> 4);
    f[10] = static_cast<std::uint8_t>(sum & 0x0F);
    return f;
}

Frame UpFrame() {
    return Build(kPanTilt, 0x01, '0', '9');
}
Frame DownFrame() {
    return Build(kPanTilt, 0x02, '0', '0');
}
Frame LeftFrame() {
    return Build(kPanTilt, 0x03, '0', '0');
}
Frame RightFrame() {
    return Build(kPanTilt, 0x04, '0', '0');
}
Frame StopFrame() {
    return Build(kPanTilt, 0x00, '0', '0');
}
Frame ZoomInFrame() {
    return Build(kOther, kOtherCode, '0', '1');
}
Frame ZoomOutFrame() {
    return Build(kOther, kOtherCode, '0', '3');
}
Frame LensStopFrame() {
    return Build(kOther, kOtherCode, '0', '9');
}
Frame BrightUpFrame() {
    return Build(kOther, kOtherCode, '1', 'E');
}
Frame BrightDownFrame() {
    return Build(kOther, kOtherCode, '1', 'F');
}
Frame FunctionFrame() {
    return Build(kOther, kOtherCode, '0', 'A');
}

bool ReplyAccepted(const std::uint8_t* reply, std::size_t length) {
    // The null and length tests must stay first, so that bytes 0 to 2 are read only when they
    // arrived.
    return reply != nullptr && length >= 3 && reply[0] == '*' && reply[1] == '2' && reply[2] == 'B';
}

}  // namespace ptz::starframe
