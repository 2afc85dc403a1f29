// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 Ovalith developers

#include "widgets/calendaraccess.h"

#include "widgets/accessibletext.h"
#include "widgets/datepicker.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCalendarWidget>
#include <QEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QWindow>

#include <algorithm>
#include <map>
#include <utility>

namespace widgets {

// Describes the date picker and its calendar's day grid to assistive technology through Qt's
// accessibility interfaces. A factory registered with Qt gives the picker a spin box interface
// with text and a numeric value, and gives the grid a table interface that makes cell objects on
// demand. A cell stores only its row and column and works out its name, role and state from the
// calendar at the moment it is asked, so a change of month needs no update here. An event filter
// on the grid repeats the focus message for the current day, using the same child numbering as the
// table.
QString spokenDay(QDate date, const QLocale& locale)
{
    // The order of the parts is fixed by this format; only the weekday and month names follow the
    // locale.
    return locale.toString(date, QStringLiteral("dddd, d MMMM yyyy"));
}

QString spokenMonth(int year, int month, const QLocale& locale)
{
    // The standalone form is the one for a month named without a day, which some languages spell
    // differently from the form inside a date. The year goes through QString::number because a
    // locale could put a group separator into it, as in "2,025".
    return locale.standaloneMonthName(month) + u' ' + QString::number(year);
}

namespace {

// The model's row 0 holds the weekday names while the horizontal header is on, which pushes the
// first week down to row 1.
int firstDayRow(const QCalendarWidget* calendar)
{
    return calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
}

// Same idea for the week numbers: when shown they take column 0, and the days start at column 1.
int firstDayColumn(const QCalendarWidget* calendar)
{
    return calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
}

} // namespace

// As the calendar lays its month out: the first of the month in the first week row, unless
// it falls on the first weekday, when a whole week of the month before comes first.
QDate dateInCell(const QCalendarWidget* calendar, int row, int column)
{
    const int week = row - firstDayRow(calendar);          // [0, 5] for a day cell
    const int weekday = column - firstDayColumn(calendar); // [0, 6] for a day cell
    // Header places, the hidden row and column -1 included, give an invalid date. The cell code
    // relies on this to tell days from headers.
    if (week < 0 || week > 5 || weekday < 0 || weekday > 6)
        return {};
    const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
    // Counts the days of the previous month shown in the first week row. Adding 7 keeps the left
    // side of % from going negative. January 2025 starts on a Wednesday (3): with Monday first (1)
    // this gives 2, with Sunday first (7) it gives 3.
    int before = (first.dayOfWeek() - calendar->firstDayOfWeek() + 7) % 7; // [0, 6]
    if (before == 0)
        before = 7;
    // With Monday first, the weekday row shown and no week numbers, row 3 and column 4 in January
    // 2025 are week 2 and weekday 4: 14 + 4 - 2 = 16 days after the 1st, so Friday the 17th.
    // September 2025 starts on a Monday, so its first cell is 25 August.
    return first.addDays(week * 7 + weekday - before);
}

namespace {

class CalendarAccessible;

// One cell of the grid by its place, as Qt's own table counts its children: the hidden header
// row and column first (-1), then the model's rows and columns.
class CalendarCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    CalendarCellAccessible(QTableView* view, int row, int column)
        : m_view(view), m_row(row), m_column(column)
    {}

    // Also demands a calendar above the view, because the header and date helpers dereference
    // calendar() without a check of their own.
    bool isValid() const override { return !m_view.isNull() && calendar(); }
    // A cell has no QObject behind it, so Qt can't find it by object; it is known by the id it
    // gets when the table registers it.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_view);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name || !isValid())
            return {};
        // Asked before the date, since a header place has no date and would come out nameless.
        // Week-number cells do fall through to the empty name.
        if (isColumnHeader())
            return m_view->locale().dayName(weekdayOfColumn());
        const QDate date = this->date();
        return date.isValid() ? spokenDay(date, m_view->locale()) : QString();
    }

    QAccessible::Role role() const override
    {
        if (isColumnHeader())
            return QAccessible::ColumnHeader;
        // The corner where both headers meet lands here too, because isColumnHeader() turns down
        // columns left of the first day.
        if (m_column < firstDayColumn(calendar()))
            return QAccessible::RowHeader;
        return QAccessible::Cell;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        const QModelIndex index = modelIndex();
        const bool showing = m_view->isVisible();
        // Row and column -1 exist only in the child numbering and have nothing on screen, so they
        // are reported as invisible.
        state.invisible = !showing || m_row < 0 || m_column < 0;
        // Headers stop here: the flags below make sense only for a day, and the hidden places have
        // no valid model index to ask the selection about.
        if (!date().isValid())
            return state;
        state.focusable = true;
        state.selectable = true;
        state.selected = m_view->selectionModel()->isSelected(index);
        // A closed calendar's cell never claims the focus.
        state.focused =
            showing && m_view->hasFocus() && m_view->selectionModel()->currentIndex() == index;
        // Days outside the allowed range are still drawn in the grid, so they keep their names and
        // are only marked as disabled.
        state.disabled = date() < calendar()->minimumDate() || date() > calendar()->maximumDate();
        return state;
    }

