// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// libFuzzer target for the settings reader: any bytes as a settings file. Findings go into
// fuzz_corpus/, which the normal test run replays.
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DOVALITH_FUZZ=ON \
//       -DOVALITH_WITH_WINDOW=OFF -DOVALITH_BENCHMARKS=OFF
//   cmake --build build-fuzz --target settingsfile_fuzz
//   mkdir -p /tmp/corpus && cp tests/settings/fuzz_corpus/* /tmp/corpus/
//   build-fuzz/tests/settings/settingsfile_fuzz /tmp/corpus \
//       -dict=tests/settings/settingsfile.dict -max_len=4096 -max_total_time=600

#include "settingsfile_roundtrip.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string problem =
        settings::checkRoundTrip(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
