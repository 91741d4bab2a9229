/*
 * Builds and checks the head's six-byte frames; building and parsing share one checksum function,
 * so both cover the same first five bytes.
 */
#include "ptzlink/drivers/XorFrame.h"

namespace ptz::xorframe {

std::uint8_t Checksum(const std::uint8_t* frame) {
    return static_cast<std::uint8_t>(frame[0] ^ frame[1] ^ frame[2] ^ frame[3] ^ frame[4]);
}

Frame Build(std::uint8_t command, std::uint8_t data1, std::uint8_t data2, std::uint8_t address) {
    Frame f{address, 0x00, command, data1, data2, 0};
    f[5] = Checksum(f.data());
    return f;
}

Frame BuildValue(std::uint8_t command, std::uint16_t value, std::uint8_t address) {
    // Value 0x1234 with command 0x07 and address 1 gives the bytes 01 00 07 34 12 and the checksum
    // 20.
    return Build(command, static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8),
                 address);
}

bool ParseReply(const std::uint8_t* reply, std::size_t length, std::uint16_t* value) {
    if (reply == nullptr || length != 6 || Checksum(reply) != reply[5]) return false;
    if (value != nullptr) *value = static_cast<std::uint16_t>(reply[3] | (reply[4] << 8));
    return true;
}

}  // namespace ptz::xorframe
