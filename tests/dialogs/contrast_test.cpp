// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// Text that low vision can read in every look, under a light, a dark and a high-contrast
// desktop palette: the placeholders of Start From and the title of the window's group box
// (fixture: support/window_fixture.h).
#include "support/window_fixture.h"

#include "dialogs/startfrom.h"
#include "styles/stylemanager.h"
#include "widgets/readablecolours.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>

#include <map>

namespace {

using namespace windowtest;
using styles::StyleManager;
using widgets::contrastRatio;

struct NamedPalette
{
    const char* name;
    QPalette palette;
};

QPalette desktopPalette(QColor window, QColor text, QColor base, QColor button)
{
    // As a desktop hands it over: the placeholder left to Qt's own rule.
    QPalette palette(text, button, button.lighter(150), button.darker(150), button.darker(120),
                     text, Qt::white, base, window);
    palette.setColor(QPalette::ButtonText, text);
    return palette;
}

class Contrast : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        m_light = QApplication::palette();
        // The system look is taken at the first switch: let it be the light one.
        StyleManager::SetStyle(QStringLiteral("Sky"));
        StyleManager::SetStyle(QStringLiteral("Windows"));
    }
    void TearDown() override
    {
        StyleManager::SetStyle(QStringLiteral("Windows"));
        QApplication::setPalette(m_light);
        WindowTest::TearDown();
    }

    std::vector<NamedPalette> palettes() const
    {
        return {{"light", m_light},
                {"dark", desktopPalette(QColor(0x2d, 0x2d, 0x2d), QColor(0xee, 0xee, 0xee),
                                        QColor(0x1e, 0x1e, 0x1e), QColor(0x3c, 0x3c, 0x3c))},
                {"high contrast", desktopPalette(Qt::black, Qt::white, Qt::black, Qt::black)}};
    }

    // Every look under every desktop palette; the embedded looks bring their own palette.
    template <class Check> void inEveryLook(Check check)
    {
        for (const QString& look : StyleManager::StyleNames()) {
            for (const NamedPalette& desktop : palettes()) {
                SCOPED_TRACE(str(look) + " look, " + desktop.name + " palette");
                StyleManager::SetStyle(QStringLiteral("Windows"));
                QApplication::setPalette(desktop.palette);
                StyleManager::SetStyle(look);
                QCoreApplication::processEvents();
                check();
            }
        }
    }

    QPalette m_light;
};

TEST_F(Contrast, PlaceholdersAreReadableOnTheirField)
{
    dialogs::StartFromDialog dialog(calendar::encodeDate(2013, 5, 1), std::nullopt, nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    inEveryLook([&] {
        for (QLineEdit* edit : {dialog.fields().scanAge, dialog.fields().crl}) {
            SCOPED_TRACE(str(edit->placeholderText()));
            ASSERT_FALSE(edit->placeholderText().isEmpty());
            // Each field in both states the dialog shows it in: chosen, and not.
            for (QRadioButton* choice :
                 {dialog.fields().scanAgeChoice, dialog.fields().crlChoice}) {
                choice->click();
                const QPalette& palette = edit->palette();
                const QPalette::ColorGroup group =
                    edit->isEnabled() ? QPalette::Active : QPalette::Disabled;
                const QColor back = palette.color(group, QPalette::Base);
                const QColor drawn =
                    widgets::composedOver(palette.color(group, QPalette::PlaceholderText), back);
                // Disabled, as readable as the look's disabled text, up to 4.5:1.
                const double least =
                    edit->isEnabled()
                        ? 4.5
                        : std::min(4.5, contrastRatio(palette.color(group, QPalette::Text), back));
                EXPECT_GE(contrastRatio(drawn, back), least)
                    << (edit->isEnabled() ? "enabled " : "disabled ") << str(drawn.name()) << " on "
                    << str(back.name());
                // Still a placeholder: not the typed text's own colour where a lighter one reads.
                if (contrastRatio(palette.color(group, QPalette::Text), back) > 7.0) {
                    EXPECT_NE(drawn, palette.color(group, QPalette::Text).toRgb());
                }
            }
        }
    });
}

// The embedded looks keep the placeholder colour of their table.
TEST_F(Contrast, EmbeddedLooksKeepTheirPlaceholderColour)
{
    dialogs::StartFromDialog dialog(calendar::encodeDate(2013, 5, 1), std::nullopt, nullptr);
    dialog.show();
    for (const QString& look : StyleManager::StyleNames().mid(1)) {
        StyleManager::SetStyle(look);
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.fields().scanAge->palette().color(QPalette::PlaceholderText),
                  QApplication::palette().color(QPalette::PlaceholderText))
            << str(look);
    }
}

// The title as drawn: the pixel of its text that stands out most from its background.
double drawnTitleContrast(QWidget* window, QGroupBox* group)
{
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = group->mapTo(window, QPoint(0, 0));
    const int titleWidth = group->fontMetrics().horizontalAdvance(group->title()) + 16;
    const QRect title =
        QRect(at, QSize(titleWidth, group->fontMetrics().height() + 2)).intersected(image.rect());
    std::map<QRgb, int> counts;
    for (int y = title.top(); y <= title.bottom(); ++y)
        for (int x = title.left(); x <= title.right(); ++x)
            ++counts[image.pixel(x, y)];
    const QColor back(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                      })->first);
    double most = 1.0;
    for (const auto& [pixel, count] : counts)
        most = std::max(most, contrastRatio(QColor(pixel), back));
    return most;
}

TEST_F(Contrast, GroupTitleIsReadable)
{
    TForm1& window = open();
    QGroupBox* group = window.components().GroupBox1;
    inEveryLook([&] { EXPECT_GE(drawnTitleContrast(&window, group), 4.5); });
    // Where black reads, the title stays black as designed.
    StyleManager::SetStyle(QStringLiteral("Windows"));
    QApplication::setPalette(m_light);
    QCoreApplication::processEvents();
    EXPECT_EQ(group->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST(ContrastRatio, KnownPairs)
{
    const struct
    {
        QColor a;
        QColor b;
        double ratio;
    } cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54}, // the lightest grey that reads on white
        {QColor(0x80, 0x80, 0x80), Qt::white, 3.95},
        {Qt::red, Qt::red, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01) << str(c.a.name() + c.b.name());
    // Half-transparent black on white is drawn mid grey.
    EXPECT_EQ(widgets::composedOver(QColor(0, 0, 0, 128), Qt::white).red(), 127);
}

} // namespace
