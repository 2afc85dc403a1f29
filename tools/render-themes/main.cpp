// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

// Draws the real window in every look into PNG files, for people to look at:
//   <look>.png           the information panel open after Go
//   <look>-menu.png      Options > Theme open, the checked look highlighted
//   <look>-options.png   Options open, the checked "Always On Top" highlighted
//   <look>-pickers.png   the longest date in pickers as wide as the window's: plain, the
//                        drop-down button hovered, with the focus, disabled
//   <look>-calendar.png  the due-date picker's calendar open
//   <look>-messages.png  a tooltip and the "Style not found" box
//   <look>-startfrom.png "Start From Scan or Transfer": a crown-rump length taken, and a
//                        transfer date refused
//   <look>-details.png   the Details dialog beside the window, its date picker focused
//   <look>-details-warnings.png  the same after Go with lengths a parent cannot have, the
//                        first day typed anew since
//   <look>-details-past.png      the same for inputs whose dates run past the calendar
// Usage: render_themes <output folder>   (QT_SCALE_FACTOR=2 gives the dense-screen look)
#include "dialogs/detailsdialog.h"
#include "dialogs/startfrom.h"
#include "styles/stylemanager.h"
#include "widgets/appresources.h"
#include "widgets/controls.h"
#include "widgets/datepicker.h"
#include "window/agedate.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QHoverEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

#include <cstdio>
#include <memory>

namespace {

using styles::StyleManager;

QString g_out;
QString g_suffix;
int g_failures = 0;

void settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The widgets drawn one over another where they stand on the (virtual) screen, on a grey
// backdrop with a margin, as a screenshot would show them.
void saveScene(const QList<QWidget*>& widgets, const QString& name)
{
    QRect area;
    for (QWidget* widget : widgets)
        area |= widget->frameGeometry();
    area.adjust(-8, -8, 8, 8);
    const qreal scale = qApp->devicePixelRatio();
    QPixmap scene(area.size() * scale);
    scene.setDevicePixelRatio(scale);
    scene.fill(QColor(96, 96, 96));
    QPainter painter(&scene);
    for (QWidget* widget : widgets)
        painter.drawPixmap(widget->geometry().topLeft() - area.topLeft(), widget->grab());
    painter.end();
    const QString file = QDir(g_out).filePath(name + g_suffix + QStringLiteral(".png"));
    if (!scene.save(file)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        ++g_failures;
    }
}

QString slug(QString look)
{
    return look.toLower().replace(u' ', u'-');
}

QAction* themeItem(TForm1& form, const QString& look)
{
    for (QAction* item : form.components().Theme1->actions())
        if (QString(item->text()).remove(u'&') == look)
            return item;
    return nullptr;
}

// Pickers of the window's two widths in the states a person meets, beside the window.
void renderPickers(TForm1& form, const QString& name)
{
    QWidget sheet;
    sheet.setAttribute(Qt::WA_StyledBackground);
    sheet.setObjectName(QStringLiteral("PickerStates"));
    sheet.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    const QDate longest(2032, 9, 22);
    QList<widgets::DatePicker*> pickers;
    for (int row = 0; row < 4; ++row) {
        auto* picker = new widgets::DatePicker(&sheet);
        picker->setFont(form.components().DateTimePickerBD->font());
        picker->setGeometry(8, 8 + row * 27, row % 2 == 0 ? 201 : 185, 21);
        picker->setDate(longest);
        pickers.append(picker);
    }
    sheet.setFixedSize(217, 8 + 4 * 27);
    sheet.move(form.geometry().right() + 12, form.geometry().top());
    sheet.show();
    sheet.activateWindow();
    pickers[2]->setFocus();
    pickers[3]->setEnabled(false);
    settle();
    // Hover over the drop-down button, as the mouse would.
    const QPointF arrow(pickers[1]->width() - 8, pickers[1]->height() / 2);
    QHoverEvent enter(QEvent::HoverEnter, arrow, pickers[1]->mapToGlobal(arrow), QPointF());
    QHoverEvent move(QEvent::HoverMove, arrow, pickers[1]->mapToGlobal(arrow), arrow);
    pickers[1]->setAttribute(Qt::WA_UnderMouse);
    QApplication::sendEvent(pickers[1], &enter);
    QApplication::sendEvent(pickers[1], &move);
    settle();
    saveScene({&sheet}, name + QStringLiteral("-pickers"));
    sheet.close();
    form.activateWindow();
    settle();
}

// The dialog twice beside the window: a scan's length taken, and a transfer date refused.
void renderStartFrom(TForm1& form, const QString& name)
{
    QList<QWidget*> scene{&form};
    for (const bool refused : {false, true}) {
        form.activateWindow();
        settle();
        form.components().StartFrom1->trigger();
        settle();
        auto* dialog = qobject_cast<dialogs::StartFromDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            std::fprintf(stderr, "the dialog did not open\n");
            ++g_failures;
            return;
        }
        if (refused) {
            dialog->fields().transferWay->click();
            dialog->fields().transferDate->setDate(QDate(2026, 9, 30));
            dialog->fields().transferDate->setFocus();
        } else {
            dialog->fields().scanDate->setDate(QDate(2025, 2, 19));
            dialog->fields().crl->setText(QStringLiteral("45.2"));
            dialog->fields().crlChoice->setChecked(true);
            dialog->fields().crl->setFocus();
        }
        const QWidget* left = scene.last();
        dialog->move(left->frameGeometry().right() + 12, form.geometry().top());
        settle();
        // A grab outlives the dialog, which goes when it closes.
        auto* shot = new QLabel;
        shot->setPixmap(dialog->grab());
        shot->setGeometry(dialog->geometry());
        scene.append(shot);
        dialog->reject();
        settle();
    }
    saveScene(scene, name + QStringLiteral("-startfrom"));
    for (QWidget* shot : scene.mid(1))
        delete shot;
}

