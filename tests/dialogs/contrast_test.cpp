// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// Text that low vision can read in every look, under a light, a dark and a high-contrast
// desktop palette: the placeholders of Start From and the title of the window's group box
// (fixture: support/window_fixture.h).
#include "support/window_fixture.h"

#include "dialogs/startfrom.h"
#include "styles/stylemanager.h"
#include "widgets/readablecolours.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>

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

// Within `area` of a drawn picture: the contrast of the pixel that stands out most from the
// area's most common colour, its background.
double drawnContrast(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    const QRect within = area.intersected(image.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            ++counts[image.pixel(x, y)];
    if (counts.empty())
        return 0.0;
    const QColor back(std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                          return a.second < b.second;
                      })->first);
    double most = 1.0;
    for (const auto& [pixel, count] : counts)
        most = std::max(most, contrastRatio(QColor(pixel), back));
    return most;
}

// The title as drawn: the pixel of its text that stands out most from its background.
double drawnTitleContrast(QWidget* window, QGroupBox* group)
{
    const QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint at = group->mapTo(window, QPoint(0, 0));
    const int titleWidth = group->fontMetrics().horizontalAdvance(group->title()) + 16;
    return drawnContrast(image, QRect(at, QSize(titleWidth, group->fontMetrics().height() + 2)));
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

// Every text of the drop-down calendar as drawn: day names, days of the month shown and of the
// months either side, weekends, the picked day, and the month and year above them.
TEST_F(Contrast, DropDownCalendarTextsAreReadable)
{
    TForm1& window = open();
    widgets::DatePicker* picker = window.components().DateTimePickerBD;
    // A month whose grid starts and ends with days of the months beside it.
    picker->setDate(QDate(2013, 5, 15));
    inEveryLook([&] {
        picker->dropDown();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        auto* calendar = popup->findChild<QCalendarWidget*>();
        ASSERT_NE(calendar, nullptr);
        QCoreApplication::processEvents();
        // Drawn at double density, where a stroke is wider than the edge that smoothing
        // lightens: the colours as a reader sees them, not the fringes of one-pixel stems.
        QImage image(popup->size() * 2, QImage::Format_RGB32);
        image.setDevicePixelRatio(2);
        image.fill(Qt::white);
        popup->render(&image);
        auto* grid = calendar->findChild<QTableView*>();
        ASSERT_NE(grid, nullptr);
        const QAbstractItemModel* model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                const QString text = index.data().toString();
                if (text.isEmpty())
                    continue;
                const QRect cell(grid->viewport()->mapTo(popup, grid->visualRect(index).topLeft()) *
                                     2,
                                 grid->visualRect(index).size() * 2);
                EXPECT_GE(drawnContrast(image, cell.adjusted(2, 2, -2, -2)), 4.5)
                    << "cell " << row << "," << column << " \"" << str(text) << "\"";
            }
        }
        for (auto* button : calendar->findChildren<QToolButton*>()) {
            if (!button->isVisible() || button->text().isEmpty())
                continue;
            const QRect area(button->mapTo(popup, QPoint(0, 0)) * 2, button->size() * 2);
            EXPECT_GE(drawnContrast(image, area.adjusted(4, 4, -4, -4)), 4.5)
                << "navigation \"" << str(button->text()) << "\"";
        }
        popup->close();
        QCoreApplication::processEvents();
    });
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
