// libFuzzer entry for the configuration reader (build with clang and -DPTZLINK_FUZZERS=ON).
#include <cstdlib>

#include "ptzlink/platform/tests/fuzz/IniTextTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!ptz::fuzz::CheckIniText(data, size)) std::abort();
    return 0;
}
