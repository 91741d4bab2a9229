// KeyDecoder: turns the bytes that a terminal sends into keys: the cursor keys (ESC [ A..D or
// ESC O A..D) and plain characters. Bytes of other escape sequences are dropped.
//
// Thread-safety: none; one decoder per input stream.
#pragma once

#include <cstdint>

namespace ptzctl {

enum class KeyKind { kNone, kUp, kDown, kLeft, kRight, kChar };

struct Key {
    KeyKind kind = KeyKind::kNone;
    char ch = 0;  // for kChar
};

class KeyDecoder {
  public:
    // Feeds one byte; returns the key it completes, or kNone while a sequence is incomplete.
    Key Feed(std::uint8_t byte);

  private:
    int escape_ = 0;  // 0 none, 1 after ESC, 2 after ESC [ or ESC O, 3 inside a longer sequence
};

}  // namespace ptzctl
