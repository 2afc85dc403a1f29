// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "settings/settingsfile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

std::string typicalFile()
{
    settings::SettingsDocument doc;
    for (const char* item : {"FormVersion", "ShowCmd", "Flags", "PixelsPerInch", "MinMaxPos",
                             "NormPos", "ViewZodiac_Checked", "AlwaysOnTop_Checked", "Theme"}) {
        doc.setValue(std::string("Form1\\") + item, "1,2,3,4");
    }
    return doc.serialize();
}

// The largest file the reader takes, nested as deep as it allows, in a code page.
std::string worstFile()
{
    std::string s = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<Configuration>";
    const std::string branch = [] {
        std::string b;
        for (int k = 1; k < settings::kMaxDepth; ++k) {
            b += "<a x=\"\xE8\">\r\n";
        }
        for (int k = 1; k < settings::kMaxDepth; ++k) {
            b += "</a>";
        }
        return b;
    }();
    while (s.size() + branch.size() < settings::kMaxFileSize - 64) {
        s += branch;
    }
    return s + "</Configuration>";
}

// Start and end of a run: read the file, set the items, write and check the bytes.
void roundTrip(benchmark::State& state, const std::string& bytes)
{
    for (auto _ : state) {
        settings::SettingsDocument doc;
        if (!doc.parse(bytes)) {
            state.SkipWithError("the file does not read");
            break;
        }
        doc.setValue("Form1\\FormVersion", "0");
        const std::string out = doc.serialize();
        benchmark::DoNotOptimize(doc.readsBackFrom(out));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}

void BM_SettingsTypicalFile(benchmark::State& state)
{
    roundTrip(state, typicalFile());
}
BENCHMARK(BM_SettingsTypicalFile);

void BM_SettingsLargestDeepestFile(benchmark::State& state)
{
    roundTrip(state, worstFile());
}
BENCHMARK(BM_SettingsLargestDeepestFile)->Unit(benchmark::kMillisecond);

} // namespace
