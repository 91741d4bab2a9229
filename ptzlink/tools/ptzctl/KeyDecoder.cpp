#include "ptzlink/tools/ptzctl/KeyDecoder.h"

namespace ptzctl {

Key KeyDecoder::Feed(std::uint8_t byte) {
    constexpr std::uint8_t kEsc = 0x1B;
    switch (escape_) {
        case 1:
            if (byte == '[' || byte == 'O') {
                escape_ = 2;
                return {};
            }
            escape_ = 0;
            break;  // a lone ESC: the byte stands for itself
        case 2:
            escape_ = 0;
            switch (byte) {
                case 'A':
                    return {KeyKind::kUp, 0};
                case 'B':
                    return {KeyKind::kDown, 0};
                case 'C':
                    return {KeyKind::kRight, 0};
                case 'D':
                    return {KeyKind::kLeft, 0};
                default:
                    // Parameters of a longer sequence ("ESC [ 1 ; 5 C"): drop up to its final byte.
                    if (byte >= 0x20 && byte <= 0x3F) escape_ = 3;
                    return {};
            }
        case 3:
            if (byte >= 0x40 && byte <= 0x7E) escape_ = 0;
            return {};
        default:
            break;
    }
    if (byte == kEsc) {
        escape_ = 1;
        return {};
    }
    return {KeyKind::kChar, static_cast<char>(byte)};
}

}  // namespace ptzctl
