// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// Every dialog, and the window, within a 1920x1080 screen at the scale of the run: ctest runs
// these at 1, 2, 2.5 and 3 (QT_SCALE_FACTOR), on an offscreen screen of that size (main below).
#include "support/window_fixture.h"

#include "calculator/calcage.h"
#include "calendar/civil.h"
#include "dialogs/detailsdialog.h"
#include "dialogs/startfrom.h"
#include "styles/messagebox.h"
#include "widgets/appresources.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

using namespace windowtest;

constexpr calendar::Date kToday = calendar::encodeDate(2013, 5, 1);

std::string describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

double scale()
{
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
               ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
               : 1.0;
}

// The window lies within the screen's available area, its dialog buttons outside any scrolling
// part, and every button whole on screen: inside each of its parents up to the window, or up to
// the scroll area that brings it into view.
void expectWithinScreen(QWidget* window, QSize screenSize = QSize(1920, 1080))
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents(); // settled: a change of size is followed on the next turn
    const QScreen* screen = window->screen();
    ASSERT_TRUE(screen);
    const QRect available = screen->availableGeometry();
    EXPECT_EQ(available.size(),
              QSize(qRound(screenSize.width() / scale()), qRound(screenSize.height() / scale())))
        << "the run's screen";
    EXPECT_TRUE(available.contains(window->frameGeometry()))
        << describe(window->frameGeometry()) << " in " << describe(available);

    for (QDialogButtonBox* box : window->findChildren<QDialogButtonBox*>()) {
        for (QWidget* outer = box->parentWidget(); outer != window; outer = outer->parentWidget())
            EXPECT_FALSE(qobject_cast<QScrollArea*>(outer)) << "the buttons scroll away";
    }
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (!button->isVisibleTo(window) || qobject_cast<QScrollBar*>(button->parentWidget()))
            continue;
        SCOPED_TRACE(str(button->objectName() + u' ' + button->text()));
        for (QWidget* outer = button->parentWidget(); outer; outer = outer->parentWidget()) {
            if (qobject_cast<QScrollArea*>(outer->parentWidget()))
                break; // the viewport: scrolling reaches the rest
            const QRect at(button->mapTo(outer, QPoint(0, 0)), button->size());
            EXPECT_TRUE(outer->rect().contains(at))
                << describe(at) << " in " << str(outer->objectName()) << ' '
                << describe(outer->rect());
            if (outer == window)
                break;
        }
    }
}

// Where the content is taller or wider than its part of the dialog, a scroll bar reaches it;
// where it fits, the dialog shows no scroll bar and no more room than it needs.
void expectContentReachable(QWidget* window)
{
    for (QScrollArea* area : window->findChildren<QScrollArea*>()) {
        const QWidget* content = area->widget();
        ASSERT_TRUE(content);
        const QSize room = area->viewport()->size();
        EXPECT_EQ(content->height() > room.height(), area->verticalScrollBar()->isVisible())
            << content->height() << " in " << room.height();
        EXPECT_EQ(content->width() > room.width(), area->horizontalScrollBar()->isVisible())
            << content->width() << " in " << room.width();
        EXPECT_GE(content->height(), content->sizeHint().height()) << "content squeezed";
        if (scale() <= 1.0) {
            EXPECT_FALSE(area->verticalScrollBar()->isVisible()) << "scrolls at 1x";
            EXPECT_EQ(room.height(), content->sizeHint().height());
        }
    }
}

class Fit : public WindowTest
{};

TEST_F(Fit, DetailsDialog)
{
    calculator::AgeInputs inputs;
    inputs.firstDay = calendar::encodeDate(2013, 3, 1);
    inputs.today = kToday;
    dialogs::DetailsDialog dialog(inputs, QDate(2013, 5, 1), {}, nullptr);
    dialog.show();
    expectWithinScreen(&dialog);
    expectContentReachable(&dialog);
    // The buttons that matter most are on screen whatever the scale.
    EXPECT_TRUE(dialog.closeButton()->isVisible());
    EXPECT_TRUE(dialog.printButton()->isVisible());
}

