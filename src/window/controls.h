#pragma once

// The small widgets that stand in for the design's spin buttons, date pickers, glyph buttons,
// toggle image and image list.

#include <QDateEdit>
#include <QIcon>
#include <QList>
#include <QPushButton>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace gui {

// A push button with a glyph left of its caption; the glyph has its own disabled look.
// Image1Click tells the Go buttons from other senders by this class.
class BitBtn : public QPushButton
{
    Q_OBJECT
public:
    BitBtn(const QIcon& glyph, const QString& text, QWidget* parent);
};

// Vertical spin buttons joined to an edit. A step starts from the integer the edit holds,
// clamped into [minimum, maximum] (or from the last position when the text is no integer),
// moves one and never wraps. The Up and Down keys in the edit step too.
class UpDown : public QWidget
{
    Q_OBJECT
public:
    UpDown(QLineEdit* buddy, int minimum, int maximum, int position, QWidget* parent);

    int position() const { return m_position; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

    void stepBy(int steps);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_buddy;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_minimum;
    int m_maximum;
    int m_position;
};

// A date-only picker in the user's long date format with a drop-down month calendar.
// Tab leaves it (as in the design) instead of walking its fields.
class DatePicker : public QDateEdit
{
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent);

    // The program's own setting of the date: no dateChanged, so no change handler runs.
    void setDateQuietly(QDate date);

signals:
    // The drop-down calendar closed.
    void closeUp();

protected:
    bool focusNextPrevChild(bool next) override;
    void childEvent(QChildEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A fixed list of same-sized images, handed out by index.
class ImageList : public QObject
{
    Q_OBJECT
public:
    ImageList(QList<QIcon> icons, QSize imageSize, QObject* parent);

    QIcon GetIcon(int index) const { return m_icons.value(index); }
    qsizetype count() const { return m_icons.size(); }
    QSize imageSize() const { return m_imageSize; }

private:
    QList<QIcon> m_icons;
    QSize m_imageSize;
};

// A clickable picture drawn at its top-left corner in its natural size, neither stretched
// nor centred.
class ImageBox : public QWidget
{
    Q_OBJECT
public:
    ImageBox(QSize imageSize, QWidget* parent);

    void setIcon(const QIcon& icon);
    QIcon icon() const { return m_icon; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QIcon m_icon;
    QSize m_imageSize;
    bool m_pressed = false;
};

} // namespace gui