    QRect rect() const override
    {
        if (!isValid() || m_row < 0 || m_column < 0 || !m_view->isVisible())
            return {};
        const QRect local = m_view->visualRect(modelIndex());
        // visualRect() answers in viewport coordinates, so the mapping starts from the viewport
        // and not from the view, whose origin can differ by a frame or headers.
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters because the result travels as void*: with two base classes, a plain
        // "this" would point at the wrong base once Qt casts it back.
        if (type == QAccessible::TableCellInterface)
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override { return state().selected; }
    // Defined further down, where CalendarAccessible is a complete type that can be cast to and
    // called.
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    const QCalendarWidget* calendar() const
    {
        // The view need not be a direct child of the calendar widget, so the search climbs until
        // it meets one. Null means there is none, or the view is gone.
        for (QObject* up = m_view ? m_view->parent() : nullptr; up; up = up->parent()) {
            if (auto* calendar = qobject_cast<QCalendarWidget*>(up))
                return calendar;
        }
        return nullptr;
    }
    bool isColumnHeader() const
    {
        // With the weekday row shown, rows -1 and 0 both count as headers; with it off, only row
        // -1 does. Row -1 can therefore name a weekday either way.
        return m_column >= firstDayColumn(calendar()) &&
               (m_row < 0 || m_row < firstDayRow(calendar()));
    }
    // With Sunday first (7) and week numbers shown, column 1 gives (6 + 1 - 1) % 7 + 1 = 7,
    // Sunday, and column 2 gives 7 % 7 + 1 = 1, Monday.
    int weekdayOfColumn() const
    {
        // [1, 7], Monday first, as QLocale counts.
        return (calendar()->firstDayOfWeek() - 1 + m_column - firstDayColumn(calendar())) % 7 + 1;
    }
    QDate date() const { return dateInCell(calendar(), m_row, m_column); }
    QModelIndex modelIndex() const { return m_view->model()->index(m_row, m_column); }

    // A client may hold a cell longer than the view lives; the guarded pointer then turns null and
    // isValid() says so.
    QPointer<QTableView> m_view;
    int m_row;
    int m_column;
};

// The table that owns the cells. Its children are numbered row by row over a grid one row and one
// column larger than the model, while the table calls (cellAt, rowCount, columnCount) use the
// model's own numbers.
class CalendarAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit CalendarAccessible(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}

    ~CalendarAccessible() override
    {
        // Registered interfaces stay in Qt's cache until deleted by id, so the cells have to be
        // released here along with their table.
        for (const auto& [place, id] : m_cells)
            QAccessible::deleteAccessibleInterface(id);
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        // The base class still answers for the other interfaces, such as the widget's actions.
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return (rows() + 1) * (columns() + 1); }
    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // With 7 columns a row takes 8 numbers: child 20 is row 20 / 8 - 1 = 1, column 20 % 8 - 1
        // = 3. indexOfChild() reverses it, (1 + 1) * 8 + 3 + 1 = 20, and the two must change
        // together.
        return cellAtPlace(index / (columns() + 1) - 1, index % (columns() + 1) - 1);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (const auto* cell = dynamic_cast<const CalendarCellAccessible*>(child)) {
            // A cell of another calendar's grid has the same class, so the parent's widget is
            // compared before its place is turned into a number.
            if (cell->parent() && cell->parent()->object() == object())
                return (cell->rowIndex() + 1) * (columns() + 1) + cell->columnIndex() + 1;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(local);
        return index.isValid() ? cellAtPlace(index.row(), index.column()) : nullptr;
    }

