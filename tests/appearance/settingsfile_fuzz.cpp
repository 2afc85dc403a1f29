// libFuzzer target for the settings reader: any bytes as a settings file. Built with
// -DOVALITH_FUZZ=ON and clang; findings go into fuzz_corpus/, which the normal test run replays.

#include "settingsfile_roundtrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem =
        appearance::checkRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
