// libFuzzer entry for the VISCA answer parsing (build with clang and -DPTZLINK_FUZZERS=ON).
#include <cstdlib>

#include "ptzlink/drivers/tests/fuzz/ViscaReplyTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!ptz::fuzz::CheckViscaReplies(data, size)) std::abort();
    return 0;
}
