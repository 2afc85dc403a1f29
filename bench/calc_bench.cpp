// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "calculator/calcage.h"
#include "signs/calcsigns.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <limits>

namespace {

// One press of Go: every text, with the sign strip shown.
void BM_CalcAge(benchmark::State& state)
{
    const calculator::AgeInputs in{calendar::encodeDate(2013, 3, 1), 28, 14,
                                   calendar::encodeDate(2013, 5, 1), true};
    for (auto _ : state)
        benchmark::DoNotOptimize(calculator::CalcAge(in));
}
BENCHMARK(BM_CalcAge);

// The same with a due date millions of years away (longer year digits, far-era decoding).
void BM_CalcAgeExtremeParameters(benchmark::State& state)
{
    const calculator::AgeInputs in{
        calendar::encodeDate(2013, 3, 1), std::numeric_limits<std::int32_t>::max(),
        std::numeric_limits<std::int32_t>::min(), calendar::encodeDate(2013, 5, 1), true};
    for (auto _ : state)
        benchmark::DoNotOptimize(calculator::CalcAge(in));
}
BENCHMARK(BM_CalcAgeExtremeParameters);

void BM_CalcSigns(benchmark::State& state)
{
    calendar::Date date = calendar::encodeDate(2013, 3, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(signs::CalcSigns(date));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CalcSigns);

} // namespace
