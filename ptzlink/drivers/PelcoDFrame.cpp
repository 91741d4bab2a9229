/*
 * Builds Pelco-D frames and limits speeds to what a data byte may carry.
 */
#include "ptzlink/drivers/PelcoDFrame.h"

namespace ptz::pelcod {

// The sync byte stays out of the sum: address 1, up at speed 0x20 gives 0x01 + 0x08 + 0x20 = 0x29.
std::uint8_t Checksum(const Frame& frame) {
    unsigned sum = 0;
    for (int i = 1; i <= 5; ++i) sum += frame[i];
    return static_cast<std::uint8_t>(sum & 0xFF);
}

Frame Build(std::uint8_t command1, std::uint8_t command2, std::uint8_t data1, std::uint8_t data2,
            std::uint8_t address) {
    Frame f{kSync, address, command1, command2, data1, data2, 0};
    f[6] = Checksum(f);
    return f;
}

std::uint8_t SpeedByte(int speed) {
    const auto low = static_cast<std::uint8_t>(static_cast<unsigned>(speed) & 0xFF);
    return low > kMaxSpeed ? kMaxSpeed : low;
}

}  // namespace ptz::pelcod
