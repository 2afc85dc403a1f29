// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// What a screen reader hears after each action: one alert per Go, Reset and panel toggle,
// holding the outcome, with focus left where the user had it. The real program under a
// screen reader's view is tried in tests/a11y.

#include "dialogs/startfrom.h"
#include "support/window_fixture.h"
#include "widgets/announcer.h"
#include "widgets/datepicker.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

using namespace windowtest;

// What the announcer said since the last call: its alert is shown anew for each text, which
// is what a screen reader speaks (offscreen, no accessibility bus carries the event itself).
class Heard
{
public:
    explicit Heard(const widgets::Announcer* announcer)
        : m_announcer(announcer), m_seen(announcer->count())
    {}
    QStringList take()
    {
        const int fresh = m_announcer->count() - std::exchange(m_seen, m_announcer->count());
        if (fresh == 0)
            return {};
        // Only the last text is kept: more than one is reported as such.
        QStringList heard(fresh, QStringLiteral("(earlier)"));
        heard.back() = m_announcer->lastAnnouncement();
        return heard;
    }

private:
    const widgets::Announcer* m_announcer;
    int m_seen;
};

constexpr auto kWorkedExample =
    "Due date 6th December 2013, between 22nd November and 20th December 2013; conception 15th "
    "March 2013; foetal age 6 weeks 5 days";

TEST_F(WindowTest, EachActionIsAnnouncedOnceWithFocusKept)
{
    TForm1& window = open();
    ASSERT_TRUE(activate());
    const auto& c = window.components();
    c.DateTimePickerBD->setDate(QDate(2013, 3, 1));
    Heard heard(c.announcer);
    c.CycleLength->setFocus();

    struct Step
    {
        const char* name;
        std::function<void()> act;
        QStringList expected;
    };
    const QString example = QString::fromLatin1(kWorkedExample);
    const std::vector<Step> steps = {
        {"Go", [&] { c.Calculate->click(); }, {example}},
        {"Go again, the same results", [&] { c.Calculate->click(); }, {example}},
        {"Ctrl+I closes the panel",
         [&] { QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier); },
         {QStringLiteral("Results panel closed")}},
        {"Ctrl+I opens it",
         [&] { QTest::keyClick(&window, Qt::Key_I, Qt::ControlModifier); },
         {QStringLiteral("Results panel open")}},
        {"lower Go",
         [&] {
             pickDueDate(QDate(2013, 12, 13));
             c.BtnBack->click();
         },
         {QStringLiteral("Due date 13th December 2013, between 29th November and 27th December "
                         "2013; conception 22nd March 2013; foetal age 5 weeks 5 days")}},
        {"Copy Results", [&] { c.CopyResults1->trigger(); }, {QStringLiteral("Copied")}},
        {"F1", [&] { QTest::keyClick(&window, Qt::Key_F1); }, {QStringLiteral("Inputs reset")}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(heard.take(), step.expected);
        EXPECT_EQ(window.focusWidget(), c.CycleLength);
    }
}

TEST_F(WindowTest, ErrorIsSpokenByTheBoxNotAnnounced)
{
    TForm1& window = open();
    Heard heard(window.components().announcer);
    window.components().CycleLength->setText(QStringLiteral("x"));
    window.components().Calculate->click();
    EXPECT_EQ(errors.size(), 1U);
    EXPECT_TRUE(heard.take().isEmpty());
}

TEST_F(WindowTest, AnnouncerDrawsNothingAndTakesNoFocus)
{
    TForm1& window = open();
    window.components().Calculate->click();
    const widgets::Announcer* announcer = window.components().announcer;
    ASSERT_NE(announcer, nullptr);
    EXPECT_TRUE(announcer->isVisible());
    EXPECT_EQ(announcer->size(), QSize(1, 1)); // drawn by nothing, inside every window
    EXPECT_EQ(announcer->focusPolicy(), Qt::NoFocus);
}

} // namespace