// Details with its warnings showing, from the inputs that give them; the window's own inputs
// and results are put back after.
void renderDetailsWarnings(TForm1& form, const QString& name)
{
    const auto& c = form.components();
    const QDate firstDay = c.DateTimePickerBD->date();
    struct Scene
    {
        const char* suffix;
        QDate firstDay;
        const char* cycle;
        const char* luteal;
        const char* lutealAfterGo; // a field changed since Go
    };
    const Scene scenes[] = {{"-details-warnings", QDate(2025, 1, 28), "-28", "1000", "13"},
                            {"-details-past", QDate(9999, 12, 31), "28", "400", nullptr}};
    for (const Scene& scene : scenes) {
        c.DateTimePickerBD->setDate(scene.firstDay);
        c.CycleLength->setText(QString::fromLatin1(scene.cycle));
        c.LutealPhase->setText(QString::fromLatin1(scene.luteal));
        c.Calculate->click();
        if (scene.lutealAfterGo)
            c.LutealPhase->setText(QString::fromLatin1(scene.lutealAfterGo));
        c.Details1->trigger();
        settle();
        auto* details = form.findChild<dialogs::DetailsDialog*>();
        if (!details || details->warnings().empty()) {
            std::fprintf(stderr, "no warnings in Details for %s%s\n", qPrintable(name),
                         scene.suffix);
            ++g_failures;
        }
        if (details) {
            details->move(form.geometry().right() + 12, form.geometry().top());
            details->activateWindow();
            settle();
            saveScene({&form, details}, name + QString::fromLatin1(scene.suffix));
            details->close();
            settle();
        }
    }
    c.DateTimePickerBD->setDate(firstDay);
    c.CycleLength->setText(QStringLiteral("28"));
    c.LutealPhase->setText(QStringLiteral("14"));
    c.Calculate->click();
    settle();
}

