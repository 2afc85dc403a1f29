// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// Renders the window in its main states to PNG files, for people to look at.
// Usage: render_window <output folder>   (QT_SCALE_FACTOR=1.5 or 2 gives a dense-screen look)
#include "styles/stylemanager.h"
#include "widgets/appresources.h"
#include "widgets/controls.h"
#include "widgets/datepicker.h"
#include "window/agedate.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Each block in main() builds a fresh Window, drives its controls through setters, triggers or
// simulated mouse and key input, and grabs the result into a numbered PNG. The output folder and
// scale suffix are shared by all blocks and must be set before the first save. The active style
// belongs to the whole process, so Window puts it back to "Windows" before building its form, and
// blocks that want another look set it afterwards. Failures are printed to stderr and the run goes
// on.
QString g_out;
QString g_suffix;

// grab() paints the widget and its children only, without the window frame or other top-level
// windows, which is why menus and the calendar are saved on their own.
void save(QWidget* widget, const char* name)
{
    const QString file = QDir(g_out).filePath(QString::fromLatin1(name) + g_suffix + ".png");
    if (!widget->grab().save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

struct Window
{
    // Declared before the form, so it is destroyed after it: the folder holding the settings file
    // exists for the form's whole life.
    QTemporaryDir settings;
    std::unique_ptr<TForm1> form;

    explicit Window(QDate today, QTime time = QTime(23, 59, 59))
    {
        // Each window starts as the program does, in the system look.
        styles::StyleManager::TrySetStyle(QStringLiteral("Windows"), false);
        FormOptions options;
        // Both lambdas capture by value, as the form can call them long after the constructor's
        // arguments are gone.
        options.today = [today] { return today; };
        options.now = [today, time] { return QDateTime(today, time); };
        options.settingsFile = settings.filePath(QStringLiteral("Ovalith.xml"));
        options.errorBox = [](const QString& title, const QString& text) {
            std::fprintf(stderr, "error box %s: %s\n", qPrintable(title), qPrintable(text));
        };
        form = std::make_unique<TForm1>(options);
        form->show();
        // Runs the event loop briefly so that the show and layout events are handled before the
        // first grab.
        QTest::qWait(20);
    }

    // Focus frames are drawn only in the active window.
    void activate()
    {
        form->activateWindow();
        // Waits for the activation to arrive, since it is not immediate; on a timeout the run
        // carries on after the message.
        if (!QTest::qWaitForWindowActive(form.get()))
            std::fprintf(stderr, "the window did not become active\n");
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // Must come before QApplication, whose constructor picks the platform. A platform already set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setWindowIcon(widgets::applicationIcon());
    widgets::registerFonts();
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("renders/window");
    QDir().mkpath(g_out);
    // Read from the application object because the scale factor is known only once that exists.
    const qreal scale = qApp->devicePixelRatio();
    if (scale != 1.0)
        g_suffix = QStringLiteral("@%1x").arg(scale);

    {
        // As the program starts: the clock still reads "Date / Time".
        Window w(QDate(2013, 5, 1));
        save(w.form.get(), "1-start");
        // Calls the timeout by name, so whatever is connected to it runs at once and the clock
        // shows the fixed time without waiting for a tick.
        QMetaObject::invokeMethod(w.form->components().Timer1, "timeout");
        save(w.form.get(), "2-start-clock");
    }
    {
        // The worked example: first day 1 March 2013, today 1 May 2013, Go.
        Window w(QDate(2013, 5, 1));
        QMetaObject::invokeMethod(w.form->components().Timer1, "timeout");
        w.form->components().DateTimePickerBD->setDate(QDate(2013, 3, 1));
        QTest::mouseClick(w.form->components().Calculate, Qt::LeftButton);
        save(w.form.get(), "3-go-panel-open");
        w.form->components().ViewZodiac->trigger();
        save(w.form.get(), "4-go-sign-strip-hidden");
        // Brings the strip back, so that Image1 is clicked with it showing; the next trigger hides
        // it again.
        w.form->components().ViewZodiac->trigger();
        w.form->components().Image1->click();
        w.form->components().ViewZodiac->trigger();
        save(w.form.get(), "5-panel-closed-strip-hidden");
    }
    for (const char* look : {"Light Green", "Windows", "Pink", "Sky"}) {
        // The longest texts any result can show, and a date the user picked (BtnBack enabled).
        Window w(QDate(2013, 9, 22));
        styles::StyleManager::SetStyle(QString::fromLatin1(look));
        QMetaObject::invokeMethod(w.form->components().Timer1, "timeout");
        w.form->components().DateTimePickerRD->setDate(QDate(2013, 9, 22));
        w.form->components().Image1->click();
        // The texts are written straight into the labels, after the date and panel steps so that
        // those cannot overwrite them.
        w.form->components().LblDueDate->setText(
            QStringLiteral("Due Date:  22nd  September  2013"));
        w.form->components().LblDue1->setText(QStringLiteral("(Between the 22nd  September  2013"));
        w.form->components().LblDue2->setText(QStringLiteral("and the 22nd  September  2013)"));
        w.form->components().LblConceptionDate->setText(
            QStringLiteral("Conception Date:  22nd  September  2013"));
        w.form->components().LblFoetal->setText(QStringLiteral("Foetal Age:  44  weeks ,  6 days"));
        w.form->components().LblSeason->setText(QStringLiteral("Autumn"));
        w.form->components().PnlZodiac->setText(
            QStringLiteral("Sign:  Sagittarius        Year: Yang Water Dragon"));
        // setText() alone does not resize a label placed without a layout, so each is grown to its
        // new text; otherwise the long ones would be cut off.
        for (QLabel* label : w.form->components().PnlInfo->findChildren<QLabel*>())
            label->adjustSize();
        w.form->components().LblDueDate->adjustSize();
        w.form->components().CycleLength->setText(QStringLiteral("100"));
        // "Light Green" gives "6-longest-texts-light-green". The array is a named variable so that
        // constData() stays valid during save().
        const QByteArray name = "6-longest-texts-" + QByteArray(look).toLower().replace(' ', '-');
        save(w.form.get(), name.constData());
    }
    for (const char* look : {"Light Green", "Windows", "Pink", "Sky"}) {
        // Each input without and with the focus, side by side, one row each.
        Window w(QDate(2013, 5, 1));
        styles::StyleManager::SetStyle(QString::fromLatin1(look));
        w.activate();
        w.form->components().DateTimePickerRD->setDate(QDate(2013, 12, 6)); // BtnBack enabled
        const QList<QWidget*> controls = {
            w.form->components().Calculate,        w.form->components().BtnBack,
            w.form->components().DateTimePickerBD, w.form->components().DateTimePickerRD,
            w.form->components().CycleLength,      w.form->components().LutealPhase};
        constexpr int kGap = 8;
        QSize size(0, kGap);
        for (const QWidget* control : controls) {
            // Two columns and three gaps: a widest control of 100 needs 2 * 100 + 3 * 8 = 224.
            // Each row adds its height and one gap below the starting gap.
            size.setWidth(std::max(size.width(), 2 * control->width() + 3 * kGap));
            size.setHeight(size.height() + control->height() + kGap);
        }
        const qreal ratio = w.form->devicePixelRatioF();
        // The pixmap is sized in device pixels, but with its ratio set the painter works in
        // logical ones: at ratio 2, a width of 224 is 448 pixels.
        QPixmap sheet(size * ratio);
        sheet.setDevicePixelRatio(ratio);
        sheet.fill(w.form->palette().color(QPalette::Window));
        QPainter painter(&sheet);
        int top = kGap;
        for (QWidget* control : controls) {
            // The focus has to rest on some other input for the left-hand picture. CycleLength
            // serves for every control but itself, where LutealPhase stands in.
            QWidget* elsewhere = control == w.form->components().CycleLength
                                     ? static_cast<QWidget*>(w.form->components().LutealPhase)
                                     : static_cast<QWidget*>(w.form->components().CycleLength);
            elsewhere->setFocus();
            painter.drawPixmap(kGap, top, control->grab());
            control->setFocus();
            painter.drawPixmap(2 * kGap + control->width(), top, control->grab());
            top += control->height() + kGap;
        }
        // The painter must let go of the pixmap before it is saved.
        painter.end();
        const QByteArray name = "10-focus-" + QByteArray(look).toLower().replace(' ', '-');
        const QString file =
            QDir(g_out).filePath(QString::fromLatin1(name) + g_suffix + QStringLiteral(".png"));
        if (!sheet.save(file))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    }
    {
        // A first day after Tab: as it arrives (the day selected), while a date is typed, and
        // once it is taken, in each look.
        Window w(QDate(2013, 5, 1));
        w.activate();
        widgets::DatePicker* picker = w.form->components().DateTimePickerBD;
        constexpr int kGap = 8;
        const QList<const char*> looks = {"Light Green", "Windows", "Pink", "Sky"};
        // Three stages across and one row per look: pickers 21 high would give 4 * (21 + 8) + 8 =
        // 124.
        const QSize size(3 * picker->width() + 4 * kGap,
                         static_cast<int>(looks.size()) * (picker->height() + kGap) + kGap);
        const qreal ratio = w.form->devicePixelRatioF();
        QPixmap sheet(size * ratio);
        sheet.setDevicePixelRatio(ratio);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        int top = kGap;
        for (const char* look : looks) {
            styles::StyleManager::SetStyle(QString::fromLatin1(look));
            // Every row starts from the same date, undoing what was typed in the row before.
            picker->setDateQuietly(QDate(2027, 2, 10));
            // The typing left the focus in the picker, so it goes back to Calculate for Tab to
            // move it on. Arriving by Tab matters: a plain setFocus() gives the picker a different
            // focus reason. This relies on the picker following Calculate in the tab order.
            w.form->components().Calculate->setFocus();
            QTest::keyClick(w.form->components().Calculate, Qt::Key_Tab);
            int left = kGap;
            // The strings add up within a row: the empty one sends no keys and shows the arrival,
            // then the picker has received "31.0", and finally "31.03.2027".
            for (const char* keys : {"", "31.0", "3.2027"}) {
                QTest::keyClicks(picker, QString::fromLatin1(keys));
                painter.drawPixmap(left, top, picker->grab());
                left += picker->width() + kGap;
            }
            top += picker->height() + kGap;
        }
        painter.end();
        const QString file =
            QDir(g_out).filePath(QStringLiteral("12-typing") + g_suffix + QStringLiteral(".png"));
        if (!sheet.save(file))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    }
    {
        // The first-day calendar dropped down from the keyboard.
        Window w(QDate(2013, 5, 1));
        w.activate();
        w.form->components().DateTimePickerBD->setFocus();
        QTest::keyClick(w.form->components().DateTimePickerBD, Qt::Key_Down, Qt::AltModifier);
        QTest::qWait(20);
        // The calendar is a popup window of its own, so it is found through the application.
        if (QWidget* popup = QApplication::activePopupWidget()) {
            save(popup, "11-calendar-alt-down");
            popup->close();
        }
    }
    {
        // The menus, with the Theme submenu filled at show time.
        Window w(QDate(2013, 5, 1));
        // popup() returns at once, unlike exec(), so the code can go on to grab the open menu.
        // Each menu is closed before the next one opens.
        w.form->components().Options1->popup(w.form->mapToGlobal(QPoint(40, 20)));
        QTest::qWait(20);
        save(w.form->components().Options1, "7-menu-options");
        w.form->components().Options1->close();
        // Opened directly as a popup, not through Options, so it needs no parent menu on screen.
        w.form->components().Theme1->popup(w.form->mapToGlobal(QPoint(40, 20)));
        QTest::qWait(20);
        save(w.form->components().Theme1, "8-menu-theme");
        w.form->components().Theme1->close();
        w.form->components().StopWatch1->popup(w.form->mapToGlobal(QPoint(10, 20)));
        QTest::qWait(20);
        save(w.form->components().StopWatch1, "9-menu-menu");
        w.form->components().StopWatch1->close();
    }
    std::printf("renders written to %s\n", qPrintable(QDir(g_out).absolutePath()));
    return 0;
}
