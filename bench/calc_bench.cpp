#include "calculator/calcage.h"

#include <benchmark/benchmark.h>

static void BM_CalcAge(benchmark::State& state)
{
    calculator::AgeInputs in{calendar::EncodeDate(2013, 3, 1), 28, 14,
                             calendar::EncodeDate(2013, 5, 1), true};
    for (auto _ : state)
        benchmark::DoNotOptimize(calculator::CalcAge(in));
}
BENCHMARK(BM_CalcAge);
