// libFuzzer entry for the Canon VC-C reply parsing (build with clang and -DPTZLINK_FUZZERS=ON).
#include <cstdlib>

#include "ptzlink/drivers/tests/fuzz/CanonReplyTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!ptz::fuzz::CheckCanonReplies(data, size)) std::abort();
    return 0;
}
