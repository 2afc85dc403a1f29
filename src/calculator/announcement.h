// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#pragma once

// What a screen reader says after a calculation, built from the values rather than from the
// captions: one short sentence, single-spaced, in the order the window shows the results.

#include "calculator/calcage.h"

#include <string>
#include <string_view>

namespace calculator {

inline constexpr std::string_view kInputsResetAnnouncement = "Inputs reset";
inline constexpr std::string_view kPanelOpenAnnouncement = "Results panel open";
inline constexpr std::string_view kPanelClosedAnnouncement = "Results panel closed";

// "23rd September 2027": the date phrase with single spaces.
std::string spokenDate(Date date);

// "Due date 23rd September 2027, between 9th September and 7th October 2027; conception
// 20th December 2026; foetal age 10 weeks 3 days". The earlier end of the window drops its
// year when both ends share it.
std::string resultsAnnouncement(const AgeInputs& inputs);

// "Due date 23rd September 2027": what a first day found elsewhere will give.
std::string dueDateAnnouncement(Date dueDate);

// What a screen reader hears on each result label, from the values of one calculation.
struct SpokenResults
{
    std::string dueDate;    // "Due date: 6th December 2013"
    std::string dueWindow;  // "Due window: between 22nd November and 20th December 2013"
    std::string conception; // "Conception date: 15th March 2013"
    std::string foetalAge;  // "Foetal age: 6 weeks 5 days"
    std::string season;     // "Season: Summer"
    std::string signs;      // "Sign: Pisces; year: Yin Water Snake"; empty when not wanted
};
SpokenResults spokenResults(const AgeResult& result);

// A text with every gestational age written weeks+days ("10+0", "12+3") spelled out as
// "10 weeks 0 days", "12 weeks 3 days": a screen reader reads "10+0" as "ten plus zero".
// Other numbers and signs are left as they are.
std::string spokenGestation(std::string_view text);

} // namespace calculator