    // Table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        // cellAtPlace() checks no bounds and would make a cell for whatever place it is given, so
        // the limits are kept here. Unlike child(), this refuses the hidden row and column -1.
        if (row < 0 || row >= rows() || column < 0 || column >= columns())
            return nullptr;
        return cellAtPlace(row, column);
    }
    int selectedCellCount() const override { return static_cast<int>(selected().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : selected())
            cells << cellAtPlace(index.row(), index.column());
        return cells;
    }
    QString columnDescription(int column) const override
    {
        // Row -1 is a column header whether or not the weekday row is shown, so the description
        // doesn't depend on the calendar's header format.
        QAccessibleInterface* header = cellAtPlace(-1, column);
        return header ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int columnCount() const override { return columns(); }
    int rowCount() const override { return rows(); }
    // Whole rows and columns can't be selected through this interface: the counts are zero, the
    // lists empty, and the select and unselect calls return false.
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    // Nothing to drop or renumber: cells look their contents up at each call.
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // Cells are kept by place: a new month renames them rather than making new ones.
    QAccessibleInterface* cellAtPlace(int row, int column) const
    {
        // By the place alone: the grid's width changes with the week numbers, and a key
        // reckoned with it would give one cell's object to another place.
        const std::pair key(row, column);
        if (const auto found = m_cells.find(key); found != m_cells.end())
            return QAccessible::accessibleInterface(found->second);
        auto* cell = new CalendarCellAccessible(view(), row, column);
        // Registering hands the cell to Qt's cache and yields the id by which later calls, and the
        // destructor, reach the same object.
        m_cells.emplace(key, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

private:
    QTableView* view() const { return static_cast<QTableView*>(widget()); }
    int rows() const { return view()->model() ? view()->model()->rowCount() : 0; }
    int columns() const { return view()->model() ? view()->model()->columnCount() : 0; }
    QModelIndexList selected() const
    {
        return view()->selectionModel() ? view()->selectionModel()->selectedIndexes()
                                        : QModelIndexList();
    }

    // Mutable because cells are made on first request from const methods. It holds ids, not
    // pointers, so each lookup goes through Qt's cache.
    mutable std::map<std::pair<int, int>, QAccessible::Id> m_cells;
};

QList<QAccessibleInterface*> CalendarCellAccessible::columnHeaderCells() const
{
    // A header cell has no header of its own, and an invalid cell can't tell which it is.
    if (!isValid() || isColumnHeader())
        return {};
    auto* table = dynamic_cast<CalendarAccessible*>(parent());
    return table ? QList<QAccessibleInterface*>{table->cellAtPlace(-1, m_column)}
                 : QList<QAccessibleInterface*>{};
}

void followCellFocus(QTableView* view);

// A date picker as a screen reader meets it: a spin box whose text is the date in words, as
// Qt's own, and whose value is the day's number, so that each new date, typed or stepped, is a
// new value that Orca reads out as the date (Qt's own value is a date it cannot read, and never
// changes).
class DatePickerAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleValueInterface
{
public:
    explicit DatePickerAccessible(DatePicker* picker)
        : QAccessibleWidget(picker, QAccessible::SpinBox)
    {
        // Before the calendar first opens, or its first opening goes unsaid.
        if (QCalendarWidget* calendar = picker->calendarWidget())
            followCellFocus(calendar->findChild<QTableView*>());
        // The lambda captures the picker and not this interface, and the connection lives as long
        // as the picker, so it doesn't depend on how long Qt keeps the interface object.
        QObject::connect(picker, &QDateTimeEdit::dateChanged, picker, [picker](QDate date) {
            // The same number currentValue() returns: 17 January 2025 is 2460693, and a step to
            // the 18th reports 2460694.
            QAccessibleValueChangeEvent changed(picker, date.toJulianDay());
            QAccessible::updateAccessibility(&changed);
        });
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface*>(this);
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface*>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    QString text(QAccessible::Text kind) const override
    {
        // The value as text is the date as displayed; the number comes from currentValue()
        // instead.
        if (kind == QAccessible::Value)
            return picker()->text();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << QAccessibleActionInterface::increaseAction()
                                                << QAccessibleActionInterface::decreaseAction();
    }
    void doAction(const QString& name) override
    {
        if (name == QAccessibleActionInterface::increaseAction())
            picker()->stepUp();
        else if (name == QAccessibleActionInterface::decreaseAction())
            picker()->stepDown();
        else
            QAccessibleWidget::doAction(name);
    }

    // Value: days since the start of the Julian calendar.
    QVariant currentValue() const override { return picker()->date().toJulianDay(); }
    void setCurrentValue(const QVariant& value) override
    {
        bool ok = false;
        const qint64 day = value.toLongLong(&ok);
        // A value that can't be converted to an integer is ignored and the date stays as it was.
        if (ok)
            picker()->setDate(QDate::fromJulianDay(day));
    }
    QVariant maximumValue() const override { return picker()->maximumDate().toJulianDay(); }
    QVariant minimumValue() const override { return picker()->minimumDate().toJulianDay(); }
    QVariant minimumStepSize() const override { return 1; }

    // Text: the date as shown, read as the edit's.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // No formatting is reported: the answer is an empty run at the offset asked for.
    QString attributes(int offset, int* start, int* end) const override
    {
        *start = *end = offset;
        return {};
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    QRect characterRect(int) const override { return {}; }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    int offsetAtPoint(const QPoint& point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // A line edit has at most one selection, number 0; another index, or no selection, gives
        // the empty range 0 to 0.
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = edit()->selectionEnd();
        }
    }
    QString text(int start, int end) const override
    {
        const QString shown = picker()->text();
        start = std::clamp(start, 0, static_cast<int>(shown.size()));
        // Clamped against the corrected start, so the length below can't be negative. In a text of
        // 10 characters, 8 to 99 becomes 8 to 10, and 8 to 3 becomes an empty piece at 8.
        end = std::clamp(end, start, static_cast<int>(shown.size()));
        return shown.mid(start, end - start);
    }
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                             int* end) const override
    {
        return answer(offset, boundary, TextSide::Before, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                            int* end) const override
    {
        return answer(offset, boundary, TextSide::After, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* start,
                         int* end) const override
    {
        return answer(offset, boundary, TextSide::At, start, end);
    }
    int characterCount() const override { return static_cast<int>(picker()->text().size()); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    void setSelection(int index, int start, int end) override
    {
        // QLineEdit takes a start and a length where the accessibility call gives a start and an
        // end.
        if (index == 0)
            edit()->setSelection(start, end - start);
    }
    void scrollToSubstring(int, int) override {}

private:
    DatePicker* picker() const { return static_cast<DatePicker*>(widget()); }
    // findChild() returns the most direct match, so the picker's own edit is found ahead of a line
    // edit nested deeper inside it.
    QLineEdit* edit() const { return picker()->findChild<QLineEdit*>(); }

    // Shared by the three text queries above, which differ only in the side they pass.
    QString answer(int offset, QAccessible::TextBoundaryType boundary, TextSide side, int* start,
                   int* end) const
    {
        const QString shown = picker()->text();
        // An offset of -2 stands for wherever the cursor is now.
        if (offset == -2)
            offset = edit()->cursorPosition();
        const TextSpan span = textSpan(shown, offset, boundary, side);
        *start = span.start;
        *end = span.end;
        // A negative start means that there is no such piece. The caller still receives it through
        // start and end, together with a null string.
        return span.start < 0 ? QString() : shown.mid(span.start, span.end - span.start);
    }
};

// Qt says that the grid took focus after it has said which cell is current, and a screen
// reader then rests on the nameless grid: an opened calendar said nothing of its date. The
// current cell is said once more after the grid.
class CellFocusFollower : public QObject
{
public:
    // The view is also the parent, so the follower is destroyed with it and the plain m_view
    // pointer needs no guard.
    explicit CellFocusFollower(QTableView* view) : QObject(view), m_view(view)
    {
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Queued, so that it runs once the focus event has been dealt with and the grid's own
        // focus message is out. A direct call would come before that message and be overridden by
        // it.
        if (watched == m_view && event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(this, &CellFocusFollower::tellCurrentCell,
                                      Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }

private:
    void tellCurrentCell()
    {
        const QModelIndex current = m_view->currentIndex();
        // The focus may have moved on, or the calendar closed, between the event and this queued
        // call.
        if (!m_view->hasFocus() || !current.isValid())
            return;
        // As the grid numbers its children: a header row and column first.
        QAccessibleEvent focused(m_view, QAccessible::Focus);
        // Row 3, column 4 of a 7-column model gives (3 + 1) * 8 + 4 + 1 = 37, which child() maps
        // back to the same cell. A change to the table's numbering has to be made here as well.
        focused.setChild((current.row() + 1) * (current.model()->columnCount() + 1) +
                         current.column() + 1);
        QAccessible::updateAccessibility(&focused);
    }

    QTableView* m_view;
};

void followCellFocus(QTableView* view)
{
    // Both the picker's interface and the grid's come through here, in either order. The search
    // for an existing follower keeps it to one per view, as a second would announce the day twice.
    // A null view, from a findChild() that found nothing, is ignored.
    if (view && !view->findChild<CellFocusFollower*>(QString(), Qt::FindDirectChildrenOnly))
        new CellFocusFollower(view);
}

QAccessibleInterface* calendarFactory(const QString& className, QObject* object)
{
    if (auto* picker = qobject_cast<DatePicker*>(object))
        return new DatePickerAccessible(picker);
    // The grid of the calendar widget; its other parts are ordinary widgets.
    if (className == QLatin1String("QCalendarView") && qobject_cast<QTableView*>(object)) {
        auto* view = static_cast<QTableView*>(object);
        followCellFocus(view);
        return new CalendarAccessible(view);
    }
    // Null means "not ours" and lets Qt go on to its other ways of making an interface.
    return nullptr;
}

} // namespace

void installCalendarAccessibility()
{
    // A static local is initialised once, so repeated calls don't register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(calendarFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace widgets