void renderLook(TForm1& form, const QString& look)
{
    QAction* item = themeItem(form, look);
    if (!item) {
        std::fprintf(stderr, "no Theme item for %s\n", qPrintable(look));
        ++g_failures;
        return;
    }
    item->trigger();
    settle();
    if (StyleManager::ActiveStyle().Name != look) {
        std::fprintf(stderr, "%s did not become active\n", qPrintable(look));
        ++g_failures;
    }
    const QString name = slug(look);
    form.activateWindow();
    form.components().Calculate->setFocus();
    settle();
    saveScene({&form}, name);

    form.components().MainMenu1->setActiveAction(form.components().Options1->menuAction());
    settle();
    form.components().Options1->setActiveAction(form.components().Theme1->menuAction());
    form.components().Theme1->popup(
        form.components().Options1->geometry().topRight() +
        QPoint(-4, form.components()
                       .Options1->actionGeometry(form.components().Theme1->menuAction())
                       .top()));
    form.components().Theme1->setActiveAction(item);
    settle();
    saveScene({&form, form.components().Options1, form.components().Theme1},
              name + QStringLiteral("-menu"));
    form.components().Theme1->close();
    form.components().Options1->setActiveAction(form.components().Options1->actions().value(0));
    settle();
    saveScene({&form, form.components().Options1}, name + QStringLiteral("-options"));
    form.components().Options1->close();
    form.components().MainMenu1->setActiveAction(nullptr);
    settle();

    renderPickers(form, name);
    renderStartFrom(form, name);

    form.components().Details1->trigger();
    settle();
    if (auto* details = form.findChild<dialogs::DetailsDialog*>()) {
        details->move(form.geometry().right() + 12, form.geometry().top());
        details->activateWindow();
        details->onDatePicker()->setFocus();
        settle();
        saveScene({&form, details}, name + QStringLiteral("-details"));
        details->close();
        settle();
    } else {
        std::fprintf(stderr, "the Details dialog did not open in %s\n", qPrintable(look));
        ++g_failures;
    }
    renderDetailsWarnings(form, name);

    // A click on the picker's arrow, at its right end.
    auto* picker = form.components().DateTimePickerRD;
    picker->setFocus();
    const QPointF arrow(picker->width() - 8, picker->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, arrow, picker->mapToGlobal(arrow), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(picker, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, arrow, picker->mapToGlobal(arrow),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picker, &release);
    settle();
    QWidget* popup = picker->calendarWidget()->window();
    if (popup->isVisible()) {
        saveScene({&form, popup}, name + QStringLiteral("-calendar"));
        popup->close();
    } else {
        std::fprintf(stderr, "the calendar did not open in %s\n", qPrintable(look));
        ++g_failures;
    }
    settle();

    // The error box is modal: draw it from inside its own loop, then close it.
    QTimer::singleShot(50, [&form, name] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QToolTip::showText(form.components().DateTimePickerRD->mapToGlobal(QPoint(12, 14)),
                           form.components().DateTimePickerRD->toolTip(),
                           form.components().DateTimePickerRD);
        QWidget* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible())
                tip = widget;
        QList<QWidget*> scene{&form};
        if (tip)
            scene.append(tip);
        if (box) {
            box->move(form.geometry().right() + 12, form.geometry().top() + 40);
            scene.append(box);
        }
        saveScene(scene, name + QStringLiteral("-messages"));
        QToolTip::hideText();
        if (box)
            box->done(QMessageBox::Close);
    });
    StyleManager::TrySetStyle(QStringLiteral("Nope"), true);
    settle();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setWindowIcon(widgets::applicationIcon());
    widgets::registerFonts();
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("renders/themes");
    QDir().mkpath(g_out);
    if (qApp->devicePixelRatio() != 1.0)
        g_suffix = QStringLiteral("@%1x").arg(qApp->devicePixelRatio());

    // A fixed day and time, so that every run draws the same pictures.
    const QDate today(2025, 3, 14);
    QTemporaryDir settings;
    FormOptions options;
    options.today = [today] { return today; };
    options.now = [today] { return QDateTime(today, QTime(10, 42, 7)); };
    options.settingsFile = settings.filePath(QStringLiteral("Ovalith.xml"));
    options.errorBox = [](const QString& title, const QString& text) {
        std::fprintf(stderr, "error box %s: %s\n", qPrintable(title), qPrintable(text));
        ++g_failures;
    };
    auto form = std::make_unique<TForm1>(options);
    form->move(40, 40);
    form->show();
    settle();
    QMetaObject::invokeMethod(form->components().Timer1, "timeout");
    form->components().DateTimePickerBD->setDate(QDate(2024, 12, 20));
    form->components().Calculate->click();
    settle();

    for (const QString& look : StyleManager::StyleNames())
        renderLook(*form, look);

    std::printf("renders written to %s\n", qPrintable(QDir(g_out).absolutePath()));
    return g_failures == 0 ? 0 : 1;
}
