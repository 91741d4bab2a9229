// libFuzzer entry for the reply parsers (build with clang and -DPTZLINK_FUZZERS=ON).
#include <cstdlib>

#include "ptzlink/drivers/tests/fuzz/ReplyParserTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!ptz::fuzz::CheckReplyParsers(data, size)) std::abort();
    return 0;
}