TEST_F(Fit, StartFromDialogOnEachPage)
{
    dialogs::StartFromDialog dialog(kToday, calendar::encodeDate(2013, 12, 6), nullptr);
    dialog.show();
    for (QRadioButton* way :
         {dialog.fields().scanWay, dialog.fields().transferWay, dialog.fields().conceptionWay}) {
        SCOPED_TRACE(str(way->text()));
        way->click();
        QCoreApplication::processEvents();
        expectWithinScreen(&dialog);
        expectContentReachable(&dialog);
        EXPECT_TRUE(dialog.okButton()->isVisible());
    }
    // A message beside a field, once the dialog is on screen: it grows with its content.
    dialog.fields().transferWay->click();
    dialog.fields().transferDate->setDate(QDate(2014, 9, 24));
    dialog.fields().transferDate->setFocus();
    QTest::qWait(50);
    ASSERT_FALSE(dialog.fields().transferDateMessage->text().isEmpty());
    expectWithinScreen(&dialog);
    expectContentReachable(&dialog);
}

TEST_F(Fit, MessageBoxWithALongMessage)
{
    const QString text = QStringLiteral("The settings file cannot be written: ") +
                         QString(QStringLiteral("/a/folder/deep/down")).repeated(12);
    const auto box = styles::makeMessageBox(QMessageBox::Critical, QStringLiteral("Ovalith"), text,
                                            QMessageBox::Close, nullptr);
    box->show();
    expectWithinScreen(box.get());
}

TEST_F(Fit, MainWindowWithEveryStripShown)
{
    TForm1& window = open();
    window.components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
    window.components().Calculate->click(); // opens the information panel too
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.components().PnlInfo->isVisible());
    expectWithinScreen(&window);
}

// A screen with less room than the window needs at large scales (a panel takes the rest): the
// window stays within it, and its client area scrolls rather than running off the screen.
TEST_F(Fit, MainWindowOnAScreenWithLessRoom)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2)
        GTEST_SKIP() << "the caller chose a platform with one screen";
    QScreen* small = screens[1];
    TForm1& window = open();
    window.components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
    window.components().Calculate->click();
    QCoreApplication::processEvents();
    window.windowHandle()->setScreen(small);
    window.move(small->availableGeometry().topLeft());
    QCoreApplication::processEvents();
    ASSERT_EQ(window.screen(), small);
    expectWithinScreen(&window, QSize(1920, 960));

    auto* area = qobject_cast<QScrollArea*>(window.centralWidget());
    ASSERT_NE(area, nullptr);
    const QWidget* client = area->widget();
    const bool overflows = client->height() > area->viewport()->height();
    EXPECT_EQ(overflows, area->verticalScrollBar()->isVisible());
    // At 1x it fits: the area is exactly the client, with nothing to scroll.
    if (scale() <= 1.0) {
        EXPECT_FALSE(overflows);
        EXPECT_EQ(area->size(), client->size());
    }
    if (overflows) {
        // The lowest strip comes into view when scrolled to the end.
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        const QWidget* bottom = window.components().pnlBottom;
        const QRect shown(bottom->mapTo(area->viewport(), QPoint(0, 0)), bottom->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown));
    }
}

} // namespace

int main(int argc, char** argv)
{
    // A 1920x1080 desktop screen, unless the caller chose a platform.
    QTemporaryFile screen;
    if (qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("offscreen")) ==
            QStringLiteral("offscreen") &&
        screen.open()) {
        screen.write(R"({ "screens": [ { "name": "desktop", "x": 0, "y": 0, "width": 1920,
            "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 },
          { "name": "panelled", "x": 1920, "y": 0, "width": 1920, "height": 960,
            "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] })");
        screen.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screen.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    widgets::registerFonts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
