// The keys that a terminal's bytes make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ptzlink/tools/ptzctl/KeyDecoder.h"

namespace ptzctl {
namespace {

// The keys of a byte string, written as "U D L R" for the cursor keys and the character otherwise.
std::string Keys(const std::string& bytes) {
    KeyDecoder decoder;
    std::string out;
    for (unsigned char b : bytes) {
        const Key k = decoder.Feed(b);
        switch (k.kind) {
            case KeyKind::kUp:
                out += 'U';
                break;
            case KeyKind::kDown:
                out += 'D';
                break;
            case KeyKind::kLeft:
                out += 'L';
                break;
            case KeyKind::kRight:
                out += 'R';
                break;
            case KeyKind::kChar:
                out += k.ch;
                break;
            case KeyKind::kNone:
                break;
        }
    }
    return out;
}

TEST(KeyDecoderTest, CursorKeysInBothModesAndPlainCharacters) {
    const struct {
        std::string bytes, keys;
    } cases[] = {
        {"\x1b[A\x1b[B\x1b[C\x1b[D", "UDRL"},  // normal cursor mode
        {"\x1bOA\x1bOD", "UL"},                // application cursor mode
        {"+-q ", "+-q "},
        {"\x1b[1;5C+", "+"},  // a modified arrow is dropped whole
        {"\x1b[5~h", "h"},    // page up is dropped
        {"\x1bq", "q"},       // a lone ESC leaves the next key alone
        {"\x1b[", ""},        // an unfinished sequence gives nothing yet
    };
    for (const auto& c : cases) EXPECT_EQ(Keys(c.bytes), c.keys) << c.keys;
}

}  // namespace
}  // namespace ptzctl
